#include "core/BvTools/BvPrivateFile.h"

#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsSymlink(const std::string& iPath)
{
    struct stat aInfo {};
    return ::lstat(iPath.c_str(), &aInfo) == 0 && S_ISLNK(aInfo.st_mode);
}
}

std::string WritePrivateFile(const std::string& iPath, const std::string& iText)
{
    // The saving file would write to the link's target: the link itself goes first.
    if (IsSymlink(iPath) && ::unlink(iPath.c_str()) != 0)
        return "cannot replace the symbolic link " + iPath;
    QSaveFile aFile(QString::fromStdString(iPath));
    if (!aFile.open(QIODevice::WriteOnly))
        return aFile.errorString().toStdString();
    // A link planted between the check and the opening would have been followed: give up.
    if (IsSymlink(iPath))
    {
        aFile.cancelWriting();
        return "the file became a symbolic link while it was written: " + iPath;
    }
    if (!aFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    {
        const std::string aReason = aFile.errorString().toStdString();
        aFile.cancelWriting();
        return aReason.empty() ? "cannot set the file's permissions" : aReason;
    }
    if (aFile.write(iText.data(), static_cast<qint64>(iText.size())) != static_cast<qint64>(iText.size()))
    {
        const std::string aReason = aFile.errorString().toStdString();
        aFile.cancelWriting();
        return aReason;
    }
    if (!aFile.commit())
        return aFile.errorString().toStdString();
    return {};
}
