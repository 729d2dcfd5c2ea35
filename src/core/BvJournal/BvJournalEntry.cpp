/*
 * Converts journal entries and their kinds to text. A single table pairs each kind with the word
 * the journal, its CSV and the rules' commands use, and all three kind lookups walk that table.
 * JournalEntryJson and JournalCsvLine both take the time from JournalTimeText and the kind from
 * the table, so the JSON and CSV forms show the same values.
 */
#include "core/BvJournal/BvJournalEntry.h"

#include "core/BvTools/BvEscape.h"

#include <QDateTime>
#include <QtGlobal>

#include <array>

namespace
{
// One row of the kind table; QT_TRANSLATE_NOOP only marks the literal for translation tools and
// yields it unchanged, so Text stays the untranslated word.
struct KindName
{
    BvJournalKind Kind;
    std::string_view Text;
};

// The kinds as the journal, its CSV and the rules' commands write them; the window shows them translated.
constexpr std::array<KindName, 6> KIND_NAMES { {
    { BvJournalKind::FirstSeen, QT_TRANSLATE_NOOP("BvJournalEntry", "first-seen") },
    { BvJournalKind::Joined, QT_TRANSLATE_NOOP("BvJournalEntry", "joined") },
    { BvJournalKind::Left, QT_TRANSLATE_NOOP("BvJournalEntry", "left") },
    { BvJournalKind::Moved, QT_TRANSLATE_NOOP("BvJournalEntry", "moved") },
    { BvJournalKind::Renamed, QT_TRANSLATE_NOOP("BvJournalEntry", "renamed") },
    { BvJournalKind::Address, QT_TRANSLATE_NOOP("BvJournalEntry", "address") },
} };

// One CSV field: quoted when it holds a separator, a quote or a line end (there are none left after
// the escapes, but a field may still hold a comma or a quote).
std::string CsvField(std::string_view iText)
{
    const std::string aText = EscapeControls(iText);
    if (aText.find_first_of(",\"") == std::string::npos)
        return aText;
    std::string aQuoted = "\"";
    for (char aChar : aText)
    {
        // Doubles each quote inside the quoted field: a"b becomes "a""b".
        if (aChar == '"')
            aQuoted += '"';
        aQuoted += aChar;
    }
    return aQuoted + '"';
}
}

std::string_view JournalKindText(BvJournalKind iKind)
{
    for (const KindName& aName : KIND_NAMES)
        if (aName.Kind == iKind)
            return aName.Text;
    // Empty view for a Kind outside the table, which JSON and CSV then write as an empty kind.
    return {};
}

std::optional<BvJournalKind> JournalKindFromText(std::string_view iText)
{
    for (const KindName& aName : KIND_NAMES)
        if (aName.Text == iText)
            return aName.Kind;
    return std::nullopt;
}

std::optional<BvJournalKind> JournalKindFromCode(std::int64_t iCode)
{
    // Only the six codes of the table pass, so a code such as 7 gives nullopt.
    for (const KindName& aName : KIND_NAMES)
        if (static_cast<std::int64_t>(aName.Kind) == iCode)
            return aName.Kind;
    return std::nullopt;
}

std::string JournalTimeText(std::int64_t iTime)
{
    // Qt::UTC makes the text the same whatever the machine's time zone and ends it in Z.
    return QDateTime::fromMSecsSinceEpoch(iTime, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

Json JournalEntryJson(const BvJournalEntry& iEntry)
{
    Json aEntry = Json::object();
    aEntry["time"] = JournalTimeText(iEntry.Time);
    aEntry["kind"] = std::string(JournalKindText(iEntry.Kind));
    // The texts that come from the router go through ToValidUtf8; time and kind are built here
    // from fixed strings.
    aEntry["key"] = ToValidUtf8(iEntry.Key);
    aEntry["name"] = ToValidUtf8(iEntry.Name);
    aEntry["address"] = ToValidUtf8(iEntry.Address);
    aEntry["access_point"] = ToValidUtf8(iEntry.AccessPoint.Name);
    return aEntry;
}

std::string JournalCsvHeader()
{
    return "time,kind,key,name,address,access_point";
}

std::string JournalCsvLine(const BvJournalEntry& iEntry)
{
    // Fields in the order of JournalCsvHeader; the two must change together.
    return CsvField(JournalTimeText(iEntry.Time)) + ',' + CsvField(JournalKindText(iEntry.Kind)) + ','
        + CsvField(iEntry.Key) + ',' + CsvField(iEntry.Name) + ',' + CsvField(iEntry.Address) + ','
        + CsvField(iEntry.AccessPoint.Name);
}
