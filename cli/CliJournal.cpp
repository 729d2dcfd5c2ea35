// belvane-cli journal: the presence journal's entries, as JSON lines or CSV.

#include "core/BvConfig/BvConf.h"
#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvJson.h"
#include "Cli.h"

#include <QDateTime>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace
{
// Joins the texts of all JOURNAL_KINDS with ", " (three kinds give "a, b, c"). Used in the --kind
// help and in its bad-usage line.
std::string KindList()
{
    std::string aKinds;
    for (BvJournalKind aKind : JOURNAL_KINDS)
        aKinds += (aKinds.empty() ? "" : ", ") + std::string(JournalKindText(aKind));
    return aKinds;
}

// No positional argument. The epilogue gives this command's own exit statuses, since it never
// signs in to the router.
CliSyntax JournalSyntax()
{
    return {
        .Command = QStringLiteral("journal"),
        .Arguments = QString(),
        .Description = Cli::tr(
            "Prints the entries of the presence journal (Journal.sqlite in the configuration folder), oldest\n"
            "first, one JSON object per line with the members \"time\" (ISO 8601, UTC), \"kind\", \"key\",\n"
            "\"name\", \"address\" and \"access_point\"; or, with --csv, the same members as CSV under a header\n"
            "line. The window and the companion's watcher write the journal; this only reads it.\n"
            "A TIME is ISO 8601 (2026-12-15, 2026-12-15T08:00, 2026-12-15T08:00:00Z; local time unless a\n"
            "zone is given), \"now\", or a time before now: -30m, -2h, -7d."),
        .Positionals = {},
        .Options = {
            QCommandLineOption(QStringLiteral("device"), Cli::tr("only the entries of the device with this key (its MAC address)"),
                               Cli::tr("KEY")),
            QCommandLineOption(QStringLiteral("kind"), Cli::tr("only entries of this kind: %1").arg(CliArg(KindList())),
                               Cli::tr("KIND")),
            QCommandLineOption(QStringLiteral("since"), Cli::tr("only entries from this time on"), Cli::tr("TIME")),
            QCommandLineOption(QStringLiteral("until"), Cli::tr("only entries before this time"), Cli::tr("TIME")),
            QCommandLineOption(QStringLiteral("csv"), Cli::tr("CSV with a header line instead of JSON lines")),
        },
        .Epilogue = Cli::tr("Exit status: 0 success, 1 no journal or one that cannot be read, 64 bad usage."),
        .MaxArguments = 0,
    };
}
}

int RunJournal(const QStringList& iArgs)
{
    CliParser aParser(JournalSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    BvJournalFilter aFilter;
    // Without --device the key stays an empty string.
    aFilter.Key = aParser.value(QStringLiteral("device")).value_or(std::string());
    if (const std::optional<std::string> aKind = aParser.value(QStringLiteral("kind")))
    {
        // An unknown text yields no kind, and that is the bad-usage case below.
        aFilter.Kind = JournalKindFromText(*aKind);
        if (!aFilter.Kind)
            return aParser.badUsage(Cli::tr("unknown kind \"%1\" (%2)").arg(CliArg(*aKind), CliArg(KindList())));
    }
    // Read once, so relative times in --since and --until count back from the same instant:
    // "--since -7d --until -1d" spans exactly six days.
    const std::int64_t aNow = QDateTime::currentMSecsSinceEpoch();
    for (const char* aName : { "since", "until" })
        if (const std::optional<std::string> aText = aParser.value(QString::fromLatin1(aName)))
        {
            const std::optional<std::int64_t> aTime = ParseJournalTime(*aText, aNow);
            if (!aTime)
                return aParser.badUsage(Cli::tr("the time \"%1\" does not read (ISO 8601, \"now\", or -30m, -2h, -7d)").arg(CliArg(*aText)));
            (std::string(aName) == "since" ? aFilter.Since : aFilter.Until) = aTime;
        }

    const std::string aPath = (std::filesystem::path(BvConf::getConfigDirectory()) / JOURNAL_FILE).string();
    // Before the window or the watcher ever ran there is none: a note to the person, not a fault.
    if (std::error_code aError; !std::filesystem::exists(aPath, aError))
    {
        std::cerr << Cli::tr("belvane-cli journal: no journal yet (%1)").arg(CliArg(EscapeControls(aPath))) << '\n';
        return CLI_REQUEST_FAILED;
    }
    std::string aReason;
    // A failed open gives a null reader with a reason, and a failed query gives nothing with a
    // reason; both end in the same error line.
    const std::unique_ptr<BvJournalReader> aReader = BvJournalReader::open(aPath, aReason);
    std::optional<BvJournalEntries> aEntries = aReader ? aReader->entries(aFilter, aReason) : std::nullopt;
    if (!aEntries)
    {
        // The reason is escaped like every text that reaches the terminal.
        std::cerr << "belvane-cli journal: " << EscapeControls(aReason) << "\n";
        return CLI_REQUEST_FAILED;
    }
    if (aParser.isSet(QStringLiteral("csv")))
    {
        // JournalCsv gives the whole text, header line included, so nothing more is written.
        std::cout << JournalCsv(*aEntries);
        return CLI_OK;
    }
    // Each entry is one JSON object on its own line, written through DumpRequest.
    for (const BvJournalEntry& aEntry : *aEntries)
        std::cout << DumpRequest(JournalEntryJson(aEntry)) << '\n';
    return CLI_OK;
}
