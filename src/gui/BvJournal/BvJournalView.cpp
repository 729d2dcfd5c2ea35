/*
 * The journal dialog for all devices, filtered by device, kind and a from–to span, with CSV
 * export. The constructor opens the reader; if that fails, it returns before creating any control,
 * and oReason holds the reason. refresh reads the entries matching filter(), capped at
 * VIEW_ENTRIES, into a device-column journal table. It runs at construction, on Show and whenever
 * a combo changes; a date change takes effect only on Show. exportTo reads the same filter without
 * a cap and writes the CSV through QSaveFile.
 */
#include "gui/BvJournal/BvJournalView.h"

#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The view lists at most this many entries, the newest of the span; the export has them all.
constexpr std::size_t VIEW_ENTRIES = 5000;
// The default span: from one week before iNow.
constexpr std::int64_t WEEK_MS = 7LL * 24 * 3600 * 1000;

QLabel* Caption(const QString& iText, QWidget* iParent)
{
    auto* aLabel = new QLabel(iText, iParent);
    aLabel->setFont(BOLD_FONT());
    return aLabel;
}
}

BvJournalView::BvJournalView(const std::string& iJournalPath, std::int64_t iNow, std::string& oReason, QWidget* iParent)
    : QDialog(iParent)
{
    setWindowTitle(tr("Journal"));
    _reader = BvJournalReader::open(iJournalPath, oReason);
    if (!_reader)
        return;

    _device = new QComboBox(this);
    // "All devices" carries an empty key, which filter() copies into Key.
    _device->addItem(tr("All devices"), QString());
    // Each device is listed as its display name followed by its key in brackets, with the key as
    // item data; a reason written by devices() does not stop construction.
    for (const BvJournalDevice& aDevice : _reader->devices(oReason))
        _device->addItem(DeviceDisplayName(aDevice.Key, aDevice.Name) + QStringLiteral("  (") + QString::fromStdString(aDevice.Key)
                             + QStringLiteral(")"),
                         QString::fromStdString(aDevice.Key));
    _device->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _device->setMaximumWidth(360);

    _kind = new QComboBox(this);
    // Code 0 stands for "All kinds", so filter() sets Kind only for non-zero codes and maps them
    // back with JournalKindFromCode.
    _kind->addItem(tr("All kinds"), 0);
    for (BvJournalKind aKind : JOURNAL_KINDS)
        _kind->addItem(TrCore("BvJournalEntry", JournalKindText(aKind)), static_cast<int>(aKind));

    const QString aFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    _from = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(iNow - WEEK_MS), this);
    // To is one minute past iNow, so entries up to the moment the dialog opens fall inside the
    // span, even though the edit shows only minutes.
    _to = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(iNow).addSecs(60), this);
    for (QDateTimeEdit* aEdit : { _from, _to })
    {
        aEdit->setDisplayFormat(aFormat);
        aEdit->setCalendarPopup(true);
    }

    auto* aShow = new QPushButton(tr("Show"), this);
    auto* aExport = new QPushButton(tr("Export CSV..."), this);
    connect(aShow, &QPushButton::clicked, this, [this] { refresh(); });
    connect(aExport, &QPushButton::clicked, this, [this] { exportButtonClick(); });
    for (QComboBox* aCombo : { _device, _kind })
        connect(aCombo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });

    auto* aFilters = new QHBoxLayout();
    aFilters->setSpacing(8);
    aFilters->addWidget(Caption(tr("Device"), this));
    aFilters->addWidget(_device);
    aFilters->addSpacing(12);
    aFilters->addWidget(Caption(tr("Kind"), this));
    aFilters->addWidget(_kind);
    aFilters->addSpacing(12);
    aFilters->addWidget(Caption(tr("From"), this));
    aFilters->addWidget(_from);
    aFilters->addWidget(Caption(tr("To"), this));
    aFilters->addWidget(_to);
    aFilters->addSpacing(12);
    aFilters->addWidget(aShow);
    aFilters->addStretch(1);

    _table = MakeJournalTable(this, true);
    _status = new QLabel(this);

    auto* aButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    aButtons->addButton(aExport, QDialogButtonBox::ActionRole);
    connect(aButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* aLayout = new QVBoxLayout(this);
    aLayout->setSpacing(10);
    aLayout->addLayout(aFilters);
    aLayout->addWidget(_table, 1);
    aLayout->addWidget(_status);
    aLayout->addWidget(aButtons);
    resize(1200, 700);
    refresh();
}

BvJournalFilter BvJournalView::filter() const
{
    BvJournalFilter aFilter;
    aFilter.Key = _device->currentData().toString().toStdString();
    if (const int aKind = _kind->currentData().toInt(); aKind != 0)
        aFilter.Kind = JournalKindFromCode(aKind);
    aFilter.Since = _from->dateTime().toMSecsSinceEpoch();
    aFilter.Until = _to->dateTime().toMSecsSinceEpoch();
    return aFilter;
}

void BvJournalView::refresh()
{
    BvJournalFilter aFilter = filter();
    // One entry more than is shown is requested, which tells whether the span holds more.
    aFilter.Limit = VIEW_ENTRIES + 1;
    MouseCursor_Busy();
    std::string aReason;
    std::optional<BvJournalEntries> aEntries = _reader->entries(aFilter, aReason);
    MouseCursor_Normal();
    if (!aEntries)
    {
        // On a read failure, the table is emptied and the reason is shown in the status line.
        _table->setRowCount(0);
        _status->setText(tr("The journal cannot be read: %1").arg(QString::fromStdString(aReason)));
        return;
    }
    const bool aMore = aEntries->size() > VIEW_ENTRIES;
    // Drops the first entry, which FillJournalTable would have shown last, so the newest
    // VIEW_ENTRIES remain; e.g. 5001 entries read leaves 5000 shown.
    if (aMore)
        aEntries->erase(aEntries->begin());
    FillJournalTable(_table, *aEntries, true);
    _status->setText(aMore ? tr("The newest %n entries of the span (the export has them all)", nullptr,
                                static_cast<int>(VIEW_ENTRIES))
                           : tr("%n entries", nullptr, static_cast<int>(aEntries->size())));
}

std::string BvJournalView::exportTo(const QString& iPath) const
{
    std::string aReason;
    // Uses filter() without setting Limit, unlike refresh.
    const std::optional<BvJournalEntries> aEntries = _reader->entries(filter(), aReason);
    if (!aEntries)
        return aReason;
    const std::string aText = JournalCsv(*aEntries);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile aFile(iPath);
    // A short write counts as a failure too, and the file's error string is returned.
    if (!aFile.open(QIODevice::WriteOnly) || aFile.write(aText.data(), static_cast<qint64>(aText.size())) != static_cast<qint64>(aText.size())
        || !aFile.commit())
        return aFile.errorString().toStdString();
    // An empty string means the export succeeded.
    return {};
}

void BvJournalView::exportButtonClick()
{
    const QString aPath = QFileDialog::getSaveFileName(this, tr("Export Journal"), QStringLiteral("Journal.csv"),
                                                       tr("CSV files (*.csv)"));
    // An empty path means the file dialog was cancelled.
    if (aPath.isEmpty())
        return;
    MouseCursor_Busy();
    const std::string aError = exportTo(aPath);
    MouseCursor_Normal();
    if (!aError.empty())
        DisplayError(tr("Cannot export the journal to %1: %2").arg(aPath, QString::fromStdString(aError)));
}
