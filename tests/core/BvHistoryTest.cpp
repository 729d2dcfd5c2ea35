// What the History dialog draws: online spans cut into local days, one colour per access point, and
// traffic summed into bars that leave no step out.
#include "core/BvJournal/BvHistory.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace
{
// The last day shown; each test counts the days shown back from it.
const QDate LAST_DAY(2027, 1, 15);
const BvAccessPoint ROUTER_5 { "wl0", "Livebox Wifi 5GHz", "HGW" };
// Differs from ROUTER_5 only in its name, and must share its colour.
const BvAccessPoint ROUTER_5_RENAMED { "wl0", "Livebox 5GHz", "HGW" };
const BvAccessPoint REPEATER_5 { "_R_vap5g0priv", "RW Wifi 5GHz", "AA:00:00:00:01:00" };

// Milliseconds since 1970 of a local clock time, so that day boundaries fall at local midnight.
std::int64_t At(const QDate& iDay, int iHour, int iMinute = 0)
{
    return QDateTime(iDay, QTime(iHour, iMinute)).toMSecsSinceEpoch();
}
}

TEST(HistoryTest, SpansAreCutIntoLocalDaysWithOneColourPerAccessPoint)
{
    const QDate aBefore = LAST_DAY.addDays(-1);
    const std::vector<BvPresenceSpan> aSpans {
        { At(aBefore, 22), At(LAST_DAY, 2), ROUTER_5 },          // over midnight
        { At(LAST_DAY, 10), At(LAST_DAY, 11, 30), ROUTER_5_RENAMED }, // the same band, renamed since
        { At(LAST_DAY, 12), At(LAST_DAY, 13), REPEATER_5 },
        { At(LAST_DAY.addDays(-5), 8), At(LAST_DAY.addDays(-5), 9), REPEATER_5 }, // before the days shown
    };
    // Two days ending LAST_DAY; the span five days earlier lies outside them and is dropped.
    const BvPresenceWeek aWeek = PresenceByDay(aSpans, LAST_DAY, 2);
    ASSERT_EQ(aWeek.Days.size(), 2u);
    EXPECT_EQ(aWeek.Days[0].Date, aBefore);
    ASSERT_EQ(aWeek.Days[0].Spans.size(), 1u);
    // The span from 22:00 to 02:00 is cut at midnight, into 22 to 24 on the day before and 0 to 2
    // on the last day, given in hours.
    EXPECT_DOUBLE_EQ(aWeek.Days[0].Spans[0].From, 22.0);
    EXPECT_DOUBLE_EQ(aWeek.Days[0].Spans[0].To, 24.0);
    EXPECT_DOUBLE_EQ(aWeek.Days[0].OnlineHours, 2.0);

    const BvPresenceDay& aLast = aWeek.Days[1];
    ASSERT_EQ(aLast.Spans.size(), 3u);
    EXPECT_DOUBLE_EQ(aLast.Spans[0].From, 0.0);
    EXPECT_DOUBLE_EQ(aLast.Spans[0].To, 2.0);
    EXPECT_DOUBLE_EQ(aLast.Spans[1].To, 11.5);
    // 2 + 1.5 + 1 hours on the last day.
    EXPECT_DOUBLE_EQ(aLast.OnlineHours, 4.5);
    // The renamed band merges with ROUTER_5, so only two points get colours.
    ASSERT_EQ(aWeek.Points.size(), 2u);
    EXPECT_EQ(aLast.Spans[0].Point, aLast.Spans[1].Point);
    EXPECT_NE(aLast.Spans[0].Point, aLast.Spans[2].Point);
    EXPECT_EQ(aWeek.Points[static_cast<std::size_t>(aLast.Spans[2].Point)], REPEATER_5);
}

TEST(HistoryTest, TrafficBarsLeaveNoStepOutAndTakeEachRowOnce)
{
    constexpr std::int64_t STEP = 600'000; // ten minutes
    const std::int64_t aFrom = At(LAST_DAY, 8, 5);
    const std::int64_t aTo = At(LAST_DAY, 9);
    const std::vector<BvTrafficPoint> aRows { { At(LAST_DAY, 7, 59), 1, 1 },   // before the first step
                                              { At(LAST_DAY, 8), 10, 1 },      // the first step, begun before iFrom
                                              { At(LAST_DAY, 8, 9), 20, 2 },
                                              { At(LAST_DAY, 8, 30), 5, 5 },
                                              { aTo, 100, 100 } };             // the end is not in
    // From 08:05 to 09:00 in ten-minute steps gives six bars, the first beginning at 08:00; the
    // 08:00 and 08:09 rows sum to 30 down and 3 up, and the rows at 07:59 and at aTo are left out.
    const std::vector<BvTrafficBar> aBars = TrafficBars(aRows, aFrom, aTo, STEP);
    ASSERT_EQ(aBars.size(), 6u);
    EXPECT_EQ(aBars[0].Start, At(LAST_DAY, 8));
    EXPECT_EQ(aBars[0].Down, 30);
    EXPECT_EQ(aBars[0].Up, 3);
    EXPECT_EQ(aBars[1].Down, 0);
    EXPECT_EQ(aBars[3].Down, 5);
    // A range whose end lies before its start gives no bars.
    EXPECT_TRUE(TrafficBars(aRows, aTo, aFrom, STEP).empty());

    // Days are local days: a row at midnight opens the next one.
    const std::vector<BvTrafficBar> aDays = TrafficByDay({ { At(LAST_DAY, 0), 7, 0 }, { At(LAST_DAY, 0) - 1, 3, 0 } }, LAST_DAY, 3);
    ASSERT_EQ(aDays.size(), 3u);
    EXPECT_EQ(aDays[0].Down, 0);
    EXPECT_EQ(aDays[1].Down, 3);
    EXPECT_EQ(aDays[2].Down, 7);
    EXPECT_EQ(aDays[2].Start, At(LAST_DAY, 0));
}

TEST(HistoryTest, UnitsAndTexts)
{
    // The unit changes at 1024 of the one below.
    EXPECT_STREQ(ByteUnitFor(1023).Name, "B");
    EXPECT_STREQ(ByteUnitFor(1024).Name, "KB");
    EXPECT_STREQ(ByteUnitFor(5.0 * 1024 * 1024 * 1024).Name, "GB");
    // Hours are shown as minutes: 0.75 gives 45 min, and 5⅓ gives 5 h 20 min.
    EXPECT_EQ(OnlineText(0), "0 min");
    EXPECT_EQ(OnlineText(0.75), "45 min");
    EXPECT_EQ(OnlineText(5 + 1.0 / 3), "5 h 20 min");

    BvJournalEntry aEntry;
    aEntry.Kind = BvJournalKind::Moved;
    aEntry.Key = "AA:00:00:00:00:02";
    aEntry.Name = "iPhone";
    aEntry.AccessPoint = REPEATER_5;
    EXPECT_EQ(JournalEntrySentence(aEntry, "Zoé's phone"), "Zoé's phone moved to RW Wifi 5GHz");
    aEntry.Kind = BvJournalKind::Joined;
    // With an empty display name the entry's Name is used, and a join names the access point in
    // brackets.
    EXPECT_EQ(JournalEntrySentence(aEntry, ""), "iPhone joined (RW Wifi 5GHz)");
}
