#pragma once
// The History dialog of one device: its presence over the last 7 days (one bar per day, online spans
// coloured by access point), its traffic over the last 24 hours and the last 30 days, and its journal
// entries.

#include "core/BvJournal/BvHistory.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QChartView;
class QLabel;
class QTableWidget;

// One bar per day, the spans coloured by access point, hours marked along the top, the time online at
// the end of each bar, and a legend of the colours below.
class BvPresenceTimeline : public QWidget
{
    Q_DECLARE_TR_FUNCTIONS(BvPresenceTimeline)

public:
    explicit BvPresenceTimeline(QWidget* iParent = nullptr);

    void setWeek(BvPresenceWeek iWeek);
    const BvPresenceWeek& week() const { return _week; }
    // The colour of access point iIndex.
    static QColor pointColour(int iIndex);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* iEvent) override;

private:
    int legendRows(int iWidth) const;

    BvPresenceWeek _week;
};

class BvHistoryDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(BvHistoryDialog)

public:
    // Reads the journal at iJournalPath for the device iKey, shown as iTitle; iNow is the end of the
    // spans shown (ms since 1970). oReason says why when the journal cannot be read (the dialog is
    // then not worth showing).
    BvHistoryDialog(const std::string& iJournalPath, const std::string& iKey, const QString& iTitle, std::int64_t iNow,
                    std::string& oReason, QWidget* iParent = nullptr);

    BvPresenceTimeline* timeline() const { return _timeline; }
    QChartView* dayChart() const { return _dayChart; }
    QChartView* monthChart() const { return _monthChart; }
    QTableWidget* entries() const { return _entries; }

private:
    BvPresenceTimeline* _timeline = nullptr;
    QChartView* _dayChart = nullptr;
    QChartView* _monthChart = nullptr;
    QTableWidget* _entries = nullptr;
};

// Fills a journal table (columns "Time", "Kind", "Name", "Address", "Access Point", plus "Device" and
// "Key" first when iWithDevice) with the entries, newest first; names come from the device-name table.
void FillJournalTable(QTableWidget* iTable, const BvJournalEntries& iEntries, bool iWithDevice);
// A table for FillJournalTable, with the list look of the program.
QTableWidget* MakeJournalTable(QWidget* iParent, bool iWithDevice);
// The name a device is shown with: the user's name for it, else the router's, else its key.
QString DeviceDisplayName(const std::string& iKey, const std::string& iRouterName);
// The devices of a "Devices:get" list that the device list shows, as key and display name, by name.
std::vector<std::pair<std::string, QString>> KnownDevices(const Json& iDevices);
