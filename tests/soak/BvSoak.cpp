// bv-soak: the window against a misbehaving router, for as long as asked, with a scripted user.
//
// It starts belvane-sim with --chaos SEED (and repeaters) on loopback, builds the window, and then,
// until the time is up, visits every tab in turn, selects a row of every list on it and presses every
// button, answering each dialog (a reboot's confirmation with Cancel, an export into its folder).
// A heartbeat on the main thread measures how long the window stops answering outside what the
// scripted user asked for: the time from each of the user's acts until the main thread is back in
// an event loop is the user's; every other gap between two ticks is a stall. The summary goes to the
// log (--log); scripts/soak reads it, together with the sanitizers' reports.
//
// Usage: bv-soak --sim PATH --folder DIR --log FILE [--seconds N] [--seed N] [--repeaters N]
//                [--stacks] [--sim-arg ARG]...

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "gui/BvIcons/BvIcon.h"
#include "BvSimProcess.h"
#include "BvTestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// A gap between two heartbeats longer than this, outside the user's own requests, fails the soak.
constexpr std::chrono::milliseconds STALL_LIMIT = 2s;
constexpr std::chrono::milliseconds HEARTBEAT_PERIOD = 50ms;
// The scripted user's pace, and how long a dialog stays open before it is answered.
constexpr std::chrono::milliseconds USER_PERIOD = 300ms;
constexpr std::chrono::milliseconds DIALOG_SHOWN = 400ms;
// How often the window may fail to sign in at start.
constexpr int SIGN_IN_TRIES = 10;
// Stacks taken of long stalls (with --stacks): enough to tell them apart.
constexpr int MAX_STACKS = 6;

const std::string PASSWORD = "soak \"pw\" %&+";
const std::string FERNET_KEY = UrlSafeBase64Encode(std::string(32, '\x33'));

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Ms(Clock::duration iTime)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(iTime);
}

long long MsSince(Clock::time_point iStart)
{
    return Ms(Clock::now() - iStart).count();
}

// The log, line by line, flushed at once: a crash keeps what was written.
class SoakLog
{
public:
    explicit SoakLog(const std::string& iPath)
        : _out(iPath, std::ios::out | std::ios::trunc)
        , _start(Clock::now())
    {
    }
    void line(const std::string& iText)
    {
        std::lock_guard aLock(_mutex);
        _out << "[" << MsSince(_start) / 1000.0 << " s] " << iText << std::endl;
        std::cerr << "bv-soak: " << iText << std::endl;
    }
    bool isOpen() const { return _out.is_open(); }

private:
    std::mutex _mutex;
    std::ofstream _out;
    Clock::time_point _start;
};

// How long the calling thread has waited for a CPU so far (the kernel's run-queue delay): on a shared,
// loaded machine a thread that was ready to run but not given a CPU has not stalled by itself.
Clock::duration RunQueueWait()
{
    std::ifstream aStat("/proc/thread-self/schedstat");
    long long aRunning = 0;
    long long aWaiting = 0;
    if (!(aStat >> aRunning >> aWaiting))
        return {};
    return std::chrono::nanoseconds(aWaiting);
}

// The main thread's heartbeat. The time from each act of the scripted user until the main thread
// next waits in an event loop belongs to the user; so does the time the thread
// waited for a CPU; the rest of each gap between two ticks is a stall.
class Heartbeat : public QObject
{
public:
    explicit Heartbeat(SoakLog& iLog)
        : _log(iLog)
    {
        _last = Clock::now();
        _timer.setInterval(HEARTBEAT_PERIOD);
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        // Whichever loop the main thread waits in next (a dialog's own included), the user's act has run
        // its course up to there. (Not "awake": that comes at the end of each pass, also of the pass in
        // which a dialog is answered, before the click that opened the dialog goes on.)
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { userDone(); });
        _timer.start();
    }

    // The scripted user acts now (a click, a selection, an answer).
    void userActs(const std::string& iWhat)
    {
        userDone();
        _userSince = Clock::now();
        _waitAtUserStart = RunQueueWait();
        _userActing = true;
        _lastAct = iWhat;
        _atomicUser.store(true);
    }
    // The main thread is back in an event loop: what it does from now on is not the user's.
    void userDone()
    {
        if (!_userActing)
            return;
        _userActing = false;
        _atomicUser.store(false);
        _userTime += Clock::now() - _userSince;
        _userWait += RunQueueWait() - _waitAtUserStart;
    }

    void tick()
    {
        const Clock::time_point aNow = Clock::now();
        const Clock::duration aUserClock = userClock(aNow);
        const Clock::duration aWait = RunQueueWait();
        const auto aGap = Ms(aNow - _last);
        const auto aUser = Ms(aUserClock - _userClockAtLast);
        // The run-queue delay outside the user's spans (the one inside them is the user's already).
        const auto aStarved = Ms((aWait - _waitAtLast) - (_userWait - _userWaitAtLast));
        const auto aStall = std::max(0ms, aGap - aUser - std::max(0ms, aStarved) - HEARTBEAT_PERIOD);
        if (aStall > _longest)
            _longest = aStall;
        if (aGap > _longestGap)
            _longestGap = aGap;
        if (aStall > STALL_LIMIT)
        {
            ++_stalls;
            _log.line("STALL " + std::to_string(aStall.count()) + " ms outside the user's requests (gap "
                      + std::to_string(aGap.count()) + " ms, the user's " + std::to_string(aUser.count())
                      + " ms, waiting for a CPU " + std::to_string(aStarved.count())
                      + " ms; the user's last act: " + _lastAct + ")");
        }
        _last = aNow;
        _userClockAtLast = aUserClock;
        _waitAtLast = aWait;
        _userWaitAtLast = _userWait;
        _lastTick.store(aNow.time_since_epoch().count());
    }

    // The time the user's acts have taken so far.
    Clock::duration userClock(Clock::time_point iNow) const
    {
        return _userTime + (_userActing ? iNow - _userSince : Clock::duration {});
    }

    std::chrono::milliseconds longest() const { return _longest; }
    std::chrono::milliseconds longestGap() const { return _longestGap; }
    int stalls() const { return _stalls; }
    // For the watchdog thread.
    Clock::time_point lastTick() const { return Clock::time_point(Clock::duration(_lastTick.load())); }
    bool userActing() const { return _atomicUser.load(); }
    const std::string& lastAct() const { return _lastAct; }

private:
    SoakLog& _log;
    QTimer _timer;
    Clock::time_point _last;
    Clock::time_point _userSince;
    Clock::duration _userTime {};
    Clock::duration _userClockAtLast {};
    Clock::duration _waitAtUserStart {};
    Clock::duration _userWait {};
    Clock::duration _userWaitAtLast {};
    Clock::duration _waitAtLast = RunQueueWait();
    bool _userActing = false;
    std::string _lastAct = "none";
    std::chrono::milliseconds _longest { 0 };
    std::chrono::milliseconds _longestGap { 0 };
    int _stalls = 0;
    std::atomic<Clock::rep> _lastTick { Clock::now().time_since_epoch().count() };
    std::atomic<bool> _atomicUser { false };
};

// With --stacks: when the main thread stalls outside the user's requests, gdb writes its stack.
class StallWatch
{
public:
    StallWatch(const Heartbeat& iBeat, SoakLog& iLog, QString iFolder)
        : _beat(iBeat)
        , _log(iLog)
        , _folder(std::move(iFolder))
        , _thread([this] { run(); })
    {
    }
    ~StallWatch()
    {
        _stop.store(true);
        _thread.join();
    }

private:
    void run()
    {
        Clock::time_point aTaken {};
        while (!_stop.load() && _taken < MAX_STACKS)
        {
            std::this_thread::sleep_for(250ms);
            const Clock::time_point aTick = _beat.lastTick();
            if (Clock::now() - aTick < STALL_LIMIT + 1s || _beat.userActing() || aTick == aTaken)
                continue;
            aTaken = aTick;
            const std::string aFile = (_folder + QStringLiteral("/stall-%1.txt").arg(++_taken)).toStdString();
            const std::string aCommand = "gdb -p " + std::to_string(::getpid())
                                         + " -batch -nx -ex 'thread 1' -ex 'bt 60' >'" + aFile + "' 2>&1";
            _log.line("stack of a stall in " + aFile);
            if (std::system(aCommand.c_str()) != 0)
                _log.line("gdb could not take the stack");
        }
    }

    const Heartbeat& _beat;
    SoakLog& _log;
    QString _folder;
    std::atomic<bool> _stop { false };
    int _taken = 0;
    std::thread _thread;
};

// Answers every dialog that shows, once it has been shown a while, as a user in a hurry would.
class DialogAnswerer : public QObject
{
public:
    DialogAnswerer(Heartbeat& iBeat, SoakLog& iLog, QString iExports)
        : _beat(iBeat)
        , _log(iLog)
        , _exports(std::move(iExports))
    {
        _timer.setInterval(100);
        connect(&_timer, &QTimer::timeout, this, [this] { poll(); });
        _timer.start();
    }

    int answered() const { return _answered; }
    int deepest() const { return _deepest; }

private:
    void poll()
    {
        // Boxes opened from inside other boxes' event loops: how deep they go is worth knowing.
        int aOpen = 0;
        for (QWidget* aWidget : QApplication::topLevelWidgets())
            if (aWidget->isVisible() && aWidget->isModal())
                ++aOpen;
        if (aOpen > _deepest)
        {
            _deepest = aOpen;
            if (_deepest >= 3)
                _log.line("dialogs open at once: " + std::to_string(_deepest));
        }

        QWidget* aModal = QApplication::activeModalWidget();
        if (!aModal)
            return;
        if (aModal != _seen)
        {
            _seen = aModal;
            _seenAt.start();
            return;
        }
        if (_seenAt.elapsed() < DIALOG_SHOWN.count())
            return;
        _seen = nullptr;
        ++_answered;
        // Answered from a timer of its own: an answer that opens a dialog in turn (a file dialog asks
        // before it writes over a file) waits in that dialog's loop, where this poll must go on.
        QPointer<QWidget> aGuard = aModal;
        QTimer::singleShot(0, this, [this, aGuard] {
            if (!aGuard)
                return;
            _beat.userActs(std::string("answer ") + aGuard->metaObject()->className() + " \""
                           + aGuard->windowTitle().toStdString() + "\"");
            answer(aGuard);
        });
    }

    void answer(QWidget* iModal)
    {
        if (auto* aBox = qobject_cast<QMessageBox*>(iModal))
        {
            // A reboot would end the window's session (and the soak): never confirmed.
            const bool aReboot = aBox->text().contains(QStringLiteral("reboot"), Qt::CaseInsensitive);
            QAbstractButton* aButton = aBox->button(aReboot ? QMessageBox::Cancel : QMessageBox::Ok);
            if (!aButton)
                aButton = aBox->button(QMessageBox::Ok);
            _log.line("box \"" + aBox->windowTitle().toStdString() + "\": \"" + aBox->text().left(100).toStdString()
                      + "\" answered " + (aButton ? aButton->text().toStdString() : std::string("by closing")));
            if (aButton)
                aButton->click();
            else
                aBox->reject();
            return;
        }
        if (auto* aFiles = qobject_cast<QFileDialog*>(iModal))
        {
            aFiles->setOption(QFileDialog::DontConfirmOverwrite);
            aFiles->selectFile(_exports + QStringLiteral("/export-%1.txt").arg(++_exported % 8));
            static_cast<QDialog*>(aFiles)->accept();
            return;
        }
        if (auto* aInput = qobject_cast<QInputDialog*>(iModal))
        {
            aInput->setTextValue(QString::fromStdString(PASSWORD));
            aInput->accept();
            return;
        }
        if (auto* aNames = dynamic_cast<SetDeviceNameDialog*>(iModal))
        {
            aNames->_nameCheckBox->setChecked(true);
            aNames->_nameEdit->setText(QStringLiteral("Soak %1").arg(_answered));
            aNames->accept();
            return;
        }
        if (auto* aDialog = qobject_cast<QDialog*>(iModal))
        {
            // The type dialog keeps the type it shows; the viewers are closed.
            if (dynamic_cast<SetDeviceTypeDialog*>(iModal))
                aDialog->accept();
            else
                aDialog->reject();
            return;
        }
        iModal->close();
    }

    Heartbeat& _beat;
    SoakLog& _log;
    QString _exports;
    QTimer _timer;
    QPointer<QWidget> _seen;
    QElapsedTimer _seenAt;
    int _answered = 0;
    int _exported = 0;
    int _deepest = 0;
};

// The scripted user: one act per period, tab after tab; on each tab a row of every list, then every
// button. The acts of one tab are listed when the user arrives on it, so that tabs that come and go
// (repeaters) are met as they are.
class ScriptedUser : public QObject
{
public:
    ScriptedUser(BelvaneUI& iWindow, Heartbeat& iBeat, SoakLog& iLog)
        : _window(iWindow)
        , _beat(iBeat)
        , _log(iLog)
    {
        _timer.setInterval(USER_PERIOD);
        connect(&_timer, &QTimer::timeout, this, [this] { step(); });
        _timer.start();
    }

    int acts() const { return _acts; }
    int rounds() const { return _rounds; }

private:
    void step()
    {
        // A dialog is open (perhaps from the user's own click, still running below): it is answered first.
        if (_busy || QApplication::activeModalWidget())
            return;
        _busy = true;
        if (_todo.empty())
            planNextTab();
        if (!_todo.empty())
        {
            std::function<void()> aAct = std::move(_todo.front());
            _todo.pop_front();
            ++_acts;
            aAct();
        }
        _busy = false;
    }

    void planNextTab()
    {
        QTabWidget* aTabs = _window.tabWidget();
        if (!aTabs || aTabs->count() == 0)
            return;
        if (_tab >= aTabs->count())
        {
            _tab = 0;
            ++_rounds;
            _log.line("round " + std::to_string(_rounds) + " done; tabs: " + std::to_string(aTabs->count()));
        }
        const int aTab = _tab++;
        QPointer<QWidget> aPage = aTabs->widget(aTab);
        const std::string aName = aTabs->tabText(aTab).toStdString();
        _todo.push_back([this, aTabs, aTab, aPage, aName] {
            if (!aPage || aTabs->indexOf(aPage) < 0)
                return;
            _beat.userActs("show tab " + aName);
            aTabs->setCurrentWidget(aPage);
        });
        if (!aPage)
            return;
        for (QTableWidget* aList : aPage->findChildren<QTableWidget*>())
        {
            QPointer<QTableWidget> aGuard = aList;
            _todo.push_back([this, aGuard, aName] {
                if (!aGuard || aGuard->rowCount() == 0 || !aGuard->isVisible())
                    return;
                const int aRow = static_cast<int>(QRandomGenerator::global()->bounded(aGuard->rowCount()));
                _beat.userActs("select row " + std::to_string(aRow) + " of a list on " + aName);
                aGuard->setCurrentCell(aRow, 0);
                aGuard->selectRow(aRow);
            });
        }
        for (QPushButton* aButton : aPage->findChildren<QPushButton*>())
        {
            QPointer<QPushButton> aGuard = aButton;
            _todo.push_back([this, aGuard, aName] {
                if (!aGuard || !aGuard->isVisible() || !aGuard->isEnabled())
                    return;
                _beat.userActs("press \"" + aGuard->text().toStdString() + "\" on " + aName);
                aGuard->click();
            });
        }
    }

    BelvaneUI& _window;
    Heartbeat& _beat;
    SoakLog& _log;
    QTimer _timer;
    std::deque<std::function<void()>> _todo;
    int _tab = 0;
    int _acts = 0;
    int _rounds = 0;
    bool _busy = false;
};
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aApp(argc, argv);
    QCommandLineParser aParser;
    aParser.setApplicationDescription("The window against belvane-sim --chaos, with a scripted user.");
    aParser.addHelpOption();
    const QCommandLineOption aSimOption("sim", "The belvane-sim program.", "PATH");
    const QCommandLineOption aFolderOption("folder", "The soak's folder (configuration, state, exports).", "DIR");
    const QCommandLineOption aLogOption("log", "The soak's log.", "FILE");
    const QCommandLineOption aSecondsOption("seconds", "How long the user works (default 120).", "N", "120");
    const QCommandLineOption aSeedOption("seed", "The simulator's chaos seed (default 1).", "N", "1");
    const QCommandLineOption aRepeatersOption("repeaters", "Simulated repeaters (default 2).", "N", "2");
    const QCommandLineOption aStacksOption("stacks", "Take the main thread's stack (gdb) of long stalls.");
    const QCommandLineOption aSimArgOption("sim-arg", "One more argument for belvane-sim.", "ARG");
    aParser.addOptions({ aSimOption, aFolderOption, aLogOption, aSecondsOption, aSeedOption, aRepeatersOption,
                         aStacksOption, aSimArgOption });
    aParser.process(aApp);
    if (!aParser.isSet(aSimOption) || !aParser.isSet(aFolderOption) || !aParser.isSet(aLogOption))
    {
        std::cerr << "bv-soak: --sim, --folder and --log are needed\n";
        return 64;
    }
    const QString aFolder = QDir(aParser.value(aFolderOption)).absolutePath();
    const QString aSimProgram = QFileInfo(aParser.value(aSimOption)).absoluteFilePath();
    SoakLog aLog(aParser.value(aLogOption).toStdString());
    if (!aLog.isOpen() || !BvUseFolder(aFolder, FERNET_KEY))
    {
        std::cerr << "bv-soak: cannot use " << aFolder.toStdString() << "\n";
        return 64;
    }
    const int aSeconds = aParser.value(aSecondsOption).toInt();

    BvSimProcess aSim;
    QStringList aSimArguments { QStringLiteral("--chaos"), aParser.value(aSeedOption),
                                QStringLiteral("--password"), QString::fromStdString(PASSWORD),
                                QStringLiteral("--repeaters"), aParser.value(aRepeatersOption),
                                QStringLiteral("--repeater-net"), QString::fromStdString(BvRepeaterNet()) };
    aSimArguments << aParser.values(aSimArgOption);
    if (!aSim.start(aSimProgram, aSimArguments, aFolder, [&aLog](const std::string& iLine) { aLog.line(iLine); }))
        return 2;

    BvConf::reset();
    BvConf::LiveboxURL = aSim.url();
    BvConf::LiveboxPassword = PASSWORD;
    SetApplicationStyle();
    BvIcon::load();

    Heartbeat aBeat(aLog);
    DialogAnswerer aAnswerer(aBeat, aLog, aFolder + "/exports");
    std::unique_ptr<StallWatch> aWatch;
    if (aParser.isSet(aStacksOption))
        aWatch = std::make_unique<StallWatch>(aBeat, aLog, aFolder);

    // Start-up blocks by design (sign-in, devices, repeaters): it is the user's, and its time is told.
    std::unique_ptr<BelvaneUI> aWindow;
    for (int aTry = 1; aTry <= SIGN_IN_TRIES && !(aWindow && aWindow->isSigned()); ++aTry)
    {
        aWindow.reset();
        const Clock::time_point aStart = Clock::now();
        aBeat.userActs("start the window");
        aWindow = std::make_unique<BelvaneUI>();
        aLog.line("start-up " + std::to_string(aTry) + ": " + std::to_string(MsSince(aStart)) + " ms, "
                  + (aWindow->isSigned() ? "signed in" : "not signed in"));
    }
    if (!aWindow->isSigned())
        return 3;

    bool aClosed = false;
    ScriptedUser aUser(*aWindow, aBeat, aLog);
    QTimer aReport;
    aReport.setInterval(60000);
    QObject::connect(&aReport, &QTimer::timeout, [&] {
        aLog.line("still working: acts " + std::to_string(aUser.acts()) + ", dialogs answered "
                  + std::to_string(aAnswerer.answered()) + ", longest stall so far "
                  + std::to_string(aBeat.longest().count()) + " ms");
    });
    aReport.start();

    // The end comes from a timer, so that a dialog open at that moment is left by its own loop first.
    QElapsedTimer aElapsed;
    aElapsed.start();
    QTimer aEnd;
    aEnd.setInterval(500);
    bool aQuitting = false;
    QObject::connect(&aEnd, &QTimer::timeout, [&] {
        // Qt closes the windows as it quits: a window closed after that is not the window's doing.
        if (aQuitting)
            return;
        if (aElapsed.elapsed() >= 1000LL * aSeconds && !QApplication::activeModalWidget())
        {
            aQuitting = true;
            QApplication::quit();
            return;
        }
        if (!aWindow->isVisible())
        {
            aLog.line("the window closed by itself");
            aClosed = true;
            QApplication::quit();
        }
    });
    aEnd.start();
    QApplication::exec();
    aEnd.stop();
    aReport.stop();

    aWatch.reset();
    const int aActs = aUser.acts();
    const int aRounds = aUser.rounds();
    // The close sequence: workers stopped, repeaters and router signed out.
    aBeat.userActs("close the window");
    const Clock::time_point aClosing = Clock::now();
    aWindow->close();
    aWindow.reset();
    aLog.line("closed in " + std::to_string(MsSince(aClosing)) + " ms");
    const bool aSimRan = aSim.stop();

    aLog.line("summary: seconds " + std::to_string(aElapsed.elapsed() / 1000) + ", rounds " + std::to_string(aRounds)
              + ", acts " + std::to_string(aActs) + ", dialogs answered " + std::to_string(aAnswerer.answered())
              + ", most dialogs open at once " + std::to_string(aAnswerer.deepest()) + ", longest stall "
              + std::to_string(aBeat.longest().count()) + " ms (longest gap between heartbeats "
              + std::to_string(aBeat.longestGap().count()) + " ms), stalls over "
              + std::to_string(STALL_LIMIT.count()) + " ms " + std::to_string(aBeat.stalls())
              + ", simulator " + (aSimRan ? "ran to the end" : "had ended"));
    if (!aSimRan || aClosed)
        return 4;
    return aBeat.stalls() == 0 ? 0 : 1;
}
