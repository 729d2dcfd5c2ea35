// belvane-keygen [--shared] FILE: writes a new Fernet key (32 random bytes, URL-safe base64) to
// FILE unless it already exists: an installation's key never changes, since every stored token is
// read back with it. The file is readable by its owner only; with --shared (an installed build, whose
// key serves every user of the computer) readable by all, writable by its owner.

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const bool aShared = argc == 3 && std::string(argv[1]) == "--shared";
    if (argc != 2 && !aShared)
    {
        std::cerr << "usage: belvane-keygen [--shared] FILE\n";
        return 2;
    }
    const std::filesystem::path aPath = argv[argc - 1];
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

    aKeyText += '\n';

    std::error_code aError;
    std::filesystem::create_directories(aPath.parent_path(), aError);
    // Created with its final mode and never over an existing file, so the key is not readable by
    // others even for a moment.
    const mode_t aMode = aShared ? 0644 : 0600;
    const int aFile = ::open(aPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, aMode);
    if (aFile < 0)
    {
        if (errno == EEXIST)
            return 0;
        std::cerr << "Error: cannot create " << aPath.string() << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    const bool aWritten = ::write(aFile, aKeyText.data(), aKeyText.size()) == static_cast<ssize_t>(aKeyText.size());
    ::fchmod(aFile, aMode); // the umask may have taken bits the installed key needs
    if (::close(aFile) != 0 || !aWritten)
    {
        std::cerr << "Error: cannot write " << aPath.string() << '\n';
        ::unlink(aPath.c_str());
        return 1;
    }
    return 0;
}
