#pragma once
// The router information tab: live traffic statistics of the router's interfaces on the left, one of
// the eight information pages on the right, the page buttons and the export below.

#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvTools/BvJson.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

class BvShell;
struct BvInfoPage;
class QTableWidget;
class QWidget;

// Columns of a statistics list (the repeater tabs use the same).
namespace StatsCol
{
enum : int
{
    Key = 0,
    Name = 1,
    Down = 2,
    Up = 3,
    DownRate = 4,
    UpRate = 5,
    Count = 6,
};
}

// A statistics list of one row per interface of iInterfaces (key and name), its figure cells empty,
// exactly as high as its rows.
QTableWidget* CreateStatsList(QWidget* iParent, std::span<const NetIntf> iInterfaces);
// The row whose key cell holds iKey, or -1 (also for an empty key).
int FindStatsLine(const QTableWidget* iList, const std::string& iKey);
// Replaces the four figure cells of row iRow with iCells.
void ShowStatsCells(QTableWidget* iList, int iRow, const BvStatsCells& iCells);
// Writes the pages of iLoaders into iFileName under the task "Exporting all information..."; when the
// file cannot be made, logs why and shows "Cannot create the file.", and gives false.
bool ExportPagesAsTask(BvShell& iApp, const QString& iFileName, const std::vector<BvPageLoader>& iLoaders);

class BvInfo
{
    Q_DECLARE_TR_FUNCTIONS(BvInfo)

public:
    explicit BvInfo(BvShell& iApp);

    // Adds the tab "Livebox Stats/Infos" to the window's tab widget; the router model must be known.
    void createLiveboxInfoTab();
    // One interface statistics record of the interface statistics worker, on the main thread.
    void processLiveboxStats(const Json& iStats);
    int findStatsLine(const std::string& iKey) const;

    // The page buttons.
    void liveboxInfoButtonClick();
    void internetInfoButtonClick();
    void wifiInfoButtonClick();
    void lanInfoButtonClick();
    void ontInfoButtonClick();
    void voipInfoButtonClick();
    void iptvInfoButtonClick();
    void usbInfoButtonClick();
    // "Export...": asks for the file name, then exports.
    void exportInfoButtonClick();
    // The export run into iFileName; false (after the error box) when the file cannot be created.
    bool exportInfo(const QString& iFileName);

    // What the pages need of the router: its session's request and its model.
    BvInfoContext infoContext() const;

    QWidget* _liveboxInfoTab = nullptr;
    QTableWidget* _statsList = nullptr;
    QTableWidget* _liveboxAList = nullptr;
    // The last statistics sample per interface key (StatsSampleToJson records); kept across pauses.
    Json _liveboxStatsMap = Json::object();

private:
    void loadPage(const BvInfoPage& iPage);

    BvShell& _app;
};
