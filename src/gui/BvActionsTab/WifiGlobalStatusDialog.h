#pragma once
// The Wi-Fi status records side by side: one row per status item, one column per access point
// (the router first, then each repeater).

#include "core/BvActionsTab/BvWifiStatus.h"

#include <QCoreApplication>
#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QTableWidget;

class WifiGlobalStatusDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(WifiGlobalStatusDialog)

public:
    // Builds, fills and shows the dialog for router model iModel; the caller runs it.
    WifiGlobalStatusDialog(QWidget* iParent, std::vector<BvWifiRecord> iStatus, const std::string& iModel);

    // Adds every row for router model iModel; gives the number of rows.
    int loadStatus(std::string_view iModel);
    // Inserts the row iTitle showing key iKey at iLine; gives the index of the next row.
    int addStatusLine(const QString& iTitle, std::string_view iKey, int iLine);

    std::vector<BvWifiRecord> _status;
    QTableWidget* _statusTable = nullptr;
};
