// The router information tab in the window against the simulated router: layout, the statistics list
// and its worker, pages with failing calls, and the export compared with the companion's.

#include "ShellTestSupport.h"
#include "BvCliRunner.h"
#include "BvTimeZoneGuard.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvModels.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvInfoTab/BvInfo.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <regex>
#include <sstream>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
class BvInfoTabTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void startRouter(const std::string& iModel, std::vector<std::string> iFail = {})
    {
        SimOptions aOptions = BvLoopbackSimOptions(iModel);
        aOptions.fail = std::move(iFail);
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
    }

    // The interface keys of the statistics requests received so far, in order.
    std::vector<std::string> statsRequests() const
    {
        std::vector<std::string> aKeys;
        for (const SimRequest& aRequest : _sim->requests())
        {
            const std::optional<Json> aBody = ParseJson(aRequest.body);
            if (aBody && JsonString(*aBody, "method") == "getNetDevStats")
            {
                std::string aService = JsonString(*aBody, "service");
                aKeys.push_back(aService.substr(aService.rfind("NeMo.Intf.") + 10));
            }
        }
        return aKeys;
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
};

std::string Cell(const QTableWidget* iList, int iRow, int iCol)
{
    const QTableWidgetItem* aItem = iList->item(iRow, iCol);
    return aItem ? aItem->text().toStdString() : std::string();
}

// Attribute and value texts of a list's info rows, and whether the value is red.
struct ShownRow
{
    std::string Attribute;
    std::string Value;
    bool Red;
};
std::vector<ShownRow> InfoRows(const QTableWidget* iList)
{
    std::vector<ShownRow> aRows;
    for (int aRow = 0; aRow < iList->rowCount(); ++aRow)
        if (const QTableWidgetItem* aValue = iList->item(aRow, 1); aValue && iList->item(aRow, 0)
            && iList->item(aRow, 0)->background() != QBrush(TITLE_BACKGROUND))
            aRows.push_back({ Cell(iList, aRow, 0), aValue->text().toStdString(),
                              aValue->foreground().color() == ValueColor(ValQual::Error) });
    return aRows;
}

// Saves a picture of iWidget for a look by eye, when BELVANE_PICTURES names a folder.
void Picture(QWidget& iWidget, const std::string& iName)
{
    const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    if (aPictures.isEmpty())
        return;
    QDir().mkpath(aPictures);
    iWidget.grab().save(aPictures + "/" + QString::fromStdString(iName) + ".png");
}

QPushButton* Button(BelvaneUI& iWindow, const QString& iText)
{
    for (QPushButton* aButton : iWindow.info()._liveboxInfoTab->findChildren<QPushButton*>())
        if (aButton->text() == iText)
            return aButton;
    return nullptr;
}
}

// The W7 is a router the program has no table for: its rows are the interfaces it lists itself.
TEST_F(BvInfoTabTest, LayoutForEachModel)
{
    const std::vector<std::pair<std::string, std::string>> W7_ROWS = {
        { "veip0", "Fiber" }, { "bridge", "LAN" }, { "ETH1", "Ethernet 1" }, { "ETH2", "Ethernet 2" },
        { "ETH3", "Ethernet 3" }, { "ETH4", "Ethernet 4" }, { "ETH0", "Ether 10G" }, { "vap2g0priv", "Wifi 2.4GHz" },
        { "vap5g0priv", "Wifi 5GHz" }, { "vap2g0guest", "Guest 2.4GHz" }, { "vap5g0guest", "Guest 5GHz" },
    };
    for (const std::string aModel : { "LB5", "LB6", "W7" })
    {
        SCOPED_TRACE(aModel);
        startRouter(aModel);
        BelvaneUI aWindow;
        ASSERT_TRUE(aWindow.isSigned());
        BvInfo& aInfo = aWindow.info();
        ASSERT_NE(aInfo._statsList, nullptr);
        const std::span<const NetIntf> aTable = aModel == "LB6" ? std::span<const NetIntf>(NET_INTF_LB6)
                                                : aModel == "W7" ? NET_INTF
                                                                 : std::span<const NetIntf>(NET_INTF_LB5);
        if (aModel == "W7")
        {
            EXPECT_EQ(aWindow.liveboxModel(), "LBx");
            std::vector<std::pair<std::string, std::string>> aRows;
            for (const NetIntf& aIntf : aTable)
                aRows.emplace_back(aIntf.Key, aIntf.Name);
            EXPECT_EQ(aRows, W7_ROWS);
        }
        QTableWidget* aStats = aInfo._statsList;
        ASSERT_EQ(aStats->rowCount(), static_cast<int>(aTable.size()));
        for (int aRow = 0; aRow < aStats->rowCount(); ++aRow)
        {
            EXPECT_EQ(Cell(aStats, aRow, StatsCol::Key), aTable[aRow].Key);
            EXPECT_EQ(Cell(aStats, aRow, StatsCol::Name), aTable[aRow].Name);
            EXPECT_EQ(aInfo.findStatsLine(std::string(aTable[aRow].Key)), aRow);
        }
        EXPECT_EQ(aInfo.findStatsLine(""), -1);
        EXPECT_EQ(aInfo.findStatsLine("nosuch"), -1);
        const int aHeight = LIST_HEADER_HEIGHT + LIST_LINE_HEIGHT * aStats->rowCount();
        EXPECT_EQ(aStats->minimumHeight(), aHeight);
        EXPECT_EQ(aStats->maximumHeight(), aHeight);
        EXPECT_TRUE(aStats->isColumnHidden(StatsCol::Key));
        EXPECT_EQ(aStats->horizontalHeaderItem(StatsCol::DownRate)->text(), "DRate");

        std::vector<QString> aButtons;
        for (QPushButton* aButton : aInfo._liveboxInfoTab->findChildren<QPushButton*>())
            aButtons.push_back(aButton->text());
        EXPECT_EQ(aButtons, (std::vector<QString> { "Livebox Infos", "Internet Infos", "Wifi Infos", "LAN Infos",
                                                     "ONT Infos", "VoIP Infos", "IPTV Infos", "USB Infos",
                                                     "Export..." }));
        EXPECT_EQ(aWindow.tabWidget()->tabText(MonitorTab::LiveboxInfos), "Livebox Stats/Infos");

        // A picture of the tab with a page and some statistics, to look at.
        aWindow.resize(1200, 720);
        aWindow.tabWidget()->setCurrentIndex(MonitorTab::LiveboxInfos);
        Button(aWindow, "ONT Infos")->click();
        WaitUntil([&] { return !Cell(aStats, 1, StatsCol::DownRate).empty(); }, 10s);
        aWindow.grab().save(QString::fromStdString("/tmp/belvane-info-tab-" + aModel + ".png"));
        // Every Ethernet port and Wi-Fi band has its section filled, the LBx router's too.
        for (const char* aPage : { "LAN Infos", "Wifi Infos" })
        {
            Button(aWindow, aPage)->click();
            const QTableWidget* aList = aInfo._liveboxAList;
            for (const NetIntf& aIntf : aTable)
            {
                if (aIntf.Type != (aPage == std::string("LAN Infos") ? "eth" : "wif"))
                    continue;
                const QList<QTableWidgetItem*> aTitles = aList->findItems(
                    QString::fromUtf8(aIntf.Name.data(), static_cast<qsizetype>(aIntf.Name.size())), Qt::MatchExactly);
                ASSERT_FALSE(aTitles.empty()) << aIntf.Name;
                EXPECT_EQ(Cell(aList, aTitles.front()->row() + 1, 0), "Enabled") << aIntf.Name;
            }
            Picture(aWindow, "belvane-info-" + aModel + "-" + std::string(aPage).substr(0, 3));
        }
        aWindow.tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
    }
}

// Totals show with the first sample, rates from the second on, over the real time between the samples.
TEST_F(BvInfoTabTest, StatisticsCells)
{
    startRouter("LB5");
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    BvInfo& aInfo = aWindow.info();
    const std::chrono::milliseconds aStart = MonotonicNow();
    auto aSample = [&](const char* iKey, std::int64_t iMs, std::int64_t iDown, std::int64_t iDownErrors = 0) {
        BvStatsSample aOne;
        aOne.Key = iKey;
        aOne.Timestamp = aStart + std::chrono::milliseconds(iMs);
        aOne.RxBytes = iDown;
        aOne.TxBytes = 5000;
        aOne.RxErrors = iDownErrors;
        aInfo.processLiveboxStats(StatsSampleToJson(aOne));
    };
    const int aRow = aInfo.findStatsLine("eth1");
    QTableWidget* aStats = aInfo._statsList;

    aSample("eth1", 0, 1000000);
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::Down), FmtBytes(1000000));
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), "");
    aSample("eth1", 400, 1001000);   // under half a period: no rate, yet the sample is kept
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), "");
    aSample("eth1", 2400, 1004072);
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), FmtBytes(1536) + "/s");
    EXPECT_EQ(aStats->item(aRow, StatsCol::DownRate)->textAlignment(), int(Qt::AlignRight | Qt::AlignVertical_Mask));
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::UpRate), "");   // the up counter did not grow
    aSample("eth1", 4400, 1000, 2);   // counter reset, errors appear
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), "");
    EXPECT_EQ(aStats->item(aRow, StatsCol::Down)->foreground().color(), QColor(Qt::red));
    aSample("nosuch", 0, 1);   // kept, not shown
    EXPECT_TRUE(aInfo._liveboxStatsMap.contains("nosuch"));
}

// The worker asks every interface once per tick, in table order, only while the tab is shown; the
// list shows totals, then rates.
TEST_F(BvInfoTabTest, StatisticsWorkerOnlyWhileShown)
{
    startRouter("LB6");
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    QTableWidget* aStats = aWindow.info()._statsList;
    Pump(300ms);
    EXPECT_TRUE(statsRequests().empty());

    aWindow.tabWidget()->setCurrentIndex(MonitorTab::LiveboxInfos);
    ASSERT_TRUE(WaitUntil([&] { return !Cell(aStats, 0, StatsCol::Down).empty(); }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !Cell(aStats, 0, StatsCol::DownRate).empty(); }, 10s));
    EXPECT_NE(Cell(aStats, 0, StatsCol::DownRate).find("/s"), std::string::npos);

    aWindow.tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
    ASSERT_TRUE(WaitUntil([&] {
        return !aWindow.liveboxStatsWorker().worker() || !aWindow.liveboxStatsWorker().worker()->isRunning();
    }));
    Pump(200ms);   // a request in flight when the tab changed lands
    const std::vector<std::string> aSeen = statsRequests();
    Pump(1500ms);
    EXPECT_EQ(statsRequests().size(), aSeen.size()) << "statistics requests while the tab is hidden";

    // Whole ticks: the interfaces one after the other in table order.
    ASSERT_GE(aSeen.size(), 2 * NET_INTF_LB6.size());
    for (std::size_t aPos = 0; aPos + NET_INTF_LB6.size() <= aSeen.size(); ++aPos)
        EXPECT_EQ(aSeen[aPos], NET_INTF_LB6[aPos % NET_INTF_LB6.size()].Key) << aPos;
}

// Failing calls show their red lines in the list; a new page replaces the previous one.
TEST_F(BvInfoTabTest, PagesWithFailingCalls)
{
    startRouter("LB5", { "DeviceInfo.MemoryStatus:get", "NMC.OrangeTV:getIPTVConfig" });
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    QTableWidget* aList = aWindow.info()._liveboxAList;

    testing::internal::CaptureStderr();
    Button(aWindow, "Livebox Infos")->click();
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_NE(aErrors.find("DeviceInfo.MemoryStatus"), std::string::npos);
    EXPECT_EQ(Cell(aList, 0, 1), "Livebox Information");
    const std::vector<ShownRow> aRows = InfoRows(aList);
    ASSERT_FALSE(aRows.empty());
    EXPECT_EQ(aRows.front().Attribute, "Model");
    EXPECT_EQ(aRows.front().Value, "Livebox Fibre");
    EXPECT_FALSE(aRows.front().Red);
    EXPECT_EQ(aRows.back().Attribute, "Memory");
    EXPECT_EQ(aRows.back().Value, "DeviceInfo.MemoryStatus:get query error");
    EXPECT_TRUE(aRows.back().Red);

    testing::internal::CaptureStderr();
    Button(aWindow, "IPTV Infos")->click();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Cell(aList, 0, 1), "IPTV Information");
    const std::vector<ShownRow> aTv = InfoRows(aList);
    ASSERT_EQ(aTv.size(), 3u);
    EXPECT_EQ(aTv[2].Attribute, "IPTV Config");
    EXPECT_EQ(aTv[2].Value, "NMC.OrangeTV:IPTVConfig query error");
    EXPECT_TRUE(aTv[2].Red);
}

// The tab's export and belvane-cli export write the same text.
TEST_F(BvInfoTabTest, ExportFromTabAndCompanionIdentical)
{
    startRouter("LB5");
    BvCliRunner aCli("bvinfo");
    ASSERT_TRUE(aCli.isReady());
    ASSERT_EQ(aCli.run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, "admin\n").Status, 0);

    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    const std::string aTabFile = (aCli.dir() / "tab.txt").string();
    ASSERT_TRUE(aWindow.info().exportInfo(QString::fromStdString(aTabFile)));
    const BvCliRun aToFile = aCli.run({ "export", "--file", (aCli.dir() / "cli.txt").string() });
    ASSERT_EQ(aToFile.Status, 0) << aToFile.Err;
    const BvCliRun aToOut = aCli.run({ "export" });
    ASSERT_EQ(aToOut.Status, 0) << aToOut.Err;

    // The router's clock and uptime move between the runs; everything else is the same.
    auto aSteady = [](std::string iText) {
        static const std::regex CLOCK(R"((^|\n)(Time|Livebox Up Time) = [^\n]*)");
        return std::regex_replace(iText, CLOCK, "$1$2 = ~");
    };
    const std::string aTab = ReadFile(aTabFile);
    EXPECT_EQ(aTab.rfind("### Livebox Information\n", 0), 0u);
    EXPECT_NE(aTab.find("\n\n### USB Information\n"), std::string::npos);
    EXPECT_EQ(aSteady(ReadFile(aCli.dir() / "cli.txt")), aSteady(aTab));
    EXPECT_EQ(aSteady(aToOut.Out), aSteady(aTab));

    // A file that cannot be created: the error box, nothing else.
    ModalAnswerer aAnswerer({ [](QWidget* iModal) { iModal->close(); } });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(aWindow.info().exportInfo(QString::fromStdString((aCli.dir() / "none" / "x.txt").string())));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error:"), std::string::npos);
    EXPECT_EQ(aAnswerer.answered(), 1);
}

// The simulated LB5 and W7 answer with real routers' replies. Their pages, exported by the window and by
// the companion in zones on both sides of UTC, read right: no placeholder date (year 0001, or -0001 west
// of UTC), line rates in bit/s, the laser bias in mA, the W7's own Ethernet and Wi-Fi sections filled, and
// its Wi-Fi status with no "Error".
TEST_F(BvInfoTabTest, RealRepliesReadRightInTheWindowAndTheCompanion)
{
    const std::regex YEAR_ONE("(^|[^0-9])-?0{3,}[01]-");
    const std::regex BIAS(R"((^|\n)BIAS = ([0-9.]+) mA\n)");
    const struct
    {
        const char* Model;
        std::vector<std::string> Sections; // each followed by its "Enabled" line
    } ROUTERS[] = {
        { "LB5", { "Ethernet 1", "Wifi 2.4GHz", "Wifi 5GHz" } },
        { "W7", { "Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4", "Ether 10G", "Wifi 2.4GHz", "Wifi 5GHz" } },
    };
    for (const auto& aRouter : ROUTERS)
    {
        startRouter(aRouter.Model);
        BvCliRunner aCli("bvreal");
        ASSERT_TRUE(aCli.isReady());
        ASSERT_EQ(aCli.run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, "admin\n").Status, 0);
        BelvaneUI aWindow;
        ASSERT_TRUE(aWindow.isSigned());
        for (const char* aZoneName : { "Europe/Paris", "America/New_York" })
        {
            std::string aWindowText;
            {
                BvTimeZoneGuard aZone(aZoneName);
                const std::string aFile = (aCli.dir() / "window.txt").string();
                ASSERT_TRUE(aWindow.info().exportInfo(QString::fromStdString(aFile)));
                aWindowText = ReadFile(aFile);
            }
            const BvCliRun aCliRun =
                aCli.run({ "export" }, {}, { SECRET_ENV, "TMPDIR=" + aCli.dir().string(), std::string("TZ=") + aZoneName });
            ASSERT_EQ(aCliRun.Status, 0) << aCliRun.Err;
            for (const auto& [aWho, aText] : { std::pair("window", aWindowText), std::pair("companion", aCliRun.Out) })
            {
                SCOPED_TRACE(std::string(aRouter.Model) + " " + aZoneName + " " + aWho);
                std::istringstream aLines(aText);
                for (std::string aLine; std::getline(aLines, aLine);)
                    EXPECT_FALSE(std::regex_search(aLine, YEAR_ONE)) << aLine;
                EXPECT_NE(aText.find("\nLast Boot = 20"), std::string::npos) << "the real dates are still shown";
                std::smatch aBias;
                ASSERT_TRUE(std::regex_search(aText, aBias, BIAS));
                EXPECT_LT(std::stod(aBias[2].str()), 200.0) << aBias[0];
                for (const char* aRate : { "Max Down Bit Rate = 2.49 Gbit/s\n", "Max Up Bit Rate = 1.24 Gbit/s\n",
                                           "Current Down Bit Rate = 2.49 Gbit/s\n" })
                    EXPECT_NE(aText.find(aRate), std::string::npos) << aRate;
                for (const std::string& aSection : aRouter.Sections)
                    EXPECT_NE(aText.find("\n### " + aSection + "\nEnabled = "), std::string::npos) << aSection;
            }
        }
        // The companion's Wi-Fi status: the router answered every row.
        const BvCliRun aStatus = aCli.run({ "wifi-global-status" });
        ASSERT_EQ(aStatus.Status, 0) << aStatus.Err;
        const Json aReply = ParseJson(aStatus.Out).value_or(Json());
        for (const Json& aRow : aReply["Rows"])
            EXPECT_TRUE(aRow["Cells"] == Json::array({ "Yes" }) || aRow["Cells"] == Json::array({ "No" })) << aRow.dump();
    }
}
