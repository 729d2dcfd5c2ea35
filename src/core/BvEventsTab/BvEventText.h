#pragma once
// What the events tab shows of a buffered event: the cells of its line in the event list and the
// text of its detail view.

#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvTools/BvJson.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The most characters of the one-line attributes text.
inline constexpr std::size_t EVENT_ATTRIBUTES_WIDTH = 256;

// The levels of the detail view's JSON that are indented; deeper ones are written on one line.
inline constexpr std::size_t EVENT_DETAIL_INDENT_DEPTH = 64;

// The cells of one line of the event list.
struct BvEventLine
{
    std::string Key;        // the entry's number, decimal (hidden column, sorted as a number)
    std::string Time;       // "HH:MM:SS"
    std::string Reason;
    std::string Attributes; // EventAttributesLine of the entry's attributes
};

// A piece of the detail text with its character format.
struct BvTextRun
{
    std::string Text;
    bool Bold = false;
};

// The entry the detail view shows, or the message of the error box.
struct BvEventLookup
{
    const BvEventEntry* Entry = nullptr;
    std::string Error;
};

// Attributes on one line, cut to its first EVENT_ATTRIBUTES_WIDTH characters: an object as
// {'name': value, ...}, an array as [value, ...], a text as 'text' (line ends and other control
// characters as \n, \r, \t or \xNN), true and false as True and False, null as None, numbers as
// in JSON. Stops reading at the width, so a huge or deeply nested payload costs no more than a
// short one.
std::string EventAttributesLine(const Json& iAttributes);

// "HH:MM:SS" in local time, the time cell of the event list.
std::string FmtEventTime(const QDateTime& iTime);

// "yyyy-MM-dd HH:MM:SS.ffffff" in local time, the "Raised:" text of the detail view; the point and the fraction
// are left out when the fraction is 0. The local clock keeps milliseconds, so the last three
// digits of the fraction are 0.
std::string FmtEventRaised(const QDateTime& iTime);

// The attributes as JSON indented by 2, members in the order received, ASCII only ("null" for
// null). Written without recursion, so no nesting depth can exhaust the stack; levels below
// EVENT_DETAIL_INDENT_DEPTH are written on one line.
std::string EventAttributesDetail(const Json& iAttributes);

// The line of an entry in the event list.
BvEventLine MakeEventLine(const BvEventEntry& iEntry);

// The detail view of an entry: "Raised: ", "Handler: ", "Reason: " and "Attributes:" in bold,
// each followed by its value.
std::vector<BvTextRun> EventDetailRuns(const BvEventEntry& iEntry);

// The entry "Display Event" shows: iDeviceKey is the key of the current line of the device
// selection list, iKeyCell the text of the current event line's hidden Key cell; nullopt where the
// list has no current line.
BvEventLookup FindEventForDetail(const BvEventBuffer& iBuffer, const std::optional<std::string>& iDeviceKey,
                                 const std::optional<std::string>& iKeyCell);
