#pragma once
// The platform look: the toolkit style and the list metrics and style sheets every list of the program uses.

#include <QString>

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

// Gives a table the list style sheet, and its horizontal header the header style sheet and the bold font.
void ApplyListLook(QTableWidget* iTable);

// A MAC address as wide as they come, for sizing the MAC columns.
inline const QString WIDEST_MAC_ADDRESS = QStringLiteral("AA:BB:CC:DD:EE:FF");

// Width of a column that shows a whole MAC address in iTable's own font and in the bold font, with the
// cell's margins.
int MacColumnWidth(QTableWidget* iTable);
