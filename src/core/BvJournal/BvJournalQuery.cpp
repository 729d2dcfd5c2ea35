/*
 * Reads the journal database through a read-only connection that BvJournalReader::open sets up
 * after checking the file's application id and schema version, which it keeps. entries builds one
 * SELECT from whichever filter fields are set; presence replays one device's joined, left and
 * moved entries into online spans; traffic reads its rows per minute or per hour. presence and
 * traffic first map the device key to its row id with deviceId. Failures come back through
 * oReason. JournalCsv and ParseJournalTime are free helpers for the companion's output and its
 * time arguments.
 */
#include "core/BvJournal/BvJournalQuery.h"

#include "core/BvJournal/BvJournalStore.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace
{
// How long a query waits for a writer that is recovering the journal (readers never wait on writes).
constexpr int READ_BUSY_TIMEOUT_MS = 2000;

constexpr std::int64_t MINUTE_MS = 60 * 1000;
constexpr std::int64_t HOUR_MS = 60 * MINUTE_MS;

// The connection's last error message, read after a step fails, since step returns only a code.
std::string Reason(const BvSqlite& iDb)
{
    return iDb.lastError().Message;
}
}

std::unique_ptr<BvJournalReader> BvJournalReader::open(const std::string& iPath, std::string& oReason)
{
    // The error_code overload of exists does not throw; a missing file gets this plain reason
    // instead of an open error from SQLite.
    std::error_code aError;
    if (!std::filesystem::exists(iPath, aError))
    {
        oReason = "no journal yet (" + iPath + ")";
        return nullptr;
    }
    BvSqlError aSqlError;
    std::unique_ptr<BvSqlite> aDb = BvSqlite::open(iPath, BvSqlite::Mode::ReadOnly, aSqlError);
    if (!aDb)
    {
        oReason = iPath + ": " + aSqlError.Message;
        return nullptr;
    }
    aDb->setBusyTimeout(READ_BUSY_TIMEOUT_MS);
    // user_version is read only when application_id was, so aSqlError holds the message of
    // whichever query failed.
    const std::optional<std::int64_t> aApplication = aDb->queryInt("PRAGMA application_id", aSqlError);
    const std::optional<std::int64_t> aVersion = aApplication ? aDb->queryInt("PRAGMA user_version", aSqlError) : std::nullopt;
    if (!aApplication || !aVersion)
    {
        oReason = iPath + ": " + aSqlError.Message;
        return nullptr;
    }
    // A different application id, or a version below 1, means the file is not a journal.
    if (*aApplication != JOURNAL_APPLICATION_ID || *aVersion < 1)
    {
        oReason = iPath + ": not a journal of this program";
        return nullptr;
    }
    if (*aVersion > JOURNAL_SCHEMA_VERSION)
    {
        oReason = iPath + ": written by a later version of Belvane (schema " + std::to_string(*aVersion) + ")";
        return nullptr;
    }
    // The version is kept so that traffic returns nothing for files below version 2.
    return std::unique_ptr<BvJournalReader>(new BvJournalReader(std::move(aDb), static_cast<int>(*aVersion)));
}

std::optional<BvJournalEntries> BvJournalReader::entries(const BvJournalFilter& iFilter, std::string& oReason) const
{
    // WHERE 1 lets each set filter be appended with AND. The inner JOIN drops entries whose device
    // row is missing, while the LEFT JOIN keeps entries that have no access point.
    std::string aSql = "SELECT e.id, e.time, e.kind, d.key, e.name, e.address, a.key, a.name, a.device "
                       "FROM entries e JOIN devices d ON d.id = e.device LEFT JOIN access_points a ON a.id = e.ap "
                       "WHERE 1";
    // Each filter field has its own parameter number, so only the fields that are set need
    // binding, whatever the others are.
    if (!iFilter.Key.empty())
        aSql += " AND d.key = ?1";
    if (iFilter.Kind)
        aSql += " AND e.kind = ?2";
    if (iFilter.Since)
        aSql += " AND e.time >= ?3";
    if (iFilter.Until)
        aSql += " AND e.time < ?4";
    // With a Limit, the newest rows are taken newest first and reversed below: Limit 3 over times
    // 1 to 5 picks 5, 4, 3 and returns 3, 4, 5. Without one, rows come oldest first directly; e.id
    // orders entries of equal time.
    aSql += iFilter.Limit > 0 ? " ORDER BY e.time DESC, e.id DESC LIMIT ?5" : " ORDER BY e.time, e.id";

    BvSqlError aError;
    BvSqlStatement aQuery = _db->prepare(aSql, aError);
    if (aError)
    {
        oReason = aError.Message;
        return std::nullopt;
    }
    if (!iFilter.Key.empty())
        aQuery.bind(1, iFilter.Key);
    if (iFilter.Kind)
        aQuery.bind(2, static_cast<std::int64_t>(*iFilter.Kind));
    if (iFilter.Since)
        aQuery.bind(3, *iFilter.Since);
    if (iFilter.Until)
        aQuery.bind(4, *iFilter.Until);
    if (iFilter.Limit > 0)
        aQuery.bind(5, static_cast<std::int64_t>(iFilter.Limit));

    BvJournalEntries aEntries;
    int aCode = SQLITE_ROW;
    while ((aCode = aQuery.step()) == SQLITE_ROW)
    {
        // Rows of an unknown kind are skipped after SQL has applied the LIMIT, so they lower the
        // number of entries returned.
        const std::optional<BvJournalKind> aKind = JournalKindFromCode(aQuery.columnInt(2));
        if (!aKind)
            continue; // a kind of a later version
        BvJournalEntry aEntry;
        aEntry.Id = aQuery.columnInt(0);
        aEntry.Time = aQuery.columnInt(1);
        aEntry.Kind = *aKind;
        aEntry.Key = aQuery.columnText(3);
        aEntry.Name = aQuery.columnText(4);
        aEntry.Address = aQuery.columnText(5);
        aEntry.AccessPoint = { aQuery.columnText(6), aQuery.columnText(7), aQuery.columnText(8) };
        aEntries.push_back(std::move(aEntry));
    }
    // The loop stops on any code other than a row; only SQLITE_DONE means every row was read.
    if (aCode != SQLITE_DONE)
    {
        oReason = Reason(*_db);
        return std::nullopt;
    }
    if (iFilter.Limit > 0)
        std::reverse(aEntries.begin(), aEntries.end());
    return aEntries;
}

std::vector<BvJournalDevice> BvJournalReader::devices(std::string& oReason) const
{
    std::vector<BvJournalDevice> aDevices;
    BvSqlError aError;
    BvSqlStatement aQuery = _db->prepare("SELECT key, name, active FROM devices ORDER BY key", aError);
    if (aError)
    {
        oReason = aError.Message;
        return aDevices;
    }
    // Stops at the first code other than a row.
    while (aQuery.step() == SQLITE_ROW)
        aDevices.push_back({ aQuery.columnText(0), aQuery.columnText(1), aQuery.columnInt(2) != 0 });
    return aDevices;
}

std::optional<std::int64_t> BvJournalReader::deviceId(const std::string& iKey, std::string& oReason) const
{
    BvSqlError aError;
    BvSqlStatement aQuery = _db->prepare("SELECT id FROM devices WHERE key = ?1", aError);
    if (aError)
    {
        oReason = aError.Message;
        return std::nullopt;
    }
    aQuery.bind(1, iKey);
    // An unknown key gives nullopt without setting oReason, so presence and traffic return an
    // empty list for it, as for a device with no data.
    if (aQuery.step() != SQLITE_ROW)
        return std::nullopt;
    return aQuery.columnInt(0);
}

std::vector<BvPresenceSpan> BvJournalReader::presence(const std::string& iKey, std::int64_t iFrom, std::int64_t iTo,
                                                      std::int64_t iNow, std::string& oReason) const
{
    std::vector<BvPresenceSpan> aSpans;
    const std::optional<std::int64_t> aDevice = deviceId(iKey, oReason);
    if (!aDevice)
        return aSpans;
    // The codes of Joined, Left and Moved; first-seen, renamed and address entries do not change
    // presence.
    static constexpr const char* PRESENCE_KINDS = "(2, 3, 4)"; // joined, left, moved
    BvSqlError aError;
    // Where the device stood when the span begins, then what happened within it.
    BvSqlStatement aBefore = _db->prepare(std::string("SELECT e.kind, a.key, a.name, a.device FROM entries e "
                                                      "LEFT JOIN access_points a ON a.id = e.ap WHERE e.device = ?1 "
                                                      "AND e.time < ?2 AND e.kind IN ") + PRESENCE_KINDS
                                              + " ORDER BY e.time DESC, e.id DESC LIMIT 1",
                                          aError);
    // Prepared only when aBefore succeeded, so aError keeps the first failure.
    BvSqlStatement aWithin = aError ? BvSqlStatement() : _db->prepare(std::string("SELECT e.time, e.kind, a.key, a.name, a.device FROM entries e "
                                                      "LEFT JOIN access_points a ON a.id = e.ap WHERE e.device = ?1 "
                                                      "AND e.time >= ?2 AND e.time < ?3 AND e.kind IN ") + PRESENCE_KINDS
                                              + " ORDER BY e.time, e.id",
                                          aError);
    if (aError)
    {
        oReason = aError.Message;
        return aSpans;
    }
    bool aOnline = false;
    BvPresenceSpan aOpen;
    const auto aOpenAt = [&](std::int64_t iTime, BvAccessPoint iPoint) {
        aOpen = { iTime, iTime, std::move(iPoint) };
        aOnline = true;
    };
    const auto aCloseAt = [&](std::int64_t iTime) {
        // Closing while offline does nothing, and a span of zero length, such as a join and a
        // leave in the same millisecond, is dropped.
        if (aOnline && iTime > aOpen.Start)
        {
            aOpen.End = iTime;
            aSpans.push_back(aOpen);
        }
        aOnline = false;
    };

    aBefore.bind(1, *aDevice);
    aBefore.bind(2, iFrom);
    // The last presence event before iFrom gives the state at iFrom: anything other than left
    // means online, so a span opens at iFrom through that event's access point, cutting off its
    // earlier part.
    if (aBefore.step() == SQLITE_ROW && aBefore.columnInt(0) != static_cast<std::int64_t>(BvJournalKind::Left))
        aOpenAt(iFrom, { aBefore.columnText(1), aBefore.columnText(2), aBefore.columnText(3) });

    aWithin.bind(1, *aDevice);
    aWithin.bind(2, iFrom);
    aWithin.bind(3, iTo);
    while (aWithin.step() == SQLITE_ROW)
    {
        const std::int64_t aTime = aWithin.columnInt(0);
        const std::int64_t aKind = aWithin.columnInt(1);
        BvAccessPoint aPoint { aWithin.columnText(2), aWithin.columnText(3), aWithin.columnText(4) };
        if (aKind == static_cast<std::int64_t>(BvJournalKind::Left))
        {
            aCloseAt(aTime);
            continue;
        }
        // Joined, or moved: a new span from here, through its access point.
        if (aOnline && aOpen.AccessPoint == aPoint)
            continue;
        // Reached for a join or move to another point, or for any join while offline: the old
        // span, if any, ends at aTime and the next one opens; a repeated join through the same
        // point was skipped above, so its span runs on.
        aCloseAt(aTime);
        aOpenAt(aTime, std::move(aPoint));
    }
    // Still online at the end: closes at iNow cut to iTo, never before the span's start. With iTo
    // 100 and a span open from 40, iNow 60 gives End 60, iNow 150 gives 100, and iNow 30 gives 40,
    // which aCloseAt drops as empty.
    if (aOnline)
        aCloseAt(std::min(iTo, std::max(iNow, aOpen.Start)));
    return aSpans;
}

std::vector<BvTrafficPoint> BvJournalReader::traffic(const std::string& iKey, std::int64_t iFrom, std::int64_t iTo,
                                                     BvTrafficStep iStep, std::string& oReason) const
{
    std::vector<BvTrafficPoint> aPoints;
    if (_version < 2)
        return aPoints; // a journal from before traffic was kept
    const std::optional<std::int64_t> aDevice = deviceId(iKey, oReason);
    if (!aDevice)
        return aPoints;
    const bool aMinutes = iStep == BvTrafficStep::Minute;
    // Rows store minute or hour numbers counted from 1970, so the bounds are divided by aStep and
    // each row's number is multiplied back.
    const std::int64_t aStep = aMinutes ? MINUTE_MS : HOUR_MS;
    BvSqlError aError;
    BvSqlStatement aQuery = _db->prepare(aMinutes ? "SELECT minute, rx, tx FROM traffic_minutes WHERE device = ?1 "
                                                    "AND minute >= ?2 AND minute < ?3 ORDER BY minute"
                                                  : "SELECT hour, rx, tx FROM traffic_hours WHERE device = ?1 "
                                                    "AND hour >= ?2 AND hour < ?3 ORDER BY hour",
                                         aError);
    if (aError)
    {
        oReason = aError.Message;
        return aPoints;
    }
    aQuery.bind(1, *aDevice);
    aQuery.bind(2, iFrom / aStep);
    // iFrom rounds down and iTo rounds up, so rows that overlap either end are included: iFrom
    // 90000 and iTo 150000 in minutes ask for minutes 1 and 2, returned with Times 60000 and
    // 120000.
    aQuery.bind(3, (iTo + aStep - 1) / aStep);
    while (aQuery.step() == SQLITE_ROW)
        aPoints.push_back({ aQuery.columnInt(0) * aStep, aQuery.columnInt(1), aQuery.columnInt(2) });
    return aPoints;
}

std::string JournalCsv(const BvJournalEntries& iEntries)
{
    std::string aText = JournalCsvHeader() + "\n";
    for (const BvJournalEntry& aEntry : iEntries)
        aText += JournalCsvLine(aEntry) + "\n";
    return aText;
}

std::optional<std::int64_t> ParseJournalTime(const std::string& iText, std::int64_t iNow)
{
    const QString aText = QString::fromStdString(iText).trimmed();
    if (aText == QLatin1String("now"))
        return iNow;
    // One to six digits and a unit: s, m for minutes, h, or d as a fixed 24 hours. "-2h" with iNow
    // 10000000 gives 10000000 - 7200000 = 2800000.
    static const QRegularExpression BEFORE(QStringLiteral("^-(\\d{1,6})([smhd])$"));
    if (const QRegularExpressionMatch aMatch = BEFORE.match(aText); aMatch.hasMatch())
    {
        const std::int64_t aCount = aMatch.captured(1).toLongLong();
        const QChar aUnit = aMatch.captured(2).front();
        const std::int64_t aUnitMs = aUnit == QLatin1Char('s') ? 1000
            : aUnit == QLatin1Char('m')                       ? MINUTE_MS
            : aUnit == QLatin1Char('h')                       ? HOUR_MS
                                                              : 24 * HOUR_MS;
        return iNow - aCount * aUnitMs;
    }
    // A date alone is its midnight, in local time.
    QDateTime aTime = QDateTime::fromString(aText, Qt::ISODateWithMs);
    // Tried with milliseconds, then without, then as a date alone; a text with no zone reads as
    // local time.
    if (!aTime.isValid())
        aTime = QDateTime::fromString(aText, Qt::ISODate);
    if (!aTime.isValid())
    {
        const QDate aDate = QDate::fromString(aText, Qt::ISODate);
        if (aDate.isValid())
            aTime = aDate.startOfDay();
    }
    if (!aTime.isValid())
        return std::nullopt;
    return aTime.toMSecsSinceEpoch();
}
