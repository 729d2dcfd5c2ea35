#pragma once
// Message boxes, the application-wide busy cursor and the shared bold font.

#include <QFont>
#include <QString>

// The texts of the three boxes are shown as plain text, never as markup.

// Title "Error", critical icon, one OK button; modal, no parent.
void DisplayError(const QString& iText);
// Title "Status", information icon, one OK button; modal, no parent.
void DisplayStatus(const QString& iText);
// Title "Please confirm", question icon, OK and Cancel; true only when OK was pressed.
bool AskQuestion(const QString& iText);

// Pushes the wait cursor; each push is matched by exactly one MouseCursor_Normal.
void MouseCursor_Busy();
// Pops the last pushed cursor.
void MouseCursor_Normal();

// The default font with bold set, for list headers and emphasised cells.
const QFont& BOLD_FONT();
