/*
 * Turns journal data into what the History view draws. PresenceByDay cuts presence spans at local
 * midnights into hour ranges per day, giving each access point one index in the order it is first
 * met. TrafficBars and TrafficByDay sum traffic rows into fixed steps or into local days, keeping
 * every empty bar. ByteUnitFor and OnlineText format an axis unit and a duration, and
 * JournalEntrySentence builds a notification's text from one entry. All are plain functions with
 * no shared state.
 */
#include "core/BvJournal/BvHistory.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double HOUR_MS = 3600.0 * 1000.0;

// Returns the index of the point with the same Key, appending iPoint the first time it is seen;
// matching on Key alone means the index keeps the Name and Device of that first sighting.
int PointIndex(std::vector<BvAccessPoint>& ioPoints, const BvAccessPoint& iPoint)
{
    // Spans of one port or band share a colour even when its device was renamed in between.
    for (std::size_t aIndex = 0; aIndex < ioPoints.size(); ++aIndex)
        if (ioPoints[aIndex].Key == iPoint.Key)
            return static_cast<int>(aIndex);
    ioPoints.push_back(iPoint);
    return static_cast<int>(ioPoints.size() - 1);
}
}

BvPresenceWeek PresenceByDay(const std::vector<BvPresenceSpan>& iSpans, const QDate& iLastDay, int iDays)
{
    BvPresenceWeek aWeek;
    // Counts down so that Days ends up oldest first: iDays 7 gives iLastDay-6 through iLastDay.
    for (int aDay = iDays - 1; aDay >= 0; --aDay)
    {
        BvPresenceDay aOne;
        aOne.Date = iLastDay.addDays(-aDay);
        // A day of local time: 23 or 25 hours long when the clocks change.
        const std::int64_t aStart = aOne.Date.startOfDay().toMSecsSinceEpoch();
        const std::int64_t aEnd = aOne.Date.addDays(1).startOfDay().toMSecsSinceEpoch();
        const double aLength = static_cast<double>(aEnd - aStart) / HOUR_MS;
        for (const BvPresenceSpan& aSpan : iSpans)
        {
            // Clipping to the day puts a span that crosses midnight into both days; a span wholly
            // outside the day gives aTo <= aFrom and is skipped.
            const std::int64_t aFrom = std::max(aSpan.Start, aStart);
            const std::int64_t aTo = std::min(aSpan.End, aEnd);
            if (aTo <= aFrom)
                continue;
            // Scales to a 24-hour axis: on a 25-hour day, a span starting 12.5 real hours after
            // midnight maps to 12.5 * 24 / 25 = 12.0.
            const double aFromHour = static_cast<double>(aFrom - aStart) / HOUR_MS * 24.0 / aLength;
            const double aToHour = static_cast<double>(aTo - aStart) / HOUR_MS * 24.0 / aLength;
            aOne.Spans.push_back({ aFromHour, aToHour, PointIndex(aWeek.Points, aSpan.AccessPoint) });
            // Counts real hours, not scaled ones, so a device online for a whole 25-hour day
            // reports 25.
            aOne.OnlineHours += static_cast<double>(aTo - aFrom) / HOUR_MS;
        }
        aWeek.Days.push_back(std::move(aOne));
    }
    return aWeek;
}

std::vector<BvTrafficBar> TrafficBars(const std::vector<BvTrafficPoint>& iPoints, std::int64_t iFrom, std::int64_t iTo,
                                      std::int64_t iStep)
{
    std::vector<BvTrafficBar> aBars;
    if (iStep <= 0 || iTo <= iFrom)
        return aBars;
    // Aligns the first bar down to a multiple of iStep: iFrom 125000 with iStep 60000 gives aFirst
    // 120000, and a point at 130000 lands in bar (130000 - 120000) / 60000 = 0, so points between
    // aFirst and iFrom count too.
    const std::int64_t aFirst = iFrom - iFrom % iStep;
    for (std::int64_t aStart = aFirst; aStart < iTo; aStart += iStep)
        aBars.push_back({ aStart, 0, 0 });
    for (const BvTrafficPoint& aPoint : iPoints)
    {
        // Drops points outside [aFirst, iTo); for the rest the index stays within aBars, because
        // the last bar is the last step start below iTo.
        if (aPoint.Time < aFirst || aPoint.Time >= iTo)
            continue;
        BvTrafficBar& aBar = aBars[static_cast<std::size_t>((aPoint.Time - aFirst) / iStep)];
        aBar.Down += aPoint.Down;
        aBar.Up += aPoint.Up;
    }
    return aBars;
}

std::vector<BvTrafficBar> TrafficByDay(const std::vector<BvTrafficPoint>& iPoints, const QDate& iLastDay, int iDays)
{
    std::vector<BvTrafficBar> aBars;
    // Keeps each day's end beside its bar, since a local day need not be 24 hours long.
    std::vector<std::int64_t> aEnds;
    for (int aDay = iDays - 1; aDay >= 0; --aDay)
    {
        const QDate aDate = iLastDay.addDays(-aDay);
        aBars.push_back({ aDate.startOfDay().toMSecsSinceEpoch(), 0, 0 });
        aEnds.push_back(aDate.addDays(1).startOfDay().toMSecsSinceEpoch());
    }
    // Each point goes into the first day that holds it; a point outside every day is dropped.
    for (const BvTrafficPoint& aPoint : iPoints)
        for (std::size_t aIndex = 0; aIndex < aBars.size(); ++aIndex)
            if (aPoint.Time >= aBars[aIndex].Start && aPoint.Time < aEnds[aIndex])
            {
                aBars[aIndex].Down += aPoint.Down;
                aBars[aIndex].Up += aPoint.Up;
                break;
            }
    return aBars;
}

BvByteUnit ByteUnitFor(double iMax)
{
    // Tried largest first: iMax 1572864 (1.5 MB) fails the GB test and gets MB, and anything below
    // 1024 falls through to B.
    static constexpr BvByteUnit UNITS[] = { { "GB", 1024.0 * 1024 * 1024 }, { "MB", 1024.0 * 1024 }, { "KB", 1024.0 } };
    for (const BvByteUnit& aUnit : UNITS)
        if (iMax >= aUnit.Size)
            return aUnit;
    return { "B", 1.0 };
}

std::string OnlineText(double iHours)
{
    // Rounds to whole minutes before splitting: 5.34 h is 320.4 min, rounded to 320, giving "5 h
    // 20 min"; 0.999 h rounds to 60 and gives "1 h 0 min".
    const long long aMinutes = std::llround(iHours * 60.0);
    if (aMinutes < 60)
        return std::to_string(aMinutes) + " min";
    return std::to_string(aMinutes / 60) + " h " + std::to_string(aMinutes % 60) + " min";
}

std::string JournalEntrySentence(const BvJournalEntry& iEntry, const std::string& iWho)
{
    // The name falls back from iWho, to the entry's Name, to its Key.
    const std::string aWho = iWho.empty() ? (iEntry.Name.empty() ? iEntry.Key : iEntry.Name) : iWho;
    const std::string aThrough = iEntry.AccessPoint.Name.empty() ? std::string() : " (" + iEntry.AccessPoint.Name + ")";
    switch (iEntry.Kind)
    {
    case BvJournalKind::FirstSeen:
        return "A device never seen before: " + aWho + (iEntry.Address.empty() ? std::string() : ", " + iEntry.Address) + aThrough;
    case BvJournalKind::Joined:
        return aWho + " joined" + aThrough;
    case BvJournalKind::Left:
        return aWho + " left";
    case BvJournalKind::Moved:
        return aWho + " moved to " + iEntry.AccessPoint.Name;
    case BvJournalKind::Renamed:
        // Uses the key and the new name, not aWho, so the device is named by its key rather than
        // by the name it just got.
        return iEntry.Key + " is now called " + iEntry.Name;
    case BvJournalKind::Address:
        return aWho + " has a new address: " + iEntry.Address;
    }
    // Reached only for a Kind value outside the enumerators.
    return aWho;
}
