// Nothing cut, nothing wrapped, headers bold: every list and dialog of the window, shown with the widest
// values it can realistically hold, against the simulated router with two repeaters. A text fits when the
// style lays it out without eliding it, exactly as the list paints it.

#include "ShellTestSupport.h"
#include "BvShownTexts.h"

#include "Belvane/BelvaneUI.h"
#include "Belvane/BvLanguage.h"
#include "core/BvActionsTab/BvActionCommands.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvInfo.h"
#include "gui/BvRepeaterTab/BvRepeater.h"
#include "SimServer.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <memory>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// The lists under iRoot whose header is not painted in bold.
std::vector<std::string> LightHeaders(const QWidget* iRoot)
{
    std::vector<std::string> aLight;
    for (const QTableWidget* aTable : iRoot->findChildren<QTableWidget*>())
    {
        const QHeaderView* aHeader = aTable->horizontalHeader();
        // The header paints its sections on its viewport, in the viewport's font.
        if (!aHeader->font().bold() || !QFontInfo(aHeader->viewport()->font()).bold())
            aLight.push_back(aTable->horizontalHeaderItem(aTable->columnCount() - 1)
                                 ? aTable->horizontalHeaderItem(aTable->columnCount() - 1)->text().toStdString()
                                 : aTable->objectName().toStdString());
    }
    return aLight;
}

// A picture for a look by eye, when BELVANE_PICTURES names a folder.
void SavePicture(QWidget* iWidget, const QString& iName)
{
    const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    if (aPictures.isEmpty())
        return;
    QDir().mkpath(aPictures);
    // The French run (BELVANE_TEST_LANGUAGE=fr_FR) keeps its pictures beside the English ones.
    const QString aLanguage = qEnvironmentVariable("BELVANE_TEST_LANGUAGE");
    const QString aPrefix = aLanguage.isEmpty() ? QStringLiteral("/layout-") : QStringLiteral("/layout-%1-").arg(aLanguage);
    EXPECT_TRUE(iWidget->grab().save(aPictures + aPrefix + iName + QStringLiteral(".png")));
}

// The button of iTab that shows iText (English) in the window's language, as iContext translates it.
QPushButton* ButtonOf(QWidget* iTab, const char* iContext, const char* iText)
{
    const QString aShown = QCoreApplication::translate(iContext, iText);
    for (QPushButton* aButton : iTab->findChildren<QPushButton*>())
        if (aButton->text() == aShown)
            return aButton;
    return nullptr;
}

// The texts of the visible buttons of iRoot narrower than their text needs (a button clips, it does not elide).
std::vector<std::string> CutButtons(const QWidget* iRoot)
{
    std::vector<std::string> aCut;
    for (const QPushButton* aButton : iRoot->findChildren<QPushButton*>())
        if (aButton->isVisible() && aButton->width() < aButton->sizeHint().width())
            aCut.push_back(aButton->text().toStdString());
    return aCut;
}

// Counters as high as a router that has run for months shows them: a terabyte total, a rate near the
// gigabit line's. The texts come from the formatters; only the magnitudes are chosen here.
constexpr std::int64_t TiB = 1024LL * 1024 * 1024 * 1024;
constexpr std::int64_t WIDE_TOTAL = TiB * 10239 / 10;
constexpr std::int64_t WIDE_RATE = 1024LL * 1024 * 10239 / 10;

// The statistics rows of iList at their widest: every total and every rate.
void ShowWidestStats(QTableWidget* iList)
{
    BvStatsSample aPrevious;
    aPrevious.Timestamp = std::chrono::milliseconds(1700000000000);
    BvStatsSample aSample = aPrevious;
    aSample.Timestamp = aPrevious.Timestamp + std::chrono::seconds(1);
    aSample.RxBytes = aSample.TxBytes = WIDE_TOTAL;
    aPrevious.RxBytes = aPrevious.TxBytes = WIDE_TOTAL - WIDE_RATE;
    for (int aRow = 0; aRow < iList->rowCount(); ++aRow)
        ShowStatsCells(iList, aRow, StatsCells(&aPrevious, aSample));
}

class LayoutTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The cases run once as they are (English) and once in French (BELVANE_TEST_LANGUAGE=fr_FR).
        if (const QString aLanguage = qEnvironmentVariable("BELVANE_TEST_LANGUAGE"); !aLanguage.isEmpty())
        {
            ASSERT_TRUE(InstallTranslations(QLocale(aLanguage))) << aLanguage.toStdString();
        }
        SetApplicationStyle();
        BvIcon::load();
    }

    void SetUp() override
    {
        SimOptions aOptions = BvLoopbackSimOptions("LB5");
        aOptions.repeaters = 2;
        aOptions.repeaterNet = BvRepeaterNet();
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(StartSim(*_sim));
        ASSERT_EQ(_sim->repeaterCount(), 2) << "port 80 of the loopback addresses cannot be bound";
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        BvConf::MacAddrApiKey.clear();
        // The simulated repeaters are accepted for the router's account, as the demo accepts them.
        BvConf::TrustedRepeaters.clear();
        for (const auto& aRepeater : _sim->network().repeaters())
            BvConf::TrustedRepeaters.push_back(aRepeater->key);
    }

    void openWindow()
    {
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        ASSERT_EQ(_window->repeater().handlers().size(), 2u);
        // The repeaters sign in on their own workers.
        ASSERT_TRUE(WaitUntil([&] {
            return std::all_of(_window->repeater().handlers().begin(), _window->repeater().handlers().end(),
                               [](const auto& iHandler) { return iHandler->isSigned() && !iHandler->isSigningIn(); });
        }, std::chrono::seconds(10)));
    }

    // Makes tab iIndex current and lets the window lay it out.
    void show(int iIndex)
    {
        _window->tabWidget()->setCurrentIndex(iIndex);
        Pump(300ms);
    }

    void expectWhole(const QTableWidget* iTable, const std::string& iList)
    {
        const std::vector<std::string> aCut = BvCutTexts(iTable, iList);
        EXPECT_TRUE(aCut.empty()) << ::testing::PrintToString(aCut);
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
};
}

TEST_F(LayoutTest, EveryTabShowsItsWidestValuesWholeUnderBoldHeaders)
{
    openWindow();
    BvDeviceList& aDevices = _window->deviceList();
    QTableWidget* aDeviceList = aDevices._deviceList;
    ASSERT_GT(aDeviceList->rowCount(), 0);

    // Device list: every device at its widest traffic, one of them on a reserved address (bold).
    show(MonitorTab::DeviceList);
    for (const SimDevice& aDevice : _sim->network().devices())
    {
        aDevices.processStatisticsEvent(aDevice.key, Json { { "RxBytes", WIDE_TOTAL - WIDE_RATE },
                                                            { "TxBytes", WIDE_TOTAL - WIDE_RATE },
                                                            { "Timestamp", "2024-12-28T23:58:57Z" } });
        aDevices.processStatisticsEvent(aDevice.key, Json { { "RxBytes", WIDE_TOTAL },
                                                            { "TxBytes", WIDE_TOTAL },
                                                            { "Timestamp", "2024-12-28T23:58:58Z" } });
    }
    aDeviceList->setSortingEnabled(false);
    aDeviceList->setItem(0, DevCol::IP, BvDeviceList::formatIPv4TableWidget("192.168.144.254", "reachable", true));
    aDeviceList->setSortingEnabled(true);
    ASSERT_NE(aDeviceList->item(0, DevCol::DownRate), nullptr);
    ASSERT_FALSE(aDeviceList->item(0, DevCol::DownRate)->text().isEmpty()) << "no rate was shown";
    expectWhole(aDeviceList, "device list");
    SavePicture(_window.get(), QStringLiteral("device-list"));

    // Information tab: every page, and the statistics at their widest.
    show(MonitorTab::LiveboxInfos);
    QWidget* aInfoTab = _window->tabWidget()->widget(MonitorTab::LiveboxInfos);
    for (const char* aPage : { "Livebox Infos", "Internet Infos", "Wifi Infos", "LAN Infos", "ONT Infos", "VoIP Infos",
                               "IPTV Infos", "USB Infos" })
    {
        QPushButton* aButton = ButtonOf(aInfoTab, "BvInfoPages", aPage);
        ASSERT_NE(aButton, nullptr) << aPage;
        aButton->click();
        ASSERT_GT(_window->info()._liveboxAList->rowCount(), 0) << aPage;
        expectWhole(_window->info()._liveboxAList, aPage);
        if (std::string(aPage) == "ONT Infos")
            SavePicture(_window.get(), QStringLiteral("ont-infos"));
    }
    ShowWidestStats(_window->info()._statsList);
    expectWhole(_window->info()._statsList, "router statistics");
    SavePicture(_window.get(), QStringLiteral("livebox-infos"));

    // Device information: a repeater shows the most lines (its own software, pairing, uplink).
    show(MonitorTab::DeviceInfos);
    const std::string aRepeaterKey = _sim->network().repeaters().at(0)->key;
    const int aRow = BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), QString::fromStdString(aRepeaterKey));
    ASSERT_GE(aRow, 0);
    _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->setCurrentCell(aRow, DSelCol::Name);
    ASSERT_GT(_window->deviceInfo().attributeList()->rowCount(), 0);
    expectWhole(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), "device information selection");
    expectWhole(_window->deviceInfo().attributeList(), "device information");
    SavePicture(_window.get(), QStringLiteral("device-infos"));

    // Events: one of each reason the list follows, with a small payload.
    show(MonitorTab::DeviceEvents);
    for (const std::string_view aReason : FollowedEventReasons())
        _window->events().processLiveboxEvent(Json { { "data",
                                                      { { "handler", "Devices.Device." + aRepeaterKey },
                                                        { "object",
                                                          { { "reason", std::string(aReason) },
                                                            { "attributes", { { "Active", true } } } } } } } });
    const int aEventRow = BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::Events), QString::fromStdString(aRepeaterKey));
    ASSERT_GE(aEventRow, 0);
    _window->deviceList().selectionList(BvDeviceList::Selection::Events)->setCurrentCell(aEventRow, DSelCol::Name);
    ASSERT_GT(_window->events().eventList()->rowCount(), 0);
    expectWhole(_window->deviceList().selectionList(BvDeviceList::Selection::Events), "events selection");
    expectWhole(_window->events().eventList(), "events");
    SavePicture(_window.get(), QStringLiteral("events"));

    // Actions: buttons only.
    show(MonitorTab::Actions);
    SavePicture(_window.get(), QStringLiteral("actions"));

    // Repeater tabs: every page, and the statistics at their widest.
    for (std::size_t aIndex = 0; aIndex < _window->repeater().handlers().size(); ++aIndex)
    {
        BvRepHandler& aHandler = *_window->repeater().handlers()[aIndex];
        show(MonitorTab::Repeaters + static_cast<int>(aIndex));
        for (const char* aPage : { "Repeater Infos", "Wifi Infos", "LAN Infos" })
        {
            QPushButton* aButton = ButtonOf(aHandler._tab, "BvRepeater", aPage);
            ASSERT_NE(aButton, nullptr) << aPage;
            // The page comes from the repeater's worker.
            aHandler._repeaterAList->setRowCount(0);
            aButton->click();
            ASSERT_TRUE(WaitUntil([&] { return aHandler._repeaterAList->rowCount() > 3; }, std::chrono::seconds(10))) << aPage;
            expectWhole(aHandler._repeaterAList, aHandler._name + " " + aPage);
        }
        ShowWidestStats(aHandler._statsList);
        expectWhole(aHandler._statsList, aHandler._name + " statistics");
        SavePicture(_window.get(), QStringLiteral("repeater-%1").arg(aIndex + 1));
    }

    // Every tab's buttons whole.
    for (int aTab = 0; aTab < _window->tabWidget()->count(); ++aTab)
    {
        show(aTab);
        EXPECT_EQ(CutButtons(_window->tabWidget()->widget(aTab)), std::vector<std::string> {})
            << _window->tabWidget()->tabText(aTab).toStdString();
    }

    // Every list's header, as painted on the shown window.
    EXPECT_EQ(LightHeaders(_window.get()), std::vector<std::string> {});
}

TEST_F(LayoutTest, DialogsShowTheirWidestValuesWhole)
{
    openWindow();

    // Reboot history: dates late in the day at the end of the year, the reasons the router gives.
    {
        RebootHistoryDialog aDialog(QStringLiteral("Livebox"), _window.get());
        aDialog.loadHistory(Json { { "1", { { "BootDate", "2024-12-28T23:58:58Z" }, { "BootReason", "Power-On Reset" },
                                            { "ShutdownDate", "2024-12-28T23:48:48Z" },
                                            { "ShutdownReason", "GUI_Reboot" } } },
                                   { "2", { { "BootDate", "2024-11-30T18:08:08Z" }, { "BootReason", "Upgrade" },
                                            { "ShutdownDate", "2024-11-30T18:06:58Z" },
                                            { "ShutdownReason", "WebUI reboot" } } } });
        Pump(100ms);
        auto* aTable = aDialog.findChild<QTableWidget*>();
        ASSERT_NE(aTable, nullptr);
        EXPECT_GE(aDialog.width(), 550);
        expectWhole(aTable, "reboot history");
        EXPECT_EQ(LightHeaders(&aDialog), std::vector<std::string> {});
        SavePicture(&aDialog, QStringLiteral("reboot-history"));
    }

    // Wi-Fi global status: the router and repeaters with long names, as many as fit the screen, then more.
    const auto Record = [](const std::string& iName, char iCode) {
        BvWifiRecord aRecord { { std::string(WifiKey::AccessPoint), iName } };
        for (const BvWifiStatusRow& aRow : WifiStatusRows("LB6"))
            aRecord[std::string(aRow.Key)] = std::string(1, iCode);
        return aRecord;
    };
    const int aScreen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const std::vector<std::string> NAMES[] = {
        // Three short names: the titles' column used to collapse to its ellipsis.
        { "Salon", "Garage", "Bureau" },
        // Names wider than the layout's column.
        { "Répéteur Wi-Fi 6", "Upstairs Repeater Office", "Wi-Fi Repeater Garden Shed" },
        // More than any screen holds.
        std::vector<std::string>(10, "Wi-Fi Repeater Upstairs Bedroom"),
    };
    for (const std::vector<std::string>& aNames : NAMES)
    {
        SCOPED_TRACE(aNames.back());
        std::vector<BvWifiRecord> aRecords { Record("Livebox", 'Y') };
        const char CODES[] = { 'S', 'I', 'E', 'N' };
        for (std::size_t aIndex = 0; aIndex < aNames.size(); ++aIndex)
            aRecords.push_back(Record(aNames[aIndex], CODES[aIndex % 4]));
        WifiGlobalStatusDialog aDialog(_window.get(), aRecords, "LB6");
        Pump(100ms);
        QTableWidget* aTable = aDialog._statusTable;
        expectWhole(aTable, "Wi-Fi global status");
        EXPECT_EQ(LightHeaders(&aDialog), std::vector<std::string> {});

        // The dialog is as wide as its columns ask, at least the layout's 550, at most the screen;
        // only columns the screen cannot hold scroll.
        int aColumns = 0;
        for (int aColumn = 0; aColumn < aTable->columnCount(); ++aColumn)
            aColumns += aTable->columnWidth(aColumn);
        const bool aFits = aColumns <= aTable->viewport()->width();
        EXPECT_LE(aDialog.width(), aScreen);
        EXPECT_EQ(aTable->horizontalScrollBar()->maximum() > 0, !aFits);
        EXPECT_TRUE(aFits || aDialog.width() == aScreen) << aDialog.width() << " of " << aScreen;
        SavePicture(&aDialog, QStringLiteral("wifi-status-") + QString::fromStdString(aNames.back()).replace(' ', '-'));
    }

    // The device dialogs: nothing of their layout is squeezed below what it needs, the type chooser
    // with every icon the router serves.
    BvDeviceIcons::reset();
    BvDeviceIcons::loadDeviceIcons();
    ASSERT_TRUE(WaitUntil([] { return BvDeviceIcons::pendingFetches() == 0; }, 20s));
    SetDeviceNameDialog aNames("AA:BB:CC:DD:EE:FF", std::string("Living Room Television"),
                               std::string("Livebox-Television-Salon"), _window.get());
    SetDeviceTypeDialog aType("AA:BB:CC:DD:EE:FF", "WiFiExtender", _window.get());
    for (QDialog* aDialog : std::initializer_list<QDialog*> { &aNames, &aType })
    {
        aDialog->show();
        Pump(100ms);
        EXPECT_GE(aDialog->width(), aDialog->minimumSizeHint().width()) << aDialog->windowTitle().toStdString();
        for (const QLabel* aLabel : aDialog->findChildren<QLabel*>())
            EXPECT_GE(aLabel->width(), aLabel->sizeHint().width()) << aLabel->text().toStdString();
        SavePicture(aDialog, aDialog == &aNames ? QStringLiteral("name-dialog") : QStringLiteral("type-dialog"));
    }
}

// The check the end-to-end test runs over every window: each kind of widget it looks at is reported when
// too small for its text, and left alone when its text fits.
TEST(ShownTexts, WidgetsTooSmallForTheirTextAreCut)
{
    SetApplicationStyle();
    struct Case
    {
        const char* Kind;
        std::function<QWidget*(QWidget*)> Make;
    };
    const QString LONG = QStringLiteral("A text far longer than the room it was given");
    const std::vector<Case> CASES = {
        { "QLabel", [&](QWidget* iParent) { return new QLabel(LONG, iParent); } },
        { "QLabel", [&](QWidget* iParent) {
              auto* aLabel = new QLabel(LONG + QStringLiteral(" ") + LONG, iParent);
              aLabel->setWordWrap(true);
              return aLabel;
          } },
        { "QPushButton", [&](QWidget* iParent) { return new QPushButton(LONG, iParent); } },
        { "QCheckBox", [&](QWidget* iParent) { return new QCheckBox(LONG, iParent); } },
        { "tab bar", [&](QWidget* iParent) {
              auto* aTabs = new QTabWidget(iParent);
              for (int aIndex = 0; aIndex < 8; ++aIndex)
                  aTabs->addTab(new QWidget(aTabs), LONG);
              return aTabs;
          } },
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Kind);
        QWidget aWindow;
        QWidget* aWidget = aCase.Make(&aWindow);
        aWindow.show();
        for (const int aWidth : { 60, 4000 })
        {
            aWidget->setGeometry(0, 0, aWidth, aWidget->sizeHint().height());
            Pump(20ms);
            const std::vector<std::string> aCut = BvCutWidgetTexts(&aWindow, "window");
            if (aWidth < 100)
            {
                ASSERT_EQ(aCut.size(), 1u) << ::testing::PrintToString(aCut);
                EXPECT_NE(aCut[0].find(aCase.Kind), std::string::npos) << aCut[0];
            }
            else
                EXPECT_EQ(aCut, std::vector<std::string> {});
        }
    }
}
