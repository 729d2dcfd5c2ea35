// The attribute sink: line index arithmetic, the export text, and the export run's file handling.
#include "core/BvInfoTab/BvInfoSink.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace
{
using Kind = BvInfoRow::Kind;

// A small page: its title, three lines (one without a value), a section, one red line.
int SmallPage(BvInfoSink& ioSink, int iLine)
{
    // Indices trace as 0 to 1 for the first title, 2 after Model, 2 again for the empty value, 3
    // for the value without attribute, 3 through both titles that add nothing, 5 for the section's
    // spacer and title, and 6 at the end.
    iLine = ioSink.addTitleLine(iLine, "Small Page");
    iLine = ioSink.addInfoLine(iLine, "Model", "Livebox Fibre");
    iLine = ioSink.addInfoLine(iLine, "Empty", "");
    iLine = ioSink.addInfoLine(iLine, "", "no attribute");
    iLine = ioSink.addTitleLine(iLine, std::nullopt);
    iLine = ioSink.addTitleLine(iLine, "");
    iLine = ioSink.addTitleLine(iLine, "Section");
    return ioSink.addInfoLine(iLine, "Time", "Time:getTime query error", ValQual::Error);
}

// The empty value and the two empty titles leave no text. No blank line precedes the first title,
// and the Error qualifier of the last line is not written.
constexpr const char* SMALL_PAGE_TEXT = "### Small Page\n"
                                        "Model = Livebox Fibre\n"
                                        " = no attribute\n"
                                        "\n"
                                        "### Section\n"
                                        "Time = Time:getTime query error\n";

// A file that cannot be opened reads as an empty array, so a missing export fails the comparison
// instead of the helper.
QByteArray ReadFile(const QString& iPath)
{
    QFile aFile(iPath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
}
}

TEST(BvInfoSink, IndexArithmeticIsTheSameForListAndText)
{
    struct Step
    {
        const char* Name;
        int Line;
        std::optional<std::string> Title; // a title step when Value is null
        const char* Value;
        int Next;
    };
    // Each step starts at the index the previous one returned. A title at index 0 takes one row,
    // while a later title at 4 first inserts a spacer and so returns 6.
    const Step STEPS[] = {
        { "first title takes one row", 0, "A", nullptr, 1 },
        { "info line", 1, {}, "v1", 2 },
        { "empty value adds nothing", 2, {}, "", 2 },
        { "info line", 2, {}, "v2", 3 },
        { "info line", 3, {}, "v3", 4 },
        { "null title adds nothing", 4, std::nullopt, nullptr, 4 },
        { "empty title adds nothing", 4, "", nullptr, 4 },
        { "later title: spacer and title", 4, "B", nullptr, 6 },
    };
    BvRecordSink aList;
    std::ostringstream aText;
    BvTextSink aFile(aText);
    for (const Step& aStep : STEPS)
    {
        // Every step goes to both sinks, so each gets the identical sequence of calls and must
        // return the same next index.
        for (BvInfoSink* aSink : { static_cast<BvInfoSink*>(&aList), static_cast<BvInfoSink*>(&aFile) })
        {
            const int aNext = aStep.Value ? aSink->addInfoLine(aStep.Line, "Attr", aStep.Value)
                                          : aSink->addTitleLine(aStep.Line, aStep.Title);
            EXPECT_EQ(aNext, aStep.Next) << aStep.Name;
        }
    }
    // The spacer is a row of its own with empty attribute and value. The empty-value step left no
    // row.
    const std::vector<BvInfoRow> aExpected = {
        { Kind::Title, "", "A" },         { Kind::Info, "Attr", "v1" }, { Kind::Info, "Attr", "v2" },
        { Kind::Info, "Attr", "v3" },     { Kind::Spacer, "", "" },     { Kind::Title, "", "B" },
    };
    EXPECT_EQ(aList.rows(), aExpected);
    // The list's text() renders its rows exactly as the text sink streamed them.
    EXPECT_EQ(aText.str(), aList.text());
    EXPECT_EQ(aText.str(), "### A\nAttr = v1\nAttr = v2\nAttr = v3\n\n### B\n");
}

TEST(BvInfoSink, RowsGoWhereTheIndexSays)
{
    // A list inserts at the index it is given: a page loaded at index 1 lands before what is below it.
    BvRecordSink aList;
    aList.addInfoLine(0, "Bottom", "b");
    // A title at index 0 counts as the first and takes one row, pushing Bottom to index 1.
    EXPECT_EQ(aList.addTitleLine(0, "Top"), 1);
    // Inserted at 1, between Top and Bottom. The list keeps the Warn qualifier that the text
    // output drops.
    EXPECT_EQ(aList.addInfoLine(1, "Middle", "m", ValQual::Warn), 2);
    ASSERT_EQ(aList.rows().size(), 3u);
    EXPECT_EQ(aList.rows()[1], (BvInfoRow { Kind::Info, "Middle", "m", ValQual::Warn }));
    EXPECT_EQ(aList.rows()[2].Attribute, "Bottom");
}

TEST(BvInfoSink, ExportWritesThePagesOneAfterTheOther)
{
    QTemporaryDir aDir;
    ASSERT_TRUE(aDir.isValid());
    const QString aPath = aDir.filePath("Livebox Infos.txt");
    // The first page ends at index 6, so the second starts there and its title gets a spacer,
    // which is the one empty line between the two copies.
    const std::vector<BvPageLoader> aPages = { &SmallPage, &SmallPage };

    int aStarted = 0;
    // The start callback counts runs, not pages: one export of two pages calls it once.
    const BvExportResult aResult = ExportInfoPages(aPath, aPages, [&aStarted] { ++aStarted; });
    EXPECT_TRUE(aResult.Created);
    EXPECT_EQ(aStarted, 1);
    // The second page's title follows one empty line; the qualifier is not written.
    const std::string aOnce = SMALL_PAGE_TEXT;
    EXPECT_EQ(ReadFile(aPath).toStdString(), aOnce + "\n" + aOnce);

    // A second run truncates.
    ASSERT_TRUE(ExportInfoPages(aPath, std::vector<BvPageLoader> { &SmallPage }).Created);
    EXPECT_EQ(ReadFile(aPath).toStdString(), aOnce);
}

TEST(BvInfoSink, ExportThatCannotCreateItsFileRunsNothing)
{
    QTemporaryDir aDir;
    ASSERT_TRUE(aDir.isValid());
    // The parent folder does not exist, so the file cannot be created.
    const QString aPath = aDir.filePath("no such folder/Livebox Infos.txt");
    int aRuns = 0;
    // The loader counts its calls, showing that no page runs when the file cannot be created.
    const std::vector<BvPageLoader> aPages = { [&aRuns](BvInfoSink&, int iLine) { ++aRuns; return iLine; } };
    bool aStarted = false;
    const BvExportResult aResult = ExportInfoPages(aPath, aPages, [&aStarted] { aStarted = true; });
    EXPECT_FALSE(aResult.Created);
    EXPECT_FALSE(aResult.Reason.empty());
    EXPECT_FALSE(aStarted);
    EXPECT_EQ(aRuns, 0);
    EXPECT_FALSE(QFile::exists(aPath));
    // Pins the wording of the creation error text.
    EXPECT_STREQ(EXPORT_CREATE_ERROR, "Cannot create the file.");
}

TEST(BvInfoSink, ExportSurvivesAFailingPageAndOddBytes)
{
    QTemporaryDir aDir;
    ASSERT_TRUE(aDir.isValid());
    const QString aPath = aDir.filePath("out.txt");
    // The first page writes a title and one line, returning 2. The second throws. The export
    // reports the exception on standard error and keeps the file.
    const std::vector<BvPageLoader> aPages = {
        [](BvInfoSink& ioSink, int iLine) { return ioSink.addInfoLine(ioSink.addTitleLine(iLine, "Wifi"), "SSID", "caf\xC3\xA9 \xFF"); },
        [](BvInfoSink&, int) -> int { throw std::runtime_error("page failed"); },
    };
    // Standard error is captured through googletest's internal helpers so the reported message can
    // be searched.
    testing::internal::CaptureStderr();
    const BvExportResult aResult = ExportInfoPages(aPath, aPages);
    const std::string aErrors = testing::internal::GetCapturedStderr();
    // A page that throws does not undo the file's creation.
    EXPECT_TRUE(aResult.Created);
    EXPECT_NE(aErrors.find("Error: page failed"), std::string::npos);
    // What was written before the failure is kept; an invalid byte becomes U+FFFD.
    EXPECT_EQ(ReadFile(aPath).toStdString(), "### Wifi\nSSID = caf\xC3\xA9 \xEF\xBF\xBD\n");
}
