#include "gui/BvConfig/BvStyle.h"

#include "gui/BvConfig/BvCellDelegate.h"

#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvUnits.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

namespace
{
struct StyleMetrics
{
    const char* _style;
    int _windHeightAdjust;
    int _diagHeightAdjust;
    int _dualPaneAdjust;
    int _listHeaderHeight;
    int _listLineHeight;
    const char* _listStyleSheet;
    const char* _listHeaderStyleSheet;
};

// The last row is the fallback for every other style name.
constexpr StyleMetrics STYLE_METRICS[] = {
    {"Windows", 0, 0, 0, 29, 30, "color:black; background-color:#FAFAFA",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-style: solid; border-color: grey; }"},
    {"macOS", 4, 30, 20, 25, 30,
     "color:black; background-color:#DFDFDF; font-size: 10px; gridline-color:#EFEFEF",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-color: grey; font-size: 11px }"},
    {"Fusion", 2, -4, 0, 22, 30, "color:black; background-color:#FAFAFA",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-color: grey; }"},
};

// Until SetApplicationStyle runs, the metrics are those of "Fusion", the fallback style.
constexpr const StyleMetrics& DEFAULT_METRICS = STYLE_METRICS[std::size(STYLE_METRICS) - 1];
}

int WIND_HEIGHT_ADJUST = DEFAULT_METRICS._windHeightAdjust;
int DIAG_HEIGHT_ADJUST = DEFAULT_METRICS._diagHeightAdjust;
int DUAL_PANE_ADJUST = DEFAULT_METRICS._dualPaneAdjust;
int LIST_HEADER_HEIGHT = DEFAULT_METRICS._listHeaderHeight;
int LIST_LINE_HEIGHT = DEFAULT_METRICS._listLineHeight;
QString LIST_STYLESHEET = QString::fromLatin1(DEFAULT_METRICS._listStyleSheet);
QString LIST_HEADER_STYLESHEET = QString::fromLatin1(DEFAULT_METRICS._listHeaderStyleSheet);

QString PlatformStyleName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Fusion");
#endif
}

void ApplyStyleMetrics(const QString& iStyle)
{
    const StyleMetrics* aMetrics = &DEFAULT_METRICS;
    for (const StyleMetrics& aRow : STYLE_METRICS)
    {
        if (iStyle == QLatin1String(aRow._style))
        {
            aMetrics = &aRow;
            break;
        }
    }
    WIND_HEIGHT_ADJUST = aMetrics->_windHeightAdjust;
    DIAG_HEIGHT_ADJUST = aMetrics->_diagHeightAdjust;
    DUAL_PANE_ADJUST = aMetrics->_dualPaneAdjust;
    LIST_HEADER_HEIGHT = aMetrics->_listHeaderHeight;
    LIST_LINE_HEIGHT = aMetrics->_listLineHeight;
    LIST_STYLESHEET = QString::fromLatin1(aMetrics->_listStyleSheet);
    LIST_HEADER_STYLESHEET = QString::fromLatin1(aMetrics->_listHeaderStyleSheet);
}

void SetApplicationStyle()
{
    const QString aStyle = PlatformStyleName();
    ApplyStyleMetrics(aStyle);

    // The factory's keys are matched without regard to case, as the toolkit itself does; a missing style
    // leaves the default one in place while the metrics above still hold.
    if (QStyleFactory::keys().contains(aStyle, Qt::CaseInsensitive))
        QApplication::setStyle(aStyle);
}

void ApplyListLook(QTableWidget* iTable)
{
    if (!iTable)
        return;
    // The font before the style sheets: polishing under a style sheet hands the header's font of that
    // moment down to the viewport the sections are painted on, and a font set afterwards never reaches it.
    iTable->horizontalHeader()->setFont(BOLD_FONT());
    iTable->setStyleSheet(LIST_STYLESHEET);
    iTable->horizontalHeader()->setStyleSheet(LIST_HEADER_STYLESHEET);
    // Rows are one line high: a text that wrapped would show its upper half only.
    iTable->setWordWrap(false);
    // Cells keep their texts' layouts (a list that gave its own delegate keeps it).
    if (!dynamic_cast<BvCellDelegate*>(iTable->itemDelegate()))
        iTable->setItemDelegate(new BvCellDelegate(iTable));
}

namespace
{
// The width a section needs to show iColumn's title whole. The header elides a title to its label
// (the section less what the style keeps around it) less the header's margins and, on the sorted
// section when the style puts the sort mark beside the title, the mark: asked of the style on a wide
// section, so that every style's own margins count.
int TitleWidth(QHeaderView* iHeader, int iColumn)
{
    const QString aTitle = iHeader->model()
                               ? iHeader->model()->headerData(iColumn, Qt::Horizontal, Qt::DisplayRole).toString()
                               : QString();
    if (aTitle.isEmpty() || iHeader->isSectionHidden(iColumn))
        return 0;
    QStyle* aStyle = iHeader->style();
    QStyleOptionHeader aOption;
    aOption.initFrom(iHeader);
    aOption.orientation = Qt::Horizontal;
    aOption.section = iColumn;
    aOption.text = aTitle;
    aOption.textAlignment = iHeader->defaultAlignment();
    int aMargin = 2 * aStyle->pixelMetric(QStyle::PM_HeaderMargin, &aOption, iHeader);
    if (iHeader->isSortIndicatorShown() && iHeader->sortIndicatorSection() == iColumn)
    {
        aOption.sortIndicator = QStyleOptionHeader::SortDown;
        const auto aArrow = Qt::Alignment(aStyle->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, iHeader));
        if (aArrow & Qt::AlignVCenter)
            aMargin += aStyle->pixelMetric(QStyle::PM_HeaderMarkSize, &aOption, iHeader);
    }
    constexpr int PROBE = 1000;
    aOption.rect = QRect(0, 0, PROBE, std::max(iHeader->height(), 30));
    const int aRoom = aStyle->subElementRect(QStyle::SE_HeaderLabel, &aOption, iHeader).width() - aMargin;
    return static_cast<int>(std::ceil(QFontMetricsF(iHeader->font()).horizontalAdvance(aTitle))) + (PROBE - aRoom);
}
}

namespace
{
// The widest advance of iTexts in any of iFonts. The lists of counts hold hundreds of texts, several
// columns share one list and a sortable list is fitted again at each move of its sort mark: each
// list is measured once per set of fonts (the lists are shared, so finding one is cheap). Widgets
// live on the main thread, and so does this memory.
qreal WidestAdvance(const QStringList& iTexts, const std::vector<QFontMetricsF>& iFonts)
{
    struct Measured
    {
        QStringList Texts;
        std::vector<QFontMetricsF> Fonts;
        qreal Widest;
    };
    static std::vector<Measured> sMeasured;
    for (const Measured& aMeasured : sMeasured)
        if (aMeasured.Texts == iTexts && aMeasured.Fonts == iFonts)
            return aMeasured.Widest;
    qreal aWidest = 0;
    for (const QString& aString : iTexts)
        for (const QFontMetricsF& aFont : iFonts)
            aWidest = std::max(aWidest, aFont.horizontalAdvance(aString));
    // Only the long lists are kept; a handful of texts costs less to measure than to compare.
    if (iTexts.size() > 20)
        sMeasured.push_back({ iTexts, iFonts, aWidest });
    return aWidest;
}
}

int ColumnWidthFor(QHeaderView* iHeader, int iColumn, const QStringList& iTexts, bool iBold)
{
    QWidget* aCells = iHeader->parentWidget() ? iHeader->parentWidget() : iHeader;
    // A style sheet sets the fonts when the widgets are polished.
    aCells->ensurePolished();
    iHeader->ensurePolished();

    std::vector<QFontMetricsF> aFonts { QFontMetricsF(aCells->font()) };
    if (iBold)
    {
        QFont aCellBold = aCells->font();
        aCellBold.setBold(true);
        aFonts.emplace_back(aCellBold);
        aFonts.emplace_back(BOLD_FONT());
    }
    const qreal aText = WidestAdvance(iTexts, aFonts);
    // The item view's text margin on both sides, and the grid line the cell leaves to its neighbour.
    const int aMargin = 2 * (aCells->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, aCells) + 1) + 1;
    const int aCellWidth = iTexts.isEmpty() ? 0 : static_cast<int>(std::ceil(aText)) + aMargin;
    return std::max(aCellWidth, TitleWidth(iHeader, iColumn));
}

namespace
{
void ApplyFits(QHeaderView* iHeader, const std::vector<BvColumnFit>& iColumns)
{
    int aStretchNeed = -1;
    for (const BvColumnFit& aFit : iColumns)
    {
        const int aNeed = std::max(aFit.PartWidth, ColumnWidthFor(iHeader, aFit.Column, aFit.Widest, aFit.Bold));
        if (iHeader->sectionResizeMode(aFit.Column) == QHeaderView::Stretch)
            aStretchNeed = std::max(aStretchNeed, aNeed);
        else
            iHeader->resizeSection(aFit.Column, aNeed);
    }
    auto* aView = qobject_cast<QAbstractScrollArea*>(iHeader->parentWidget());
    if (aStretchNeed < 0 || !aView)
        return;

    // Stretching sections share equally what the others leave of the viewport.
    int aOthers = 0;
    int aStretching = 0;
    for (int aSection = 0; aSection < iHeader->count(); ++aSection)
    {
        if (iHeader->isSectionHidden(aSection))
            continue;
        if (iHeader->sectionResizeMode(aSection) == QHeaderView::Stretch)
            ++aStretching;
        else
            aOthers += iHeader->sectionSize(aSection);
    }
    if (const auto* aTable = qobject_cast<const QTableView*>(aView); aTable && !aTable->verticalHeader()->isHidden())
        aOthers += aTable->verticalHeader()->sizeHint().width();
    // Room for the vertical scroll bar whenever the view may show one.
    const int aScrollBar = aView->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                               ? 0
                               : aView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                             aView->verticalScrollBar());
    const int aMinimum = 2 * aView->frameWidth() + aOthers + aStretching * aStretchNeed + aScrollBar;
    aView->setMinimumWidth(std::max(aView->minimumWidth(), aMinimum));
}
}

void FitColumns(QHeaderView* iHeader, std::initializer_list<BvColumnFit> iColumns)
{
    std::vector<BvColumnFit> aColumns(iColumns);
    ApplyFits(iHeader, aColumns);
    // The sort mark takes room beside the title of the sorted section only: the columns follow it.
    if (iHeader->isSortIndicatorShown())
        QObject::connect(iHeader, &QHeaderView::sortIndicatorChanged, iHeader,
                         [iHeader, aColumns = std::move(aColumns)] { ApplyFits(iHeader, aColumns); });
}

QStringList CountTexts(const std::function<std::string(std::int64_t)>& iFormat)
{
    constexpr long double LARGEST = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    std::set<std::string> aTexts;
    const auto Add = [&](long double iCount) {
        if (iCount >= 0 && iCount <= LARGEST)
            aTexts.insert(iFormat(static_cast<std::int64_t>(iCount)));
    };
    for (const long double aBase : { 10.0L, 1000.0L, 1024.0L })
        for (long double aPower = 1; aPower <= LARGEST; aPower *= aBase)
        {
            Add(aPower - 1);
            Add(aPower);
        }
    for (long double aCount = 1; aCount <= LARGEST; aCount *= 1.1L)
        Add(std::floor(aCount));
    Add(LARGEST);
    QStringList aList;
    for (const std::string& aText : aTexts)
        aList << DisplayValue(aText);
    return aList;
}
