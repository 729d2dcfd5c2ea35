// The token decoder of Config.txt's secrets: any text as a token under the installation's key, any
// text as a key, tokens rightly signed around any ciphertext (so that decryption and padding are
// reached, which a forged signature never does), and the encryption read back.

#include "BvFuzzKey.h"
#include "BvFuzzReplies.h"
#include "core/BvConfig/BvFernet.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr std::int64_t SOME_TIME = 1700000000;

// A token of the given parts signed with the signing half of iKey.
std::string SignedToken(const std::string& iKey, const std::string& iBody)
{
    const std::string aKey = *UrlSafeBase64Decode(iKey);
    unsigned char aMac[EVP_MAX_MD_SIZE];
    unsigned int aMacSize = 0;
    HMAC(EVP_sha256(), aKey.data(), 16, reinterpret_cast<const unsigned char*>(iBody.data()), iBody.size(), aMac,
         &aMacSize);
    return UrlSafeBase64Encode(iBody + std::string(reinterpret_cast<const char*>(aMac), aMacSize));
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    FuzzedDataProvider aInput(iData, iSize);
    const std::string aKey = FUZZ_FERNET_KEY;
    switch (aInput.ConsumeIntegral<std::uint8_t>() % 5)
    {
    case 0: // a token as Config.txt may hold it
    {
        const std::string aToken = aInput.ConsumeRemainingBytesAsString();
        FernetDecrypt(aKey, aToken);
        FernetDecrypt(aKey, aToken, 60, SOME_TIME);
        break;
    }
    case 1: // a key as BELVANE_SECRET may hold it
    {
        const std::string aOtherKey = aInput.ConsumeRandomLengthString(64);
        const std::string aToken = aInput.ConsumeRemainingBytesAsString();
        if (IsFernetKey(aOtherKey))
            BvFuzzCheck(UrlSafeBase64Decode(aOtherKey).value_or("").size() == 32, "a Fernet key is 32 bytes");
        FernetDecrypt(aOtherKey, aToken);
        FernetEncrypt(aOtherKey, aToken);
        break;
    }
    case 2: // a rightly signed token around any version, time, IV and ciphertext
    {
        const std::string aBody = aInput.ConsumeRemainingBytesAsString();
        FernetDecrypt(aKey, SignedToken(aKey, aBody), 60, SOME_TIME);
        FernetDecrypt(aKey, SignedToken(aKey, "\x80" + aBody));
        break;
    }
    case 3: // encryption read back
    {
        std::array<unsigned char, 16> aIv {};
        for (unsigned char& aByte : aIv)
            aByte = aInput.ConsumeIntegral<unsigned char>();
        const std::uint64_t aTime = aInput.ConsumeIntegral<std::uint64_t>();
        const std::string aPlain = aInput.ConsumeRemainingBytesAsString();
        const std::optional<std::string> aToken = FernetEncryptAt(aKey, aPlain, aIv, aTime);
        BvFuzzCheck(aToken.has_value(), "any text can be encrypted");
        const std::optional<std::string> aBack = FernetDecrypt(aKey, *aToken);
        BvFuzzCheck(aBack && *aBack == aPlain, "a token decrypts to its text");
        break;
    }
    default: // the base64 underneath
    {
        const std::string aText = aInput.ConsumeRemainingBytesAsString();
        const std::optional<std::string> aBack = UrlSafeBase64Decode(UrlSafeBase64Encode(aText));
        BvFuzzCheck(aBack && *aBack == aText, "base64 reads back");
        if (const std::optional<std::string> aDecoded = UrlSafeBase64Decode(aText))
            BvFuzzCheck(aDecoded->size() <= aText.size(), "decoding never grows a text");
        break;
    }
    }
    return 0;
}
