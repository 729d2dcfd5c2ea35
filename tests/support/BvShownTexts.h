#pragma once
// Is every text a person sees shown whole? The window's tests look through what the style lays out:
// a list's header titles and cells as the list paints them (elided, or wrapped), and the labels,
// buttons, check boxes and tab bars of a window at the size they were given.

#include <string>
#include <utility>
#include <vector>

class QTableWidget;
class QWidget;

// Every text of iTable that is not shown whole, each named after iList, its row and its column: header
// titles as the header elides them, cell texts as the style lays them out in their cells (what does not
// fit is elided, or wrapped when rows wrap).
// iFreeColumns hold free text that the list shows on one line by design (a summary whose whole is a click
// away): their cells may be elided.
std::vector<std::string> BvCutTexts(const QTableWidget* iTable, const std::string& iList,
                                    const std::vector<int>& iFreeColumns = {});

// Every text under iRoot (a window or a dialog, shown) that is not shown whole: the lists' as
// BvCutTexts finds them, labels narrower or lower than their text, buttons and check boxes whose text is
// wider than their label's room, and tab bars too narrow for their tabs. Hidden widgets are skipped.
// iFreeColumns: the lists' columns of free text, as for BvCutTexts.
std::vector<std::string> BvCutWidgetTexts(const QWidget* iRoot, const std::string& iWhere,
                                          const std::vector<std::pair<const QTableWidget*, int>>& iFreeColumns = {});
