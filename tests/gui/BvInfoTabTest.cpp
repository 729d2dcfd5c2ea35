// The router information tab in the window against the simulated router: layout, the statistics list
// and its worker, pages with failing calls, and the export compared with the companion's.

#include "ShellTestSupport.h"
#include "BvCliRunner.h"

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

QPushButton* Button(BelvaneUI& iWindow, const QString& iText)
{
    for (QPushButton* aButton : iWindow.info()._liveboxInfoTab->findChildren<QPushButton*>())
        if (aButton->text() == iText)
            return aButton;
    return nullptr;
}
}

TEST_F(BvInfoTabTest, LayoutForBothModels)
{
    for (const std::string aModel : { "LB5", "LB6" })
    {
        SCOPED_TRACE(aModel);
        startRouter(aModel);
        BelvaneUI aWindow;
        ASSERT_TRUE(aWindow.isSigned());
        BvInfo& aInfo = aWindow.info();
        ASSERT_NE(aInfo._statsList, nullptr);
        const std::span<const NetIntf> aTable = aModel == "LB6" ? std::span<const NetIntf>(NET_INTF_LB6)
                                                                : std::span<const NetIntf>(NET_INTF_LB5);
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
        EXPECT_EQ(aWindow._tabWidget->tabText(MonitorTab::LiveboxInfos), "Livebox Stats/Infos");

        // A picture of the tab with a page and some statistics, to look at.
        aWindow.resize(1200, 720);
        aWindow._tabWidget->setCurrentIndex(MonitorTab::LiveboxInfos);
        Button(aWindow, "ONT Infos")->click();
        WaitUntil([&] { return !Cell(aStats, 1, StatsCol::DownRate).empty(); }, 10s);
        aWindow.grab().save(QString::fromStdString("/tmp/belvane-info-tab-" + aModel + ".png"));
        aWindow._tabWidget->setCurrentIndex(MonitorTab::DeviceList);
    }
}

// Totals show with the first sample, rates from the second on, over whole seconds of the router's clock.
TEST_F(BvInfoTabTest, StatisticsCells)
{
    startRouter("LB5");
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    BvInfo& aInfo = aWindow.info();
    const QDateTime aStart = QDateTime::fromMSecsSinceEpoch(1700000000000);
    auto aSample = [&](const char* iKey, qint64 iMs, std::int64_t iDown, std::int64_t iDownErrors = 0) {
        BvStatsSample aOne { iKey, aStart.addMSecs(iMs), iDown, 5000, iDownErrors, 0 };
        aInfo.processLiveboxStats(StatsSampleToJson(aOne));
    };
    const int aRow = aInfo.findStatsLine("eth1");
    QTableWidget* aStats = aInfo._statsList;

    aSample("eth1", 0, 1000000);
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::Down), FmtBytes(1000000));
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), "");
    aSample("eth1", 800, 1001000);   // under a second: no rate, yet the sample is kept
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), "");
    aSample("eth1", 2800, 1004072);
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::DownRate), FmtBytes(1536) + "/s");
    EXPECT_EQ(aStats->item(aRow, StatsCol::DownRate)->textAlignment(), int(Qt::AlignRight | Qt::AlignVertical_Mask));
    EXPECT_EQ(Cell(aStats, aRow, StatsCol::UpRate), "");   // the up counter did not grow
    aSample("eth1", 4800, 1000, 2);   // counter reset, errors appear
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

    aWindow._tabWidget->setCurrentIndex(MonitorTab::LiveboxInfos);
    ASSERT_TRUE(WaitUntil([&] { return !Cell(aStats, 0, StatsCol::Down).empty(); }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !Cell(aStats, 0, StatsCol::DownRate).empty(); }, 10s));
    EXPECT_NE(Cell(aStats, 0, StatsCol::DownRate).find("/s"), std::string::npos);

    aWindow._tabWidget->setCurrentIndex(MonitorTab::DeviceList);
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
