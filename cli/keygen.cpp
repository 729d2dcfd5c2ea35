// belvane-keygen FILE: writes a new Fernet key (32 random bytes, URL-safe base64) to FILE,
// readable by its owner only, unless FILE already exists: an installation's key never changes,
// since every stored token is read back with it.

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: belvane-keygen FILE\n";
        return 2;
    }
    const std::filesystem::path aPath = argv[1];
    if (std::filesystem::exists(aPath))
        return 0;

    unsigned char aKey[32];
    if (RAND_bytes(aKey, sizeof aKey) != 1)
    {
        std::cerr << "Error: no random bytes for the key\n";
        return 1;
    }
    unsigned char aText[64] = {};
    const int aLength = EVP_EncodeBlock(aText, aKey, sizeof aKey);
    std::string aKeyText(reinterpret_cast<char*>(aText), aLength);
    for (char& c : aKeyText)
        c = c == '+' ? '-' : c == '/' ? '_' : c;

    std::error_code aError;
    std::filesystem::create_directories(aPath.parent_path(), aError);
    {
        std::ofstream aFile(aPath, std::ios::binary);
        aFile << aKeyText << '\n';
        if (!aFile)
        {
            std::cerr << "Error: cannot write " << aPath.string() << '\n';
            return 1;
        }
    }
    std::filesystem::permissions(aPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, aError);
    return 0;
}
