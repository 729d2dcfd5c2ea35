/*
 * Starts the simulator program on a free local port, waits until its log says it is listening, and
 * stops it again. BvUseFolder points HOME, TMPDIR and BELVANE_SECRET at a test folder and makes
 * that folder the working directory.
 */
#include "BvSimProcess.h"

#include "BvTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/prctl.h>

#include <chrono>
#include <csignal>

namespace
{
// How long the simulator may take to listen on a loaded machine.
constexpr std::chrono::seconds SIM_START_LIMIT { 60 };
constexpr int START_TRIES = 5;
}

bool BvSimProcess::start(const QString& iProgram, const QStringList& iArguments, const QString& iFolder, const Log& iLog)
{
    // Each try uses a fresh port from BvClosedPort and its own log file sim-N.log. The first run
    // that prints "listening on" sets _url.
    for (int aTry = 0; aTry < START_TRIES; ++aTry)
    {
        const int aPort = BvClosedPort();
        QStringList aArguments = iArguments;
        aArguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:%1").arg(aPort);
        _out = iFolder + QStringLiteral("/sim-%1.log").arg(aTry);
        _process = std::make_unique<QProcess>();
        _process->setProgram(iProgram);
        _process->setArguments(aArguments);
        _process->setStandardOutputFile(_out);
        _process->setStandardErrorFile(_out, QIODevice::Append);
        // Runs in the child: it receives SIGTERM when its parent dies, so the simulator does not
        // outlive the tests.
        _process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        iLog("belvane-sim " + aArguments.join(' ').toStdString());
        _process->start();
        if (!_process->waitForStarted(10000))
            continue;
        QElapsedTimer aWait;
        aWait.start();
        // Reads the log every 100 ms until the process exits or SIM_START_LIMIT has passed.
        while (_process->state() == QProcess::Running
               && aWait.elapsed() < std::chrono::milliseconds(SIM_START_LIMIT).count())
        {
            QFile aFile(_out);
            if (aFile.open(QIODevice::ReadOnly) && aFile.readAll().contains("listening on"))
            {
                _url = QStringLiteral("http://127.0.0.1:%1/").arg(aPort).toStdString();
                return true;
            }
            QThread::msleep(100);
        }
        iLog("belvane-sim did not start; see " + _out.toStdString());
    }
    return false;
}

bool BvSimProcess::stop()
{
    // Returns false when nothing was started, and otherwise whether the process was still running.
    if (!_process)
        return false;
    const bool aRunning = _process->state() == QProcess::Running;
    _process->terminate();
    // After 30 seconds without finishing, the process is killed; the exit code and crash flag are
    // kept either way.
    if (!_process->waitForFinished(30000))
        _process->kill();
    _exitCode = _process->exitCode();
    _crashed = _process->exitStatus() == QProcess::CrashExit;
    _process.reset();
    return aRunning;
}

bool BvUseFolder(const QString& iFolder, const std::string& iSecret)
{
    // A subfolder that cannot be made returns false before any environment variable is changed.
    for (const char* aSub : { "home", "tmp", "exports" })
        if (!QDir().mkpath(iFolder + "/" + aSub))
            return false;
    qputenv("HOME", (iFolder + "/home").toLocal8Bit());
    qputenv("TMPDIR", (iFolder + "/tmp").toLocal8Bit());
    qputenv("BELVANE_SECRET", QByteArray::fromStdString(iSecret));
    return QDir::setCurrent(iFolder);
}
