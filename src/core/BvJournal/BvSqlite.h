#pragma once
// A SQLite connection and its prepared statements as the journal uses them: handles that free
// themselves, and failures as values (SQLite's result code and message), never exceptions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// How a SQLite call ended: Code 0 when it went well, else SQLite's primary result code
// (SQLITE_BUSY, SQLITE_FULL, SQLITE_CORRUPT, SQLITE_NOTADB...) and its message.
struct BvSqlError
{
    int Code = 0;
    std::string Message;

    bool ok() const { return Code == 0; }
    explicit operator bool() const { return !ok(); }
};

class BvSqlStatement
{
public:
    BvSqlStatement() = default;
    explicit BvSqlStatement(sqlite3_stmt* iStatement) : _statement(iStatement) {}
    ~BvSqlStatement();
    BvSqlStatement(BvSqlStatement&& ioOther) noexcept;
    BvSqlStatement& operator=(BvSqlStatement&& ioOther) noexcept;
    BvSqlStatement(const BvSqlStatement&) = delete;
    BvSqlStatement& operator=(const BvSqlStatement&) = delete;

    bool valid() const { return _statement != nullptr; }

    // Parameters are numbered from 1, as SQLite numbers them.
    void bind(int iIndex, std::int64_t iValue);
    void bind(int iIndex, std::string_view iText);
    void bindNull(int iIndex);

    // SQLITE_ROW, SQLITE_DONE, or a failure's code.
    int step();
    // Clears the bindings and makes the statement ready to run again.
    void reset();

    // Columns are numbered from 0.
    std::int64_t columnInt(int iColumn) const;
    std::string columnText(int iColumn) const;
    bool columnIsNull(int iColumn) const;

private:
    sqlite3_stmt* _statement = nullptr;
};

class BvSqlite
{
public:
    enum class Mode
    {
        ReadWrite, // creates the file when missing
        ReadOnly,
        Memory,    // a database of this connection only, gone when it closes
    };

    // Opens iPath (ignored for Memory). Symbolic links are refused, never followed: a link planted
    // where the journal goes cannot make it write into another file.
    static std::unique_ptr<BvSqlite> open(const std::string& iPath, Mode iMode, BvSqlError& oError);

    ~BvSqlite();
    BvSqlite(const BvSqlite&) = delete;
    BvSqlite& operator=(const BvSqlite&) = delete;

    // Runs one or more statements without results.
    BvSqlError exec(const char* iSql);
    // A statement ready to run; invalid (with oError set) when the text does not compile.
    BvSqlStatement prepare(std::string_view iSql, BvSqlError& oError);
    // The first column of the first row of a query ("PRAGMA user_version"), or nullopt.
    std::optional<std::int64_t> queryInt(const char* iSql, BvSqlError& oError);

    // The error of the last call on this connection.
    BvSqlError lastError() const;
    std::int64_t lastInsertRowId() const;
    int changes() const;
    void setBusyTimeout(int iMilliseconds);

    sqlite3* handle() const { return _db; }

private:
    explicit BvSqlite(sqlite3* iDb) : _db(iDb) {}

    sqlite3* _db = nullptr;
};
