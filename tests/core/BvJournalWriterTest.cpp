// The journal's writer thread: entries reach the file on their own, a journal locked by another
// program or a full disk gives one error line and nothing is lost or the oldest are counted, a damaged
// file is left alone while the devices are followed in memory, and a writer killed at any moment
// leaves a journal that opens with every entry it had committed.

#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvJournalWriter.h"
#include "BvTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

// An observation of now.
BvPresenceObservation Seen(const std::string& iKey, bool iActive, std::string iName = "Phone")
{
    BvPresenceObservation aSeen;
    aSeen.Key = iKey;
    aSeen.Time = aSeen.Received = QDateTime::currentMSecsSinceEpoch();
    aSeen.Active = iActive;
    aSeen.Name = std::move(iName);
    return aSeen;
}

bool WaitFor(const std::function<bool()>& iDone, std::chrono::milliseconds iLimit = 10s)
{
    QElapsedTimer aClock;
    aClock.start();
    while (!iDone())
    {
        if (aClock.elapsed() > iLimit.count())
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::size_t CountLines(const std::string& iText, const std::string& iPart)
{
    std::size_t aCount = 0;
    std::istringstream aLines(iText);
    for (std::string aLine; std::getline(aLines, aLine);)
        aCount += aLine.find(iPart) != std::string::npos ? 1 : 0;
    return aCount;
}

class JournalWriterTest : public testing::Test
{
protected:
    std::string path() const { return _dir.file(JOURNAL_FILE).string(); }

    std::size_t storedEntries()
    {
        std::string aReason;
        auto aReader = BvJournalReader::open(path(), aReason);
        if (!aReader)
            return 0;
        return aReader->entries({}, aReason).value_or(BvJournalEntries {}).size();
    }

    // Entries the listener got, from the writer's thread.
    BvJournalWriter::Listener listener()
    {
        return [this](BvJournalEntries&& iEntries) {
            std::lock_guard aLock(_mutex);
            for (BvJournalEntry& aEntry : iEntries)
                _heard.push_back(std::move(aEntry));
        };
    }
    std::size_t heard()
    {
        std::lock_guard aLock(_mutex);
        return _heard.size();
    }

    BvScratchDir _dir { "belvane-writer" };
    std::mutex _mutex;
    BvJournalEntries _heard;
};
}

TEST_F(JournalWriterTest, EntriesReachTheFileWithoutAnyoneWaitingForThem)
{
    BvJournalWriterOptions aOptions;
    aOptions.Path = path();
    BvJournalWriter aWriter(aOptions, listener());
    aWriter.post(Seen("K1", true));
    aWriter.post(std::vector<BvJournalItem> { Seen("K1", false), Seen("K2", true) });
    // Nobody flushes: the writer commits on its own.
    EXPECT_TRUE(WaitFor([&] { return storedEntries() == 5; }));
    EXPECT_EQ(heard(), 5u);
    EXPECT_EQ(aWriter.state(), BvJournalWriter::State::File);
    EXPECT_EQ(aWriter.pending(), 0u);
}

TEST_F(JournalWriterTest, AJournalLockedByAnotherProgramWaitsAndLosesNothing)
{
    {
        BvJournalWriterOptions aOptions;
        aOptions.Path = path();
        BvJournalWriter aFirst(aOptions, {});
        aFirst.post(Seen("K1", true));
        ASSERT_TRUE(aFirst.flush(10s));
    }
    BvSqlError aError;
    auto aOther = BvSqlite::open(path(), BvSqlite::Mode::ReadWrite, aError);
    ASSERT_TRUE(aOther);
    ASSERT_TRUE(aOther->exec("BEGIN EXCLUSIVE").ok());

    testing::internal::CaptureStderr();
    {
        BvJournalWriterOptions aOptions;
        aOptions.Path = path();
        aOptions.BusyTimeout = 50ms;
        aOptions.RetryInterval = 100ms;
        BvJournalWriter aWriter(aOptions, listener());
        for (int aIndex = 0; aIndex < 5; ++aIndex)
        {
            aWriter.post(Seen("K1", aIndex % 2 == 0 ? false : true));
            QThread::msleep(2);
        }
        // Several tries go by while the other program holds its lock.
        QThread::msleep(600);
        EXPECT_EQ(heard(), 0u);
        ASSERT_TRUE(aOther->exec("COMMIT").ok());
        EXPECT_TRUE(aWriter.flush(10s));
        EXPECT_EQ(heard(), 5u);
    }
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(aErrors, "Journal:"), 2u) << aErrors; // one line when it fails, one when it works again
    EXPECT_EQ(CountLines(aErrors, "again"), 2u) << aErrors;
    EXPECT_EQ(storedEntries(), 7u);
}

TEST_F(JournalWriterTest, AFullDiskGivesOneLineAndTheWindowGoesOn)
{
    testing::internal::CaptureStderr();
    {
        BvJournalWriterOptions aOptions;
        aOptions.Path = path();
        aOptions.MaxPageCount = 12;
        aOptions.RetryInterval = 100ms;
        aOptions.MaxPending = 50;
        BvJournalWriter aWriter(aOptions, listener());
        aWriter.post(Seen("K0", true));
        ASSERT_TRUE(aWriter.flush(10s));
        // Devices with long names until the journal can take no more.
        for (int aIndex = 1; aIndex <= 200; ++aIndex)
        {
            aWriter.post(Seen("K" + std::to_string(aIndex), true, std::string(400, 'n')));
            QThread::msleep(2);
        }
        EXPECT_TRUE(WaitFor([&] { return aWriter.dropped() > 0; }));
        EXPECT_LE(aWriter.pending(), 50u);
    }
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(aErrors, "cannot be written (database or disk is full)"), 1u) << aErrors;
    EXPECT_EQ(CountLines(aErrors, "the oldest are dropped"), 1u) << aErrors;
    // What was committed is there, whole.
    std::string aReason;
    auto aReader = BvJournalReader::open(path(), aReason);
    ASSERT_TRUE(aReader) << aReason;
    const std::size_t aStored = aReader->entries({}, aReason)->size();
    EXPECT_GE(aStored, 2u);
    EXPECT_EQ(aStored, heard());
}

TEST_F(JournalWriterTest, ADamagedJournalIsLeftAloneAndTheDevicesAreFollowedInMemory)
{
    const std::string aGarbage = std::string("SQLite format 3\0", 16) + std::string(8000, '\x5a');
    std::ofstream(path(), std::ios::binary) << aGarbage;
    testing::internal::CaptureStderr();
    {
        BvJournalWriterOptions aOptions;
        aOptions.Path = path();
        BvJournalWriter aWriter(aOptions, listener());
        aWriter.post(Seen("K1", true));
        aWriter.post(Seen("K1", false));
        ASSERT_TRUE(aWriter.flush(10s));
        EXPECT_EQ(aWriter.state(), BvJournalWriter::State::Memory);
    }
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(aErrors, "Journal:"), 1u) << aErrors;
    EXPECT_NE(aErrors.find("the journal is off"), std::string::npos) << aErrors;
    // The first sight of a device only teaches the memory; what follows is news.
    ASSERT_EQ(heard(), 1u);
    EXPECT_EQ(_heard.front().Kind, BvJournalKind::Left);
    std::ifstream aFile(path(), std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    EXPECT_EQ(aText.str(), aGarbage);
    EXPECT_FALSE(std::filesystem::exists(path() + "-wal"));
}

// BvJournalKillHelper writes entries as fast as it can and prints "committed N" (the number of the
// last entry written) after each transaction; it is killed at a random moment, several times over
// the same journal.
TEST_F(JournalWriterTest, AWriterKilledAtAnyMomentLeavesAJournalThatOpensWithAllItCommitted)
{
    std::mt19937 aRandom(20261215);
    for (int aRound = 0; aRound < 6; ++aRound)
    {
        int aPipe[2];
        ASSERT_EQ(::pipe(aPipe), 0);
        const pid_t aChild = ::fork();
        ASSERT_GE(aChild, 0);
        if (aChild == 0)
        {
            ::dup2(aPipe[1], STDOUT_FILENO);
            ::close(aPipe[0]);
            ::close(aPipe[1]);
            ::execl(BELVANE_KILL_HELPER, BELVANE_KILL_HELPER, path().c_str(), std::to_string(aRound).c_str(), nullptr);
            ::_exit(127);
        }
        ::close(aPipe[1]);
        // Once it writes, read what it reports for a while, then kill it without warning.
        const int aLife = 50 + static_cast<int>(aRandom() % 700);
        std::string aOutput;
        QElapsedTimer aClock;
        aClock.start();
        ::fcntl(aPipe[0], F_SETFL, O_NONBLOCK);
        bool aWriting = false;
        while (aClock.elapsed() < (aWriting ? aLife : 30000))
        {
            char aBuffer[4096];
            const ssize_t aRead = ::read(aPipe[0], aBuffer, sizeof aBuffer);
            if (aRead > 0)
                aOutput.append(aBuffer, static_cast<std::size_t>(aRead));
            else
                QThread::msleep(2);
            if (!aWriting && aOutput.find('\n') != std::string::npos)
            {
                aWriting = true;
                aClock.restart();
            }
        }
        ::kill(aChild, SIGKILL);
        int aStatus = 0;
        ::waitpid(aChild, &aStatus, 0);
        char aBuffer[4096];
        for (ssize_t aRead; (aRead = ::read(aPipe[0], aBuffer, sizeof aBuffer)) > 0;)
            aOutput.append(aBuffer, static_cast<std::size_t>(aRead));
        ::close(aPipe[0]);
        ASSERT_TRUE(WIFSIGNALED(aStatus)) << "round " << aRound;

        // The number of the last entry it reported written: every entry up to it must be there.
        std::int64_t aCommitted = 0;
        std::istringstream aLines(aOutput);
        for (std::string aLine; std::getline(aLines, aLine);)
            if (aLine.rfind("committed ", 0) == 0 && aLine.size() > 10)
                aCommitted = std::stoll(aLine.substr(10));

        BvSqlError aError;
        auto aDb = BvSqlite::open(path(), BvSqlite::Mode::ReadWrite, aError);
        ASSERT_TRUE(aDb) << aError.Message;
        EXPECT_EQ(aDb->queryInt("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'", aError), 1)
            << "round " << aRound;
        const std::string aUpTo = "SELECT count(*) FROM entries WHERE id <= " + std::to_string(aCommitted);
        EXPECT_EQ(aDb->queryInt(aUpTo.c_str(), aError), aCommitted) << "round " << aRound;
        EXPECT_GT(aCommitted, 0) << "round " << aRound << ": " << aOutput;
    }
}
