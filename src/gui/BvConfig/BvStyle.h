#pragma once
// The platform look: the toolkit style and the list metrics and style sheets every list of the program uses.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class QHeaderView;
class QTableWidget;

// Pixels added to the main window's height.
extern int WIND_HEIGHT_ADJUST;
// Pixels added to the height of dialogs sized to their lists.
extern int DIAG_HEIGHT_ADJUST;
// Pixels added to the MAC-address column width and the minimum width of narrow lists beside a second pane.
extern int DUAL_PANE_ADJUST;
// Height of a list's header row, for lists sized to their content.
extern int LIST_HEADER_HEIGHT;
// Height of one list row, for lists sized to their content.
extern int LIST_LINE_HEIGHT;
// Style sheet of every table widget.
extern QString LIST_STYLESHEET;
// Style sheet of every table widget's horizontal header.
extern QString LIST_HEADER_STYLESHEET;

// The style the platform asks for: "Windows", "macOS" or "Fusion".
QString PlatformStyleName();

// Sets the seven metrics to the values of iStyle ("Windows", "macOS", anything else counts as "Fusion").
void ApplyStyleMetrics(const QString& iStyle);

// Chooses the platform's style and sets the metrics; the style is applied only when the toolkit offers it.
// Call once, after the application object is made and before any window.
void SetApplicationStyle();

// Gives a table the list style sheet, its horizontal header the bold font and the header style sheet,
// and keeps its rows on one line each (a text never wraps).
void ApplyListLook(QTableWidget* iTable);

// A MAC address as wide as they come, for sizing the MAC columns.
inline const QString WIDEST_MAC_ADDRESS = QStringLiteral("AA:BB:CC:DD:EE:FF");
// An IPv4 address as wide as they come.
inline const QString WIDEST_IPV4_ADDRESS = QStringLiteral("255.255.255.255");

// One column to size: the width the layout gives it, the widest texts its cells can show, and whether
// some of its cells are bold.
struct BvColumnFit
{
    int Column = 0;
    int PartWidth = 0;
    QStringList Widest;
    bool Bold = false;
};

// The width column iColumn of iHeader's view needs to show its header title whole (in the header's
// font, as the style lays out the section, with the sort mark when it is the sorted one) and each of
// iTexts whole (in the view's font, and in the bold font too when iBold, with the cell's margins and
// grid line). Any item view: a table widget or a table view.
int ColumnWidthFor(QHeaderView* iHeader, int iColumn, const QStringList& iTexts, bool iBold = false);

// Gives every column of iColumns at least its part width and the width ColumnWidthFor asks. A column
// that stretches takes an equal share of what the view has left, so the view's minimum width grows
// instead, until each stretching column's share holds its widest text. On a sortable view the columns
// are fitted again whenever the sort mark moves to another section.
void FitColumns(QHeaderView* iHeader, std::initializer_list<BvColumnFit> iColumns);

// Every text iFormat gives for counts from 0 to the largest 64-bit count: each power of ten and of
// 1024 and just below, and a sweep in between; the widest figure a column of counters, totals or rates
// can hold is among them, whatever the formatter prints, as the window shows them (DisplayValue).
QStringList CountTexts(const std::function<std::string(std::int64_t)>& iFormat);
