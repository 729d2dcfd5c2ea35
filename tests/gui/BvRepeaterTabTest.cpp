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

#include "core/BvSession/BvHttpClient.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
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

    void TearDown() override
    {
        _window.reset();
        SetHttpConnectObserver(nullptr);
        BvRepeater::RequestTimeout = SERVICE_REQUEST_TIMEOUT;
    }

    // With iTrust, both simulated repeaters are accepted for the router's account up front.
    void startSim(const std::string& iRepeaterPassword = {}, bool iTrust = true)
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
        if (iTrust)
            BvConf::TrustedRepeaters = { key(0), key(1) };
    }

    // The window, with the sign-ins to its repeaters done (they run in the background).
    void openWindow()
    {
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        ASSERT_EQ(_window->repeater().handlers().size(), 2u);
        ASSERT_TRUE(WaitUntil([&] { return !handler(0).isSigningIn() && !handler(1).isSigningIn(); }, 10s));
    }

    // The event the router sends when a device's IPv4 address changes.
    void pushAddressChanged(const std::string& iKey, const std::string& iAddress)
    {
        _sim->pushEvent({ { "data",
                            { { "handler", "Devices.Device." + iKey + ".IPv4Address.1" },
                              { "object", { { "reason", "changed" }, { "attributes", { { "IPAddress", iAddress } } } } } } } });
    }

    BvRepHandler& handler(int iIndex) { return *_window->repeater().handlers().at(static_cast<std::size_t>(iIndex)); }
    std::string key(int iIndex) const { return _sim->network().repeaters().at(static_cast<std::size_t>(iIndex))->key; }

    bool tabIcon(int iTab, const QPixmap& iPixmap) const
    {
        return SameImage(_window->tabWidget()->tabIcon(iTab).pixmap(iPixmap.size()), iPixmap);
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
        // Signed-in repeaters answer in the background: the dialog comes when the last one is in.
        EXPECT_TRUE(WaitUntil([&] { return aAnswerer.done(); }, 10s));
        return aShown;
    }

    // Repeater iIndex's Wi-Fi status record holds iCode in every key but the access point's name.
    void expectRecordCodes(int iIndex, const std::string& iCode)
    {
        const BvWifiRecord aRecord = _window->repeater().getRepeatersWifiStatus().at(static_cast<std::size_t>(iIndex));
        EXPECT_GT(aRecord.size(), 1u);
        for (const auto& [aKey, aValue] : aRecord)
            if (aKey != WifiKey::AccessPoint)
            {
                EXPECT_EQ(aValue, iCode) << aKey;
            }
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

    QTabWidget* aTabs = _window->tabWidget();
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
    EXPECT_EQ(_window->repeater().handlers().size(), 2u);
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

// Repeaters that refuse the router's password: one notice each, never a modal box, the deny icon, "S"
// in the dialog.
TEST_F(BvRepeaterTabTest, RefusedPasswordShowsDenyAndANoticeEach)
{
    startSim("not-the-routers");
    openWindow();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (int aIndex : { 0, 1 })
    {
        QMessageBox* aNotice = handler(aIndex).notice();
        ASSERT_NE(aNotice, nullptr) << aIndex;
        EXPECT_TRUE(aNotice->isVisible());
        EXPECT_EQ(aNotice->windowModality(), Qt::NonModal);
        EXPECT_EQ(aNotice->windowTitle().toStdString(), "Error");
        EXPECT_EQ(aNotice->text().toStdString(), "Repeater RW #" + std::to_string(aIndex + 1) + " authentication failed.");
        EXPECT_FALSE(handler(aIndex).isSigned());
        EXPECT_TRUE(handler(aIndex).isActive());
        EXPECT_TRUE(tabIcon(5 + aIndex, BvIcon::DenyPixmap()));
        EXPECT_EQ(handler(aIndex)._stateLabel->text().toStdString(), "Not signed in: the repeater refused the Livebox account.");
    }
    const StatusDialogShown aShown = statusDialog();
    EXPECT_EQ(aShown.FirstRow.at(2), "Not signed");
    EXPECT_EQ(aShown.FirstRow.at(3), "Not signed");
    expectRecordCodes(0, "S");
}

// A move: the handler signs in at the new address; an address-added event repeating the address of a
// signed-in repeater signs in again.
TEST_F(BvRepeaterTabTest, AddressEventsSignInAtTheNewAddress)
{
    startSim();
    openWindow();
    SimServer& aOld = _sim->repeaterServer(0);
    ASSERT_TRUE(_sim->moveRepeater(0));
    const std::string aNew = _sim->repeaterAddress(0);
    SimServer& aMoved = _sim->repeaterServer(0);
    ASSERT_NE(&aMoved, &aOld);
    // The router tells twice (address added, address changed): one sign-in at the new address, or two
    // when the second word comes after the first sign-in is done (one under way there is not repeated).
    // Both words handled, however slow the machine: signed in there, and no new sign-in for half a second.
    int aSignins = -1;
    ASSERT_TRUE(WaitUntil([&] {
        const int aNow = aMoved.contextsCreated();
        const bool aSettled = aNow == aSignins && handler(0).isSigned() && !handler(0).isSigningIn();
        aSignins = aNow;
        if (!aSettled)
            Pump(500ms);
        return aSettled;
    }, 20s)) << aSignins;
    EXPECT_TRUE(aSignins == 1 || aSignins == 2) << aSignins;
    EXPECT_EQ(handler(0)._ipAddr, aNew);
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
    EXPECT_EQ(aOld.contextsCreated(), 1);
    EXPECT_EQ(_sim->repeaterServer(1).contextsCreated(), 1) << "the other repeater is left alone";

    Json aPayload = Json::object();
    aPayload[key(0)] = { { "Family", "ipv4" }, { "Address", aNew }, { "Status", "reachable" }, { "Reserved", false } };
    _sim->pushEvent({ { "data",
                        { { "handler", "Devices.Device." + key(0) },
                          { "object", { { "reason", "ip_address_added" }, { "attributes", aPayload } } } } } });
    ASSERT_TRUE(WaitUntil([&] { return aMoved.contextsCreated() == aSignins + 1; }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isSigned(); }, 10s));
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
}

// One page into the attribute list; the export through its file dialog writes the three pages.
TEST_F(BvRepeaterTabTest, PagesAndExportPerRepeater)
{
    startSim();
    openWindow();
    ButtonOf(handler(1)._tab, "Repeater Infos")->click();
    QTableWidget* aList = handler(1)._repeaterAList;
    ASSERT_TRUE(WaitUntil([&] { return aList->rowCount() > 3; }, 10s));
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
    ASSERT_TRUE(WaitUntil([&] { return _window->windowTitle() == WINDOW_TITLE && QFile::exists(QString::fromStdString(aProposed)); }, 10s));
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

    _window->tabWidget()->setCurrentIndex(6);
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
        Pump(1500ms);
        QDir().mkpath(aPictures);
        EXPECT_TRUE(_window->grab().save(aPictures + QStringLiteral("/window-repeater.png")));
    }

    _window->tabWidget()->setCurrentIndex(0);
    Pump(1500ms);
    const std::map<std::string, int> aFirst = statsRequests(0), aSecond = statsRequests(1);
    Pump(2500ms);
    EXPECT_EQ(statsRequests(0), aFirst);
    EXPECT_EQ(statsRequests(1), aSecond);
}

namespace
{
// Every message box the program shows: whether it was modal, and whether the device list was sorting
// (not in the middle of a write) when it appeared.
class BoxWatcher : public QObject
{
public:
    explicit BoxWatcher(const BvDeviceList& iList) : _list(iList) { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

    int _shown = 0;
    int _modal = 0;
    int _insideListWrite = 0;

protected:
    bool eventFilter(QObject* iObject, QEvent* iEvent) override
    {
        if (iEvent->type() == QEvent::Show)
            if (auto* aBox = qobject_cast<QMessageBox*>(iObject))
            {
                ++_shown;
                _modal += aBox->isModal() ? 1 : 0;
                _insideListWrite += _list.inEventBatch() ? 1 : 0;
            }
        return false;
    }

private:
    const BvDeviceList& _list;
};

// Where the program connects: every address and port, in order (nothing but loopback is let through).
struct ConnectLog
{
    std::mutex _mutex;
    std::vector<std::string> _targets;

    ConnectLog()
    {
        SetHttpConnectObserver([this](const std::string& iAddress, int iPort) {
            std::lock_guard aLock(_mutex);
            _targets.push_back(iAddress + ":" + std::to_string(iPort));
            return iAddress.rfind("127.", 0) == 0;
        });
    }
    ~ConnectLog() { SetHttpConnectObserver(nullptr); }

    std::vector<std::string> targets()
    {
        std::lock_guard aLock(_mutex);
        return _targets;
    }
    int count(const std::string& iTarget)
    {
        const std::vector<std::string> aAll = targets();
        return static_cast<int>(std::count(aAll.begin(), aAll.end(), iTarget));
    }
};

// The router's event for a new device that says it is a repeater.
Json RepeaterAddedEvent(const std::string& iMac, const std::string& iAddress)
{
    Json aRecord = { { "Key", iMac },
                     { "PhysAddress", iMac },
                     { "Name", "new-" + iMac },
                     { "DiscoverySource", "ip_neigh" },
                     { "ProductClass", "WIFI6REPSERCOMM" },
                     { "Active", true },
                     { "IPv4Address", Json::array({ { { "Address", iAddress } } }) } };
    Json aAttributes = Json::object();
    aAttributes[iMac] = aRecord;
    return { { "data",
               { { "handler", "Devices.Device." + iMac },
                 { "object", { { "reason", "device_added" }, { "attributes", aAttributes } } } } } };
}
}

// The router's password goes only to repeaters the user accepted: each unknown one is asked about once
// (without blocking), nothing is sent before the answer, an accepted key is kept in Config.txt and
// followed to a new address without a question, a declined one is not asked again in this run.
TEST_F(BvRepeaterTabTest, UnknownRepeatersAreAskedOnceBeforeTheyGetThePassword)
{
    startSim({}, false);
    openWindow();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (int aIndex : { 0, 1 })
    {
        QMessageBox* aQuestion = handler(aIndex).trustQuestion();
        ASSERT_NE(aQuestion, nullptr) << aIndex;
        EXPECT_EQ(aQuestion->windowModality(), Qt::NonModal);
        const std::string aText = aQuestion->text().toStdString();
        for (const std::string& aPart : { std::string("Sign in with the Livebox account?"), key(aIndex),
                                           _sim->repeaterAddress(aIndex), "RW #" + std::to_string(aIndex + 1) })
            EXPECT_NE(aText.find(aPart), std::string::npos) << aPart << " in " << aText;
        EXPECT_TRUE(_sim->repeaterServer(aIndex).requests().empty()) << "nothing sent before the answer";
        EXPECT_TRUE(tabIcon(5 + aIndex, BvIcon::DenyPixmap()));
    }

    // Pictures of the question and of a declined repeater's tab for a look by eye, when BELVANE_PICTURES
    // names a folder.
    const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    if (!aPictures.isEmpty())
    {
        QDir().mkpath(aPictures);
        EXPECT_TRUE(handler(0).trustQuestion()->grab().save(aPictures + QStringLiteral("/repeater-question.png")));
    }
    handler(0).trustQuestion()->button(QMessageBox::Ok)->click();
    handler(1).trustQuestion()->button(QMessageBox::Cancel)->click();
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isSigned(); }, 10s));
    EXPECT_TRUE(tabIcon(5, BvIcon::TickPixmap()));
    QFile aConfig(QStringLiteral("Config.txt"));
    ASSERT_TRUE(aConfig.open(QIODevice::ReadOnly));
    const Json aSaved = ParseJson(aConfig.readAll().toStdString()).value_or(Json());
    EXPECT_EQ(aSaved.value("Trusted Repeaters", Json()), Json::array({ key(0) }));
    EXPECT_FALSE(handler(1).isSigned());
    EXPECT_TRUE(handler(1).isDeclined());
    EXPECT_TRUE(tabIcon(6, BvIcon::DenyPixmap()));
    EXPECT_EQ(handler(1)._stateLabel->text().toStdString(), "Not signed in: not accepted for the Livebox account.");
    if (!aPictures.isEmpty())
    {
        _window->tabWidget()->setCurrentIndex(6);
        Pump(300ms);
        EXPECT_TRUE(_window->grab().save(aPictures + QStringLiteral("/window-repeater-declined.png")));
        _window->tabWidget()->setCurrentIndex(0);
    }

    // Declined: the router's events about it ask nothing and send nothing.
    ASSERT_TRUE(_sim->setRepeaterActive(1, false));
    ASSERT_TRUE(WaitUntil([&] { return !handler(1).isActive(); }, 10s));
    ASSERT_TRUE(_sim->setRepeaterActive(1, true));
    ASSERT_TRUE(_sim->moveRepeater(1));
    ASSERT_TRUE(WaitUntil([&] { return handler(1).isActive() && handler(1)._ipAddr == _sim->repeaterAddress(1); }, 10s));
    Pump(300ms);
    EXPECT_EQ(handler(1).trustQuestion(), nullptr);
    EXPECT_EQ(_sim->repeaterServer(1).contextsCreated(), 0);

    // Accepted: at its new address it is signed in without a question.
    ASSERT_TRUE(_sim->moveRepeater(0));
    ASSERT_TRUE(WaitUntil([&] { return _sim->repeaterServer(0).contextsCreated() >= 1 && handler(0).isSigned(); }, 10s));
    EXPECT_EQ(handler(0).trustQuestion(), nullptr);
}

// A repeater the router moves to an address where nothing listens, with the router telling it twice a
// second: one sign-in attempt, one notice, never a modal box, nothing raised inside a list write, and
// every connection on loopback.
TEST_F(BvRepeaterTabTest, EventsAboutARepeaterNobodyAnswersRaiseOneNoticeAndNoModalBox)
{
    startSim();
    ConnectLog aLog;
    openWindow();
    BoxWatcher aBoxes(_window->deviceList());
    const std::string aDead = BvRepeaterNet() + ".240";
    for (int aEvent = 0; aEvent < 10; ++aEvent)
    {
        pushAddressChanged(key(0), aDead);
        Pump(500ms);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << aEvent;
    }
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isUnreachable(); }, 10s));
    EXPECT_EQ(aBoxes._shown, 1);
    EXPECT_EQ(aBoxes._modal, 0);
    EXPECT_EQ(aBoxes._insideListWrite, 0);
    ASSERT_NE(handler(0).notice(), nullptr);
    EXPECT_EQ(handler(0).notice()->text().toStdString(), "Cannot connect to repeater RW #1.");
    EXPECT_EQ(handler(0)._stateLabel->text().toStdString(), "Not signed in: the repeater does not answer.");
    EXPECT_TRUE(tabIcon(5, BvIcon::DenyPixmap()));
    if (const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES"); !aPictures.isEmpty())
    {
        QDir().mkpath(aPictures);
        EXPECT_TRUE(handler(0).notice()->grab().save(aPictures + QStringLiteral("/repeater-notice.png")));
    }
    EXPECT_EQ(aLog.count(aDead + ":80"), 1) << "the same dead address is not tried again";
    EXPECT_TRUE(handler(1).isSigned()) << "the other repeater is left alone";

    // The user closes the notice; a later failure elsewhere gets a new one.
    handler(0).notice()->close();
    ASSERT_TRUE(WaitUntil([&] { return handler(0).notice() == nullptr; }));
    pushAddressChanged(key(0), BvRepeaterNet() + ".239");
    ASSERT_TRUE(WaitUntil([&] { return handler(0).notice() != nullptr; }, 10s));
    EXPECT_EQ(aBoxes._modal, 0);
    for (const std::string& aTarget : aLog.targets())
        EXPECT_EQ(aTarget.rfind("127.", 0), 0u) << aTarget;
}

// A repeater that takes the connection and never answers: the window goes on handling events and says
// it is working while the sign-in waits; after one time-out the repeater is unreachable and the same
// address is not tried again; a signed-in repeater that goes silent on a page costs one time-out too.
TEST_F(BvRepeaterTabTest, ASilentRepeaterNeverFreezesTheWindow)
{
    startSim();
    BvRepeater::RequestTimeout = 1500ms;
    openWindow();
    BvSilentServer aSilent(BvRepeaterNet() + ".241", 80);
    ASSERT_TRUE(aSilent.isListening());
    pushAddressChanged(key(0), BvRepeaterNet() + ".241");
    // Seen from the main thread while the repeater holds the connection: the sign-in is under way.
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isSigningIn() && aSilent.connections() == 1; }, 10s));
    EXPECT_EQ(_window->windowTitle(), WINDOW_TITLE + QStringLiteral(" - Signing in to repeaters..."));
    EXPECT_EQ(handler(0)._stateLabel->text().toStdString(), "Signing in...");
    ASSERT_TRUE(WaitUntil([&] { return handler(0).isUnreachable(); }, 10s));
    EXPECT_EQ(_window->windowTitle(), WINDOW_TITLE);
    ASSERT_NE(handler(0).notice(), nullptr);
    EXPECT_EQ(handler(0).notice()->text().toStdString(), "Cannot connect to repeater RW #1.");
    pushAddressChanged(key(0), BvRepeaterNet() + ".241");
    pushAddressChanged(key(0), BvRepeaterNet() + ".241");
    Pump(2500ms);
    EXPECT_EQ(aSilent.connections(), 1);
    EXPECT_FALSE(handler(0).isSigningIn());

    // Signed in, then silent during a page: the click returns at once, the page shows its error lines.
    _sim->repeaterServer(1).injectDelay("DeviceInfo:get", 5s, 1);
    ButtonOf(handler(1)._tab, "Repeater Infos")->click();
    EXPECT_TRUE(handler(1).isSigned()) << "the click does not wait for the repeater";
    ASSERT_TRUE(WaitUntil([&] { return handler(1).isUnreachable(); }, 10s));
    EXPECT_FALSE(handler(1).isSigned());
    EXPECT_EQ(Cell(handler(1)._repeaterAList, 1, 1), "DeviceInfo:get query error");
    for (const BvRepeaterTarget& aTarget : _window->repeater().roster()->snapshot())
        EXPECT_NE(aTarget._key, key(1)) << "the statistics worker stops asking it";

    // The user asks again: it answers again.
    Box aConfirm;
    ModalAnswerer aAnswerer({ AnswerBox(aConfirm) });
    ButtonOf(handler(1)._tab, "Resign...")->click();
    EXPECT_EQ(aConfirm, (Box { "Please confirm", "Are you sure you want to resign to the Repeater?" }));
    ASSERT_TRUE(WaitUntil([&] { return handler(1).isSigned(); }, 10s));
    EXPECT_FALSE(handler(1).isUnreachable());
}

// Devices that say they are repeaters: at most 16 handlers (one line when the cap is reached), and none
// at an address that is not a dotted IPv4 address is ever contacted, accepted or not.
TEST_F(BvRepeaterTabTest, RouterEventsMakeAtMostSixteenRepeatersAndOnlyIPv4AddressesAreContacted)
{
    startSim();
    const std::vector<std::string> HOSTILE = { "localhost:18999", "user:pw@127.0.0.1:18999", "127.0.0.1:18999/evil?x=", "" };
    std::vector<std::string> aMacs;
    for (int aIndex = 0; aIndex < 20; ++aIndex)
        aMacs.push_back(QString::asprintf("02:00:00:00:AA:%02X", aIndex).toStdString());
    for (std::size_t aIndex = 0; aIndex < HOSTILE.size(); ++aIndex)
        BvConf::TrustedRepeaters.push_back(aMacs[aIndex]);
    ConnectLog aLog;
    openWindow();

    testing::internal::CaptureStderr();
    for (int aIndex = 0; aIndex < 20; ++aIndex)
    {
        const std::size_t aAt = static_cast<std::size_t>(aIndex);
        _sim->pushEvent(RepeaterAddedEvent(aMacs[aAt], aAt < HOSTILE.size() ? HOSTILE[aAt] : BvRepeaterNet() + "." + std::to_string(100 + aIndex)));
    }
    ASSERT_TRUE(WaitUntil([&] { return _window->repeater().handlers().size() == 16; }, 10s));
    Pump(1000ms);
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(_window->repeater().handlers().size(), 16u);
    EXPECT_EQ(_window->tabWidget()->count(), MonitorTab::Repeaters + 16);
    std::size_t aCapLines = 0;
    for (std::size_t aAt = aErrors.find("more than 16 repeaters"); aAt != std::string::npos;
         aAt = aErrors.find("more than 16 repeaters", aAt + 1))
        ++aCapLines;
    EXPECT_EQ(aCapLines, 1u) << aErrors;
    for (std::size_t aIndex = 0; aIndex < HOSTILE.size(); ++aIndex)
    {
        EXPECT_FALSE(handler(static_cast<int>(2 + aIndex)).isActive()) << HOSTILE[aIndex];
        EXPECT_TRUE(tabIcon(static_cast<int>(7 + aIndex), BvIcon::CrossPixmap())) << HOSTILE[aIndex];
    }
    const std::set<std::string> aAllowed = { _sim->baseUrl().substr(7, _sim->baseUrl().size() - 8),
                                             _sim->repeaterAddress(0) + ":80", _sim->repeaterAddress(1) + ":80" };
    for (const std::string& aTarget : aLog.targets())
        EXPECT_TRUE(aAllowed.count(aTarget)) << aTarget;
}
