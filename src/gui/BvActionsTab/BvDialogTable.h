#pragma once
// The common look of the actions' dialogs: a read-only table in the list style above a right-aligned
// default "OK" button.

class QDialog;
class QTableWidget;

// Gives iDialog its layout (the table, then the OK box) and returns the table with iColumns columns.
QTableWidget* CreateDialogTable(QDialog* iDialog, int iColumns);
