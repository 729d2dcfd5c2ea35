/*
 * Builds and opens Fernet tokens with OpenSSL and Qt's base64. A token is a version byte, an
 * 8-byte big-endian creation time, a 16-byte IV, the AES-128-CBC ciphertext and an HMAC-SHA256
 * over all of these, written in URL-safe base64. Both directions decode the 32-byte key and split
 * it into a signing half and an encryption half. Encryption draws an IV and the time, then hands
 * them to the reproducible form. Decryption checks shape, age and signature before it decrypts.
 */
#include "core/BvConfig/BvFernet.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <memory>

namespace
{
// Every token starts with this byte; decryption rejects any other first byte.
constexpr unsigned char FERNET_VERSION = 0x80;
// A decoded key is 32 bytes: the first 16 sign and the last 16 encrypt.
constexpr std::size_t KEY_HALF = 16;
constexpr std::size_t TIME_SIZE = 8;
constexpr std::size_t IV_SIZE = 16;
constexpr std::size_t BLOCK_SIZE = 16;
constexpr std::size_t HMAC_SIZE = 32;
// Version, time and IV come to 1 + 8 + 16 = 25 bytes ahead of the ciphertext.
constexpr std::size_t HEADER_SIZE = 1 + TIME_SIZE + IV_SIZE;
// A token from the future is accepted only this far ahead of the clock when its age is checked.
constexpr std::int64_t MAX_CLOCK_SKEW = 60;

// Deleter that frees the cipher context on every return path of the AES helper.
struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* iCtx) const { EVP_CIPHER_CTX_free(iCtx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char* Bytes(std::string_view iText)
{
    return reinterpret_cast<const unsigned char*>(iText.data());
}

std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The signing half and the encryption half of a key, or nullopt when it is not a Fernet key.
std::optional<std::string> DecodeKey(std::string_view iKey)
{
    // Gives all 32 bytes, which callers split with KEY_HALF. A padded 44-character text decodes to
    // 32 bytes; any other length fails here.
    auto aKey = UrlSafeBase64Decode(iKey);
    if (!aKey || aKey->size() != 2 * KEY_HALF)
        return std::nullopt;
    return aKey;
}

std::string Hmac(std::string_view iSigningKey, std::string_view iData)
{
    unsigned char aMac[EVP_MAX_MD_SIZE];
    unsigned int aLength = 0;
    // Gives an empty string when HMAC fails, so callers compare the length with HMAC_SIZE.
    if (!HMAC(EVP_sha256(), iSigningKey.data(), static_cast<int>(iSigningKey.size()), Bytes(iData), iData.size(),
              aMac, &aLength))
        return {};
    return std::string(reinterpret_cast<char*>(aMac), aLength);
}

// AES-128-CBC with PKCS#7 padding in either direction; nullopt on any failure (a bad padding too).
std::optional<std::string> Aes128Cbc(bool iEncrypt, std::string_view iKey, std::string_view iIv, std::string_view iIn)
{
    CipherCtx aCtx(EVP_CIPHER_CTX_new());
    if (!aCtx || EVP_CipherInit_ex(aCtx.get(), EVP_aes_128_cbc(), nullptr, Bytes(iKey), Bytes(iIv), iEncrypt ? 1 : 0) != 1)
        return std::nullopt;
    // One block of room beyond the input, because encryption padding adds 1 to 16 bytes: a 16-byte
    // plaintext needs 32. The same slack serves decryption.
    std::string aOut(iIn.size() + BLOCK_SIZE, '\0');
    int aLength = 0;
    int aFinal = 0;
    auto* aOutBytes = reinterpret_cast<unsigned char*>(aOut.data());
    if (EVP_CipherUpdate(aCtx.get(), aOutBytes, &aLength, Bytes(iIn), static_cast<int>(iIn.size())) != 1 ||
        EVP_CipherFinal_ex(aCtx.get(), aOutBytes + aLength, &aFinal) != 1)
        return std::nullopt;
    // Shrinks to what update and final wrote; after decryption this drops the padding.
    aOut.resize(static_cast<std::size_t>(aLength + aFinal));
    return aOut;
}
}

std::string UrlSafeBase64Encode(std::string_view iBytes)
{
    return QByteArray(iBytes.data(), static_cast<qsizetype>(iBytes.size()))
        .toBase64(QByteArray::Base64UrlEncoding)
        .toStdString();
}

std::optional<std::string> UrlSafeBase64Decode(std::string_view iText)
{
    // Strict: whole groups of four, the URL-safe alphabet only, padding only at the end; the text
    // must be the one encoding of its bytes.
    if (iText.size() % 4 != 0)
        return std::nullopt;
    const QByteArray aText(iText.data(), static_cast<qsizetype>(iText.size()));
    const QByteArray::FromBase64Result aDecoded = QByteArray::fromBase64Encoding(
        aText, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // The round trip rejects texts that are not the one encoding of their bytes, such as 'QR=='
    // with nonzero leftover bits beside 'QQ==', even when the decoder tolerates them.
    if (!aDecoded || aDecoded.decoded.toBase64(QByteArray::Base64UrlEncoding) != aText)
        return std::nullopt;
    return aDecoded.decoded.toStdString();
}

bool IsFernetKey(std::string_view iKey)
{
    return DecodeKey(iKey).has_value();
}

std::optional<std::string> FernetEncrypt(std::string_view iKey, std::string_view iPlaintext)
{
    std::array<unsigned char, IV_SIZE> aIv{};
    if (RAND_bytes(aIv.data(), static_cast<int>(aIv.size())) != 1)
        return std::nullopt;
    // The wall-clock seconds become the token's creation time, which decryption compares with its
    // TTL.
    return FernetEncryptAt(iKey, iPlaintext, aIv, static_cast<std::uint64_t>(NowSeconds()));
}

std::optional<std::string> FernetEncryptAt(std::string_view iKey, std::string_view iPlaintext,
                                           const std::array<unsigned char, 16>& iIv, std::uint64_t iTime)
{
    const auto aKey = DecodeKey(iKey);
    if (!aKey)
        return std::nullopt;
    const std::string_view aSigningKey = std::string_view(*aKey).substr(0, KEY_HALF);
    const std::string_view aEncryptionKey = std::string_view(*aKey).substr(KEY_HALF);
    const std::string aIv(reinterpret_cast<const char*>(iIv.data()), iIv.size());

    const auto aCiphertext = Aes128Cbc(true, aEncryptionKey, aIv, iPlaintext);
    if (!aCiphertext)
        return std::nullopt;

    std::string aToken(1, static_cast<char>(FERNET_VERSION));
    // Big-endian with shift 56 first: a time of 258 gives six zero bytes, then 1, then 2.
    for (int aShift = 56; aShift >= 0; aShift -= 8)
        aToken += static_cast<char>((iTime >> aShift) & 0xff);
    aToken += aIv;
    aToken += *aCiphertext;
    // The MAC covers version, time, IV and ciphertext, so a change to any of them is caught before
    // decryption.
    const std::string aMac = Hmac(aSigningKey, aToken);
    if (aMac.size() != HMAC_SIZE)
        return std::nullopt;
    aToken += aMac;
    // A 5-byte plaintext gives 25 + 16 + 32 = 73 bytes, written as 100 characters.
    return UrlSafeBase64Encode(aToken);
}

std::optional<std::string> FernetDecrypt(std::string_view iKey, std::string_view iToken, std::optional<std::int64_t> iTtl,
                                         std::optional<std::int64_t> iNow)
{
    const auto aKey = DecodeKey(iKey);
    const auto aToken = UrlSafeBase64Decode(iToken);
    if (!aKey || !aToken)
        return std::nullopt;
    const std::string_view aData(*aToken);
    // The ciphertext holds at least one block: the padding always adds one.
    if (aData.size() < HEADER_SIZE + BLOCK_SIZE + HMAC_SIZE || static_cast<unsigned char>(aData[0]) != FERNET_VERSION)
        return std::nullopt;

    std::uint64_t aTime = 0;
    // Reads back the big-endian time that encryption wrote in bytes 1 to 8.
    for (std::size_t i = 1; i <= TIME_SIZE; ++i)
        aTime = (aTime << 8) | static_cast<unsigned char>(aData[i]);
    if (iTtl)
    {
        const std::int64_t aNow = iNow ? *iNow : NowSeconds();
        const auto aStamp = static_cast<std::int64_t>(aTime);
        // With stamp 1000 and TTL 60, now 1060 passes and 1061 fails; a stamp of 1100 fails while
        // now is 1039 or earlier.
        if (aStamp + *iTtl < aNow || aNow + MAX_CLOCK_SKEW < aStamp)
            return std::nullopt;
    }

    const std::string_view aSigningKey = std::string_view(*aKey).substr(0, KEY_HALF);
    const std::string_view aEncryptionKey = std::string_view(*aKey).substr(KEY_HALF);
    const std::string_view aSigned = aData.substr(0, aData.size() - HMAC_SIZE);
    const std::string aMac = Hmac(aSigningKey, aSigned);
    // CRYPTO_memcmp takes the same time whichever bytes differ. The age check above runs before
    // this signature check.
    if (aMac.size() != HMAC_SIZE || CRYPTO_memcmp(aMac.data(), aData.data() + aSigned.size(), HMAC_SIZE) != 0)
        return std::nullopt;

    const std::string_view aCiphertext = aSigned.substr(HEADER_SIZE);
    // Checked after the MAC: a length that is not a multiple of 16 cannot be CBC ciphertext.
    if (aCiphertext.size() % BLOCK_SIZE != 0)
        return std::nullopt;
    // The IV is bytes 9 to 24 of the token. A wrong key or bad padding still yields nullopt
    // through Aes128Cbc.
    return Aes128Cbc(false, aEncryptionKey, aData.substr(1 + TIME_SIZE, IV_SIZE), aCiphertext);
}
