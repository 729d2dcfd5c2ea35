// The repeaters in the window, against the simulated router with two repeaters: tabs, names and icons,
// the router's events about them, pages and export, the Wi-Fi status dialog's columns, the statistics
// worker and the sign-out at close.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "gui/BvActionsTab/BvActions.h"
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvRepeaterTab/BvRepeater.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
const std::vector<std::string> LB5_KEYS = { "bridge", "eth0", "eth1", "vap2g0priv", "vap5g0priv" };

std::string Cell(const QTableWidget* iTable, int iRow, int iColumn)
{
    const QTableWidgetItem* aItem = iTable->item(iRow, iColumn);
    return aItem ? aItem->text().toStdString() : std::string();
}

bool SameImage(const QPixmap& iOne, const QPixmap& iOther)
{
    return iOne.toImage().convertToFormat(QImage::Format_ARGB32)
           == iOther.toImage().convertToFormat(QImage::Format_ARGB32);
}

QPushButton* ButtonOf(QWidget* iTab, const QString& iText)
{
    for (QPushButton* aButton : iTab->findChildren<QPushButton*>())
        if (aButton->text() == iText)
            return aButton;
    return nullptr;
}

// What the Wi-Fi global status dialog shows: its column titles and its first row's texts.
struct StatusDialogShown
{
    std::vector<std::string> Headers;
    std::vector<std::string> FirstRow;
};

class BvRepeaterTabTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void startSim(const std::string& iRepeaterPassword = {})
    {
        SimOptions aOptions = BvLoopbackSimOptions("LB5");
        aOptions.repeaters = 2;
        aOptions.repeaterNet = BvRepeaterNet();
        aOptions.repeaterPassword = iRepeaterPassword;
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(StartSim(*_sim));
        ASSERT_EQ(_sim->repeaterCount(), 2) << "port 80 of the loopback addresses cannot be bound";
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
    }

    void openWindow()
    {
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        ASSERT_EQ(_window->_repeaters.size(), 2u);
    }

    BvRepHandler& handler(int iIndex) { return *_window->_repeaters.at(static_cast<std::size_t>(iIndex)); }
    std::string key(int iIndex) const { return _sim->network().repeaters().at(static_cast<std::size_t>(iIndex))->key; }

    bool tabIcon(int iTab, const QPixmap& iPixmap) const
    {
        return SameImage(_window->_tabWidget->tabIcon(iTab).pixmap(iPixmap.size()), iPixmap);
    }

    // Clicks a button of repeater iIndex's tab, answering the message box it shows.
    Box clickWithBox(int iIndex, const QString& iButton)
    {
        Box aBox;
        ModalAnswerer aAnswerer({ AnswerBox(aBox) });
        QPushButton* aButton = ButtonOf(handler(iIndex)._tab, iButton);
        EXPECT_NE(aButton, nullptr) << iButton.toStdString();
        if (aButton)
            aButton->click();
        EXPECT_TRUE(aAnswerer.done());
        return aBox;
    }

    StatusDialogShown statusDialog()
    {
        StatusDialogShown aShown;
        ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
            auto* aDialog = dynamic_cast<WifiGlobalStatusDialog*>(iModal);
            ASSERT_NE(aDialog, nullptr);
            QTableWidget* aTable = aDialog->_statusTable;
            for (int aColumn = 0; aColumn < aTable->columnCount(); ++aColumn)
            {
                aShown.Headers.push_back(aTable->horizontalHeaderItem(aColumn)->text().toStdString());
                aShown.FirstRow.push_back(Cell(aTable, 0, aColumn));
            }
            aDialog->accept();
        } });
        _window->actions().wifiGlobalStatusButtonClick();
        EXPECT_TRUE(aAnswerer.done());
        return aShown;
    }

    // Repeater iIndex's Wi-Fi status record holds iCode in every key but the access point's name.
    void expectRecordCodes(int iIndex, const std::string& iCode)
    {
        const BvWifiRecord aRecord = _window->repeater().getRepeatersWifiStatus().at(static_cast<std::size_t>(iIndex));
        EXPECT_GT(aRecord.size(), 1u);
        for (const auto& [aKey, aValue] : aRecord)
            if (aKey != WifiKey::AccessPoint)
                EXPECT_EQ(aValue, iCode) << aKey;
    }

    // The statistics requests repeater iIndex's current server received, per interface key.
    std::map<std::string, int> statsRequests(int iIndex) const
    {
        std::map<std::string, int> aCounts;
        for (const SimRequest& aRequest : _sim->repeaterServer(iIndex).requests())
        {
            const std::optional<Json> aBody = ParseJson(aRequest.body);
            if (!aBody || JsonString(*aBody, "method") != "getNetDevStats")
                continue;
            const std::string aService = JsonString(*aBody, "service");
            ++aCounts[aService.substr(aService.rfind("NeMo.Intf.") + 10)];
        }
        return aCounts;
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
};
}

// Tabs after the five fixed ones with their names, tick icons, a refresh that adds nothing, and the
// sign-out of every repeater when the window closes.
TEST_F(BvRepeaterTabTest, TabsNamesRefreshAndSignOutAtClose)
{
    startSim();
    BvConf::MacAddrTable[key(1)] = "Salon repeater";
    BvConf::saveMacAddrTable();
    openWindow();

    QTabWidget* aTabs = _window->_tabWidget;
    ASSERT_EQ(aTabs->count(), 7);
    EXPECT_EQ(aTabs->tabText(5), "RW #1");
    EXPECT_EQ(aTabs->tabText(6), "Salon repeater");
    for (int aIndex : { 0, 1 })
    {
        EXPECT_EQ(handler(aIndex)._tabIndex, 5 + aIndex);
        EXPECT_EQ(aTabs->widget(5 + aIndex), handler(aIndex)._tab);
        EXPECT_TRUE(handler(aIndex).isSigned());
        EXPECT_TRUE(tabIcon(5 + aIndex, BvIcon::TickPixmap()));
        EXPECT_FALSE(tabIcon(5 + aIndex, BvIcon::DenyPixmap()));
        EXPECT_EQ(_sim->repeaterServer(aIndex).contextsCreated(), 1);
    }

    // The local name removed: the default name again.
    BvConf::MacAddrTable[key(1)].clear();
    BvConf::saveMacAddrTable();
    _window->deviceList().updateDeviceName(key(1));
    EXPECT_EQ(aTabs->tabText(6), "RW #2");
    EXPECT_EQ(handler(1)._name, "RW #2");

    // A refresh of the device list: no handler, no tab, no status column, no sign-in more.
    _window->deviceList().refreshDeviceListButtonClick();
    EXPECT_EQ(_window->_repeaters.size(), 2u);
    EXPECT_EQ(aTabs->count(), 7);
    EXPECT_EQ(statusDialog().Headers, (std::vector<std::string> { "Interfaces", "Livebox", "RW #1", "RW #2" }));
    EXPECT_EQ(_sim->repeaterServer(0).contextsCreated(), 1);

    _window->close();
    for (int aIndex : { 0, 1 })
    {
        EXPECT_EQ(_sim->repeaterServer(aIndex).contextsReleased(), 1) << aIndex;
        EXPECT_FALSE(handler(aIndex).isSigned());
    }
}

// The router reports a repeater inactive: cross, "Resign..." refused, "I" in the status dialog; back
// again, it signs in to the repeater's new server.
TEST_F(BvRepeaterTabTest, InactiveRepeaterShowsTheCrossAndComesBack)
{
    startSim();
    openWindow();
    ASSERT_TRUE(_sim->setRepeaterActive(1, false));
    ASSERT_TRUE(WaitUntil([&] { return !handler(1).isActive(); }, 10s));
    EXPECT_FALSE(handler(1).isSigned());
    EXPECT_EQ(handler(1)._session, nullptr);
    EXPECT_TRUE(tabIcon(6, BvIcon::CrossPixmap()));
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
    EXPECT_EQ(_sim->repeaterServer(1).contextsReleased(), 0) << "a repeater gone is not signed out";

    EXPECT_EQ(clickWithBox(1, "Resign..."), (Box { "Error", "Repeater is inactive." }));
    EXPECT_EQ(clickWithBox(1, "Repeater Infos"), (Box { "Error", "Not signed to repeater." }));
    const StatusDialogShown aShown = statusDialog();
    EXPECT_EQ(aShown.Headers, (std::vector<std::string> { "Interfaces", "Livebox", "RW #1", "RW #2" }));
    EXPECT_EQ(aShown.FirstRow.at(3), "Inactive");
    EXPECT_EQ(aShown.FirstRow.at(2), "") << "a signed-in repeater shows its flags";
    expectRecordCodes(1, "I");

    ASSERT_TRUE(_sim->setRepeaterActive(1, true));
    ASSERT_TRUE(WaitUntil([&] { return handler(1).isSigned(); }, 10s));
    EXPECT_TRUE(tabIcon(6, BvIcon::TickPixmap()));
    EXPECT_EQ(_sim->repeaterServer(1).contextsCreated(), 1);
}

// Repeaters that refuse the router's password: one error box each, the deny icon, "S" in the dialog.
TEST_F(BvRepeaterTabTest, RefusedPasswordShowsDenyAndAnErrorBoxEach)
{
    startSim("not-the-routers");
    Box aFirst, aSecond;
    {
        ModalAnswerer aAnswerer({ AnswerBox(aFirst), AnswerBox(aSecond) });
        openWindow();
        EXPECT_TRUE(aAnswerer.done());
    }
    EXPECT_EQ(aFirst, (Box { "Error", "Repeater RW #1 authentication failed." }));
    EXPECT_EQ(aSecond, (Box { "Error", "Repeater RW #2 authentication failed." }));
    for (int aIndex : { 0, 1 })
    {
        EXPECT_FALSE(handler(aIndex).isSigned());
        EXPECT_TRUE(handler(aIndex).isActive());
        EXPECT_TRUE(tabIcon(5 + aIndex, BvIcon::DenyPixmap()));
    }
    const StatusDialogShown aShown = statusDialog();
    EXPECT_EQ(aShown.FirstRow.at(2), "Not signed");
    EXPECT_EQ(aShown.FirstRow.at(3), "Not signed");
    expectRecordCodes(0, "S");
}

// A move: the handler signs in at the new address; an address-added event repeating the address signs
// in again.
TEST_F(BvRepeaterTabTest, AddressEventsSignInAtTheNewAddress)
{
    startSim();
    openWindow();
    SimServer& aOld = _sim->repeaterServer(0);
    ASSERT_TRUE(_sim->moveRepeater(0));
    const std::string aNew = _sim->repeaterAddress(0);
    SimServer& aMoved = _sim->repeaterServer(0);
    ASSERT_NE(&aMoved, &aOld);
    // The router tells twice (address added, address changed): two sign-ins at the new address.
    ASSERT_TRUE(WaitUntil([&] { return aMoved.contextsCreated() == 2; }, 10s)) << aMoved.contextsCreated();
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isSigned(); }, 10s));
    EXPECT_EQ(handler(0)._ipAddr, aNew);
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
    EXPECT_EQ(aOld.contextsCreated(), 1);
    EXPECT_EQ(_sim->repeaterServer(1).contextsCreated(), 1) << "the other repeater is left alone";

    Json aPayload = Json::object();
    aPayload[key(0)] = { { "Family", "ipv4" }, { "Address", aNew }, { "Status", "reachable" }, { "Reserved", false } };
    _sim->pushEvent({ { "data",
                        { { "handler", "Devices.Device." + key(0) },
                          { "object", { { "reason", "ip_address_added" }, { "attributes", aPayload } } } } } });
    ASSERT_TRUE(WaitUntil([&] { return aMoved.contextsCreated() == 3; }, 10s));
    EXPECT_TRUE(handler(0).isSigned());
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
}

// One page into the attribute list; the export through its file dialog writes the three pages.
TEST_F(BvRepeaterTabTest, PagesAndExportPerRepeater)
{
    startSim();
    openWindow();
    ButtonOf(handler(1)._tab, "Repeater Infos")->click();
    QTableWidget* aList = handler(1)._repeaterAList;
    ASSERT_GT(aList->rowCount(), 3);
    // The information tab's list: the title in the value column, both cells cyan.
    EXPECT_EQ(Cell(aList, 0, 1), "Repeater Information");
    EXPECT_EQ(aList->item(0, 0)->background().color(), TITLE_BACKGROUND);
    std::map<std::string, std::string> aShown;
    for (int aRow = 1; aRow < aList->rowCount(); ++aRow)
        aShown[Cell(aList, aRow, 0)] = Cell(aList, aRow, 1);
    EXPECT_EQ(aShown["Model Name"], "WIFI6REPSERCOMM");
    EXPECT_EQ(aShown["Serial Number"], "SR2210000042");
    EXPECT_EQ(handler(0)._repeaterAList->rowCount(), 0) << "the other tab is untouched";
    EXPECT_GT(_sim->repeaterServer(1).requests().size(), _sim->repeaterServer(0).requests().size());

    // The dialog is accepted with the name it proposes, in the test's working folder.
    std::string aProposed;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aDialog = qobject_cast<QFileDialog*>(iModal);
        ASSERT_NE(aDialog, nullptr) << iModal->metaObject()->className();
        aProposed = aDialog->selectedFiles().value(0).toStdString();
        static_cast<QDialog*>(aDialog)->accept();
    } });
    ButtonOf(handler(0)._tab, "Export...")->click();
    EXPECT_TRUE(aAnswerer.done());
    EXPECT_EQ(aProposed.substr(aProposed.rfind('/') + 1), "RW #1 Infos.txt");

    ASSERT_EQ(aProposed.rfind(_folder.path().toStdString(), 0), 0u);
    std::ifstream aIn(aProposed);
    std::stringstream aText;
    aText << aIn.rdbuf();
    std::vector<std::string> aTitles;
    for (std::string aLine; std::getline(aText, aLine);)
        if (aLine.rfind("### ", 0) == 0)
            aTitles.push_back(aLine);
    // The three pages in order, with their blocks (two bands, two Ethernet ports on an LB5).
    EXPECT_EQ(aTitles, (std::vector<std::string> { "### Repeater Information", "### Wifi Information", "### Wifi 2.4GHz",
                                                    "### Wifi 5GHz", "### LAN Information", "### Link to the Livebox",
                                                    "### Ethernet 1", "### Ethernet 2" }));
}

// Every signed-in repeater gets one statistics request per interface per tick while a repeater tab is
// current, and none once another tab is.
TEST_F(BvRepeaterTabTest, StatisticsPolledOnlyWhileARepeaterTabIsShown)
{
    startSim();
    openWindow();
    Pump(1500ms);
    EXPECT_TRUE(statsRequests(0).empty());
    EXPECT_EQ(_window->repeaterStatsWorker().worker(), nullptr) << "no worker before a repeater tab shows";

    _window->_tabWidget->setCurrentIndex(6);
    auto aPolledThrice = [&](int iIndex) {
        const std::map<std::string, int> aCounts = statsRequests(iIndex);
        return aCounts.size() == LB5_KEYS.size()
               && std::all_of(aCounts.begin(), aCounts.end(), [](const auto& iCount) { return iCount.second >= 3; });
    };
    ASSERT_TRUE(WaitUntil([&] { return aPolledThrice(0) && aPolledThrice(1); }, 20s));
    for (int aIndex : { 0, 1 })
    {
        const std::map<std::string, int> aCounts = statsRequests(aIndex);
        std::vector<std::string> aKeys;
        for (const auto& [aKey, aCount] : aCounts)
        {
            aKeys.push_back(aKey);
            // The same number of requests for every interface, but for a tick in progress.
            EXPECT_LE(std::abs(aCount - aCounts.begin()->second), 1) << aIndex << " " << aKey;
        }
        EXPECT_EQ(aKeys, (std::vector<std::string> { "bridge", "eth0", "eth1", "vap2g0priv", "vap5g0priv" }));
    }
    ASSERT_TRUE(WaitUntil([&] { return !Cell(handler(0)._statsList, 0, 2).empty(); }, 10s));
    EXPECT_FALSE(Cell(handler(1)._statsList, 0, 2).empty());

    // A picture of a repeater tab for a look by eye, when BELVANE_PICTURES names a folder.
    if (const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES"); !aPictures.isEmpty())
    {
        ButtonOf(handler(1)._tab, "Wifi Infos")->click();
        Pump(1200ms);
        QDir().mkpath(aPictures);
        EXPECT_TRUE(_window->grab().save(aPictures + QStringLiteral("/window-repeater.png")));
    }

    _window->_tabWidget->setCurrentIndex(0);
    Pump(1500ms);
    const std::map<std::string, int> aFirst = statsRequests(0), aSecond = statsRequests(1);
    Pump(2500ms);
    EXPECT_EQ(statsRequests(0), aFirst);
    EXPECT_EQ(statsRequests(1), aSecond);
}
