#pragma once
// The whole network's journal: its entries filtered by device, kind and time span, newest first, and
// their export to a CSV file (the same CSV as the companion's journal --csv).

#include "core/BvJournal/BvJournalQuery.h"

#include <QCoreApplication>
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QTableWidget;

class BvJournalView : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(BvJournalView)

public:
    // The journal at iJournalPath; the span shown first is the week before iNow. oReason says why
    // when the journal cannot be read.
    BvJournalView(const std::string& iJournalPath, std::int64_t iNow, std::string& oReason, QWidget* iParent = nullptr);

    // What the filters ask for.
    BvJournalFilter filter() const;
    // Lists the entries that pass the filters (the newest ones when there are very many).
    void refresh();
    // Writes the entries that pass the filters (all of them) to iPath; the reason of a failure, or empty.
    std::string exportTo(const QString& iPath) const;
    // "Export CSV...": asks for a file, then exports.
    void exportButtonClick();

    QComboBox* deviceFilter() const { return _device; }
    QComboBox* kindFilter() const { return _kind; }
    QDateTimeEdit* fromFilter() const { return _from; }
    QDateTimeEdit* toFilter() const { return _to; }
    QTableWidget* table() const { return _table; }
    QLabel* status() const { return _status; }

private:
    std::unique_ptr<BvJournalReader> _reader;
    QComboBox* _device = nullptr;
    QComboBox* _kind = nullptr;
    QDateTimeEdit* _from = nullptr;
    QDateTimeEdit* _to = nullptr;
    QTableWidget* _table = nullptr;
    QLabel* _status = nullptr;
};
