/*
 * Builds the "Livebox Stats/Infos" tab: a fixed-height statistics table with one row per router
 * interface, an attribute list beside it, and a row of page buttons with an Export button. Each
 * page button empties the attribute list and runs its page's loader through a BvListSink, with
 * requests sent through the shared session. processLiveboxStats turns each statistics record into
 * a sample and computes totals and rates against the previous sample kept per key in
 * _liveboxStatsMap. It then writes the figure cells of the row whose hidden key matches. Export
 * asks for a file name and writes the pages from LiveboxPageLoaders as one task.
 */
#include "gui/BvInfoTab/BvInfo.h"

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"
#include "gui/BvTools/BvUnits.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// Starting widths of the name and figure columns, and the table's minimum width before
// DUAL_PANE_ADJUST is added.
constexpr int NAME_WIDTH = 90;
constexpr int FIGURE_WIDTH = 65;
constexpr int MIN_WIDTH = 350;

// The widest texts of the figure columns, as the rate computation itself writes them: totals, and
// rates over one second.
const QStringList& StatsTotalTexts()
{
    // Each count CountTexts supplies becomes a sample holding only that many received bytes and no
    // previous sample, formatted as a Down total. The list is built once.
    static const QStringList sTexts = CountTexts([](std::int64_t iCount) {
        BvStatsSample aSample;
        aSample.RxBytes = iCount;
        return StatsCells(nullptr, aSample).Down;
    });
    return sTexts;
}
const QStringList& StatsRateTexts()
{
    // Two samples one second apart, the later holding iCount received bytes, so DownRate is
    // written exactly as the rate computation writes a one-second rate.
    static const QStringList sTexts = CountTexts([](std::int64_t iCount) {
        BvStatsSample aPrevious;
        aPrevious.Timestamp = std::chrono::milliseconds(1700000000000);
        BvStatsSample aSample = aPrevious;
        aSample.Timestamp = aPrevious.Timestamp + std::chrono::seconds(1);
        aSample.RxBytes = iCount;
        return StatsCells(&aPrevious, aSample).DownRate;
    });
    return sTexts;
}

// A non-empty figure is right-aligned; an empty one keeps the default alignment. A red flag
// colours the text red.
QTableWidgetItem* FigureItem(const std::string& iText, bool iRed)
{
    auto* aItem = new QTableWidgetItem(DisplayValue(iText));
    if (!iText.empty())
        aItem->setTextAlignment(Qt::AlignRight | Qt::AlignVertical_Mask);
    if (iRed)
        aItem->setForeground(QColor(Qt::red));
    return aItem;
}
}

// The row count is fixed to the number of interfaces. The hidden Key column holds each interface's
// key, which FindStatsLine later searches.
QTableWidget* CreateStatsList(QWidget* iParent, std::span<const NetIntf> iInterfaces)
{
    auto* aList = new QTableWidget(iParent);
    aList->setColumnCount(StatsCol::Count);
    aList->setHorizontalHeaderLabels({ BvInfo::tr("Key"), BvInfo::tr("Name"), BvInfo::tr("Down"), BvInfo::tr("Up"),
                                       BvInfo::tr("DRate"), BvInfo::tr("URate") });
    aList->setColumnHidden(StatsCol::Key, true);
    QHeaderView* aHeader = aList->horizontalHeader();
    aHeader->setSectionResizeMode(StatsCol::Name, QHeaderView::Fixed);
    aList->setColumnWidth(StatsCol::Name, NAME_WIDTH);
    for (int aCol : { StatsCol::Down, StatsCol::Up, StatsCol::DownRate, StatsCol::UpRate })
    {
        aHeader->setSectionResizeMode(aCol, QHeaderView::Stretch);
        aList->setColumnWidth(aCol, FIGURE_WIDTH);
    }
    aList->verticalHeader()->hide();
    aList->setSelectionMode(QAbstractItemView::NoSelection);
    aList->setGridStyle(Qt::SolidLine);
    ApplyListLook(aList);
    aList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aList->setMinimumWidth(MIN_WIDTH + DUAL_PANE_ADJUST);

    aList->setRowCount(static_cast<int>(iInterfaces.size()));
    QStringList aNames;
    for (int aRow = 0; aRow < static_cast<int>(iInterfaces.size()); ++aRow)
    {
        const NetIntf& aIntf = iInterfaces[aRow];
        aNames << TrCore("BvInfoPages", aIntf.Name);
        // The key is converted with its explicit size.
        aList->setItem(aRow, StatsCol::Key, new QTableWidgetItem(QString::fromUtf8(aIntf.Key.data(), aIntf.Key.size())));
        aList->setItem(aRow, StatsCol::Name, new QTableWidgetItem(aNames.back()));
    }
    // The name column is fitted to the translated names, and the figure columns to the widest
    // totals and rates.
    FitColumns(aHeader, { { StatsCol::Name, NAME_WIDTH, aNames },
                          { StatsCol::Down, FIGURE_WIDTH, StatsTotalTexts() },
                          { StatsCol::Up, FIGURE_WIDTH, StatsTotalTexts() },
                          { StatsCol::DownRate, FIGURE_WIDTH, StatsRateTexts() },
                          { StatsCol::UpRate, FIGURE_WIDTH, StatsRateTexts() } });
    // The height is fixed to the header plus one line per interface, so the table never scrolls.
    // For example, 5 interfaces give LIST_HEADER_HEIGHT + 5 * LIST_LINE_HEIGHT.
    const int aHeight = LIST_HEADER_HEIGHT + LIST_LINE_HEIGHT * aList->rowCount();
    aList->setMinimumHeight(aHeight);
    aList->setMaximumHeight(aHeight);
    return aList;
}

// A linear scan of the hidden key column that returns the first match. A null list, an empty key
// or no match gives -1.
int FindStatsLine(const QTableWidget* iList, const std::string& iKey)
{
    if (!iList || iKey.empty())
        return -1;
    const QString aKey = QString::fromStdString(iKey);
    for (int aRow = 0; aRow < iList->rowCount(); ++aRow)
        if (const QTableWidgetItem* aItem = iList->item(aRow, StatsCol::Key); aItem && aItem->text() == aKey)
            return aRow;
    return -1;
}

// Replaces the four figure cells and leaves the key and name cells alone; iRow must be an existing
// row.
void ShowStatsCells(QTableWidget* iList, int iRow, const BvStatsCells& iCells)
{
    iList->setItem(iRow, StatsCol::Down, FigureItem(iCells.Down, iCells.DownRed));
    iList->setItem(iRow, StatsCol::Up, FigureItem(iCells.Up, iCells.UpRed));
    iList->setItem(iRow, StatsCol::DownRate, FigureItem(iCells.DownRate, iCells.DownRateRed));
    iList->setItem(iRow, StatsCol::UpRate, FigureItem(iCells.UpRate, iCells.UpRateRed));
}

// The callback records whether the task was started, so endTask is called only after a matching
// startTask. On failure the reason is logged, a translated error is shown and false is returned.
bool ExportPagesAsTask(BvShell& iApp, const QString& iFileName, const std::vector<BvPageLoader>& iLoaders)
{
    bool aStarted = false;
    const BvExportResult aResult = ExportInfoPages(iFileName, iLoaders, [&] {
        aStarted = true;
        iApp.startTask(BvInfo::tr("Exporting all information..."));
    });
    if (aStarted)
        iApp.endTask();
    if (!aResult.Created)
    {
        Error("Error:", aResult.Reason);
        DisplayError(TrCore("BvInfoSink", EXPORT_CREATE_ERROR));
        return false;
    }
    return true;
}

BvInfo::BvInfo(BvShell& iApp)
    : _app(iApp)
{
}

// The request function holds a copy of the session pointer taken at this call. A null session
// makes every request return an empty Json.
BvInfoContext BvInfo::infoContext() const
{
    std::shared_ptr<BvSession> aSession = _app.session();
    return LiveboxInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) {
            return aSession ? aSession->request(iPath, iArgs) : Json();
        },
        _app.liveboxModel());
}

void BvInfo::createLiveboxInfoTab()
{
    _liveboxInfoTab = new QWidget(_app.tabWidget());
    // A context with no request function, used only for the interface list of the current model.
    _statsList = CreateStatsList(_liveboxInfoTab, LiveboxInfoContext({}, _app.liveboxModel()).Interfaces);
    _liveboxAList = CreateAttributeList(_liveboxInfoTab);

    auto* aUpper = new QHBoxLayout();
    aUpper->setAlignment(Qt::AlignTop);
    aUpper->setSpacing(10);
    aUpper->addWidget(_statsList, 0, Qt::AlignTop);
    aUpper->addWidget(_liveboxAList, 1);

    using Slot = void (BvInfo::*)();
    // The order must match LIVEBOX_INFO_PAGES. The static_assert checks only that the counts
    // agree, not the order.
    static constexpr Slot PAGE_SLOTS[] = {
        &BvInfo::liveboxInfoButtonClick, &BvInfo::internetInfoButtonClick, &BvInfo::wifiInfoButtonClick,
        &BvInfo::lanInfoButtonClick,     &BvInfo::ontInfoButtonClick,      &BvInfo::voipInfoButtonClick,
        &BvInfo::iptvInfoButtonClick,    &BvInfo::usbInfoButtonClick,
    };
    static_assert(std::size(PAGE_SLOTS) == LIVEBOX_INFO_PAGES.size());
    auto* aLower = new QHBoxLayout();
    aLower->setSpacing(10);
    for (std::size_t aPage = 0; aPage < LIVEBOX_INFO_PAGES.size(); ++aPage)
    {
        const std::string_view aText = LIVEBOX_INFO_PAGES[aPage].Button;
        auto* aButton = new QPushButton(TrCore("BvInfoPages", aText), _liveboxInfoTab);
        // The untranslated button text becomes the object name, which stays the same in every
        // language.
        aButton->setObjectName(QString::fromUtf8(aText.data(), aText.size()));
        // The connection's context object is _app.context(), so Qt drops the connection when that
        // object is destroyed.
        QObject::connect(aButton, &QPushButton::clicked, _app.context(),
                         [this, aSlot = PAGE_SLOTS[aPage]] { (this->*aSlot)(); });
        aLower->addWidget(aButton);
    }
    auto* aSeparator = new QFrame(_liveboxInfoTab);
    aSeparator->setFrameShape(QFrame::VLine);
    aSeparator->setFrameShadow(QFrame::Sunken);
    aLower->addWidget(aSeparator);
    auto* aExport = new QPushButton(tr("Export..."), _liveboxInfoTab);
    aExport->setObjectName(QStringLiteral("Export..."));
    QObject::connect(aExport, &QPushButton::clicked, _app.context(), [this] { exportInfoButtonClick(); });
    aLower->addWidget(aExport);

    auto* aLayout = new QVBoxLayout(_liveboxInfoTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aUpper, 0);
    aLayout->addLayout(aLower, 1);
    _app.tabWidget()->addTab(_liveboxInfoTab, tr("Livebox Stats/Infos"));
}

int BvInfo::findStatsLine(const std::string& iKey) const
{
    return FindStatsLine(_statsList, iKey);
}

void BvInfo::processLiveboxStats(const Json& iStats)
{
    // A record that does not read as a sample is ignored.
    const std::optional<BvStatsSample> aSample = StatsSampleFromJson(iStats);
    if (!aSample)
        return;
    std::optional<BvStatsSample> aPrevious;
    // The first sample of a key has no previous one, so StatsCells receives null.
    if (const Json* aStored = JsonMember(_liveboxStatsMap, aSample->Key))
        aPrevious = StatsSampleFromJson(*aStored);
    const BvStatsCells aCells = StatsCells(aPrevious ? &*aPrevious : nullptr, *aSample);
    // The new sample replaces the stored one only after the cells are computed, so the next record
    // is measured against it.
    _liveboxStatsMap[aSample->Key] = StatsSampleToJson(*aSample);
    const int aRow = findStatsLine(aSample->Key);
    // A key with no row in the table is still stored, but nothing is shown for it.
    if (aRow >= 0)
        ShowStatsCells(_statsList, aRow, aCells);
}

// The page loader gets a fresh context, the sink over the emptied list and 0 as its last argument,
// between startTask and endTask.
void BvInfo::loadPage(const BvInfoPage& iPage)
{
    _app.startTask(TrCore("BvInfoPages", iPage.Task));
    _liveboxAList->clearContents();
    _liveboxAList->setRowCount(0);
    BvListSink aSink(_liveboxAList);
    iPage.Load(infoContext(), aSink, 0);
    _app.endTask();
}

// Each button's page is its index in LIVEBOX_INFO_PAGES, in the order of PAGE_SLOTS.
void BvInfo::liveboxInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[0]); }
void BvInfo::internetInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[1]); }
void BvInfo::wifiInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[2]); }
void BvInfo::lanInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[3]); }
void BvInfo::ontInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[4]); }
void BvInfo::voipInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[5]); }
void BvInfo::iptvInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[6]); }
void BvInfo::usbInfoButtonClick() { loadPage(LIVEBOX_INFO_PAGES[7]); }

void BvInfo::exportInfoButtonClick()
{
    // The dialog's parent is the tab's window once the tab exists. An empty name means the user
    // cancelled, and nothing is written.
    const QString aFileName = QFileDialog::getSaveFileName(_liveboxInfoTab ? _liveboxInfoTab->window() : nullptr,
                                                           tr("Save File"), tr("Livebox Infos.txt"),
                                                           QStringLiteral("*.txt"));
    if (!aFileName.isEmpty())
        exportInfo(aFileName);
}

// Returns whether the export file could be created.
bool BvInfo::exportInfo(const QString& iFileName)
{
    return ExportPagesAsTask(_app, iFileName, LiveboxPageLoaders(infoContext()));
}
