#pragma once
// What the History dialog draws, worked out without a widget: a device's online spans cut into local
// days with one colour index per access point, its traffic summed into regular steps or local days,
// a unit for the chart's axis, and the sentence a notification says about an entry.

#include "core/BvJournal/BvJournalQuery.h"

#include <QDate>

#include <cstdint>
#include <string>
#include <vector>

// Part of a day a device was online, in hours from the day's local midnight (0 to 24).
struct BvDaySpan
{
    double From = 0;
    double To = 0;
    int Point = 0; // index into BvPresenceWeek::Points
};

struct BvPresenceDay
{
    QDate Date;
    std::vector<BvDaySpan> Spans;
    double OnlineHours = 0;
};

struct BvPresenceWeek
{
    std::vector<BvPresenceDay> Days;  // oldest first
    std::vector<BvAccessPoint> Points; // in the order they first appear; an empty one for "unknown"
};

// The spans cut into iDays local days ending with iLastDay.
BvPresenceWeek PresenceByDay(const std::vector<BvPresenceSpan>& iSpans, const QDate& iLastDay, int iDays);

// Bytes received and sent from Start (ms since 1970) to the next bar.
struct BvTrafficBar
{
    std::int64_t Start = 0;
    std::int64_t Down = 0;
    std::int64_t Up = 0;
};

// The rows summed into bars of iStep from iFrom to iTo, every bar present (0 when nothing went through).
std::vector<BvTrafficBar> TrafficBars(const std::vector<BvTrafficPoint>& iPoints, std::int64_t iFrom, std::int64_t iTo,
                                      std::int64_t iStep);
// The rows summed into iDays local days ending with iLastDay.
std::vector<BvTrafficBar> TrafficByDay(const std::vector<BvTrafficPoint>& iPoints, const QDate& iLastDay, int iDays);

// A unit for an axis whose highest value is iMax bytes: its name ("B", "KB", "MB", "GB") and size.
struct BvByteUnit
{
    const char* Name;
    double Size;
};
BvByteUnit ByteUnitFor(double iMax);

// "5 h 20 min", "45 min", "0 min".
std::string OnlineText(double iHours);

// What a notification says of an entry, naming the device iWho: "Phone joined (Livebox Wifi 5GHz)".
std::string JournalEntrySentence(const BvJournalEntry& iEntry, const std::string& iWho);
