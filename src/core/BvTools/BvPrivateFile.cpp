#include "core/BvTools/BvPrivateFile.h"

#include <QFileDevice>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsSymlink(const std::string& iPath)
{
    struct stat aInfo {};
    return ::lstat(iPath.c_str(), &aInfo) == 0 && S_ISLNK(aInfo.st_mode);
}

bool Exists(const std::string& iPath)
{
    struct stat aInfo {};
    return ::lstat(iPath.c_str(), &aInfo) == 0 || errno != ENOENT;
}

// The name of the iIndex-th kept copy of iPath: ".bad", then ".bad.1" and on.
std::string KeptName(const std::string& iPath, int iIndex)
{
    return iPath + ".bad" + (iIndex == 0 ? std::string() : "." + std::to_string(iIndex));
}

// True when both are regular files with the same bytes.
bool SameBytes(const std::string& iPath, const std::string& iOther)
{
    constexpr std::size_t LARGEST_COMPARED = 64 * 1024 * 1024;
    const BvFileText aOne = ReadBoundedFile(iPath, LARGEST_COMPARED);
    if (!aOne.Text)
        return false;
    const BvFileText aTwo = ReadBoundedFile(iOther, LARGEST_COMPARED);
    return aTwo.Text && *aTwo.Text == *aOne.Text;
}
}

BvPrivateFile::BvPrivateFile(const std::string& iPath)
    : _file(QString::fromStdString(iPath))
{
}

std::string BvPrivateFile::open()
{
    // Unbuffered: a buffered QSaveFile meets a full disk only while it closes, and then renames the
    // short file over the good one all the same. Written straight through, each failure is seen here.
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return _reason = _file.errorString().toStdString();
    // The temporary file starts with the permissions of the file it replaces: narrowed before any
    // byte goes in.
    if (!_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    {
        _reason = _file.errorString().toStdString();
        if (_reason.empty())
            _reason = "cannot set the file's permissions";
        _file.cancelWriting();
        return _reason;
    }
    return {};
}

bool BvPrivateFile::write(const std::string& iText)
{
    if (!_reason.empty())
        return false;
    // A short write (the disk filled up during it) is followed by one more, which then tells why.
    const qint64 aSize = static_cast<qint64>(iText.size());
    for (qint64 aDone = 0; aDone < aSize;)
    {
        const qint64 aWritten = _file.write(iText.data() + aDone, aSize - aDone);
        if (aWritten <= 0)
        {
            _reason = _file.errorString().toStdString();
            if (_reason.empty() || _file.error() == QFileDevice::NoError)
                _reason = "the file was not written whole";
            _file.cancelWriting();
            return false;
        }
        aDone += aWritten;
    }
    return true;
}

std::string BvPrivateFile::commit()
{
    if (!_reason.empty())
        return _reason;
    // commit() writes out what is buffered, syncs it to the disk and renames: a full disk shows here.
    if (!_file.commit())
        _reason = _file.errorString().toStdString();
    return _reason;
}

std::string WritePrivateFile(const std::string& iPath, const std::string& iText)
{
    // The saving file would write to the link's target: the link itself goes first.
    if (IsSymlink(iPath) && ::unlink(iPath.c_str()) != 0)
        return "cannot replace the symbolic link " + iPath;
    BvPrivateFile aFile(iPath);
    if (std::string aReason = aFile.open(); !aReason.empty())
        return aReason;
    // A link planted between the check and the opening would have been followed: give up.
    if (IsSymlink(iPath))
        return "the file became a symbolic link while it was written: " + iPath;
    aFile.write(iText);
    return aFile.commit();
}

BvFileText ReadBoundedFile(const std::string& iPath, std::size_t iMaxBytes)
{
    BvFileText aResult;
    // No wait on a FIFO, no terminal taken over.
    const int aFile = ::open(iPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (aFile < 0)
    {
        // A folder on the way that is missing, or a file in its place: no file.
        aResult.Found = errno != ENOENT && errno != ENOTDIR;
        aResult.Problem = std::strerror(errno);
        return aResult;
    }
    aResult.Found = true;
    struct stat aInfo {};
    if (::fstat(aFile, &aInfo) != 0 || !S_ISREG(aInfo.st_mode))
        aResult.Problem = "not a regular file";
    else if (static_cast<unsigned long long>(aInfo.st_size) > iMaxBytes)
        aResult.Problem = "larger than " + std::to_string(iMaxBytes) + " bytes";
    else
    {
        std::string aText;
        aText.reserve(static_cast<std::size_t>(aInfo.st_size));
        char aBuffer[65536];
        for (;;)
        {
            const ssize_t aRead = ::read(aFile, aBuffer, sizeof aBuffer);
            if (aRead < 0 && errno == EINTR)
                continue;
            if (aRead < 0)
            {
                aResult.Problem = std::strerror(errno);
                break;
            }
            if (aRead == 0)
            {
                aResult.Text = std::move(aText);
                break;
            }
            // A file that grows while it is read is held to the same bound.
            if (aText.size() + static_cast<std::size_t>(aRead) > iMaxBytes)
            {
                aResult.Problem = "larger than " + std::to_string(iMaxBytes) + " bytes";
                break;
            }
            aText.append(aBuffer, static_cast<std::size_t>(aRead));
        }
    }
    ::close(aFile);
    return aResult;
}

std::optional<std::string> KeepBadFile(const std::string& iPath, std::string& oReason)
{
    std::string aKept = KeptName(iPath, KEPT_BAD_COPIES - 1);
    for (int aIndex = 0; aIndex < KEPT_BAD_COPIES; ++aIndex)
    {
        const std::string aName = KeptName(iPath, aIndex);
        if (!Exists(aName) || SameBytes(iPath, aName))
        {
            aKept = aName;
            break;
        }
    }
    if (std::rename(iPath.c_str(), aKept.c_str()) != 0)
    {
        oReason = std::strerror(errno);
        return std::nullopt;
    }
    // It may hold a password token or the names: owner-only like the file it was. A link (to a
    // device, say) keeps its target's permissions.
    struct stat aInfo {};
    if (::lstat(aKept.c_str(), &aInfo) == 0 && S_ISREG(aInfo.st_mode))
        ::chmod(aKept.c_str(), S_IRUSR | S_IWUSR);
    return std::filesystem::path(aKept).filename().string();
}
