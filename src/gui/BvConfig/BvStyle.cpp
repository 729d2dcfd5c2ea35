#include "gui/BvConfig/BvStyle.h"

#include "gui/BvTools/BvMessages.h"

#include <QApplication>
#include <QHeaderView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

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
    iTable->setStyleSheet(LIST_STYLESHEET);
    iTable->horizontalHeader()->setStyleSheet(LIST_HEADER_STYLESHEET);
    iTable->horizontalHeader()->setFont(BOLD_FONT());
}

int MacColumnWidth(QTableWidget* iTable)
{
    // A style sheet sets the font when the table is polished.
    iTable->ensurePolished();
    const int aText = std::max(QFontMetrics(iTable->font()).horizontalAdvance(WIDEST_MAC_ADDRESS),
                               QFontMetrics(BOLD_FONT()).horizontalAdvance(WIDEST_MAC_ADDRESS));
    // The item view's text margins on both sides, the grid line, and some air.
    const int aMargin = 2 * (iTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, iTable) + 1) + 12;
    return aText + aMargin;
}
