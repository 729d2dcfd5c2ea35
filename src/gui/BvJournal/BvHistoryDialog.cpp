/*
 * Builds the History dialog of one device and the journal-table helpers it shares with the journal
 * view. The constructor opens a journal reader and reads the newest entries, the week's presence
 * spans and the minute and hourly traffic. It turns these into a BvPresenceTimeline, two traffic
 * charts and a journal table. MakeJournalTable sets up the columns and FillJournalTable fills
 * them; both must get the same iWithDevice. BvPresenceTimeline paints from the BvPresenceWeek
 * given to setWeek, and its sizeHint uses the same geometry constants as paintEvent.
 */
#include "gui/BvJournal/BvHistoryDialog.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"
#include "gui/BvTools/BvUnits.h"

#include <QAbstractItemView>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineSeries>
#include <QPainter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace
{
// Durations in milliseconds, the unit of QDateTime::fromMSecsSinceEpoch and of the journal times
// used throughout.
constexpr std::int64_t MINUTE_MS = 60 * 1000;
constexpr std::int64_t HOUR_MS = 60 * MINUTE_MS;
constexpr std::int64_t DAY_MS = 24 * HOUR_MS;
// The 24-hour chart sums the minutes into steps of this length.
constexpr std::int64_t DAY_CHART_STEP = 10 * MINUTE_MS;
// The newest entries the dialog lists.
constexpr std::size_t HISTORY_ENTRIES = 500;

// The timeline's geometry, in pixels.
constexpr int LABEL_WIDTH = 96;
// Width of the right-hand column holding each day's online time; it and LABEL_WIDTH are taken out
// of the widget's width before the hour bars get the rest.
constexpr int TOTAL_WIDTH = 100;
constexpr int AXIS_HEIGHT = 20;
constexpr int ROW_HEIGHT = 22;
constexpr int ROW_GAP = 6;
// A legend entry is LEGEND_ITEM wide and LEGEND_ROW high; legendRows and paintEvent both divide
// the width by LEGEND_ITEM, so the reserved height follows the painted layout.
constexpr int LEGEND_ROW = 22;
constexpr int LEGEND_ITEM = 230;

// The Down and Up series colours of both traffic charts.
const QColor DOWN_COLOUR(0x1f, 0x77, 0xb4);
const QColor UP_COLOUR(0xff, 0x7f, 0x0e);

QString ToQ(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// Formats in local time with a fixed, locale-independent pattern, so the Time column width
// measured from a sample in MakeJournalTable fits every cell.
QString LocalTime(std::int64_t iTime)
{
    return QDateTime::fromMSecsSinceEpoch(iTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A chart of bytes received and sent: lines over time for steps within a day, bars for days.
QChartView* TrafficChart(const std::vector<BvTrafficBar>& iBars, bool iDays, QWidget* iParent)
{
    // One maximum over both directions, so Down and Up share one byte unit and one value axis.
    std::int64_t aMax = 0;
    for (const BvTrafficBar& aBar : iBars)
        aMax = std::max({ aMax, aBar.Down, aBar.Up });
    const BvByteUnit aUnit = ByteUnitFor(static_cast<double>(aMax));
    auto* aChart = new QChart();
    aChart->setAnimationOptions(QChart::NoAnimation);
    aChart->legend()->setAlignment(Qt::AlignBottom);
    aChart->setMargins(QMargins(4, 4, 4, 4));
    // The axis' figures with the decimal separator of the user's locale.
    aChart->setLocalizeNumbers(true);
    aChart->setBackgroundRoundness(0);

    auto* aValues = new QValueAxis();
    aValues->setMin(0);
    // The axis top is 10% above the largest value in the chosen unit, e.g. 2.0 units gives 2.2;
    // the floor of 1 keeps a range when all traffic is zero.
    aValues->setMax(std::max(1.0, static_cast<double>(aMax) / aUnit.Size * 1.1));
    aValues->setLabelFormat(QStringLiteral("%.3g"));
    aValues->setTitleText((iDays ? BvHistoryDialog::tr("%1 per day") : BvHistoryDialog::tr("%1 per 10 min"))
                              .arg(DisplayByteUnit(aUnit.Name)));
    aChart->addAxis(aValues, Qt::AlignLeft);

    auto* aTime = new QDateTimeAxis();
    aTime->setFormat(iDays ? QStringLiteral("d MMM") : QStringLiteral("HH:mm"));
    aTime->setTickCount(iDays ? 6 : 7);
    // The time axis ends one step after the last bar's start, so the last step is fully visible;
    // with no bars the axis keeps its default range.
    const std::int64_t aStep = iDays ? DAY_MS : DAY_CHART_STEP;
    if (!iBars.empty())
        aTime->setRange(QDateTime::fromMSecsSinceEpoch(iBars.front().Start),
                        QDateTime::fromMSecsSinceEpoch(iBars.back().Start + aStep));
    aChart->addAxis(aTime, Qt::AlignBottom);
    // Two passes, Down then Up; the names are only marked for translation here and translated by
    // tr when the series is named.
    for (const auto& [aName, aColour, aDown] : { std::tuple { QT_TRANSLATE_NOOP("BvHistoryDialog", "Down"), DOWN_COLOUR, true },
                                                  std::tuple { QT_TRANSLATE_NOOP("BvHistoryDialog", "Up"), UP_COLOUR, false } })
    {
        auto* aLine = new QLineSeries();
        // Scales a bar's bytes into the unit chosen from the maximum.
        const auto aValue = [&](const BvTrafficBar& iBar) {
            return static_cast<double>(aDown ? iBar.Down : iBar.Up) / aUnit.Size;
        };
        QAbstractSeries* aSeries = aLine;
        if (iDays)
        {
            // One bar a day: an area that rises over the day, with a little room on each side.
            for (const BvTrafficBar& aBar : iBars)
            {
                // Each day's bar fills the middle 80% of the day: a tenth of DAY_MS (2.4 hours) is
                // left on each side. The four points trace up, across and down, so the line
                // returns to zero between bars.
                const qreal aFrom = static_cast<qreal>(aBar.Start + aStep / 10);
                const qreal aTo = static_cast<qreal>(aBar.Start + aStep - aStep / 10);
                aLine->append(aFrom, 0);
                aLine->append(aFrom, aValue(aBar));
                aLine->append(aTo, aValue(aBar));
                aLine->append(aTo, 0);
            }
            // An area series built from only the upper line fills down to zero, turning the traced
            // outline into solid bars.
            auto* aArea = new QAreaSeries(aLine);
            QColor aFill = aColour;
            aFill.setAlpha(200);
            aArea->setColor(aFill);
            aArea->setBorderColor(aColour);
            aSeries = aArea;
        }
        else
        {
            for (const BvTrafficBar& aBar : iBars)
                aLine->append(static_cast<qreal>(aBar.Start + aStep / 2), aValue(aBar));
            aLine->setColor(aColour);
        }
        aSeries->setName(BvHistoryDialog::tr(aName));
        aChart->addSeries(aSeries);
        // Axes are attached only after addSeries, since a series must belong to the chart before
        // it can take the chart's axes.
        aSeries->attachAxis(aTime);
        aSeries->attachAxis(aValues);
    }
    auto* aView = new QChartView(aChart, iParent);
    aView->setRenderHint(QPainter::Antialiasing);
    aView->setMinimumHeight(230);
    return aView;
}

// Wraps iContent in a titled box with small margins.
QGroupBox* Group(const QString& iTitle, QWidget* iContent, QWidget* iParent)
{
    auto* aBox = new QGroupBox(iTitle, iParent);
    auto* aLayout = new QVBoxLayout(aBox);
    aLayout->setContentsMargins(6, 6, 6, 6);
    aLayout->addWidget(iContent);
    return aBox;
}
}

BvPresenceTimeline::BvPresenceTimeline(QWidget* iParent)
    : QWidget(iParent)
{
    // The height is fixed to sizeHint, which grows with the number of days and legend rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BvPresenceTimeline::setWeek(BvPresenceWeek iWeek)
{
    // updateGeometry is needed because the new week can change the height; update repaints.
    _week = std::move(iWeek);
    updateGeometry();
    update();
}

QColor BvPresenceTimeline::pointColour(int iIndex)
{
    static const std::array<QColor, 8> PALETTE { {
        QColor(0x2c, 0xa0, 0x2c), QColor(0x1f, 0x77, 0xb4), QColor(0x94, 0x67, 0xbd), QColor(0xff, 0x7f, 0x0e),
        QColor(0x17, 0xbe, 0xcf), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0xbc, 0xbd, 0x22),
    } };
    // The eight colours repeat: access point 8 gets the colour of access point 0.
    return PALETTE[static_cast<std::size_t>(iIndex) % PALETTE.size()];
}

int BvPresenceTimeline::legendRows(int iWidth) const
{
    // Legend items per row, at least one. Example: width 900 gives (900 - 96) / 230 = 3 per row,
    // so 7 points need 3 rows; no points still reserve one row for the "not online" text.
    const int aPerRow = std::max(1, (iWidth - LABEL_WIDTH) / LEGEND_ITEM);
    const int aItems = static_cast<int>(_week.Points.size());
    return aItems == 0 ? 1 : (aItems + aPerRow - 1) / aPerRow;
}

QSize BvPresenceTimeline::sizeHint() const
{
    const int aDays = static_cast<int>(_week.Days.size());
    // Height for a width of 900. Example: 7 days and 2 points give 20 + 7 × 28 + 8 + 1 × 22 = 246.
    return { 900, AXIS_HEIGHT + aDays * (ROW_HEIGHT + ROW_GAP) + 8 + legendRows(900) * LEGEND_ROW };
}

QSize BvPresenceTimeline::minimumSizeHint() const
{
    // Minimum width keeps the label and total columns plus 240 px of bar; the height matches
    // sizeHint, as the vertical policy is fixed.
    return { LABEL_WIDTH + TOTAL_WIDTH + 240, sizeHint().height() };
}

void BvPresenceTimeline::paintEvent(QPaintEvent*)
{
    QPainter aPainter(this);
    aPainter.setRenderHint(QPainter::Antialiasing, false);
    const int aLeft = LABEL_WIDTH;
    // The bar area is what remains after the label and total columns, never under 10 px.
    const int aWidth = std::max(10, width() - LABEL_WIDTH - TOTAL_WIDTH);
    // Maps an hour from 0 to 24 to an x position. Example: width 1100 gives a bar width of 904, so
    // hour 12 lands at 96 + 452 = 548.
    const auto aX = [&](double iHour) { return aLeft + static_cast<int>(iHour / 24.0 * aWidth); };
    const QColor aText = palette().color(QPalette::WindowText);

    // Hours along the top, a line every three hours.
    aPainter.setPen(aText);
    // Labels every six hours (0, 6, 12, 18, 24); the three-hour lines are drawn per bar below.
    for (int aHour = 0; aHour <= 24; aHour += 6)
    {
        const QString aLabel = QString::number(aHour) + QStringLiteral(" h");
        const int aLabelWidth = aPainter.fontMetrics().horizontalAdvance(aLabel);
        // Each label is centred on its hour but clamped into the bar area, so "0 h" and "24 h" are
        // not cut off at the edges.
        const int aAt = std::clamp(aX(aHour) - aLabelWidth / 2, aLeft, aLeft + aWidth - aLabelWidth);
        aPainter.drawText(QRect(aAt, 0, aLabelWidth, AXIS_HEIGHT - 4), Qt::AlignBottom | Qt::AlignLeft, aLabel);
    }

    const QDate aToday = QDate::currentDate();
    int aTop = AXIS_HEIGHT;
    for (const BvPresenceDay& aDay : _week.Days)
    {
        const QRect aBar(aLeft, aTop, aWidth, ROW_HEIGHT);
        aPainter.setPen(aText);
        aPainter.drawText(QRect(0, aTop, LABEL_WIDTH - 8, ROW_HEIGHT), Qt::AlignVCenter | Qt::AlignRight,
                          QLocale().toString(aDay.Date, QStringLiteral("ddd d MMM")));
        aPainter.fillRect(aBar, QColor(0xee, 0xee, 0xee));
        // Later today has not happened yet.
        if (aDay.Date == aToday)
        {
            const QTime aNow = QTime::currentTime();
            // Hatches from the current time to the right end of the bar; e.g. 18:00 gives hour
            // 18.0.
            const int aFrom = aX(aNow.msecsSinceStartOfDay() / 3600000.0);
            aPainter.fillRect(QRect(aFrom, aTop, aLeft + aWidth - aFrom, ROW_HEIGHT), QBrush(QColor(0xcc, 0xcc, 0xcc), Qt::BDiagPattern));
        }
        for (const BvDaySpan& aSpan : aDay.Spans)
        {
            const int aFrom = aX(aSpan.From);
            // At least one pixel wide, so a span shorter than a pixel still shows.
            const int aTo = std::max(aFrom + 1, aX(aSpan.To));
            // aSpan.Point must index _week.Points; a point whose empty() is true is drawn grey,
            // matching the "Unknown access point" legend entry.
            const bool aUnknown = _week.Points[static_cast<std::size_t>(aSpan.Point)].empty();
            aPainter.fillRect(QRect(aFrom, aTop + 2, aTo - aFrom, ROW_HEIGHT - 4), aUnknown ? QColor(Qt::gray) : pointColour(aSpan.Point));
        }
        aPainter.setPen(QColor(0xbb, 0xbb, 0xbb));
        // Grid lines at 3, 6, … 21 hours, drawn over the spans.
        for (int aHour = 3; aHour < 24; aHour += 3)
            aPainter.drawLine(aX(aHour), aTop, aX(aHour), aTop + ROW_HEIGHT - 1);
        // Shrunk by one pixel so the outline falls inside the bar's own pixels.
        aPainter.drawRect(aBar.adjusted(0, 0, -1, -1));
        aPainter.setPen(aText);
        aPainter.drawText(QRect(aLeft + aWidth + 8, aTop, TOTAL_WIDTH - 8, ROW_HEIGHT), Qt::AlignVCenter | Qt::AlignLeft,
                          QString::fromStdString(OnlineText(aDay.OnlineHours)));
        aTop += ROW_HEIGHT + ROW_GAP;
    }

    // The legend: one square per access point.
    aTop += 2;
    // With no access points, the row reserved by legendRows holds this text instead of a legend.
    if (_week.Points.empty())
    {
        aPainter.drawText(QRect(aLeft, aTop, aWidth, LEGEND_ROW), Qt::AlignVCenter | Qt::AlignLeft,
                          tr("Not online in these days"));
        return;
    }
    // Same per-row count as legendRows, but using the real width.
    const int aPerRow = std::max(1, (width() - LABEL_WIDTH) / LEGEND_ITEM);
    for (std::size_t aIndex = 0; aIndex < _week.Points.size(); ++aIndex)
    {
        // Row-major placement; with 3 per row, index 4 lands in column 1 of row 1.
        const int aColumn = static_cast<int>(aIndex) % aPerRow;
        const int aRow = static_cast<int>(aIndex) / aPerRow;
        const QRect aItem(aLeft + aColumn * LEGEND_ITEM, aTop + aRow * LEGEND_ROW, LEGEND_ITEM - 10, LEGEND_ROW);
        const bool aUnknown = _week.Points[aIndex].empty();
        aPainter.fillRect(QRect(aItem.left(), aItem.top() + 5, 12, 12), aUnknown ? QColor(Qt::gray) : pointColour(static_cast<int>(aIndex)));
        const QString aName = aUnknown ? tr("Unknown access point") : ToQ(_week.Points[aIndex].Name);
        // Names are elided to fit the item, after 18 px for the colour square and the gap.
        aPainter.drawText(aItem.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          aPainter.fontMetrics().elidedText(aName, Qt::ElideRight, aItem.width() - 18));
    }
}

QString DeviceDisplayName(const std::string& iKey, const std::string& iRouterName)
{
    // The name in BvConf::MacAddrTable wins; otherwise the router's name, or the key when that
    // name is empty.
    if (const std::optional<std::string> aLocal = LocalDeviceName(BvConf::MacAddrTable, iKey))
        return ToQ(*aLocal);
    return ToQ(iRouterName.empty() ? iKey : iRouterName);
}

std::vector<std::pair<std::string, QString>> KnownDevices(const Json& iDevices)
{
    std::vector<std::pair<std::string, QString>> aDevices;
    // Anything but an array gives an empty list.
    if (!iDevices.is_array())
        return aDevices;
    // Records are kept only if IsListedDevice accepts them and they have a non-empty Key.
    for (const Json& aRecord : iDevices)
        if (IsListedDevice(aRecord) && !JsonString(aRecord, "Key").empty())
            aDevices.emplace_back(JsonString(aRecord, "Key"), DeviceDisplayName(JsonString(aRecord, "Key"), JsonString(aRecord, "Name")));
    // Sorted by locale-aware comparison of the display names; stable_sort keeps equal names in
    // their input order.
    std::stable_sort(aDevices.begin(), aDevices.end(),
                     [](const auto& iOne, const auto& iOther) { return iOne.second.localeAwareCompare(iOther.second) < 0; });
    return aDevices;
}

QTableWidget* MakeJournalTable(QWidget* iParent, bool iWithDevice)
{
    auto* aTable = new QTableWidget(iParent);
    QStringList aHeaders { BvHistoryDialog::tr("Time"), BvHistoryDialog::tr("Kind") };
    if (iWithDevice)
        aHeaders << BvHistoryDialog::tr("Device") << BvHistoryDialog::tr("MAC");
    aHeaders << BvHistoryDialog::tr("Livebox Name") << BvHistoryDialog::tr("Address") << BvHistoryDialog::tr("Access Point");
    aTable->setColumnCount(static_cast<int>(aHeaders.size()));
    aTable->setHorizontalHeaderLabels(aHeaders);
    aTable->verticalHeader()->hide();
    aTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    aTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aTable->setGridStyle(Qt::SolidLine);
    aTable->setWordWrap(false);
    aTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ApplyListLook(aTable);
    QHeaderView* aHeader = aTable->horizontalHeader();
    const int aLast = aTable->columnCount() - 1;
    const QFontMetrics aMetrics(BOLD_FONT());
    // Time column width comes from a sample in LocalTime's format, measured in the bold font, plus
    // 16 px padding.
    aTable->setColumnWidth(0, aMetrics.horizontalAdvance(QStringLiteral("2026-12-15 20:00:00")) + 16);
    int aKindWidth = 0;
    // Kind column width fits the widest translated kind text.
    for (const BvJournalKind aKind : JOURNAL_KINDS)
        aKindWidth = std::max(aKindWidth, aMetrics.horizontalAdvance(TrCore("BvJournalEntry", JournalKindText(aKind))));
    aTable->setColumnWidth(1, aKindWidth + 16);
    // With iWithDevice, the Device (190 px) and MAC columns come after Kind, and aColumn moves
    // every later column right by two.
    int aColumn = 2;
    if (iWithDevice)
    {
        aTable->setColumnWidth(aColumn++, 190);
        aTable->setColumnWidth(aColumn, std::max(120, ColumnWidthFor(aHeader, aColumn, { WIDEST_MAC_ADDRESS }, true)));
        ++aColumn;
    }
    aTable->setColumnWidth(aColumn++, 190);
    aTable->setColumnWidth(aColumn++, aMetrics.horizontalAdvance(QStringLiteral("192.168.100.100")) + 16);
    // The last column, Access Point, takes the remaining width.
    aHeader->setSectionResizeMode(aLast, QHeaderView::Stretch);
    return aTable;
}

void FillJournalTable(QTableWidget* iTable, const BvJournalEntries& iEntries, bool iWithDevice)
{
    // Sorting is turned off first, because a sorting table would move rows while cells are being
    // set.
    iTable->setSortingEnabled(false);
    iTable->clearContents();
    iTable->setRowCount(static_cast<int>(iEntries.size()));
    int aRow = 0;
    // Walks iEntries backwards, so the last entry of iEntries ends up in row 0.
    for (auto aIt = iEntries.rbegin(); aIt != iEntries.rend(); ++aIt, ++aRow)
    {
        const BvJournalEntry& aEntry = *aIt;
        int aColumn = 0;
        // Each call fills the next column, so the calls below must follow the header order built
        // by MakeJournalTable for the same iWithDevice.
        const auto aCell = [&](const QString& iText) { iTable->setItem(aRow, aColumn++, new QTableWidgetItem(iText)); };
        aCell(LocalTime(aEntry.Time));
        aCell(TrCore("BvJournalEntry", JournalKindText(aEntry.Kind)));
        if (iWithDevice)
        {
            // The Device column shows the display name; the MAC column shows the raw key.
            aCell(DeviceDisplayName(aEntry.Key, aEntry.Name));
            aCell(ToQ(aEntry.Key));
        }
        aCell(ToQ(aEntry.Name));
        aCell(ToQ(aEntry.Address));
        aCell(DisplayLink(aEntry.AccessPoint.Name));
    }
}

BvHistoryDialog::BvHistoryDialog(const std::string& iJournalPath, const std::string& iKey, const QString& iTitle,
                                 std::int64_t iNow, std::string& oReason, QWidget* iParent)
    : QDialog(iParent)
{
    setWindowTitle(tr("History - %1").arg(iTitle));
    // On failure the reader is null, and oReason says why.
    const std::unique_ptr<BvJournalReader> aReader = BvJournalReader::open(iJournalPath, oReason);
    std::optional<BvJournalEntries> aEntries;
    std::vector<BvPresenceSpan> aSpans;
    std::vector<BvTrafficPoint> aMinutes;
    std::vector<BvTrafficPoint> aHours;
    // The week starts at midnight six days before today and the month 29 days before, giving 7 and
    // 30 calendar days including today, as passed to PresenceByDay and TrafficByDay.
    const QDate aToday = QDateTime::fromMSecsSinceEpoch(iNow).date();
    const std::int64_t aWeekStart = aToday.addDays(-6).startOfDay().toMSecsSinceEpoch();
    const std::int64_t aMonthStart = aToday.addDays(-29).startOfDay().toMSecsSinceEpoch();
    if (aReader)
    {
        BvJournalFilter aFilter;
        aFilter.Key = iKey;
        aFilter.Limit = HISTORY_ENTRIES;
        // Every read writes into oReason, so a later call can overwrite an earlier reason.
        aEntries = aReader->entries(aFilter, oReason);
        aSpans = aReader->presence(iKey, aWeekStart, iNow, iNow, oReason);
        aMinutes = aReader->traffic(iKey, iNow - DAY_MS, iNow, BvTrafficStep::Minute, oReason);
        aHours = aReader->traffic(iKey, aMonthStart, iNow, BvTrafficStep::Hour, oReason);
    }
    // Without entries, the constructor returns before building any widget, and oReason keeps the
    // reason.
    if (!aEntries)
        return;
    // Once the entries are read, oReason is cleared, so the caller sees success even if a presence
    // or traffic read had set a reason.
    oReason.clear();

    auto* aHeading = new QLabel(iTitle + QStringLiteral("   ") + ToQ(iKey), this);
    aHeading->setFont(BOLD_FONT());
    // Plain text, so neither the title nor the key is interpreted as rich text.
    aHeading->setTextFormat(Qt::PlainText);

    _timeline = new BvPresenceTimeline(this);
    _timeline->setWeek(PresenceByDay(aSpans, aToday, 7));
    // The last 24 hours of minute traffic are summed into 10-minute steps, i.e. 144 steps.
    _dayChart = TrafficChart(TrafficBars(aMinutes, iNow - DAY_MS, iNow, DAY_CHART_STEP), false, this);
    _monthChart = TrafficChart(TrafficByDay(aHours, aToday, 30), true, this);
    _entries = MakeJournalTable(this, false);
    FillJournalTable(_entries, *aEntries, false);

    auto* aCharts = new QHBoxLayout();
    aCharts->setSpacing(10);
    // Equal stretch, so the two charts split the width evenly.
    aCharts->addWidget(Group(tr("Traffic, last 24 hours"), _dayChart, this), 1);
    aCharts->addWidget(Group(tr("Traffic, last 30 days"), _monthChart, this), 1);

    auto* aButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(aButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* aLayout = new QVBoxLayout(this);
    aLayout->setSpacing(10);
    aLayout->addWidget(aHeading);
    aLayout->addWidget(Group(tr("Presence, last 7 days"), _timeline, this));
    // Stretches 3 and 2 give the charts three fifths and the table two fifths of the spare height;
    // the timeline keeps its fixed height.
    aLayout->addLayout(aCharts, 3);
    aLayout->addWidget(Group(tr("Journal entries"), _entries, this), 2);
    aLayout->addWidget(aButtons);
    resize(1100, 900);
}
