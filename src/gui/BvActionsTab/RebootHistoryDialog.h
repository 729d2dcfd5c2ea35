#pragma once
// The reboots a router or a repeater recorded, one line per reboot, in the order it listed them.

#include "core/BvTools/BvJson.h"

#include <QCoreApplication>
#include <QDialog>

class QTableWidget;

class RebootHistoryDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(RebootHistoryDialog)

public:
    // Builds and shows the dialog titled iName + " Reboot History"; the caller loads it and runs it.
    RebootHistoryDialog(const QString& iName, QWidget* iParent);

    // Appends one line per record of the "NMC.Reboot.Reboot:get" status map, in map order.
    void loadHistory(const Json& iHistory);

    QTableWidget* _historyTable = nullptr;
};
