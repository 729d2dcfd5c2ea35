// The device list tab against an in-process simulated router, for both router models: the lines of
// the three lists, the links, the signal icons, the failures of a load, refresh, the raw views, the
// buttons, and the Wi-Fi station rates (from the worker and from hand-made samples).

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "core/BvConfig/BvModels.h"
#include "gui/BvConfig/BvStyle.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvDeviceListTab/BvListItems.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvTools/BvJson.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/TextDialog.h"
#include "gui/BvTools/BvUnits.h"
#include "core/BvTools/BvFormat.h"
#include "SimServer.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// Readable failures for texts of cells.
void PrintTo(const QString& iText, std::ostream* iOut)
{
    *iOut << '"' << iText.toStdString() << '"';
}

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// Wired port labels of the router, by system name, as printed on each model's back.
const std::map<std::string, std::map<std::string, std::string>> ROUTER_PORTS {
    { "LB5", { { "eth0", "Eth1" }, { "eth1", "Eth2" }, { "eth2", "Eth3" }, { "eth3", "Eth4" } } },
    { "LB6", { { "eth0", "Eth4" }, { "eth1", "Eth3" }, { "eth2", "Eth2" }, { "eth3", "Eth1" }, { "eth4", "Eth2.5G" } } },
};
const std::map<std::string, std::string> REPEATER_PORTS { { "eth0", "Eth1" }, { "eth1", "Eth2" } };

bool SameIcon(const QTableWidgetItem* iItem, const QPixmap& iPixmap)
{
    return iItem && !iItem->icon().isNull() && iItem->icon().pixmap(iPixmap.size()).toImage() == iPixmap.toImage();
}

bool HasIcon(const QTableWidgetItem* iItem)
{
    return iItem && !iItem->icon().isNull();
}

QString Text(const QTableWidget* iList, int iRow, int iColumn)
{
    const QTableWidgetItem* aItem = iList->item(iRow, iColumn);
    return aItem ? aItem->text() : QString();
}

QString Q(const std::string& iText)
{
    return QString::fromStdString(iText);
}

QPushButton* FindButton(QWidget* iParent, const QString& iText)
{
    for (QPushButton* aButton : iParent->findChildren<QPushButton*>())
        if (aButton->text() == iText)
            return aButton;
    return nullptr;
}

// A router reply body carrying iStatus.
std::string ReplyBody(const Json& iStatus)
{
    return Json { { "result", { { "status", iStatus } } } }.dump();
}

class DeviceListTestBase : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void startRouter(const std::string& iModel)
    {
        _model = iModel;
        _sim = std::make_unique<SimServer>(BvLoopbackSimOptions(iModel));
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        BvDeviceIcons::reset();
        // Every other device gets a local name, so that both name forms show.
        bool aNamed = true;
        for (const SimDevice& aDevice : _sim->network().devices())
        {
            if (aNamed)
                BvConf::MacAddrTable[aDevice.key] = "Local " + aDevice.name;
            aNamed = !aNamed;
        }
        BvConf::saveMacAddrTable();
    }

    void makeWindow()
    {
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        _list = _window->deviceList()._deviceList;
        ASSERT_NE(_list, nullptr);
    }

    BvDeviceList& tab() { return _window->deviceList(); }

    // The link the device list should show for a device of the simulated network.
    std::string expectedLink(const SimDevice& iDevice) const
    {
        // The router leaves disconnected devices out of its tree.
        if (!iDevice.active)
            return "Unknown";
        const SimNetwork& aNet = _sim->network();
        if (const SimDevice* aSwitch = aNet.switchDevice(); aSwitch && iDevice.parentKey == aSwitch->key)
            return expectedLink(*aSwitch);
        const bool aBehindRepeater = !iDevice.parentKey.empty();
        const auto& aInterfaces = aBehindRepeater ? aNet.repeaterInterfaces() : aNet.routerInterfaces();
        for (const SimInterface& aIntf : aInterfaces)
        {
            if (aIntf.key != iDevice.interfaceKey)
                continue;
            const std::string aOwner = aBehindRepeater ? aNet.repeater()->name : "Livebox";
            if (aIntf.wifi)
                return aOwner + " Wifi " + aIntf.band;
            const auto& aPorts = aBehindRepeater ? REPEATER_PORTS : ROUTER_PORTS.at(_model);
            return aOwner + " " + aPorts.at(aIntf.netDevName);
        }
        return "?";
    }

    int stationRequests(const std::string& iIntfKey) const
    {
        int aCount = 0;
        for (const SimRequest& aRequest : _sim->requests())
            if (aRequest.body.find("sysbus.NeMo.Intf." + iIntfKey + "\"") != std::string::npos
                && aRequest.body.find("getStationStats") != std::string::npos)
                ++aCount;
        return aCount;
    }

    ScopedWorkFolder _folder;
    std::string _model;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
    QTableWidget* _list = nullptr;
};

class DeviceListModelTest : public DeviceListTestBase, public testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        startRouter(GetParam());
        makeWindow();
    }
};

TEST_P(DeviceListModelTest, EveryListedDeviceHasOneLineInEachListInTheCellForms)
{
    const auto& aDevices = _sim->network().devices();
    QTableWidget* aInfo = _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo);
    QTableWidget* aEvents = _window->deviceList().selectionList(BvDeviceList::Selection::Events);
    ASSERT_EQ(_list->rowCount(), static_cast<int>(aDevices.size()));
    ASSERT_EQ(aInfo->rowCount(), static_cast<int>(aDevices.size()));
    // One more line in the events list: the catch-all one.
    ASSERT_EQ(aEvents->rowCount(), static_cast<int>(aDevices.size()) + 1);
    const int aNone = BvDeviceList::findDeviceLine(aEvents, QStringLiteral("#NONE#"));
    ASSERT_GE(aNone, 0);
    EXPECT_EQ(Text(aEvents, aNone, DSelCol::Name), QStringLiteral("<None>"));
    EXPECT_EQ(aEvents->item(aNone, DSelCol::MAC), nullptr);

    for (const SimDevice& aDevice : aDevices)
    {
        SCOPED_TRACE(aDevice.name);
        const QString aKey = Q(aDevice.key);
        const int aRow = BvDeviceList::findDeviceLine(_list, aKey);
        ASSERT_GE(aRow, 0);
        const auto aLocal = BvConf::MacAddrTable.find(aDevice.key);
        const QString aName = aLocal != BvConf::MacAddrTable.end() ? Q(aLocal->second) : QStringLiteral("UNKNOWN");
        const bool aUnknown = aLocal == BvConf::MacAddrTable.end();

        EXPECT_EQ(Text(_list, aRow, DevCol::Name), aName);
        EXPECT_EQ(_list->item(aRow, DevCol::Name)->background().color() == QColor(Qt::red), aUnknown);
        EXPECT_EQ(Text(_list, aRow, DevCol::LBName), Q(aDevice.name));
        EXPECT_EQ(Text(_list, aRow, DevCol::MAC), aKey);
        EXPECT_EQ(_list->item(aRow, DevCol::MAC)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));

        const QTableWidgetItem* aIp = _list->item(aRow, DevCol::IP);
        EXPECT_EQ(aIp->text(), Q(aDevice.ipv4));
        EXPECT_EQ(aIp->foreground().color() == QColor(Qt::red), aDevice.ipStatus != "reachable");
        EXPECT_EQ(aIp->font().bold(), aDevice.reserved);

        EXPECT_EQ(Text(_list, aRow, DevCol::Link), Q(expectedLink(aDevice)));
        const QTableWidgetItem* aActive = _list->item(aRow, DevCol::Active);
        EXPECT_TRUE(SameIcon(aActive, aDevice.active ? BvIcon::TickPixmap() : BvIcon::CrossPixmap()));
        EXPECT_EQ(aActive->data(Qt::UserRole).toInt(), aDevice.active ? 1 : 0);
        EXPECT_EQ(_list->item(aRow, DevCol::Type)->data(Qt::UserRole).toULongLong(),
                  DeviceTypeIndex(aDevice.deviceType));

        // A signal only for a device seen on a Wi-Fi band.
        const bool aOnWifi = aDevice.active && !aDevice.band.empty();
        const QTableWidgetItem* aWifi = _list->item(aRow, DevCol::Wifi);
        EXPECT_EQ(HasIcon(aWifi), aOnWifi);
        if (aOnWifi)
        {
            EXPECT_EQ(aWifi->data(Qt::UserRole).toInt(), aDevice.signalNoiseRatio);
        }

        for (QTableWidget* aSelection : { aInfo, aEvents })
        {
            const int aLine = BvDeviceList::findDeviceLine(aSelection, aKey);
            ASSERT_GE(aLine, 0);
            EXPECT_EQ(Text(aSelection, aLine, DSelCol::Name), aName);
            EXPECT_EQ(Text(aSelection, aLine, DSelCol::MAC), aKey);
        }
    }

    // Active devices first, and no line current.
    for (int aRow = 1; aRow < _list->rowCount(); ++aRow)
        EXPECT_GE(_list->item(aRow - 1, DevCol::Active)->data(Qt::UserRole).toInt(),
                  _list->item(aRow, DevCol::Active)->data(Qt::UserRole).toInt());
    EXPECT_EQ(_list->horizontalHeader()->sortIndicatorSection(), DevCol::Active);
    EXPECT_EQ(_list->currentRow(), -1);
    EXPECT_EQ(aInfo->currentRow(), -1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(DeviceListModelTest, NamedLinksOfTheModel)
{
    const std::string aEth0 = GetParam() == "LB6" ? "Livebox Eth4" : "Livebox Eth1";
    const SimNetwork& aNet = _sim->network();
    int aChecked = 0;
    for (const SimDevice& aDevice : aNet.devices())
    {
        const int aRow = BvDeviceList::findDeviceLine(_list, Q(aDevice.key));
        const QString aLink = Text(_list, aRow, DevCol::Link);
        for (const SimInterface& aIntf : aNet.routerInterfaces())
        {
            if (!aDevice.active || !aDevice.parentKey.empty() || aIntf.key != aDevice.interfaceKey)
                continue;
            if (aIntf.netDevName == "eth0")
            {
                EXPECT_EQ(aLink, Q(aEth0)) << aDevice.name;
                ++aChecked;
            }
            if (aIntf.band == "5GHz" && !aIntf.guest)
            {
                EXPECT_EQ(aLink, QStringLiteral("Livebox Wifi 5GHz")) << aDevice.name;
                ++aChecked;
            }
        }
        if (aDevice.parentKey == aNet.repeater()->key && aDevice.active)
        {
            EXPECT_TRUE(aLink.startsWith(Q(aNet.repeater()->name + " "))) << aDevice.name;
            ++aChecked;
        }
    }
    EXPECT_GE(aChecked, 3) << "the network lacks the devices this case is about";
}

TEST_P(DeviceListModelTest, StationStatsArePolledPerPrivateBandAndShowBlueRates)
{
    // Only the bands of the router's own private Wi-Fi, about once a second each.
    _sim->clearRequests();
    Pump(3200ms);
    for (const std::string& aKey : _sim->network().privateWifiKeys())
    {
        const int aCount = stationRequests(aKey);
        EXPECT_GE(aCount, 1) << aKey;
        EXPECT_LE(aCount, 6) << aKey;
    }
    for (const std::string& aKey : _sim->network().guestWifiKeys())
        EXPECT_EQ(stationRequests(aKey), 0) << aKey;

    // A station that downloads on the router's Wi-Fi shows its rate in blue.
    const SimDevice* aStation = nullptr;
    for (const SimDevice& aDevice : _sim->network().devices())
        if (aDevice.parentKey.empty() && !aDevice.band.empty() && aDevice.active && aDevice.downRate > 10000)
            aStation = &aDevice;
    ASSERT_NE(aStation, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !Text(_list, BvDeviceList::findDeviceLine(_list, Q(aStation->key)),
                                              DevCol::DownRate).isEmpty(); }, 6s));
    const QTableWidgetItem* aRate = _list->item(BvDeviceList::findDeviceLine(_list, Q(aStation->key)), DevCol::DownRate);
    EXPECT_TRUE(aRate->text().endsWith(QStringLiteral("/s")));
    EXPECT_EQ(aRate->foreground().color(), QColor(Qt::blue));
    EXPECT_GT(aRate->data(Qt::UserRole).toLongLong(), 0);
}

TEST_P(DeviceListModelTest, PictureOfTheDeviceList)
{
    // Until the Wi-Fi rates show.
    EXPECT_TRUE(WaitUntil([&] {
        for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
            if (!Text(_list, aRow, DevCol::DownRate).isEmpty())
                return true;
        return false;
    }, 8s));
    const QImage aPicture = _window->grab().toImage();
    EXPECT_EQ(aPicture.size(), _window->size());
    // Set BELVANE_PICTURES to a folder to keep the picture and look at it.
    const QString aFolder = qEnvironmentVariable("BELVANE_PICTURES");
    if (!aFolder.isEmpty())
    {
        QDir().mkpath(aFolder);
        EXPECT_TRUE(aPicture.save(aFolder + QStringLiteral("/devicelist-") + Q(GetParam()) + QStringLiteral(".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DeviceListModelTest, testing::Values("LB5", "LB6"),
                         [](const testing::TestParamInfo<std::string>& iInfo) { return iInfo.param; });

class DeviceListTest : public DeviceListTestBase
{
protected:
    void SetUp() override
    {
        startRouter("LB5");
        makeWindow();
        // Hand-made samples and refreshes below do not want the worker's samples in between.
        _window->suspendWifiStatsLoop();
    }
};

// A small network made by hand: signal thresholds, a device right below the router, types unknown
// to the table, a device without source, and one without address.
TEST_F(DeviceListTest, HandMadeNetworkShowsThresholdsUnknownLinksAndTypeOrder)
{
    auto aDevice = [](const std::string& iKey, const std::string& iType, Json iSnr, const char* iSource = "import") {
        Json aRecord = Json::object();
        aRecord["Key"] = iKey;
        aRecord["PhysAddress"] = iKey;
        if (iSource)
            aRecord["DiscoverySource"] = iSource;
        aRecord["DeviceType"] = iType;
        aRecord["Name"] = "dev " + iKey;
        aRecord["Active"] = true;
        aRecord["IPv4Address"] = Json::array();
        if (!iSnr.is_null())
            aRecord["SignalNoiseRatio"] = iSnr;
        return aRecord;
    };
    const Json aDevices = Json::array({ aDevice("S40", "Laptop", 40), aDevice("S39", "Nope", 39),
                                        aDevice("S10", "Desktop", 10), aDevice("S9", "Unknown", 9),
                                        aDevice("DIRECT", "Other Nope", 45), aDevice("NOSRC", "Laptop", 20, nullptr),
                                        aDevice("SELF", "Laptop", 20, "selflan") });
    auto aNode = [](const std::string& iKey, const char* iSource) {
        return Json { { "Key", iKey }, { "DiscoverySource", iSource }, { "Name", "dev " + iKey } };
    };
    Json aWifi = { { "Key", "wl0" }, { "DiscoverySource", "selflan" }, { "InterfaceType", "802.11" },
                   { "OperatingFrequencyBand", "5GHz" } };
    aWifi["Children"] = Json::array({ aNode("S40", "import"), aNode("S39", "import"), aNode("S10", "import"),
                                      aNode("S9", "import") });
    Json aRouter = { { "Key", "R" }, { "DiscoverySource", "selfhgw" } };
    // Context changes hold for the later nodes of an array, not for the caller: the device sits in
    // a subtree of its own so that the band after it keeps the router's name.
    Json aBranch = { { "Key", "branch" }, { "DiscoverySource", "other" } };
    aBranch["Children"] = Json::array({ aNode("DIRECT", "import") });
    aRouter["Children"] = Json::array({ aBranch, aWifi });

    _sim->injectReply("Devices:get", 200, ReplyBody(aDevices), 1);
    _sim->injectReply("TopologyDiagnostics:buildTopology", 200, ReplyBody(Json::array({ aRouter })), 1);
    tab().refreshDeviceListButtonClick();

    // Devices without a listed source are nowhere.
    ASSERT_EQ(_list->rowCount(), 5);
    EXPECT_EQ(BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), QStringLiteral("NOSRC")), -1);
    EXPECT_EQ(BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::Events), QStringLiteral("SELF")), -1);

    const struct
    {
        const char* Key;
        const QPixmap* Signal; // null: no signal icon
        const char* Link;
    } CASES[] = {
        { "S40", &BvIcon::WifiSignal5Pixmap(), "Livebox Wifi 5GHz" },
        { "S39", &BvIcon::WifiSignal4Pixmap(), "Livebox Wifi 5GHz" },
        { "S10", &BvIcon::WifiSignal1Pixmap(), "Livebox Wifi 5GHz" },
        { "S9", &BvIcon::WifiSignal0Pixmap(), "Livebox Wifi 5GHz" },
        // Right below the router, no interface met: no link, so no signal either.
        { "DIRECT", nullptr, "Unknown" },
    };
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Key);
        const int aRow = BvDeviceList::findDeviceLine(_list, QString::fromLatin1(aCase.Key));
        ASSERT_GE(aRow, 0);
        EXPECT_EQ(Text(_list, aRow, DevCol::Link), QString::fromLatin1(aCase.Link));
        if (aCase.Signal)
        {
            EXPECT_TRUE(SameIcon(_list->item(aRow, DevCol::Wifi), *aCase.Signal));
        }
        else
        {
            EXPECT_FALSE(HasIcon(_list->item(aRow, DevCol::Wifi)));
        }
        // No address: an empty cell, red since nothing says it is reachable.
        EXPECT_EQ(Text(_list, aRow, DevCol::IP), QString());
    }

    // By type: table order, the types the table lacks last, without icon.
    _list->sortByColumn(DevCol::Type, Qt::AscendingOrder);
    QStringList aOrder;
    for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
        aOrder << Text(_list, aRow, DevCol::Key);
    ASSERT_EQ(aOrder.size(), 5);
    EXPECT_EQ(aOrder[0], QStringLiteral("S9"));                                     // "Unknown", first row of the table
    EXPECT_EQ(aOrder.indexOf(QStringLiteral("S10")) < aOrder.indexOf(QStringLiteral("S40")),
              DeviceTypeIndex("Desktop") < DeviceTypeIndex("Laptop"));
    EXPECT_TRUE(aOrder.indexOf(QStringLiteral("S39")) >= 3 && aOrder.indexOf(QStringLiteral("DIRECT")) >= 3);
    EXPECT_FALSE(HasIcon(_list->item(aOrder.indexOf(QStringLiteral("S39")), DevCol::Type)));
    // The router's icon of a known type fills its cell when it arrives.
    EXPECT_TRUE(WaitUntil([&] { return HasIcon(_list->item(0, DevCol::Type)); })) << "no icon of a known type";
    EXPECT_EQ(Text(_list, 0, DevCol::Key), QStringLiteral("S9")) << "an arriving icon moves no line";
    EXPECT_FALSE(HasIcon(_list->item(aOrder.indexOf(QStringLiteral("S39")), DevCol::Type)));
}

TEST_F(DeviceListTest, FailedDeviceRequestLeavesOnlyTheCatchAllLine)
{
    bool aCursorNormal = false;
    QString aText;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aBox = qobject_cast<QMessageBox*>(iModal);
        ASSERT_NE(aBox, nullptr);
        aText = aBox->text();
        aCursorNormal = QApplication::overrideCursor() == nullptr;
        aBox->accept();
    } });
    _sim->injectReply("Devices:get", 500, "", 1);
    tab().refreshDeviceListButtonClick();

    EXPECT_EQ(aText, QStringLiteral("Error getting device list."));
    EXPECT_TRUE(aCursorNormal) << "the busy cursor stayed up over the box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(_list->rowCount(), 0);
    EXPECT_EQ(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->rowCount(), 0);
    ASSERT_EQ(_window->deviceList().selectionList(BvDeviceList::Selection::Events)->rowCount(), 1);
    EXPECT_EQ(Text(_window->deviceList().selectionList(BvDeviceList::Selection::Events), 0, DSelCol::Key), QStringLiteral("#NONE#"));
    EXPECT_EQ(Text(_window->deviceList().selectionList(BvDeviceList::Selection::Events), 0, DSelCol::Name), QStringLiteral("<None>"));
    EXPECT_EQ(tab().rawDeviceListText(), QStringLiteral("null"));
    // The topology is asked for all the same.
    EXPECT_FALSE(tab()._linkMaps.interfaceMap().empty());
}

TEST_F(DeviceListTest, FailedTopologyGivesUnknownLinksAndNoSignal)
{
    QString aText;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        aText = qobject_cast<QMessageBox*>(iModal) ? qobject_cast<QMessageBox*>(iModal)->text() : QString();
        iModal->close();
    } });
    _sim->injectReply("TopologyDiagnostics:buildTopology", 500, "", 1);
    tab().refreshDeviceListButtonClick();

    EXPECT_EQ(aText, QStringLiteral("Error getting device topology."));
    ASSERT_EQ(_list->rowCount(), static_cast<int>(_sim->network().devices().size()));
    for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
    {
        EXPECT_EQ(Text(_list, aRow, DevCol::Link), QStringLiteral("Unknown"));
        EXPECT_FALSE(HasIcon(_list->item(aRow, DevCol::Wifi)));
    }
    EXPECT_EQ(tab().rawTopologyText(), QStringLiteral("null"));
}

// The name table is read once at start and kept: a refresh shows the names the program holds, and
// does not read the file again (a large one would hold the window at every refresh).
TEST_F(DeviceListTest, RefreshRebuildsTheListsWithTheNamesHeld)
{
    const SimDevice& aDevice = _sim->network().devices().front();
    const int aRows = _list->rowCount();
    // Leftovers that a refresh must clear.
    BvDeviceList::addDeviceLineKey(_list, 0, QStringLiteral("STALE"));
    _window->deviceInfo().attributeList()->setRowCount(3);
    _window->events().eventList()->setRowCount(2);
    // The file says otherwise than the table held.
    BvConf::MacAddrTable.clear();
    BvConf::MacAddrTable[aDevice.key] = "On disk";
    BvConf::saveMacAddrTable();
    BvConf::MacAddrTable[aDevice.key] = "Renamed";

    TitleRecorder aTitles;
    tab().refreshDeviceListButtonClick();

    EXPECT_EQ(_list->rowCount(), aRows);
    EXPECT_EQ(_window->deviceList().selectionList(BvDeviceList::Selection::Events)->rowCount(), aRows + 1);
    EXPECT_EQ(BvDeviceList::findDeviceLine(_list, QStringLiteral("STALE")), -1);
    EXPECT_EQ(_window->deviceInfo().attributeList()->rowCount(), 0);
    EXPECT_EQ(_window->events().eventList()->rowCount(), 0);
    for (QTableWidget* aList : { _list, _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), _window->deviceList().selectionList(BvDeviceList::Selection::Events) })
    {
        const int aRow = BvDeviceList::findDeviceLine(aList, Q(aDevice.key));
        ASSERT_GE(aRow, 0);
        EXPECT_EQ(Text(aList, aRow, aList == _list ? int(DevCol::Name) : int(DSelCol::Name)), QStringLiteral("Renamed"));
    }
    EXPECT_NE(std::find(aTitles._titles.begin(), aTitles._titles.end(), "Belvane v0.9.4 - Loading device list..."),
              aTitles._titles.end());
    EXPECT_EQ(_window->windowTitle(), QStringLiteral("Belvane v0.9.4"));
}

TEST_F(DeviceListTest, RawViewsShowTheRepliesIndentedAndAsciiOnly)
{
    const struct
    {
        const char* Button;
        Json Expected;
    } CASES[] = {
        { "Raw Device List", _sim->network().devicesReply() },
        { "Raw Topology", _sim->network().topology() },
    };
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Button);
        QString aTitle, aText;
        ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
            auto* aDialog = qobject_cast<TextDialog*>(iModal);
            ASSERT_NE(aDialog, nullptr);
            aTitle = aDialog->windowTitle();
            aText = aDialog->textEdit()->toPlainText();
            aDialog->accept();
        } });
        QPushButton* aButton = FindButton(tab()._deviceListTab, QString::fromLatin1(aCase.Button));
        ASSERT_NE(aButton, nullptr);
        aButton->click();
        EXPECT_EQ(aTitle, QString::fromLatin1(aCase.Button));
        EXPECT_EQ(aText.toStdString(), DumpIndented(aCase.Expected, 2));
        EXPECT_TRUE(aText.startsWith(QStringLiteral("[\n  {\n    \"")));
        // Accented names come as escapes.
        EXPECT_TRUE(aText.contains(QStringLiteral("R\\u00e9p\\u00e9teur")));
        EXPECT_FALSE(aText.contains(QChar(0xE9)));
    }
}

TEST_F(DeviceListTest, InfoAndEventButtonsSelectTheCurrentDeviceAndSwitchTab)
{
    const SimDevice& aDevice = _sim->network().devices().at(3);
    const struct
    {
        const char* Button;
        QTableWidget* Selection;
        int Tab;
    } CASES[] = {
        { "Device Infos", _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), MonitorTab::DeviceInfos },
        { "Device Events", _window->deviceList().selectionList(BvDeviceList::Selection::Events), MonitorTab::DeviceEvents },
    };
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Button);
        _window->tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
        _list->setCurrentCell(BvDeviceList::findDeviceLine(_list, Q(aDevice.key)), DevCol::Name);
        FindButton(tab()._deviceListTab, QString::fromLatin1(aCase.Button))->click();
        EXPECT_EQ(_window->tabWidget()->currentIndex(), aCase.Tab);
        const auto aSelected = aCase.Selection->selectedItems();
        ASSERT_FALSE(aSelected.isEmpty());
        EXPECT_EQ(Text(aCase.Selection, aSelected.front()->row(), DSelCol::Key), Q(aDevice.key));

        // Without a current line the tab changes and the selection stays.
        _window->tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
        _list->setCurrentCell(-1, -1);
        aCase.Selection->clearSelection();
        FindButton(tab()._deviceListTab, QString::fromLatin1(aCase.Button))->click();
        EXPECT_EQ(_window->tabWidget()->currentIndex(), aCase.Tab);
        EXPECT_TRUE(aCase.Selection->selectedItems().isEmpty());
    }
}

TEST_F(DeviceListTest, NameAndLinkChangesReachEveryList)
{
    const SimNetwork& aNet = _sim->network();
    const SimDevice& aDevice = aNet.devices().front();
    BvConf::MacAddrTable[aDevice.key] = "Bureau";
    tab().updateDeviceName(aDevice.key);
    for (QTableWidget* aList : { _list, _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), _window->deviceList().selectionList(BvDeviceList::Selection::Events) })
    {
        const int aRow = BvDeviceList::findDeviceLine(aList, Q(aDevice.key));
        const QTableWidgetItem* aName = aList->item(aRow, aList == _list ? int(DevCol::Name) : int(DSelCol::Name));
        EXPECT_EQ(aName->text(), QStringLiteral("Bureau"));
        EXPECT_NE(aName->background().color(), QColor(Qt::red));
    }

    // A new router name for the repeater: every device behind it follows, the others stay.
    const SimDevice* aRepeater = aNet.repeater();
    tab().updateInterfaceMap(aRepeater->key, "Ext");
    for (const SimDevice& aOther : aNet.devices())
    {
        const QString aLink = Text(_list, BvDeviceList::findDeviceLine(_list, Q(aOther.key)), DevCol::Link);
        const bool aBehind = aOther.parentKey == aRepeater->key && aOther.active;
        EXPECT_EQ(aLink.startsWith(QStringLiteral("Ext ")), aBehind) << aOther.name;
    }
}

TEST_F(DeviceListTest, WifiSamplesGiveRatesInTheRateColumns)
{
    // A wired device: the suspended worker never writes its line.
    const std::string aKey = _sim->network().devices().front().key;
    const std::chrono::milliseconds aStart = MonotonicNow();
    struct Case
    {
        const char* What;
        std::int64_t Rx0, Rx1, RxErr1;
        std::int64_t Ms;        // time between the two samples
        const char* DownText;   // expected DownRate text
        std::int64_t Rate;      // and the number it sorts by
        Qt::GlobalColor Colour; // expected colour when the text is not empty
    };
    const Case CASES[] = {
        { "grown in 1 s", 100, 612, 0, 1000, "512.0 B/s", 512, Qt::blue },
        { "grown in 4.5 s", 100, 900, 0, 4500, "177.0 B/s", 177, Qt::blue }, // not 800 bytes over 4 whole seconds
        { "errors grew", 100, 612, 3, 1000, "512.0 B/s", 512, Qt::red },
        { "not grown", 612, 612, 0, 1000, "", 0, Qt::blue },
        { "counter reset", 612, 100, 0, 1000, "", 0, Qt::blue },
        { "a late tick: the real time", 100, 1124, 0, 1024, "1000.0 B/s", 1000, Qt::blue },
        { "under half a period", 100, 612, 0, 400, "", 0, Qt::blue },
    };
    int aCaseNo = 0;
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.What);
        // The worker's memory, fed by hand: what it hands over goes to the list.
        BvWifiStationTracker aTracker;
        auto aHandOver = [&](const BvWifiSample& iSample) {
            tab().processLiveboxWifiStats(aTracker.tick({ { iSample }, {} }));
        };
        BvWifiSample aSample;
        aSample.DeviceKey = aKey;
        aSample.Key = aKey + "_case" + std::to_string(aCaseNo++);
        aSample.Timestamp = aStart;
        aSample.RxBytes = aCase.Rx0;
        aSample.TxBytes = 1000;
        aHandOver(aSample);
        const int aRow = BvDeviceList::findDeviceLine(_list, Q(aKey));
        // The first sample of a key only primes the map.
        EXPECT_EQ(_list->item(aRow, DevCol::DownRate), nullptr);

        aSample.Timestamp = aStart + std::chrono::milliseconds(aCase.Ms);
        aSample.RxBytes = aCase.Rx1;
        aSample.RxErrors = aCase.RxErr1;
        aSample.TxBytes = 3000;
        aHandOver(aSample);
        const int aNow = BvDeviceList::findDeviceLine(_list, Q(aKey));
        const QTableWidgetItem* aDown = _list->item(aNow, DevCol::DownRate);
        ASSERT_NE(aDown, nullptr);
        EXPECT_EQ(aDown->text(), QString::fromLatin1(aCase.DownText));
        if (!aDown->text().isEmpty())
        {
            EXPECT_EQ(aDown->foreground().color(), QColor(aCase.Colour));
            EXPECT_EQ(aDown->textAlignment(), int(Qt::AlignRight | Qt::AlignVertical_Mask));
            EXPECT_EQ(aDown->data(Qt::UserRole).toLongLong(), aCase.Rate);
        }
        // Up grew too, unless less than half a period went by; the totals are not this sampler's.
        EXPECT_EQ(Text(_list, aNow, DevCol::UpRate).isEmpty(), aCase.Ms < 500);
        EXPECT_EQ(_list->item(aNow, DevCol::Down), nullptr);
        EXPECT_EQ(_list->item(aNow, DevCol::Up), nullptr);
        _list->setItem(aNow, DevCol::DownRate, nullptr);
        _list->setItem(aNow, DevCol::UpRate, nullptr);
    }

    // A station without a line is remembered and shows nothing.
    BvWifiStationTracker aTracker;
    BvWifiSample aStranger;
    aStranger.DeviceKey = "00:00:00:00:00:01";
    aStranger.Key = "00:00:00:00:00:01_wl0";
    aStranger.Timestamp = aStart;
    tab().processLiveboxWifiStats(aTracker.tick({ { aStranger }, {} }));
    aStranger.Timestamp += 1s;
    aStranger.RxBytes = 5000;
    const BvWifiRatesChanges aChanges = aTracker.tick({ { aStranger }, {} });
    ASSERT_EQ(aChanges.size(), 1u);
    tab().processLiveboxWifiStats(aChanges);
    EXPECT_NE(aTracker.samples().find(aStranger.Key), nullptr);
    EXPECT_EQ(BvDeviceList::findDeviceLine(_list, Q(aStranger.DeviceKey)), -1);
}

TEST_F(DeviceListTest, RateCellsOfATickMoveNoLineUnlessSortedByRateThenSortOnce)
{
    // A tick's samples: every line gets a second sample with its own download rate.
    std::vector<std::string> aKeys;
    for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
        aKeys.push_back(Text(_list, aRow, DevCol::Key).toStdString());
    const std::chrono::milliseconds aStart = MonotonicNow();
    BvWifiStationTracker aTracker;
    auto aTick = [&](int iSecond) {
        BvWifiTickSamples aSamples;
        for (std::size_t aIndex = 0; aIndex < aKeys.size(); ++aIndex)
        {
            BvWifiSample aSample;
            aSample.DeviceKey = aKeys[aIndex];
            aSample.Key = aKeys[aIndex] + "_tick";
            aSample.Timestamp = aStart + std::chrono::seconds(iSecond);
            // Each second its own rates, so that every line changes and a rate sort moves lines.
            aSample.RxBytes = iSecond * iSecond * (1000 + static_cast<std::int64_t>((aIndex * 7919) % 5000));
            aSamples.Samples.push_back(std::move(aSample));
        }
        tab().processLiveboxWifiStats(aTracker.tick(aSamples));
    };
    int aLayouts = 0;
    // The connections end with this receiver, before the counters they write.
    QObject aCounting;
    QObject::connect(_list->model(), &QAbstractItemModel::layoutChanged, &aCounting, [&] { ++aLayouts; });

    struct Case
    {
        const char* What;
        int SortColumn;
        int Layouts; // re-sorts the tick costs, its queued end included
    };
    const Case CASES[] = {
        { "sorted by activity", DevCol::Active, 0 },
        { "sorted by download rate", DevCol::DownRate, 1 },
    };
    int aSecond = 0;
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.What);
        _list->sortItems(aCase.SortColumn, Qt::DescendingOrder);
        _list->horizontalHeader()->setSortIndicator(aCase.SortColumn, Qt::DescendingOrder);
        aTick(++aSecond);
        QCoreApplication::processEvents();
        aLayouts = 0;
        aTick(++aSecond);
        QCoreApplication::processEvents();
        EXPECT_EQ(aLayouts, aCase.Layouts);
        EXPECT_TRUE(_list->isSortingEnabled());
        // The list is in order, and every line is found where it now is.
        for (int aRow = 1; aRow < _list->rowCount(); ++aRow)
        {
            const QTableWidgetItem* aAbove = _list->item(aRow - 1, aCase.SortColumn);
            const QTableWidgetItem* aBelow = _list->item(aRow, aCase.SortColumn);
            if (aAbove && aBelow)
            {
                EXPECT_FALSE(*aAbove < *aBelow) << "row " << aRow;
            }
        }
        for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
            EXPECT_EQ(BvDeviceList::findDeviceLine(_list, Text(_list, aRow, DevCol::Key)), aRow);
    }
}

// The worker hands over only what changed; the list then reads as if every station's rates had been
// handed over each second, and handing them all over changes no cell. A station gone empties its line's
// rate cells; back on its band, it shows rates again from its second sample.
TEST_F(DeviceListTest, RatesHandedOverAsChangesShowWhatAllRatesWould)
{
    std::vector<std::string> aKeys;
    for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
        aKeys.push_back(Text(_list, aRow, DevCol::Key).toStdString());
    ASSERT_GE(aKeys.size(), 3u);
    const std::chrono::milliseconds aStart = MonotonicNow();
    // Line i downloads i * 100 bytes a second, line 0 nothing until second 2, then 1000; from
    // second 3 the station of line 1 is away for a second and comes back with its counter anew.
    auto aCounter = [](std::size_t iLine, int iSecond) -> std::int64_t {
        if (iLine == 0)
            return iSecond < 2 ? 0 : (iSecond - 1) * 1000;
        if (iLine == 1 && iSecond >= 4)
            return (iSecond - 4) * 100;
        return iSecond * static_cast<std::int64_t>(iLine) * 100;
    };
    auto aRate = [](std::size_t iLine, int iSecond) -> std::int64_t {
        if (iLine == 0)
            return iSecond < 2 ? 0 : 1000;
        if (iLine == 1 && iSecond >= 3)
            return iSecond >= 5 ? 100 : 0;
        return static_cast<std::int64_t>(iLine) * 100;
    };
    auto aPresent = [](std::size_t iLine, int iSecond) { return !(iLine == 1 && iSecond == 3); };

    BvWifiStationTracker aTracker;
    int aWrites = 0;
    QObject aCounting;
    QObject::connect(_list->model(), &QAbstractItemModel::dataChanged, &aCounting, [&] { ++aWrites; });
    struct Second
    {
        int At;
        std::size_t Changes; // devices the worker hands over
    };
    const std::size_t N = aKeys.size();
    for (const Second aSecond : { Second { 0, 0 }, Second { 1, N }, Second { 2, 1 }, Second { 3, 1 }, Second { 4, 0 },
                                  Second { 5, 1 } })
    {
        SCOPED_TRACE(aSecond.At);
        BvWifiTickSamples aSamples { {}, { "wl0" } };
        for (std::size_t aLine = 0; aLine < N; ++aLine)
        {
            if (!aPresent(aLine, aSecond.At))
                continue;
            BvWifiSample aSample;
            aSample.DeviceKey = aKeys[aLine];
            aSample.Key = aKeys[aLine] + "_wl0";
            aSample.Timestamp = aStart + std::chrono::seconds(aSecond.At);
            aSample.RxBytes = aCounter(aLine, aSecond.At);
            aSamples.Samples.push_back(std::move(aSample));
        }
        const BvWifiRatesChanges aChanges = aTracker.tick(aSamples);
        EXPECT_EQ(aChanges.size(), aSecond.Changes);
        tab().processLiveboxWifiStats(aChanges);
        if (aSecond.At == 0)
            continue;

        // Every station's rates handed over at once write nothing more: the cells show them already.
        BvWifiRatesChanges aAll;
        for (std::size_t aLine = 0; aLine < N; ++aLine)
            aAll.push_back({ aKeys[aLine], { aRate(aLine, aSecond.At), 0, 0, 0 }, false });
        aWrites = 0;
        tab().processLiveboxWifiStats(aAll);
        EXPECT_EQ(aWrites, 0);
        for (std::size_t aLine = 0; aLine < N; ++aLine)
        {
            const int aRow = BvDeviceList::findDeviceLine(_list, Q(aKeys[aLine]));
            const std::int64_t aBytes = aRate(aLine, aSecond.At);
            const QString aWanted = aBytes ? DisplayValue(FmtBytes(static_cast<double>(aBytes)) + "/s") : QString();
            EXPECT_EQ(Text(_list, aRow, DevCol::DownRate), aWanted) << aKeys[aLine];
            EXPECT_EQ(Text(_list, aRow, DevCol::UpRate), QString()) << aKeys[aLine];
        }
    }
}

// MAC cells are never bold: the address in the list's own font, with the cell's text margins and grid line.
TEST_F(DeviceListTest, MacColumnsShowAWholeAddress)
{
    struct MacColumn
    {
        QTableWidget* List;
        int Column;
        int PartWidth;
    };
    for (const MacColumn& aMac : { MacColumn { _list, DevCol::MAC, 120 },
                                   MacColumn { _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), DSelCol::MAC, 120 + DUAL_PANE_ADJUST },
                                   MacColumn { _window->deviceList().selectionList(BvDeviceList::Selection::Events), DSelCol::MAC, 120 + DUAL_PANE_ADJUST } })
    {
        QTableWidget* aList = aMac.List;
        const qreal aText = QFontMetricsF(aList->font()).horizontalAdvance(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        const int aMargins = 2 * (aList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, aList) + 1) + 1;
        EXPECT_GE(aList->columnWidth(aMac.Column), aText + aMargins);
        EXPECT_GE(aList->columnWidth(aMac.Column), aMac.PartWidth);
    }
}

// The key-to-row index follows every change of the rows; a plain scan is the reference.
TEST(DeviceListCells, LinesAreFoundAfterInsertsRemovalsSortsAndNewKeys)
{
    QTableWidget aList(0, 2);
    for (int aRow = 0; aRow < 6; ++aRow)
    {
        BvDeviceList::addDeviceLineKey(&aList, aRow, QStringLiteral("K%1").arg(aRow));
        aList.setItem(aRow, 1, new QTableWidgetItem(QString::number((aRow * 5) % 6)));
    }
    auto aScan = [&](const QString& iKey) {
        for (int aRow = 0; aRow < aList.rowCount(); ++aRow)
            if (aList.item(aRow, 0) && aList.item(aRow, 0)->text() == iKey)
                return aRow;
        return -1;
    };
    const std::pair<const char*, std::function<void()>> STEPS[] = {
        { "as made", [] {} },
        { "a line inserted at the top", [&] { BvDeviceList::addDeviceLineKey(&aList, 0, QStringLiteral("NEW")); } },
        { "a line removed", [&] { aList.removeRow(3); } },
        { "sorted", [&] { aList.sortItems(1, Qt::AscendingOrder); } },
        { "sorting on, a cell of the sorted column moves its line",
          [&] {
              aList.setSortingEnabled(true);
              aList.sortItems(1, Qt::AscendingOrder);
              aList.setItem(aScan(QStringLiteral("K5")), 1, new QTableWidgetItem(QStringLiteral("0")));
              aList.setSortingEnabled(false);
          } },
        { "a key changed", [&] { aList.item(2, 0)->setText(QStringLiteral("RENAMED")); } },
        { "a key cell replaced", [&] { aList.setItem(1, 0, new QTableWidgetItem(QStringLiteral("OTHER"))); } },
        { "a second line of a key, sorted above the first",
          [&] {
              BvDeviceList::addDeviceLineKey(&aList, aList.rowCount(), QStringLiteral("K4"));
              aList.setItem(aList.rowCount() - 1, 1, new QTableWidgetItem(QStringLiteral("-")));
              aList.sortItems(1, Qt::AscendingOrder);
          } },
        { "a key cell taken", [&] { delete aList.takeItem(aScan(QStringLiteral("K4")), 0); } },
        { "emptied", [&] { aList.setRowCount(0); } },
    };
    const QStringList KEYS { "K0", "K1", "K2", "K3", "K4", "K5", "NEW", "RENAMED", "OTHER", "ABSENT" };
    for (const auto& [aWhat, aStep] : STEPS)
    {
        SCOPED_TRACE(aWhat);
        aStep();
        for (const QString& aKey : KEYS)
            EXPECT_EQ(BvDeviceList::findDeviceLine(&aList, aKey), aScan(aKey)) << aKey.toStdString();
    }
    EXPECT_EQ(BvDeviceList::findDeviceLine(&aList, QString()), -1);
}

// A sort that moves lines only out of sight repaints nothing; one that changes the lines in view
// repaints the rows that show another line, and the list is sorted either way. The header, whose
// titles and sort mark stay as they were, is not repainted by the sorts nor by sorting turned off and
// on around them.
TEST(DeviceListCells, SortThatLeavesTheLinesInViewRepaintsNothing)
{
    BvSortedTable aList(200, 2);
    for (int aRow = 0; aRow < 200; ++aRow)
    {
        aList.setItem(aRow, 0, new QTableWidgetItem(QStringLiteral("K%1").arg(aRow, 3, 10, QChar('0'))));
        auto* aValue = new NumericSortItem(QString::number(aRow));
        aValue->setSortValue(aRow);
        aList.setItem(aRow, 1, aValue);
    }
    aList.resize(300, 200);
    aList.setSortingEnabled(true);
    aList.sortByColumn(1, Qt::AscendingOrder);
    aList.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aList));
    struct PaintCounter : QObject
    {
        int paints = 0;
        QRegion painted;
        bool eventFilter(QObject*, QEvent* iEvent) override
        {
            if (iEvent->type() == QEvent::Paint)
            {
                ++paints;
                painted += static_cast<QPaintEvent*>(iEvent)->region();
            }
            return false;
        }
    } aCounter, aHeaderCounter;
    aList.viewport()->installEventFilter(&aCounter);
    aList.horizontalHeader()->viewport()->installEventFilter(&aHeaderCounter);
    const auto aSortAfter = [&](int iRow, int iValue) {
        aHeaderCounter.paints = 0;
        PauseSorting(&aList);
        EXPECT_FALSE(aList.isSortingEnabled());
        EXPECT_TRUE(aList.horizontalHeader()->isSortIndicatorShown());
        static_cast<NumericSortItem*>(aList.item(iRow, 1))->setSortValue(iValue);
        QCoreApplication::processEvents();
        aCounter.paints = 0;
        aList.enableSorting();
        QTest::qWait(50);
        EXPECT_EQ(aHeaderCounter.paints, 0);
    };
    // Line 150, far below the view, moves to the end.
    aSortAfter(150, 1000);
    EXPECT_EQ(aList.item(199, 0)->text(), "K150");
    EXPECT_EQ(aCounter.paints, 0);
    // Line 180 (row 179 now) moves to the top, into view.
    ASSERT_EQ(aList.item(179, 0)->text(), "K180");
    aSortAfter(179, -1);
    EXPECT_EQ(aList.item(0, 0)->text(), "K180");
    EXPECT_GE(aCounter.paints, 1);
    // A sort that brings a line into view and a cell in view written in the same turn of the event
    // loop, as a batch of events writes its cells and then sorts: one repaint for both.
    QCoreApplication::processEvents();
    PauseSorting(&aList);
    aList.item(3, 1)->setText(QStringLiteral("written"));
    ASSERT_EQ(aList.item(199, 0)->text(), "K150");
    static_cast<NumericSortItem*>(aList.item(199, 1))->setSortValue(-2);
    aCounter.paints = 0;
    aList.enableSorting();
    QTest::qWait(50);
    EXPECT_EQ(aList.item(0, 0)->text(), "K150");
    EXPECT_EQ(aCounter.paints, 1);
    // A line that leaves the view from its third row moves up the lines under it: their rows are
    // repainted, the two above are not, and the view shows what a repaint of all of it shows.
    QCoreApplication::processEvents();
    PauseSorting(&aList);
    const QTableWidgetItem* aThird = aList.item(2, 0);
    static_cast<NumericSortItem*>(aList.item(2, 1))->setSortValue(2000);
    aCounter.painted = QRegion();
    aList.enableSorting();
    QTest::qWait(50);
    EXPECT_EQ(aList.item(199, 0), aThird);
    const auto aRowArea = [&](int iRow) {
        return QRegion(0, aList.rowViewportPosition(iRow), aList.viewport()->width(), aList.rowHeight(iRow));
    };
    EXPECT_TRUE((aCounter.painted & (aRowArea(0) + aRowArea(1))).isEmpty());
    EXPECT_EQ(aCounter.painted & aRowArea(2), aRowArea(2));
    const QImage aShown = aList.screen()->grabWindow(aList.winId()).toImage();
    aList.viewport()->repaint();
    EXPECT_EQ(aList.screen()->grabWindow(aList.winId()).toImage(), aShown);
    // Later changes of a cell in view still paint, and so does a new title in the header.
    aCounter.paints = 0;
    aList.item(1, 1)->setText(QStringLiteral("changed"));
    aList.setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Value")));
    QTest::qWait(50);
    EXPECT_GE(aCounter.paints, 1);
    EXPECT_GE(aHeaderCounter.paints, 1);
}

// The sorted list paints its background and its grid itself: it looks as a plain list of the same look,
// shorter and narrower than its view, and a cell written repaints the list's area alone, not the
// widgets under it.
TEST(DeviceListCells, SortedListPaintsAsAPlainOneWithoutTheWidgetsUnderIt)
{
    BvSortedTable aSorted(3, 3);
    QTableWidget aPlain(3, 3);
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* iEvent) override
        {
            paints += iEvent->type() == QEvent::Paint;
            return false;
        }
    };
    PaintCounter aSortedFrame, aSortedView, aPlainFrame;
    for (QTableWidget* aList : { static_cast<QTableWidget*>(&aSorted), &aPlain })
    {
        ApplyListLook(aList);
        aList->verticalHeader()->hide();
        for (int aRow = 0; aRow < 3; ++aRow)
        {
            aList->setItem(aRow, 0, new QTableWidgetItem(QStringLiteral("K%1").arg(aRow)));
            aList->setItem(aRow, 1, new QTableWidgetItem(QString::number(aRow * 1000)));
            aList->setItem(aRow, 2, new QTableWidgetItem(QStringLiteral("text")));
        }
        aList->setColumnWidth(2, 200);
        aList->resize(400, 220);
        aList->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(aList));
    }
    QTest::qWait(50);
    aSorted.installEventFilter(&aSortedFrame);
    aSorted.viewport()->installEventFilter(&aSortedView);
    aPlain.installEventFilter(&aPlainFrame);
    aSorted.item(1, 1)->setText(QStringLiteral("changed"));
    aPlain.item(1, 1)->setText(QStringLiteral("changed"));
    QTest::qWait(50);
    EXPECT_GE(aSortedView.paints, 1);
    EXPECT_EQ(aSortedFrame.paints, 0);
    EXPECT_GE(aPlainFrame.paints, 1);
    // What the screen shows of each window, drawn in parts: the first paint, then the cell alone.
    const QImage aSortedShown = aSorted.screen()->grabWindow(aSorted.winId()).toImage();
    const QImage aPlainShown = aPlain.screen()->grabWindow(aPlain.winId()).toImage();
    ASSERT_FALSE(aSortedShown.isNull());
    EXPECT_EQ(aSortedShown, aPlainShown);
    // Below the last line, the style sheet's background.
    const QPoint aBelow = aSorted.viewport()->mapTo(&aSorted, QPoint(10, aSorted.viewport()->height() - 5));
    EXPECT_EQ(aSortedShown.pixelColor(aBelow), aPlainShown.pixelColor(aBelow));
    EXPECT_NE(aSortedShown.pixelColor(aBelow), QColor(Qt::black));
}

// Cells alone, without a router.
TEST(DeviceListCells, NumericItemsSortByTheirNumberNotTheirText)
{
    QTableWidget aList(4, 1);
    const std::pair<const char*, QVariant> ROWS[] = {
        { "2.0 KB/s", 2048 }, { "512.0 B/s", 512 }, { "", QVariant() }, { "1.0 MB/s", 1048576 }
    };
    for (int aRow = 0; aRow < 4; ++aRow)
    {
        auto* aItem = new NumericSortItem(QString::fromLatin1(ROWS[aRow].first));
        if (ROWS[aRow].second.isValid())
            aItem->setSortValue(ROWS[aRow].second);
        aList.setItem(aRow, 0, aItem);
    }
    aList.sortItems(0, Qt::AscendingOrder);
    QStringList aOrder;
    for (int aRow = 0; aRow < 4; ++aRow)
        aOrder << aList.item(aRow, 0)->text();
    EXPECT_EQ(aOrder, QStringList({ "", "512.0 B/s", "2.0 KB/s", "1.0 MB/s" }));
}

TEST(DeviceListCells, IconColumnsPaintOnlyTheCentredIcon)
{
    BvIcon::load();
    QTableWidget aList(1, DevCol::Count);
    auto* aActive = new NumericSortItem(QStringLiteral("text that must not show"));
    aActive->setIcon(QIcon(BvIcon::TickPixmap()));
    aList.setItem(0, DevCol::Active, aActive);
    aList.setItem(0, DevCol::Event, new NumericSortItem(QStringLiteral("no icon")));
    aList.setItem(0, DevCol::Name, new QTableWidgetItem(QStringLiteral("Name")));
    CenteredIconsDelegate aDelegate;

    auto aPaint = [&](int iColumn) {
        QImage aImage(60, 30, QImage::Format_ARGB32);
        aImage.fill(Qt::white);
        QPainter aPainter(&aImage);
        QStyleOptionViewItem aOption;
        aOption.initFrom(&aList);
        aOption.rect = QRect(0, 0, 60, 30);
        aOption.state |= QStyle::State_Selected | QStyle::State_Enabled;
        aDelegate.paint(&aPainter, aOption, aList.model()->index(0, iColumn));
        aPainter.end();
        return aImage;
    };
    QImage aBlank(60, 30, QImage::Format_ARGB32);
    aBlank.fill(Qt::white);

    // No highlight nor text around the icon, nothing at all without one.
    const QImage aIconCell = aPaint(DevCol::Active);
    EXPECT_EQ(aIconCell.copy(0, 0, 60, 6), aBlank.copy(0, 0, 60, 6));
    EXPECT_EQ(aIconCell.copy(0, 0, 20, 30), aBlank.copy(0, 0, 20, 30));
    EXPECT_EQ(aIconCell.copy(38, 0, 22, 30), aBlank.copy(38, 0, 22, 30));
    EXPECT_NE(aIconCell.copy(22, 7, 16, 16), aBlank.copy(22, 7, 16, 16));
    EXPECT_EQ(aPaint(DevCol::Event), aBlank);
    // Other columns are painted as usual, highlight included.
    EXPECT_NE(aPaint(DevCol::Name), aBlank);
}
}
