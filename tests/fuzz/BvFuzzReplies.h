#pragma once
// Canned router replies for the fuzz targets, read from the fuzzer's bytes.
//
// The input is a header line and records: a line "@" + path ("@NMC.Wifi:get") starts a record, and
// the lines up to the next record are the JSON text of that call's "result". A request takes the
// first record of its path not yet taken ("@*" stands for any path); none left gives null, as a
// failed call does. A record with no text makes the request throw, as a failing transport would;
// text that does not parse gives null. So one broken record costs one call, not the whole input.

#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvTools/BvJson.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BvFuzzReplies
{
public:
    BvFuzzReplies(const std::uint8_t* iData, std::size_t iSize);

    // The text before the first record, up to its first line end.
    const std::string& header() const { return _header; }
    // The blank-separated words of the header.
    std::vector<std::string> headerWords() const;

    // The next reply for iPath.
    Json next(const std::string& iPath);
    // next() as a page's request function; this object must outlive it.
    BvRequestFn request();
    // Every record is available again.
    void rewind();

private:
    struct Record
    {
        std::string Path;
        std::string_view Text;
        bool Taken = false;
    };
    std::string _input;
    std::string _header;
    std::vector<Record> _records;
};

// A deterministic choice among iCount items by a text that names none of them.
std::size_t BvFuzzPick(std::string_view iText, std::size_t iCount);

// Stops the fuzzer with a message when a property the program relies on does not hold.
void BvFuzzCheck(bool iHolds, const char* iWhat);
