#include "core/BvEventsTab/BvEventText.h"

#include <QtGlobal>

#include <charconv>
#include <cstdio>
#include <utility>

namespace
{
// Error boxes of the detail view.
constexpr const char* NO_DEVICE_SELECTED = QT_TRANSLATE_NOOP("BvEventText", "Please select a device.");
constexpr const char* NO_EVENT_SELECTED = QT_TRANSLATE_NOOP("BvEventText", "No event selected.");
constexpr const char* EVENT_NOT_FOUND = QT_TRANSLATE_NOOP("BvEventText", "Event entry not found.");

std::string DumpScalar(const Json& iValue, bool iEnsureAscii)
{
    return iValue.dump(-1, ' ', iEnsureAscii, Json::error_handler_t::replace);
}

// A text that takes characters (UTF-8 code points) until it holds iWidth of them.
class WidthLimitedText
{
public:
    explicit WidthLimitedText(std::size_t iWidth)
        : _width(iWidth)
    {
    }

    bool full() const { return _full; }

    void append(std::string_view iText)
    {
        for (const char aByte : iText)
        {
            // Continuation bytes belong to the character already counted.
            if ((static_cast<unsigned char>(aByte) & 0xC0) != 0x80)
            {
                if (_count == _width)
                {
                    _full = true;
                    return;
                }
                ++_count;
            }
            _text += aByte;
        }
    }

    // A text in single quotes, control characters escaped so that the line stays one line.
    void appendQuoted(std::string_view iText)
    {
        append("'");
        for (const char aByte : iText)
        {
            if (_full)
                return;
            switch (aByte)
            {
            case '\n': append("\\n"); break;
            case '\r': append("\\r"); break;
            case '\t': append("\\t"); break;
            default:
                if (static_cast<unsigned char>(aByte) < 0x20)
                {
                    char aEscape[8];
                    std::snprintf(aEscape, sizeof aEscape, "\\x%02x", static_cast<unsigned>(aByte));
                    append(aEscape);
                }
                else
                    append(std::string_view(&aByte, 1));
            }
        }
        append("'");
    }

    std::string take() { return std::move(_text); }

private:
    std::size_t _width;
    std::size_t _count = 0;
    bool _full = false;
    std::string _text;
};

// Every container writes its opening bracket before going down, and the walk stops once the text
// is full, so the depth of this recursion never exceeds the width.
void AppendLine(const Json& iValue, WidthLimitedText& ioText)
{
    if (ioText.full())
        return;
    switch (iValue.type())
    {
    case Json::value_t::object:
    {
        ioText.append("{");
        bool aFirst = true;
        for (const auto& [aName, aMember] : iValue.items())
        {
            if (ioText.full())
                return;
            if (!aFirst)
                ioText.append(", ");
            aFirst = false;
            ioText.appendQuoted(aName);
            ioText.append(": ");
            AppendLine(aMember, ioText);
        }
        ioText.append("}");
        break;
    }
    case Json::value_t::array:
    {
        ioText.append("[");
        bool aFirst = true;
        for (const Json& aItem : iValue)
        {
            if (ioText.full())
                return;
            if (!aFirst)
                ioText.append(", ");
            aFirst = false;
            AppendLine(aItem, ioText);
        }
        ioText.append("]");
        break;
    }
    case Json::value_t::string:
        ioText.appendQuoted(iValue.get_ref<const std::string&>());
        break;
    case Json::value_t::boolean:
        ioText.append(iValue.get<bool>() ? "True" : "False");
        break;
    case Json::value_t::null:
    case Json::value_t::discarded:
        ioText.append("None");
        break;
    default:
        // Numbers (and binary values, which a parsed reply never holds) as JSON writes them.
        ioText.append(DumpScalar(iValue, false));
        break;
    }
}

bool IsFilledContainer(const Json& iValue)
{
    return (iValue.is_object() || iValue.is_array()) && !iValue.empty();
}
}

std::string EventAttributesLine(const Json& iAttributes)
{
    WidthLimitedText aText(EVENT_ATTRIBUTES_WIDTH);
    AppendLine(iAttributes, aText);
    return aText.take();
}

std::string FmtEventTime(const QDateTime& iTime)
{
    return iTime.toLocalTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

std::string FmtEventRaised(const QDateTime& iTime)
{
    std::string aText = iTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    const int aMilliseconds = iTime.time().msec();
    if (aMilliseconds != 0)
    {
        char aFraction[16];
        std::snprintf(aFraction, sizeof aFraction, ".%03d000", aMilliseconds);
        aText += aFraction;
    }
    return aText;
}

std::string EventAttributesDetail(const Json& iAttributes)
{
    // The layout of an indented dump (two blanks per level, "name": value, empty containers as
    // {} and []), written with a stack of the containers entered instead of recursion. Below
    // EVENT_DETAIL_INDENT_DEPTH levels the rest goes on one line: indenting every level of a
    // hostile nesting would make the text grow with the square of its depth.
    struct Level
    {
        const Json* Container;
        Json::const_iterator Next;
        bool First;
    };
    std::string aText;
    std::vector<Level> aLevels;
    const auto aEnter = [&aText, &aLevels](const Json& iValue) {
        if (IsFilledContainer(iValue))
        {
            aText += iValue.is_object() ? '{' : '[';
            aLevels.push_back({ &iValue, iValue.cbegin(), true });
        }
        else
            aText += DumpScalar(iValue, true);
    };
    const auto aNewLine = [&aText](std::size_t iLevel) {
        aText += '\n';
        aText.append(2 * iLevel, ' ');
    };

    aEnter(iAttributes);
    while (!aLevels.empty())
    {
        Level& aLevel = aLevels.back();
        const std::size_t aDepth = aLevels.size();
        const bool aIndented = aDepth <= EVENT_DETAIL_INDENT_DEPTH;
        if (aLevel.Next == aLevel.Container->cend())
        {
            if (aIndented)
                aNewLine(aDepth - 1);
            aText += aLevel.Container->is_object() ? '}' : ']';
            aLevels.pop_back();
            continue;
        }
        if (!aLevel.First)
            aText += aIndented ? "," : ", ";
        aLevel.First = false;
        if (aIndented)
            aNewLine(aDepth);
        if (aLevel.Container->is_object())
        {
            aText += DumpScalar(Json(aLevel.Next.key()), true);
            aText += ": ";
        }
        const Json& aChild = *aLevel.Next;
        ++aLevel.Next;
        // aLevel is not used after this: entering may grow the stack and move it.
        aEnter(aChild);
    }
    return aText;
}

BvEventLine MakeEventLine(const BvEventEntry& iEntry)
{
    return { std::to_string(iEntry.Key), FmtEventTime(iEntry.Timestamp), iEntry.Reason,
             iEntry.withAttributes([](const Json& iAttributes) { return EventAttributesLine(iAttributes); }) };
}

std::vector<BvTextRun> EventDetailRuns(const BvEventEntry& iEntry)
{
    return {
        { QT_TRANSLATE_NOOP("BvEventText", "Raised: "), true },
        { FmtEventRaised(iEntry.Timestamp) + "\n", false },
        { QT_TRANSLATE_NOOP("BvEventText", "Handler: "), true },
        { iEntry.Handler + "\n", false },
        { QT_TRANSLATE_NOOP("BvEventText", "Reason: "), true },
        { iEntry.Reason + "\n\n", false },
        { QT_TRANSLATE_NOOP("BvEventText", "Attributes:\n"), true },
        { iEntry.withAttributes([](const Json& iAttributes) { return EventAttributesDetail(iAttributes); }), false },
    };
}

BvEventLookup FindEventForDetail(const BvEventBuffer& iBuffer, const std::optional<std::string>& iDeviceKey,
                                 const std::optional<std::string>& iKeyCell)
{
    if (!iDeviceKey)
        return { nullptr, NO_DEVICE_SELECTED };
    if (!iKeyCell)
        return { nullptr, NO_EVENT_SELECTED };
    std::int64_t aNumber = 0;
    const char* aEnd = iKeyCell->data() + iKeyCell->size();
    const auto [aPtr, aError] = std::from_chars(iKeyCell->data(), aEnd, aNumber);
    const BvEventEntry* aEntry =
        (aError == std::errc() && aPtr == aEnd) ? iBuffer.findEntry(*iDeviceKey, aNumber) : nullptr;
    if (!aEntry)
        return { nullptr, EVENT_NOT_FOUND };
    return { aEntry, {} };
}
