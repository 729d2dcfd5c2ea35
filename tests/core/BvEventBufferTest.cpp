// The per-device event buffer and what the events tab shows of its entries.
#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvEventsTab/BvEventText.h"

#include "BvTimeZoneGuard.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <string>
#include <vector>

namespace
{
// The device key most tests buffer events under.
constexpr const char* MAC_KEY_A = "AA:BB:CC:00:00:01";
// The base time of the events; tests offset it by seconds or milliseconds.
const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));

// The numbers of a record's entries in the order stored, which is newest first.
std::vector<std::int64_t> Numbers(const BvEventRecord& iRecord)
{
    std::vector<std::int64_t> aNumbers;
    for (const BvEventEntry& aEntry : iRecord.Events)
        aNumbers.push_back(aEntry.Key);
    return aNumbers;
}

// A text of iDepth nested arrays, parsed without recursion by the JSON reader.
Json DeepArray(std::size_t iDepth)
{
    // For example, a depth of 3 gives "[[[]]]".
    return Json::parse(std::string(iDepth, '[') + std::string(iDepth, ']'));
}
}

TEST(BvEventBuffer, KeepsTheLatestHundredNewestFirst)
{
    BvEventBuffer aBuffer;
    // Events are numbered per key from 1; the 101st pushes out number 1, since a key keeps the
    // per-device maximum of 100.
    for (int aIndex = 1; aIndex <= 101; ++aIndex)
        aBuffer.bufferizeEvent(MAC_KEY_A, "h", "changed", { { "n", aIndex } }, T0.addSecs(aIndex));

    const BvEventRecord* aRecord = aBuffer.find(MAC_KEY_A);
    ASSERT_NE(aRecord, nullptr);
    ASSERT_EQ(aRecord->Events.size(), MAX_EVENT_BUFFER_PER_DEVICE);
    EXPECT_EQ(aRecord->Events.front().Key, 101);
    EXPECT_EQ(aRecord->Events.back().Key, 2);
    // Sequence is the number the next entry will get: 102 after 101 events.
    EXPECT_EQ(aRecord->Sequence, 102);
    EXPECT_EQ(aBuffer.findEntry(MAC_KEY_A, 1), nullptr);
    ASSERT_NE(aBuffer.findEntry(MAC_KEY_A, 2), nullptr);
    EXPECT_EQ(aBuffer.findEntry(MAC_KEY_A, 2)->attributes(), Json({ { "n", 2 } }));
    EXPECT_EQ(aBuffer.findEntry(MAC_KEY_A, 101)->Timestamp, T0.addSecs(101));
    EXPECT_EQ(aBuffer.findEntry(MAC_KEY_A, 102), nullptr);

    // Numbers are never reused after the oldest entry goes.
    const BvEventEntry& aNext = aBuffer.bufferizeEvent(MAC_KEY_A, "h", "changed", nullptr, T0);
    EXPECT_EQ(aNext.Key, 102);
    EXPECT_EQ(aBuffer.find(MAC_KEY_A)->Events.back().Key, 3);
}

// However many devices send events, the buffer holds at most MAX_EVENT_BUFFER_TOTAL entries: the
// oldest of all go first, and each key still numbers its entries without reusing a number.
TEST(BvEventBuffer, HoldsAtMostTheTotalWhateverTheNumberOfKeys)
{
    BvEventBuffer aBuffer;
    // Twice as many keys as full per-device buffers the total can hold; with 100 rounds, twice the
    // total arrives, so the total cap drops the oldest rounds of every key.
    const int aKeys = 2 * static_cast<int>(MAX_EVENT_BUFFER_TOTAL / MAX_EVENT_BUFFER_PER_DEVICE);
    const auto Key = [](int iIndex) { return "02:00:00:00:" + std::to_string(1000 + iIndex); };
    // Every key in turn, one event each round, until each key has had its hundred.
    for (int aRound = 0; aRound < static_cast<int>(MAX_EVENT_BUFFER_PER_DEVICE); ++aRound)
        for (int aIndex = 0; aIndex < aKeys; ++aIndex)
            aBuffer.bufferizeEvent(Key(aIndex), "h", "changed", { { "Round", aRound } }, T0);
    EXPECT_EQ(aBuffer.entries(), MAX_EVENT_BUFFER_TOTAL);
    for (int aIndex : { 0, aKeys - 1 })
    {
        const BvEventRecord* aRecord = aBuffer.find(Key(aIndex));
        ASSERT_NE(aRecord, nullptr);
        // The latest half of the rounds, newest first, numbered as they came.
        EXPECT_EQ(aRecord->Events.size(), MAX_EVENT_BUFFER_PER_DEVICE / 2);
        // Each key got numbers 1 to 100 and kept rounds 51 to 100, so its newest is 100 and its
        // oldest is 51.
        EXPECT_EQ(aRecord->Events.front().Key, 100);
        EXPECT_EQ(aRecord->Events.back().Key, 51);
        EXPECT_EQ(aBuffer.findEntry(Key(aIndex), 50), nullptr);
    }
    // A key over its own hundred drops its own oldest first; the total stays.
    for (int aIndex = 0; aIndex < 60; ++aIndex)
        aBuffer.bufferizeEvent(Key(0), "h", "changed", nullptr, T0);
    EXPECT_EQ(aBuffer.find(Key(0))->Events.size(), MAX_EVENT_BUFFER_PER_DEVICE);
    EXPECT_EQ(aBuffer.find(Key(0))->Events.front().Key, 160);
    EXPECT_LE(aBuffer.entries(), MAX_EVENT_BUFFER_TOTAL);
}

TEST(BvEventBuffer, KeysAreNumberedApart)
{
    BvEventBuffer aBuffer;
    EXPECT_EQ(aBuffer.find(MAC_KEY_A), nullptr);
    aBuffer.bufferizeEvent(MAC_KEY_A, "ha", "r", nullptr, T0);
    aBuffer.bufferizeEvent("AA:BB:CC:00:00:02", "hb", "r", nullptr, T0);
    aBuffer.bufferizeEvent(MAC_KEY_A, "ha", "r", nullptr, T0);
    // An empty key is the catch-all "#NONE#", with its own numbering.
    const BvEventEntry& aNone = aBuffer.bufferizeEvent("", "Devices.Device.lan", "", nullptr, T0);
    aBuffer.bufferizeEvent("#NONE#", "x", "", nullptr, T0);

    EXPECT_EQ(aNone.Key, 1);
    EXPECT_EQ(aBuffer.size(), 3u);
    EXPECT_EQ(Numbers(*aBuffer.find(MAC_KEY_A)), (std::vector<std::int64_t> { 2, 1 }));
    EXPECT_EQ(Numbers(*aBuffer.find("AA:BB:CC:00:00:02")), (std::vector<std::int64_t> { 1 }));
    EXPECT_EQ(aBuffer.find(""), aBuffer.find("#NONE#"));
    EXPECT_EQ(Numbers(*aBuffer.find("#NONE#")), (std::vector<std::int64_t> { 2, 1 }));
    EXPECT_EQ(aBuffer.find("#NONE#")->Events.back().Handler, "Devices.Device.lan");
}

// Entries keep their attributes as text: what comes back is what was stored, member order, numbers
// and text included.
TEST(BvEventBuffer, AttributesComeBackAsStored)
{
    // Null, integers beyond the signed 64-bit range, 1e300, non-ASCII escapes, deep nesting and a
    // bare string; members are not in sorted order, so a store that reordered them would show.
    const Json CASES[] = {
        nullptr,
        Json::parse(R"({"Zeta": 1, "Alpha": [1.5, -2, 18446744073709551615, 1e300], "Name": "Salon \u00e9t\u00e9 \ud83d\ude00"})"),
        Json::parse(R"({"Key": {"Nested": {"Deeper": [true, false, null, {}, []]}}, "Empty": ""})"),
        "a bare string",
    };
    BvEventBuffer aBuffer;
    for (const Json& aCase : CASES)
    {
        const BvEventEntry& aEntry = aBuffer.bufferizeEvent(MAC_KEY_A, "h", "changed", aCase, T0);
        EXPECT_EQ(aEntry.attributes(), aCase) << aCase.dump();
        // The text comparison checks member order, which a comparison of values alone may not
        // check.
        EXPECT_EQ(aEntry.attributes().dump(), aCase.dump()) << "member order";
    }
}

TEST(BvEventText, OneLineAttributes)
{
    const std::pair<const char*, std::string> aCases[] = {
        { R"({"Active": "1", "RxBytes": 12, "Ratio": 1.5, "Up": true, "Down": false, "Gone": null})",
          "{'Active': '1', 'RxBytes': 12, 'Ratio': 1.5, 'Up': True, 'Down': False, 'Gone': None}" },
        { R"({"ULinks": ["eth1", "wl0"], "Names": [], "Sub": {}, "Deep": [[{"a": -3}]]})",
          "{'ULinks': ['eth1', 'wl0'], 'Names': [], 'Sub': {}, 'Deep': [[{'a': -3}]]}" },
        { R"("caf\u00e9")", "'caf\xc3\xa9'" },
        { R"("two\nlines\ttab\u0001")", "'two\\nlines\\ttab\\x01'" },
        { "null", "None" },
        { "18446744073709551615", "18446744073709551615" },
    };
    // The line uses Python-like notation: single quotes, True, False and None, control characters
    // escaped as \n, \t or \x01, non-ASCII text kept as UTF-8.
    for (const auto& [aJson, aLine] : aCases)
        EXPECT_EQ(EventAttributesLine(Json::parse(aJson)), aLine) << aJson;
}

TEST(BvEventText, OneLineIsCutAtTheWidthInCharacters)
{
    // 300 accented letters: the cut falls between characters, never inside one.
    std::string aText;
    for (int aIndex = 0; aIndex < 300; ++aIndex)
        aText += "\xc3\xa9";
    // 300 two-byte letters: the line keeps the opening quote and EVENT_ATTRIBUTES_WIDTH minus one
    // letters, with no closing quote.
    const std::string aLine = EventAttributesLine(Json(aText));
    std::string aExpected = "'";
    for (std::size_t aIndex = 1; aIndex < EVENT_ATTRIBUTES_WIDTH; ++aIndex)
        aExpected += "\xc3\xa9";
    EXPECT_EQ(aLine, aExpected);

    Json aMany = Json::array();
    for (int aIndex = 0; aIndex < 200; ++aIndex)
        aMany.push_back(aIndex);
    const std::string aCut = EventAttributesLine(aMany);
    // With ASCII only, the width in characters equals the size in bytes.
    EXPECT_EQ(aCut.size(), EVENT_ATTRIBUTES_WIDTH);
    EXPECT_EQ(aCut.substr(0, 10), "[0, 1, 2, ");
}

TEST(BvEventText, TimesOfAnEntry)
{
    const QDateTime aWhole(QDate(2024, 3, 1), QTime(9, 5, 7));
    // FmtEventTime shows whole seconds only; FmtEventRaised adds six fraction digits only when
    // there are milliseconds, as with 5 ms giving .005000.
    EXPECT_EQ(FmtEventTime(aWhole), "09:05:07");
    EXPECT_EQ(FmtEventRaised(aWhole), "2024-03-01 09:05:07");
    EXPECT_EQ(FmtEventRaised(aWhole.addMSecs(5)), "2024-03-01 09:05:07.005000");
    // One millisecond less borrows from the seconds: 09:05:06.999000.
    EXPECT_EQ(FmtEventRaised(aWhole.addMSecs(-1)), "2024-03-01 09:05:06.999000");
    // 999 ms are dropped, not rounded, so the time stays 23:59:59.
    EXPECT_EQ(FmtEventTime(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999))), "23:59:59");

    // The buffer keeps the time in UTC; the list and the detail show it in local time.
    BvTimeZoneGuard aZone("Europe/Paris");
    // In summer Paris is two hours ahead of UTC, so 22:30:01 UTC shows as 00:30:01 on the next
    // day.
    const QDateTime aUtc(QDate(2024, 7, 31), QTime(22, 30, 1, 20), QTimeZone::utc());
    EXPECT_EQ(FmtEventTime(aUtc), "00:30:01");
    EXPECT_EQ(FmtEventRaised(aUtc), "2024-08-01 00:30:01.020000");
}

TEST(BvEventText, DetailJson)
{
    // The indented form of the files and raw views, ASCII only, members in the order received.
    const Json aAttributes = Json::parse(
        R"({"Name": "T\u00e9l\u00e9", "Links": [1, {"b": null, "a": []}], "Empty": {}, "Ok": true})");
    EXPECT_EQ(EventAttributesDetail(aAttributes), "{\n"
                                                  "  \"Name\": \"T\\u00e9l\\u00e9\",\n"
                                                  "  \"Links\": [\n"
                                                  "    1,\n"
                                                  "    {\n"
                                                  "      \"b\": null,\n"
                                                  "      \"a\": []\n"
                                                  "    }\n"
                                                  "  ],\n"
                                                  "  \"Empty\": {},\n"
                                                  "  \"Ok\": true\n"
                                                  "}");
    // For these small values the detail equals DumpIndented with an indent of 2.
    for (const char* aJson : { "null", "[]", "{}", "\"x\"", "[[[]]]", R"([{"a": [{"b": {"c": 2.5}}]}, "\u2603"])" })
        EXPECT_EQ(EventAttributesDetail(Json::parse(aJson)), DumpIndented(Json::parse(aJson), 2)) << aJson;
}

TEST(BvEventText, LinesAndDetailOfBufferedEvents)
{
    BvEventBuffer aBuffer;
    // Twelve entries, 1.5 s apart, all for the same key.
    for (int aIndex = 0; aIndex < 12; ++aIndex)
        aBuffer.bufferizeEvent(MAC_KEY_A, "Devices.Device.AA:BB:CC:00:00:01", "changed", { { "Active", "1" } },
                               T0.addMSecs(aIndex * 1500));
    std::vector<std::string> aKeys;
    for (const BvEventEntry& aEntry : aBuffer.find(MAC_KEY_A)->Events)
        aKeys.push_back(MakeEventLine(aEntry).Key);
    // Line keys are the entry numbers as text, newest first.
    EXPECT_EQ(aKeys, (std::vector<std::string> { "12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1" }));

    const BvEventLine aLine = MakeEventLine(aBuffer.find(MAC_KEY_A)->Events.front());
    // The newest entry is T0 plus 16.5 s; its time shows without the half second.
    EXPECT_EQ(aLine.Time, "09:05:23");
    EXPECT_EQ(aLine.Reason, "changed");
    EXPECT_EQ(aLine.Attributes, "{'Active': '1'}");

    // An entry under the empty key with null attributes, 250 ms after T0.
    const BvEventEntry& aNull = aBuffer.bufferizeEvent("", "Devices.Device.lan", "", nullptr, T0.addMSecs(250));
    std::string aDetail;
    std::string aBold;
    // Runs alternate bold labels with values; joining each run with "|" shows where runs start and
    // end, including the empty run of the empty reason and "null" for null attributes.
    for (const BvTextRun& aRun : EventDetailRuns(aNull))
        (aRun.Bold ? aBold : aDetail) += aRun.Text + "|";
    EXPECT_EQ(aBold, "Raised: |Handler: |Reason: |Attributes:\n|");
    EXPECT_EQ(aDetail, "2024-03-01 09:05:07.250000\n|Devices.Device.lan\n|\n\n|null|");
}

TEST(BvEventText, DetailLookup)
{
    BvEventBuffer aBuffer;
    // 102 entries: number n stores attributes n minus 1, and numbers 1 and 2 have been dropped, so
    // 3 to 102 remain.
    for (int aIndex = 0; aIndex < 102; ++aIndex)
        aBuffer.bufferizeEvent(MAC_KEY_A, "h", "changed", aIndex, T0);
    using Key = std::optional<std::string>;
    const struct
    {
        Key Device;
        Key Cell;
        std::string Error;
        // With each entry's attributes being its number minus 1, this also names the entry found.
        int Found; // the entry's "Attributes", or -1
    } aCases[] = {
        { std::nullopt, "5", "Please select a device.", -1 },
        { MAC_KEY_A, std::nullopt, "No event selected.", -1 },
        { MAC_KEY_A, "102", "", 101 },
        { MAC_KEY_A, "3", "", 2 },
        { MAC_KEY_A, "2", "Event entry not found.", -1 }, // dropped by newer events
        { MAC_KEY_A, "103", "Event entry not found.", -1 },
        { MAC_KEY_A, "", "Event entry not found.", -1 },
        { MAC_KEY_A, "3x", "Event entry not found.", -1 },
        { "AA:BB:CC:00:00:02", "3", "Event entry not found.", -1 },
    };
    for (const auto& aCase : aCases)
    {
        // A missing device comes before a missing cell; a cell that is empty, not a number,
        // dropped, too high or from another key gives "Event entry not found."
        const BvEventLookup aLookup = FindEventForDetail(aBuffer, aCase.Device, aCase.Cell);
        SCOPED_TRACE(aCase.Cell.value_or("(no event line)"));
        EXPECT_EQ(aLookup.Error, aCase.Error);
        if (aCase.Found < 0)
        {
            EXPECT_EQ(aLookup.Entry, nullptr);
            continue;
        }
        ASSERT_NE(aLookup.Entry, nullptr);
        EXPECT_EQ(aLookup.Entry->attributes(), aCase.Found);
    }
}

TEST(BvEventText, HostilePayloadsNeitherCrashNorStall)
{
    // Nesting far deeper than any stack allows for a recursive walk.
    constexpr std::size_t DEPTH = 200000;
    Json aEvent = { { "data",
                      { { "handler", "Devices.Device.AA:BB:CC:00:00:01" }, { "object", { { "reason", "changed" } } } } } };
    // Moved in: copying such a value would recurse as deep as it is nested.
    aEvent["data"]["object"]["attributes"] = DeepArray(DEPTH);
    // The event is moved in, since a copy would recurse as deep as the nesting; the "changed"
    // reason gives the Changed live handler.
    BvEventDispatch aDispatch = DispatchLiveboxEvent(std::move(aEvent), nullptr);
    EXPECT_EQ(aDispatch.Live, BvLiveHandler::Changed);

    BvEventBuffer aBuffer;
    // The payload is moved into the buffer for the same reason.
    const BvEventEntry& aDeep =
        aBuffer.bufferizeEvent(aDispatch.BufferKey, aDispatch.Handler, aDispatch.Reason, std::move(aDispatch.Payload), T0);
    // The one-line form of the deep array is cut at the width, leaving only opening brackets.
    EXPECT_EQ(MakeEventLine(aDeep).Attributes, std::string(EVENT_ATTRIBUTES_WIDTH, '['));
    const std::string aDetail = aDeep.withAttributes([](const Json& iAttributes) { return EventAttributesDetail(iAttributes); });
    // The detail indents the outer levels and writes the rest compactly, so "[[[]]]" appears and
    // the size stays under three characters per level.
    EXPECT_EQ(aDetail.substr(0, 5), "[\n  [");
    EXPECT_EQ(aDetail.back(), ']');
    // Indenting stops at a depth, or the text would grow with the square of the nesting.
    EXPECT_LT(aDetail.size(), 3 * DEPTH);
    EXPECT_NE(aDetail.find("[[[]]]"), std::string::npos);

    // A large payload and a long handler text.
    Json aLarge = Json::array();
    for (int aIndex = 0; aIndex < 200000; ++aIndex)
        aLarge.push_back({ { "k", aIndex } });
    // A handler of about a megabyte with a device address at its end.
    const std::string aHandler = std::string(1 << 20, 'z') + "AA:BB:CC:00:00:01";
    aDispatch = DispatchLiveboxEvent(
        { { "data", { { "handler", aHandler }, { "object", { { "reason", "x" }, { "attributes", aLarge } } } } } },
        nullptr);
    // The device key is still found at the end of the long handler, while the event is buffered
    // under the catch-all key.
    EXPECT_EQ(aDispatch.DeviceKey, MAC_KEY_A);
    EXPECT_EQ(aDispatch.BufferKey, "#NONE#");
    // A 200,000-element payload still gives a line cut to EVENT_ATTRIBUTES_WIDTH.
    const std::string aLine = EventAttributesLine(aDispatch.Payload);
    EXPECT_EQ(aLine.size(), EVENT_ATTRIBUTES_WIDTH);
    EXPECT_EQ(aLine.substr(0, 20), "[{'k': 0}, {'k': 1},");
}
