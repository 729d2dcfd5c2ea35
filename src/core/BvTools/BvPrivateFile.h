#pragma once
// Files that hold secrets or state (the configuration, the device-name table, the saved session, the
// export with its pass phrases): written whole or not at all, readable by their owner only before any
// content is in them; read with a bound on their size; kept aside when they cannot be read.

#include <QSaveFile>

#include <cstddef>
#include <optional>
#include <string>

// A file being written: a temporary file beside the target, made owner-only before the first byte,
// moved over the target by commit(). Dropped without commit(), it leaves the target as it was (a
// process killed while it writes leaves the old file whole too). A target with wider permissions is
// replaced by an owner-only one.
class BvPrivateFile
{
public:
    explicit BvPrivateFile(const std::string& iPath);
    BvPrivateFile(const BvPrivateFile&) = delete;
    BvPrivateFile& operator=(const BvPrivateFile&) = delete;

    // The reason it cannot be written, or an empty string.
    std::string open();
    // False (see reason()) when not all of iText was written.
    bool write(const std::string& iText);
    // Replaces the target; the reason of a failure, or an empty string. Nothing is replaced after a
    // failed write.
    std::string commit();
    const std::string& reason() const { return _reason; }

private:
    QSaveFile _file;
    std::string _reason;
};

// Replaces the file at iPath with iText through a BvPrivateFile. A symbolic link at iPath is
// replaced, never written through. Returns the reason of a failure, or an empty string.
std::string WritePrivateFile(const std::string& iPath, const std::string& iText);

// A file read whole, with a bound on what is believed.
struct BvFileText
{
    bool Found = false;               // false: no file at the path (nothing to keep aside)
    std::optional<std::string> Text;  // the bytes; nullopt when they could not be read (Problem)
    std::string Problem;              // why not: not a regular file, larger than the bound, a read error
};

// Reads the file at iPath (a link is followed to a regular file) without waiting on a FIFO or a device,
// and refuses one of more than iMaxBytes, whatever its size claims while it is read.
BvFileText ReadBoundedFile(const std::string& iPath, std::size_t iMaxBytes);

// How many copies of wrong files are kept beside one file: iPath + ".bad", then ".bad.1" to ".bad.9".
inline constexpr int KEPT_BAD_COPIES = 10;

// Moves a file the program cannot read out of the way of the next save, as iPath + ".bad" or the first
// free ".bad.N"; a copy already kept with the same bytes is reused, and when all KEPT_BAD_COPIES names
// are taken the newest, ".bad.9", is replaced, so the first copies kept are never overwritten. The kept
// file is made owner-only. Returns the name it is kept as (the file name only), or nullopt with
// oReason.
std::optional<std::string> KeepBadFile(const std::string& iPath, std::string& oReason);
