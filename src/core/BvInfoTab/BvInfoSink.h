#pragma once
// Where the lines of an information page go: an attribute list on screen, an export text, or a record.
// The line index arithmetic lives here once, so every target advances the index the same way.

#include "core/BvTools/BvFormat.h"

#include <QString>

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct BvInfoRow;

// The target of a page loader. addTitleLine and addInfoLine take the row at which they insert and
// return the row of the next line; the three insert steps are what a target does with a row.
class BvInfoSink
{
public:
    virtual ~BvInfoSink() = default;

    // A null or empty title adds nothing. A title at 0 takes one row and returns 1; at n > 0 a spacer
    // row at n and the title at n + 1, returning n + 2.
    int addTitleLine(int iLine, const std::optional<std::string>& iTitle);
    // An empty value adds nothing (lines without a value are never shown); an empty attribute is allowed.
    int addInfoLine(int iLine, std::string_view iAttribute, std::string_view iValue,
                    ValQual iQualifier = ValQual::Default);
    // Puts rows a BvRecordSink kept (a page loaded elsewhere, on a worker) from row iLine on, in order;
    // returns the row after the last.
    int addRows(int iLine, std::span<const BvInfoRow> iRows);

protected:
    virtual void insertSpacer(int iRow) = 0;
    virtual void insertTitle(int iRow, const std::string& iTitle) = 0;
    virtual void insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier) = 0;
};

// The export text: "### " and the title, one empty line before every title but the first,
// "attribute = value" lines; the qualifier is not written. Lines are appended in call order.
class BvTextSink : public BvInfoSink
{
public:
    // How the texts of the router go out: as they are (into a file), or with their control characters
    // escaped (onto a terminal, where a model name must not move the cursor or end a line).
    enum class Controls
    {
        AsTheyAre,
        Escaped,
    };
    explicit BvTextSink(std::ostream& oOut, Controls iControls = Controls::AsTheyAre)
        : _out(oOut)
        , _controls(iControls)
    {
    }

protected:
    void insertSpacer(int iRow) override;
    void insertTitle(int iRow, const std::string& iTitle) override;
    void insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier) override;

private:
    std::string shown(std::string_view iText) const;

    std::ostream& _out;
    Controls _controls;
};

// One row as a list would hold it.
struct BvInfoRow
{
    enum class Kind
    {
        Spacer,
        Title,
        Info,
    };
    Kind Type = Kind::Spacer;
    std::string Attribute; // empty for spacers and titles
    std::string Value;     // the title text for titles
    ValQual Qualifier = ValQual::Default;

    bool operator==(const BvInfoRow&) const = default;
};

// Keeps the rows, inserted at their index like an attribute list does: for tests, and for front ends
// that render the page themselves.
class BvRecordSink : public BvInfoSink
{
public:
    const std::vector<BvInfoRow>& rows() const { return _rows; }
    // The rows as the export would write them.
    std::string text() const;
    // The value of the first info row with this attribute, or nullopt.
    std::optional<std::string> value(std::string_view iAttribute) const;
    const BvInfoRow* find(std::string_view iAttribute) const;

protected:
    void insertSpacer(int iRow) override;
    void insertTitle(int iRow, const std::string& iTitle) override;
    void insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier) override;

private:
    void insertRow(int iRow, BvInfoRow iInfoRow);
    std::vector<BvInfoRow> _rows;
};

// One page: writes its title at the start index first and returns the index after its last line.
using BvPageLoader = std::function<int(BvInfoSink& ioSink, int iLine)>;

// Runs the loaders one after the other, the index returned by one being the start of the next.
int RunInfoPages(BvInfoSink& ioSink, std::span<const BvPageLoader> iPages, int iLine = 0);

// The error box text of an export whose file cannot be created.
inline constexpr const char* EXPORT_CREATE_ERROR = "Cannot create the file.";

// How an export run ended. On failure, Reason is the system's text for the "Error: " line.
struct BvExportResult
{
    bool Created = false; // the file could be opened: the run took place
    bool Written = false; // and the text replaced the file (not so on a full disk, say: the old file stays)
    std::string Reason;
};

// The export run: creates or replaces iFileName, owner-only, as text (UTF-8, native line ends), calls
// iStarted once the file is open (the task indicator goes there), runs the pages into it and closes it.
// The file is closed whatever the pages do; nothing is written when it cannot be created, and a text
// that cannot be written whole (its "Error: " line is written) leaves the older file as it was.
BvExportResult ExportInfoPages(const QString& iFileName, std::span<const BvPageLoader> iPages,
                               const std::function<void()>& iStarted = {});
