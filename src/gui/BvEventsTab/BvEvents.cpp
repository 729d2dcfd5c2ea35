/*
 * Builds the events tab and routes router events into it. The tab is a table of one device's
 * buffered events whose hidden key column is sorted descending, plus buttons for the detail view,
 * the journal and the watch rules. Events enter through processLiveboxEvent, processLiveboxEvents
 * or processPreparedEvents, which wrap them in eventsArriving and eventsHandled and pass each to
 * processOne. processOne settles the buffer key, emits deviceEvent, feeds the watch when there is
 * one, and stores the event with bufferizeEvent. A stored event appears in the table at once only
 * when its key is the selected device. The reason column widens for reasons outside the followed
 * set.
 */
#include "gui/BvEventsTab/BvEvents.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvEventsTab/BvEventText.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvDeviceListTab/BvListItems.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"
#include "gui/BvTools/TextDialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace
{
// Columns of the event list.
namespace EventCol
{
// Column indices; Count is the number of columns and sizes EVENT_COLUMNS, so a new column needs
// its row there and must sit before Count.
enum : int
{
    Key = 0, // hidden; sorted as a number, so the list stays newest first
    Time,
    Reason,
    Attribute,
    Count,
};
}

// Header text (marked for translation, translated in createEventsTab), resize mode and starting
// width of one column.
struct EventColumn
{
    const char* Header;
    QHeaderView::ResizeMode Mode;
    int Width; // 0: the default
};
// One row per EventCol index, in the same order. The Key row's resize mode is never applied,
// because createEventsTab skips that hidden column.
const EventColumn EVENT_COLUMNS[EventCol::Count] = {
    { QT_TRANSLATE_NOOP("BvEvents", "Key"), QHeaderView::Interactive, 0 },
    { QT_TRANSLATE_NOOP("BvEvents", "Time"), QHeaderView::Fixed, 80 },
    { QT_TRANSLATE_NOOP("BvEvents", "Reason"), QHeaderView::Fixed, 150 },
    { QT_TRANSLATE_NOOP("BvEvents", "Attributes"), QHeaderView::Stretch, 600 },
};

QString ToQ(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// The widest texts of the time column, as its formatter writes them over a day.
QStringList EventTimeTexts()
{
    QStringList aTexts;
    // Each hour of one fixed day is formatted at several minute and second values, giving 96
    // texts. Duplicates are dropped before the time column is fitted to the widest of them.
    const QDate aDay(2024, 12, 28);
    for (int aHour = 0; aHour < 24; ++aHour)
        for (int aMinute : { 0, 38, 48, 58 })
            aTexts << ToQ(FmtEventTime(QDateTime(aDay, QTime(aHour, aMinute, aMinute))));
    aTexts.removeDuplicates();
    return aTexts;
}

QStringList FollowedReasonTexts()
{
    QStringList aTexts;
    // The reasons are string views, so each is converted with its explicit size and needs no
    // terminating null.
    for (const std::string_view aReason : FollowedEventReasons())
        aTexts << QString::fromUtf8(aReason.data(), static_cast<qsizetype>(aReason.size()));
    return aTexts;
}

// The cell of iColumn of an entry's line.
QTableWidgetItem* EventLineItem(const BvEventLine& iLine, const BvEventEntry& iEntry, int iColumn)
{
    // The caller owns the returned cell. The Key cell carries the entry's numeric key as its sort
    // value, so sorting on the hidden column follows the number and not the text. The default case
    // covers Attributes and any other index.
    switch (iColumn)
    {
    case EventCol::Key:
    {
        auto* aKey = new NumericSortItem(ToQ(iLine.Key));
        aKey->setSortValue(static_cast<qlonglong>(iEntry.Key));
        return aKey;
    }
    case EventCol::Time:
    {
        auto* aTime = new QTableWidgetItem(ToQ(iLine.Time));
        aTime->setTextAlignment(Qt::AlignCenter);
        return aTime;
    }
    case EventCol::Reason:
        return new QTableWidgetItem(ToQ(iLine.Reason));
    default:
        return new QTableWidgetItem(ToQ(iLine.Attributes));
    }
}

// Suspends a list's sorting while rows are inserted; gives it back (sorting once) at the end.
class SortingPause
{
public:
    // A null list counts as not sorting, so neither constructor nor destructor touches it.
    explicit SortingPause(QTableWidget* iList)
        : _list(iList)
        , _wasSorting(iList && iList->isSortingEnabled())
    {
        if (_wasSorting)
            _list->setSortingEnabled(false);
    }
    // Turning sorting back on makes the table sort all its rows once, by the current sort column
    // and order.
    ~SortingPause()
    {
        if (_wasSorting)
            _list->setSortingEnabled(true);
    }
    // Not copyable: a copy would turn sorting back on a second time.
    SortingPause(const SortingPause&) = delete;
    SortingPause& operator=(const SortingPause&) = delete;

private:
    QTableWidget* _list;
    bool _wasSorting;
};
}

BvEvents::BvEvents(BvShell& iApp)
    : _app(iApp)
{
}

std::optional<std::string> BvEvents::selectedDevice() const
{
    return _app.deviceList().selectedKey(BvDeviceList::Selection::Events);
}

void BvEvents::clearEventList()
{
    if (!_eventList)
        return;
    // clearContents deletes the cells but keeps the rows; setRowCount(0) then removes the rows.
    _eventList->clearContents();
    _eventList->setRowCount(0);
}

void BvEvents::createEventsTab(QWidget* iSelection)
{
    _eventsTab = new QWidget(_app.tabWidget());

    QTableWidget* aList = new QTableWidget(_eventsTab);
    _eventList = aList;
    aList->setColumnCount(EventCol::Count);
    QStringList aHeaders;
    for (const EventColumn& aColumn : EVENT_COLUMNS)
        aHeaders << tr(aColumn.Header);
    aList->setHorizontalHeaderLabels(aHeaders);
    for (int aIndex = 0; aIndex < EventCol::Count; ++aIndex)
    {
        const EventColumn& aColumn = EVENT_COLUMNS[aIndex];
        // The hidden Key column keeps its default resize mode. Columns with width 0 keep the
        // default width.
        if (aIndex != EventCol::Key)
            aList->horizontalHeader()->setSectionResizeMode(aIndex, aColumn.Mode);
        if (aColumn.Width > 0)
            aList->setColumnWidth(aIndex, aColumn.Width);
    }
    aList->setColumnHidden(EventCol::Key, true);
    aList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aList->verticalHeader()->hide();
    aList->setSelectionBehavior(QAbstractItemView::SelectRows);
    aList->setGridStyle(Qt::SolidLine);
    aList->setShowGrid(true);
    aList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplyListLook(aList);
    aList->setSortingEnabled(true);
    // Sets the sort mark on Key, descending, so new lines land newest first until the user clicks
    // another header.
    aList->sortItems(EventCol::Key, Qt::DescendingOrder);
    // After sorting is on: a sorted header leaves room for its sort mark.
    FitColumns(aList->horizontalHeader(),
               { { EventCol::Time, EVENT_COLUMNS[EventCol::Time].Width, EventTimeTexts() },
                 { EventCol::Reason, EVENT_COLUMNS[EventCol::Reason].Width, FollowedReasonTexts() } });
    // A double-click on a line opens the same detail view as the "Display Event" button.
    QObject::connect(aList, &QTableWidget::doubleClicked, this, [this] { displayEventButtonClick(); });

    auto* aListBox = new QHBoxLayout();
    aListBox->setSpacing(10);
    // iSelection may be null; the list then fills the row alone, with stretch factor 1.
    if (iSelection)
        aListBox->addWidget(iSelection, 0);
    aListBox->addWidget(aList, 1);

    auto* aButtonBox = new QHBoxLayout();
    aButtonBox->setSpacing(30);
    auto* aDisplay = new QPushButton(tr("Display Event"), _eventsTab);
    QObject::connect(aDisplay, &QPushButton::clicked, this, [this] { displayEventButtonClick(); });
    aButtonBox->addWidget(aDisplay);
    // The untranslated text becomes the object name, so each button keeps the same name in every
    // language.
    for (const auto& [aText, aSlot] : { std::pair { QT_TR_NOOP("Journal..."), &BvEvents::journalButtonClick },
                                        std::pair { QT_TR_NOOP("Watch Rules..."), &BvEvents::watchRulesButtonClick } })
    {
        auto* aButton = new QPushButton(tr(aText), _eventsTab);
        aButton->setObjectName(QString::fromLatin1(aText));
        // The slot is copied into the capture under its own name, because a structured binding
        // cannot be captured before C++20.
        QObject::connect(aButton, &QPushButton::clicked, this, [this, aSlot = aSlot] { (this->*aSlot)(); });
        aButtonBox->addWidget(aButton);
    }

    auto* aLayout = new QVBoxLayout(_eventsTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aListBox, 0);
    aLayout->addLayout(aButtonBox, 1);

    _app.tabWidget()->addTab(_eventsTab, tr("Events"));
}

// The list is emptied first, so a cleared selection leaves it empty. The pause makes the refill
// insert rows unsorted; its destructor sorts once after updateEventList returns.
void BvEvents::eventDeviceListClick()
{
    QTableWidget* aList = _eventList;
    if (!aList)
        return;
    aList->clearContents();
    aList->setRowCount(0);
    const std::optional<std::string> aKey = selectedDevice();
    if (!aKey)
        return;
    SortingPause aPause(aList);
    updateEventList(*aKey);
}

// Rows are inserted at increasing indices in the record's order. A missing record or a missing
// list leaves the list untouched.
void BvEvents::updateEventList(const std::string& iKey)
{
    const BvEventRecord* aRecord = _eventBuffer.find(iKey);
    if (!aRecord || !_eventList)
        return;
    int aRow = 0;
    for (const BvEventEntry& aEntry : aRecord->Events)
    {
        _eventList->insertRow(aRow);
        setEventListLine(aRow, aEntry);
        ++aRow;
    }
}

// Empty and followed reasons return at once, because createEventsTab already fitted the column to
// the followed ones. The width only grows. For example, if the first other reason needs 170 px,
// the width goes from 0 to 170, the sort-mark connection is made and the column is refitted; a
// later reason needing 160 px changes nothing. Because the connection is made only while the width
// is still 0, it is made once.
void BvEvents::fitReason(const std::string& iReason)
{
    // A router's reasons are short names; a longer text is shown cut rather than widening the column
    // without end.
    constexpr std::size_t LONGEST_REASON = 64;
    // Built once per process, on the first call.
    static const std::vector<std::string_view> FOLLOWED = FollowedEventReasons();
    if (iReason.empty() || std::find(FOLLOWED.begin(), FOLLOWED.end(), iReason) != FOLLOWED.end())
        return;
    const QString aShown = ToQ(iReason.substr(0, LONGEST_REASON));
    const int aNeed = ColumnWidthFor(_eventList->horizontalHeader(), EventCol::Reason, { aShown });
    if (aNeed <= _otherReasonsWidth)
        return;
    if (_otherReasonsWidth == 0)
        // After the columns' own fit, which the sort mark's moves run again.
        QObject::connect(_eventList->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                         [this] { refitOtherReasons(); });
    _otherReasonsWidth = aNeed;
    refitOtherReasons();
}

// Only widens. A section already at least that wide, or one the header stretches itself, is left
// as it is.
void BvEvents::refitOtherReasons()
{
    QHeaderView* aHeader = _eventList->horizontalHeader();
    if (aHeader->sectionSize(EventCol::Reason) < _otherReasonsWidth
        && aHeader->sectionResizeMode(EventCol::Reason) != QHeaderView::Stretch)
        aHeader->resizeSection(EventCol::Reason, _otherReasonsWidth);
}

// fitReason runs before the cells are made, so the column is wide enough when they appear. aSorted
// is -1 when sorting is off; the loop then sets every column and the final set is skipped.
void BvEvents::setEventListLine(int iRow, const BvEventEntry& iEntry)
{
    QTableWidget* aList = _eventList;
    fitReason(iEntry.Reason);
    const BvEventLine aLine = MakeEventLine(iEntry);
    // The sorted column last: with the others set, its cell finds the line already in its place.
    const int aSorted = aList->isSortingEnabled() ? aList->horizontalHeader()->sortIndicatorSection() : -1;
    for (int aColumn = 0; aColumn < EventCol::Count; ++aColumn)
        if (aColumn != aSorted)
            aList->setItem(iRow, aColumn, EventLineItem(aLine, iEntry, aColumn));
    if (aSorted >= 0 && aSorted < EventCol::Count)
        aList->setItem(iRow, aSorted, EventLineItem(aLine, iEntry, aSorted));
}

// Bold runs are the program's labels and are translated; the other runs are the router's texts and
// are inserted untranslated. The edit block makes all insertions one undo step. The caller owns
// the document.
std::unique_ptr<QTextDocument> BvEvents::eventDetailDocument(const BvEventEntry& iEntry)
{
    auto aDoc = std::make_unique<QTextDocument>();
    const QFont aStandardFont(QStringLiteral("Courier New"), 9);
    aDoc->setDefaultFont(aStandardFont);
    QTextCharFormat aStandard;
    aStandard.setFont(aStandardFont);
    QTextCharFormat aBold;
    QFont aBoldFont(QStringLiteral("Tahoma"), 9);
    aBoldFont.setBold(true);
    aBold.setFont(aBoldFont);

    QTextCursor aCursor(aDoc.get());
    aCursor.beginEditBlock();
    // insertText takes its text as it is: a router's text is never read as markup.
    for (const BvTextRun& aRun : EventDetailRuns(iEntry))
        aCursor.insertText(aRun.Bold ? TrCore("BvEventText", aRun.Text) : ToQ(aRun.Text), aRun.Bold ? aBold : aStandard);
    aCursor.endEditBlock();
    return aDoc;
}

void BvEvents::displayEventButtonClick()
{
    const std::optional<std::string> aDevice = selectedDevice();
    std::optional<std::string> aKeyCell;
    // aKeyCell stays unset when no row is current, and is an empty string when the current row has
    // no Key cell. FindEventForDetail receives both cases along with the selected device.
    if (QTableWidget* aList = _eventList; aList && aList->currentRow() >= 0)
    {
        const QTableWidgetItem* aItem = aList->item(aList->currentRow(), EventCol::Key);
        aKeyCell = aItem ? aItem->text().toStdString() : std::string();
    }
    const BvEventLookup aLookup = FindEventForDetail(_eventBuffer, aDevice, aKeyCell);
    if (!aLookup.Entry)
    {
        // The lookup's error text is a core English text, shown translated.
        DisplayError(TrCore("BvEventText", aLookup.Error));
        return;
    }
    const std::unique_ptr<QTextDocument> aDoc = eventDetailDocument(*aLookup.Entry);
    // The document lives until DisplayInfos returns, because aDoc owns it for the whole of this
    // scope.
    DisplayInfos(tr("Event Entry"), QString(), aDoc.get());
}

void BvEvents::processLiveboxEvent(Json iEvent)
{
    // A single event still gets the batch signals, so the device list handles it the same way as a
    // batch of one.
    emit eventsArriving();
    processOne(ReadLiveboxEvent(std::move(iEvent)), std::nullopt);
    emit eventsHandled();
}

void BvEvents::processLiveboxEvents(std::vector<Json> iEvents)
{
    emit eventsArriving();
    for (Json& aEvent : iEvents)
        processOne(ReadLiveboxEvent(std::move(aEvent)), std::nullopt);
    emit eventsHandled();
}

void BvEvents::processPreparedEvents(std::vector<BvPreparedEvent> iEvents)
{
    emit eventsArriving();
    for (BvPreparedEvent& aEvent : iEvents)
        processOne(std::move(aEvent.Dispatch), std::move(aEvent.Stored));
    emit eventsHandled();
}

// Dropped events go nowhere. deviceEvent is emitted before buffering because the buffer call moves
// Handler and Reason out of iDispatch, and listeners still see the payload. When the caller did
// not prepare the stored form, BvStoredAttributes builds it from the payload.
void BvEvents::processOne(BvEventDispatch iDispatch, std::optional<std::variant<std::string, Json>> iStored)
{
    if (iDispatch.Dropped)
        return;
    const BvDeviceList& aDevices = _app.deviceList();
    // The key is settled against the device list, through a test of whether a key is listed.
    SettleBufferKey(iDispatch, [&aDevices](std::string_view iKey) { return aDevices.isListed(iKey); });

    // The device list's cells first (a direct connection: they are written when the emit returns).
    emit deviceEvent(iDispatch);
    if (BvWatch* aWatch = _app.watch())
        aWatch->processEvent(iDispatch);
    bufferizeEvent(iDispatch.BufferKey, std::move(iDispatch.Handler), std::move(iDispatch.Reason),
                   iStored ? std::move(*iStored) : BvStoredAttributes(iDispatch.Payload));
}

// The entry is stamped with the current UTC time. An empty key is compared and looked up as
// NONE_DEVICE_KEY. The line is added only when that key is the device selected in the events tab
// and the list exists.
void BvEvents::bufferizeEvent(const std::string& iKey, std::string iHandler, std::string iReason,
                              std::variant<std::string, Json> iStored)
{
    const BvEventEntry& aEntry = _eventBuffer.bufferizeStored(iKey, std::move(iHandler), std::move(iReason),
                                                              std::move(iStored), QDateTime::currentDateTimeUtc());
    const std::optional<std::string> aShown = selectedDevice();
    const std::string_view aKey = iKey.empty() ? std::string_view(NONE_DEVICE_KEY) : std::string_view(iKey);
    if (!aShown || *aShown != aKey || !_eventList)
        return;
    if (const BvEventRecord* aRecord = _eventBuffer.find(aKey))
        insertEventLine(aEntry, *aRecord);
}

// With sorting on, a throwaway cell for the sort column (freed by its unique_ptr) tells
// SortedInsertRow where the line belongs; with sorting off the line goes to row 0. Trimming treats
// the key of the record's last entry as the oldest kept, or 0 for an empty record. It walks up
// from the bottom and removes older lines while the list has more rows than the record has
// entries. For example, with 100 entries and 101 rows, the one older row is removed and the loop
// stops.
void BvEvents::insertEventLine(const BvEventEntry& iEntry, const BvEventRecord& iRecord)
{
    QTableWidget* aList = _eventList;
    // The row found by the list's own order: the line is set there and nothing else moves.
    int aRow = 0;
    if (aList->isSortingEnabled())
    {
        const int aColumn = aList->horizontalHeader()->sortIndicatorSection();
        const std::unique_ptr<QTableWidgetItem> aSorted(EventLineItem(MakeEventLine(iEntry), iEntry, aColumn));
        aRow = SortedInsertRow(aList, aColumn, aList->horizontalHeader()->sortIndicatorOrder(), *aSorted);
    }
    aList->insertRow(aRow);
    setEventListLine(aRow, iEntry);
    // The lines of entries the buffer dropped go: the list holds what the buffer holds.
    const std::int64_t aOldest = iRecord.Events.empty() ? 0 : iRecord.Events.back().Key;
    for (int aLine = aList->rowCount() - 1; aLine >= 0 && aList->rowCount() > static_cast<int>(iRecord.Events.size()); --aLine)
        if (const QTableWidgetItem* aKey = aList->item(aLine, EventCol::Key);
            aKey && aKey->data(Qt::UserRole).toLongLong() < aOldest)
            aList->removeRow(aLine);
}
