// MacAddrTable.txt as the user may have edited it: the names read (a file that is not UTF-8 taken as
// Latin-1, as the loader does), written back, and read again to the same table.

#include "BvFuzzReplies.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvTools/BvJson.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    std::string aText(reinterpret_cast<const char*>(iData), iSize);
    if (!IsValidUtf8(aText))
        aText = QString::fromLatin1(aText.data(), static_cast<qsizetype>(aText.size())).toUtf8().toStdString();
    std::string aError;
    const std::optional<BvNameTable> aTable = BvConf::parseNameTable(aText, &aError);
    if (!aTable)
    {
        BvFuzzCheck(!aError.empty(), "a table that does not read says why");
        return 0;
    }
    for (const auto& [aKey, aName] : *aTable)
    {
        const std::optional<std::string> aFound = LocalDeviceName(*aTable, aKey);
        BvFuzzCheck(aFound && *aFound == aName, "every name of the table is found by its key");
    }
    const std::optional<BvNameTable> aBack = BvConf::parseNameTable(BvConf::nameTableText(*aTable));
    BvFuzzCheck(aBack && *aBack == *aTable, "a written table reads back the same");
    return 0;
}
