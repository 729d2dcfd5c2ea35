/*
 * Wraps a SQLite connection and its prepared statements so that each handle frees itself and each
 * failure comes back as a BvSqlError value. Every call narrows SQLite's result codes to primary
 * codes, and ROW and DONE count as success. A BvSqlite is created only through open, which hands
 * back a statement factory. queryInt combines prepare, one step and the first column for
 * single-value queries.
 */
#include "core/BvJournal/BvSqlite.h"

#include <sqlite3.h>

#include <utility>

namespace
{
// Maps a code to an empty error when it is not a failure. For example, SQLITE_IOERR_READ (266)
// becomes 266 & 0xff = 10, SQLITE_IOERR. With no connection, for instance when open could not
// create one, the message comes from the code alone.
BvSqlError ErrorOf(sqlite3* iDb, int iCode)
{
    if (iCode == SQLITE_OK || iCode == SQLITE_ROW || iCode == SQLITE_DONE)
        return {};
    BvSqlError aError;
    aError.Code = iCode & 0xff;
    aError.Message = iDb ? sqlite3_errmsg(iDb) : sqlite3_errstr(iCode);
    return aError;
}
}

BvSqlStatement::~BvSqlStatement()
{
    sqlite3_finalize(_statement);
}

BvSqlStatement::BvSqlStatement(BvSqlStatement&& ioOther) noexcept
    : _statement(std::exchange(ioOther._statement, nullptr))
{
}

// The statement held so far is finalized before the other one is taken, so it does not leak. The
// self-check keeps a self-move from finalizing the statement it is about to keep.
BvSqlStatement& BvSqlStatement::operator=(BvSqlStatement&& ioOther) noexcept
{
    if (this != &ioOther)
    {
        sqlite3_finalize(_statement);
        _statement = std::exchange(ioOther._statement, nullptr);
    }
    return *this;
}

void BvSqlStatement::bind(int iIndex, std::int64_t iValue)
{
    sqlite3_bind_int64(_statement, iIndex, iValue);
}

void BvSqlStatement::bind(int iIndex, std::string_view iText)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed buffer may go away right after
    // binding.
    sqlite3_bind_text(_statement, iIndex, iText.data(), static_cast<int>(iText.size()), SQLITE_TRANSIENT);
}

void BvSqlStatement::bindNull(int iIndex)
{
    sqlite3_bind_null(_statement, iIndex);
}

int BvSqlStatement::step()
{
    const int aCode = sqlite3_step(_statement);
    // Extended codes are narrowed to the primary one, as ErrorOf does, so callers compare against
    // SQLITE_BUSY and similar codes.
    return aCode == SQLITE_ROW || aCode == SQLITE_DONE ? aCode : (aCode & 0xff);
}

void BvSqlStatement::reset()
{
    // The reset keeps the bindings, so they are cleared as well. Otherwise the next run would
    // reuse the previous values.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

std::int64_t BvSqlStatement::columnInt(int iColumn) const
{
    return sqlite3_column_int64(_statement, iColumn);
}

std::string BvSqlStatement::columnText(int iColumn) const
{
    // A NULL column gives the empty text. The length comes from column_bytes, taken after the text
    // conversion, so text with NUL bytes is kept whole.
    const unsigned char* aText = sqlite3_column_text(_statement, iColumn);
    if (!aText)
        return {};
    return std::string(reinterpret_cast<const char*>(aText), static_cast<std::size_t>(sqlite3_column_bytes(_statement, iColumn)));
}

bool BvSqlStatement::columnIsNull(int iColumn) const
{
    return sqlite3_column_type(_statement, iColumn) == SQLITE_NULL;
}

std::unique_ptr<BvSqlite> BvSqlite::open(const std::string& iPath, Mode iMode, BvSqlError& oError)
{
    // NOMUTEX leaves the connection without SQLite's own locking, so one thread at a time must use
    // it.
    int aFlags = SQLITE_OPEN_NOMUTEX;
    std::string aPath = iPath;
    switch (iMode)
    {
    case Mode::ReadWrite:
        aFlags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
        break;
    case Mode::ReadOnly:
        aFlags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;
        break;
    case Mode::Memory:
        aFlags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
        aPath = ":memory:";
        break;
    }
    sqlite3* aDb = nullptr;
    const int aCode = sqlite3_open_v2(aPath.c_str(), &aDb, aFlags, nullptr);
    if (aCode != SQLITE_OK)
    {
        // A failed open may still have allocated a connection. The message is read from it before
        // close_v2 frees it.
        oError = ErrorOf(aDb, aCode);
        sqlite3_close_v2(aDb);
        return nullptr;
    }
    // With extended codes off, the connection's error codes stay primary, matching what step and
    // ErrorOf report.
    sqlite3_extended_result_codes(aDb, 0);
    oError = {};
    return std::unique_ptr<BvSqlite>(new BvSqlite(aDb));
}

BvSqlite::~BvSqlite()
{
    sqlite3_close_v2(_db);
}

BvSqlError BvSqlite::exec(const char* iSql)
{
    return ErrorOf(_db, sqlite3_exec(_db, iSql, nullptr, nullptr, nullptr));
}

BvSqlStatement BvSqlite::prepare(std::string_view iSql, BvSqlError& oError)
{
    sqlite3_stmt* aStatement = nullptr;
    const int aCode = sqlite3_prepare_v3(_db, iSql.data(), static_cast<int>(iSql.size()), SQLITE_PREPARE_PERSISTENT,
                                         &aStatement, nullptr);
    oError = ErrorOf(_db, aCode);
    return BvSqlStatement(aStatement);
}

std::optional<std::int64_t> BvSqlite::queryInt(const char* iSql, BvSqlError& oError)
{
    BvSqlStatement aStatement = prepare(iSql, oError);
    if (!oError.ok())
        return std::nullopt;
    const int aCode = aStatement.step();
    if (aCode == SQLITE_ROW)
        return aStatement.columnInt(0);
    // When the query returns no row, step gives SQLITE_DONE, and ErrorOf turns that into no error.
    // Callers therefore see nullopt with oError.ok() for an empty result, and a set oError only
    // for a real failure.
    oError = ErrorOf(_db, aCode);
    return std::nullopt;
}

BvSqlError BvSqlite::lastError() const
{
    return ErrorOf(_db, sqlite3_errcode(_db));
}

std::int64_t BvSqlite::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(_db);
}

int BvSqlite::changes() const
{
    return sqlite3_changes(_db);
}

void BvSqlite::setBusyTimeout(int iMilliseconds)
{
    sqlite3_busy_timeout(_db, iMilliseconds);
}
