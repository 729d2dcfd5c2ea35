/*
 * Splits the fuzzer's bytes once into a header line and path-tagged records, then hands the
 * records out as replies in input order. The constructor keeps its own copy of the bytes in
 * _input, and each record's Text is a view into that copy, so the records are valid only while the
 * object lives. next() marks each record it serves as Taken, so a record answers one call until
 * rewind(). request() wraps next() for the pages.
 */
#include "BvFuzzReplies.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

BvFuzzReplies::BvFuzzReplies(const std::uint8_t* iData, std::size_t iSize)
    : _input(reinterpret_cast<const char*>(iData), iSize)
{
    const std::string_view aInput(_input);
    std::size_t aAt = 0;
    // The header: the text before the first record line.
    if (aInput.empty() || aInput.front() != '@')
    {
        // For "hdr x\n@A\n1" the header is "hdr x" and aAt lands on the "@" at index 6. With no
        // record at all, the first line is the header and the loop never runs.
        const std::size_t aEnd = aInput.find("\n@");
        const std::string_view aHead = aInput.substr(0, aEnd);
        _header = std::string(aHead.substr(0, aHead.find('\n')));
        aAt = aEnd == std::string_view::npos ? aInput.size() : aEnd + 1;
    }
    while (aAt < aInput.size())
    {
        // aAt is at an "@".
        const std::size_t aLineEnd = aInput.find('\n', aAt);
        Record aRecord;
        aRecord.Path = std::string(aInput.substr(aAt + 1, aLineEnd == std::string_view::npos ? std::string_view::npos
                                                                                           : aLineEnd - aAt - 1));
        // A last "@" line with no line end becomes a record with empty Text, which next() turns
        // into a throw.
        if (aLineEnd == std::string_view::npos)
        {
            _records.push_back(std::move(aRecord));
            break;
        }
        const std::size_t aNext = aInput.find("\n@", aLineEnd);
        const std::size_t aTextEnd = aNext == std::string_view::npos ? aInput.size() : aNext;
        // Text stops before the "\n@" of the next record, but it keeps inner line ends and any
        // final line end of the input.
        aRecord.Text = aInput.substr(aLineEnd + 1, aTextEnd - aLineEnd - 1);
        _records.push_back(std::move(aRecord));
        aAt = aNext == std::string_view::npos ? aInput.size() : aNext + 1;
    }
}

std::vector<std::string> BvFuzzReplies::headerWords() const
{
    std::vector<std::string> aWords;
    std::size_t aAt = 0;
    while (aAt < _header.size())
    {
        const std::size_t aStart = _header.find_first_not_of(' ', aAt);
        if (aStart == std::string::npos)
            break;
        const std::size_t aEnd = _header.find(' ', aStart);
        aWords.push_back(_header.substr(aStart, aEnd == std::string::npos ? std::string::npos : aEnd - aStart));
        aAt = aEnd == std::string::npos ? _header.size() : aEnd;
    }
    return aWords;
}

Json BvFuzzReplies::next(const std::string& iPath)
{
    for (Record& aRecord : _records)
    {
        // Records are scanned in input order, so the earliest untaken match wins, whether it
        // matches by path or by "*".
        if (aRecord.Taken || (aRecord.Path != iPath && aRecord.Path != "*"))
            continue;
        aRecord.Taken = true;
        if (aRecord.Text.empty())
            throw std::runtime_error("connection reset");
        std::optional<Json> aResult = ParseJson(aRecord.Text);
        return aResult ? std::move(*aResult) : Json();
    }
    return Json();
}

BvRequestFn BvFuzzReplies::request()
{
    return [this](const std::string& iPath, const Json&) { return next(iPath); };
}

void BvFuzzReplies::rewind()
{
    for (Record& aRecord : _records)
        aRecord.Taken = false;
}

std::size_t BvFuzzPick(std::string_view iText, std::size_t iCount)
{
    // An iCount of zero returns 0 instead of dividing by zero.
    return iCount == 0 ? 0 : std::hash<std::string_view> {}(iText) % iCount;
}

void BvFuzzCheck(bool iHolds, const char* iWhat)
{
    if (iHolds)
        return;
    // On standard output: the fuzzer runs with the error stream closed (the pages write error lines).
    std::fprintf(stdout, "fuzz property broken: %s\n", iWhat);
    // abort() does not flush stdio buffers, so the message is flushed first.
    std::fflush(stdout);
    std::abort();
}
