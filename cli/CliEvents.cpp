// belvane-cli events: follows the router's event channel as the window does and prints each event.

#include "core/BvEventsTab/LiveboxEventThread.h"
#include "core/BvTools/BvJson.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace
{
// No positional argument; --count takes N, checked in RunEvents.
CliSyntax EventsSyntax()
{
    return {
        .Command = QStringLiteral("events"),
        .Arguments = QString(),
        .Description = Cli::tr(
            "Signs in to the router of the configuration file and follows its device event channel, printing\n"
            "each event received as one JSON object per line, members in the order the router sent them,\n"
            "until interrupted or until N events were printed. A failed event request is tried again after a\n"
            "pause (1 s, doubling up to 30 s), with one error line per run of failures; while the router takes\n"
            "no connections, the companion looks every second whether it is back and then goes on at once.\n"
            "After a context expiry the companion signs in again and opens a new channel."),
        .Positionals = {},
        .Options = { QCommandLineOption(QStringLiteral("count"), Cli::tr("stop after N events"),
                                        Cli::tr("N")) },
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
}

int RunEvents(const QStringList& iArgs)
{
    CliParser aParser(EventsSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    // -1 stands for no limit. The lambda only tests aCount > 0, so only a positive count ever
    // stops the worker. "--count 0" and "--count abc" are refused below.
    long long aCount = -1;
    if (const std::optional<std::string> aGiven = aParser.value(QStringLiteral("count")))
    {
        bool aOk = false;
        aCount = QString::fromStdString(*aGiven).toLongLong(&aOk);
        if (!aOk || aCount <= 0)
            return aParser.badUsage(Cli::tr("the count \"%1\" is not a whole number above 0").arg(CliArg(*aGiven)));
    }

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;

    // The worker's loop runs right here: each event is printed as the worker emits it.
    LiveboxEventThread aWorker(std::shared_ptr<BvSession>(std::move(aSignedIn.Session)));
    long long aPrinted = 0;
    // With DirectConnection the lambda runs on the emitting thread. run() is called directly
    // below, so that is this thread, and the captures by reference stay valid.
    QObject::connect(&aWorker, &LiveboxEventThread::_eventsReceived, &aWorker,
                     [&](const BvLiveboxEventBatch& iBatch) {
                         if (!iBatch)
                             return;
                         for (const Json& aEvent : iBatch->Events)
                         {
                             // Skips the rest of a batch once the count is reached. With --count 3
                             // and a batch of 5 events, stop() follows the third event and the
                             // fourth returns here.
                             if (aCount > 0 && aPrinted >= aCount)
                                 return;
                             // std::endl flushes each line, so a reader at the other end of a pipe
                             // gets each event at once.
                             std::cout << DumpRequest(aEvent) << std::endl;
                             if (aCount > 0 && ++aPrinted >= aCount)
                                 aWorker.stop();
                         }
                     },
                     Qt::DirectConnection);
    // Returns when the worker's loop ends; the exit status is CLI_OK either way.
    aWorker.run();
    return CLI_OK;
}
