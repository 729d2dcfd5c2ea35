/*
 * Implements the line index arithmetic every target shares, and two targets. BvTextSink appends
 * titles and "attribute = value" lines to a stream and ignores the row index, while BvRecordSink
 * inserts BvInfoRow values into a vector at that index. Loaders call addTitleLine and addInfoLine,
 * which call the protected insert steps. RunInfoPages chains loaders by handing each returned
 * index to the next. ExportInfoPages builds the whole text in memory through a BvTextSink before
 * writing it once to a private file.
 */
#include "core/BvInfoTab/BvInfoSink.h"

#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvPrivateFile.h"


#include <algorithm>
#include <exception>
#include <sstream>

// Example: a title at 5 puts a spacer at 5 and the title at 6, and returns 7.
int BvInfoSink::addTitleLine(int iLine, const std::optional<std::string>& iTitle)
{
    if (!iTitle || iTitle->empty())
        return iLine;
    // At 0 nothing lies above, so the first page of an export starts without a blank line.
    if (iLine > 0)
        insertSpacer(iLine++);
    insertTitle(iLine, *iTitle);
    return iLine + 1;
}

int BvInfoSink::addInfoLine(int iLine, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier)
{
    // The unchanged index is returned, so the caller's next line takes this row instead.
    if (iValue.empty())
        return iLine;
    insertInfo(iLine, iAttribute, iValue, iQualifier);
    return iLine + 1;
}

// Rows go in at rising indices, so in a record sink any rows already at or after iLine end up
// below the added block, keeping their own order.
int BvInfoSink::addRows(int iLine, std::span<const BvInfoRow> iRows)
{
    for (const BvInfoRow& aRow : iRows)
    {
        switch (aRow.Type)
        {
        case BvInfoRow::Kind::Spacer: insertSpacer(iLine); break;
        case BvInfoRow::Kind::Title: insertTitle(iLine, aRow.Value); break;
        case BvInfoRow::Kind::Info: insertInfo(iLine, aRow.Attribute, aRow.Value, aRow.Qualifier); break;
        }
        ++iLine;
    }
    return iLine;
}

// The index is ignored because a stream can only be appended to; this matches loaders that insert
// at rising rows.
void BvTextSink::insertSpacer(int)
{
    _out << '\n';
}

std::string BvTextSink::shown(std::string_view iText) const
{
    // Only the Escaped mode escapes; otherwise the text is copied unchanged.
    return _controls == Controls::Escaped ? EscapeControls(iText) : std::string(iText);
}

void BvTextSink::insertTitle(int, const std::string& iTitle)
{
    _out << "### " << shown(iTitle) << '\n';
}

void BvTextSink::insertInfo(int, std::string_view iAttribute, std::string_view iValue, ValQual)
{
    _out << shown(iAttribute) << " = " << shown(iValue) << '\n';
}

// This gives the same layout as BvTextSink, but it never escapes control characters.
std::string BvRecordSink::text() const
{
    std::ostringstream aOut;
    for (const BvInfoRow& aRow : _rows)
    {
        switch (aRow.Type)
        {
        case BvInfoRow::Kind::Spacer: aOut << '\n'; break;
        case BvInfoRow::Kind::Title: aOut << "### " << aRow.Value << '\n'; break;
        case BvInfoRow::Kind::Info: aOut << aRow.Attribute << " = " << aRow.Value << '\n'; break;
        }
    }
    return aOut.str();
}

const BvInfoRow* BvRecordSink::find(std::string_view iAttribute) const
{
    const auto aIt = std::find_if(_rows.begin(), _rows.end(), [iAttribute](const BvInfoRow& iRow) {
        // Titles also have an empty Attribute, so the Kind test keeps an empty-attribute search
        // from matching a title.
        return iRow.Type == BvInfoRow::Kind::Info && iRow.Attribute == iAttribute;
    });
    return aIt == _rows.end() ? nullptr : &*aIt;
}

std::optional<std::string> BvRecordSink::value(std::string_view iAttribute) const
{
    const BvInfoRow* aRow = find(iAttribute);
    return aRow ? std::optional<std::string>(aRow->Value) : std::nullopt;
}

void BvRecordSink::insertSpacer(int iRow)
{
    insertRow(iRow, BvInfoRow {});
}

void BvRecordSink::insertTitle(int iRow, const std::string& iTitle)
{
    insertRow(iRow, BvInfoRow { BvInfoRow::Kind::Title, {}, iTitle, ValQual::Default });
}

void BvRecordSink::insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier)
{
    insertRow(iRow, BvInfoRow { BvInfoRow::Kind::Info, std::string(iAttribute), std::string(iValue), iQualifier });
}

void BvRecordSink::insertRow(int iRow, BvInfoRow iInfoRow)
{
    // A list inserting past its end appends; so does the record.
    const std::size_t aRow = std::min<std::size_t>(static_cast<std::size_t>(std::max(iRow, 0)), _rows.size());
    // Example: with 4 rows, -2 inserts at the front and 9 appends as row 4.
    _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(aRow), std::move(iInfoRow));
}

int RunInfoPages(BvInfoSink& ioSink, std::span<const BvPageLoader> iPages, int iLine)
{
    // Example: if the first loader returns 12, the second writes its spacer at 12 and its title at
    // 13.
    for (const BvPageLoader& aPage : iPages)
        iLine = aPage(ioSink, iLine);
    return iLine;
}

BvExportResult ExportInfoPages(const QString& iFileName, std::span<const BvPageLoader> iPages,
                               const std::function<void()>& iStarted)
{
    BvExportResult aResult;
    // Written beside the target and moved over it at the end, so an interrupted run leaves no half
    // file; owner-only from the first byte, since it holds the Wi-Fi pass phrases and the PINs.
    BvPrivateFile aFile(iFileName.toStdString());
    // When open fails, Created stays false, iStarted is not called and no page runs.
    if (std::string aReason = aFile.open(); !aReason.empty())
    {
        aResult.Reason = std::move(aReason);
        return aResult;
    }
    aResult.Created = true;
    if (iStarted)
        iStarted();

    std::ostringstream aText;
    BvTextSink aSink(aText);
    try
    {
        // The run starts at index 0, so the text sink writes no spacer before the first title.
        RunInfoPages(aSink, iPages);
    }
    catch (const std::exception& aError)
    {
        // The pages catch their own request failures; whatever else happens still ends the run here.
        Error("Error:", aError.what());
    }
    // Page texts are UTF-8 from the router; invalid bytes become U+FFFD rather than stopping the run.
    const QByteArray aBytes = QString::fromUtf8(aText.str()).toUtf8();
    aFile.write(aBytes.toStdString());
    // Written becomes true only when commit reports no reason.
    if (std::string aReason = aFile.commit(); !aReason.empty())
    {
        aResult.Reason = std::move(aReason);
        Error("Error:", aResult.Reason);
    }
    else
        aResult.Written = true;
    return aResult;
}
