// A program that writes a journal as fast as it can, for the test that kills it: devices that come
// and go, a transaction every few milliseconds, "committed N" (the last entry's number) printed on
// standard output after each one. Arguments: the journal's path, a number that makes the keys of
// this run its own.

#include "core/BvJournal/BvJournalWriter.h"

#include <QDateTime>

#include <cstdio>
#include <string>
#include <thread>

int main(int iArgc, char** iArgv)
{
    if (iArgc < 3)
        return 64;
    BvJournalWriterOptions aOptions;
    aOptions.Path = iArgv[1];
    aOptions.CommitInterval = std::chrono::milliseconds(5);
    const std::string aRun = iArgv[2];
    BvJournalWriter aWriter(aOptions, [](BvJournalEntries&& iEntries) {
        std::printf("committed %lld\n", static_cast<long long>(iEntries.back().Id));
        std::fflush(stdout);
    });
    const std::int64_t aStart = QDateTime::currentMSecsSinceEpoch();
    for (std::int64_t aStep = 0;; ++aStep)
    {
        std::vector<BvJournalItem> aItems;
        for (int aIndex = 0; aIndex < 100; ++aIndex)
        {
            const std::int64_t aNumber = aStep * 100 + aIndex;
            BvPresenceObservation aSeen;
            aSeen.Key = "R" + aRun + "-" + std::to_string(aNumber % 50);
            aSeen.Time = aSeen.Received = aStart + aNumber;
            aSeen.Active = (aNumber / 50) % 2 == 0;
            aSeen.Name = "device " + std::to_string(aNumber % 50);
            aItems.emplace_back(std::move(aSeen));
        }
        aWriter.post(std::move(aItems));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
