// bv-e2e: the window end to end, in a real display.
//
// It starts an X server of its own (Xvfb, on a display number the server picks), belvane-sim with two
// repeaters on this process's loopback /24, and the window on Qt's xcb platform. A script then visits
// every tab, selects devices in the device list and in both device selection lists, presses every
// button of every tab, and answers each window it expects at that step (a reboot's question with
// Cancel, an export into its folder, the dialogs' inputs filled), taking a picture of every tab and
// every window. It fails when a window shows that the step did not expect (an error box, a question),
// an expected one never shows, a picture is blank, a text is cut, a button does not do what it should,
// or the window crashes (this process ends).
//
// The window runs in this process, built from the tree: the script reaches its widgets directly, which
// a program started from the installed package offers no way to do. The simulator may be the installed
// one (--sim).
//
// Usage: bv-e2e --sim PATH [--pictures DIR] [--lang fr] [--keep] [--display] [--sim-arg ARG]...
// BELVANE_PICTURES names the pictures' folder when --pictures is not given; otherwise they stay in the
// test's scratch folder (kept with --keep, or when the test fails).

#include "Belvane/BelvaneUI.h"
#include "Belvane/BvLanguage.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvInfo.h"
#include "gui/BvRepeaterTab/BvRepeater.h"
#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvJournal/BvJournalView.h"
#include "gui/BvJournal/BvRulesDialog.h"
#include "gui/BvTools/TextDialog.h"
#include "BvShownTexts.h"
#include "BvSimProcess.h"
#include "BvTestSupport.h"
#include "BvWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The X server's screen: the window and the largest dialog (the History dialog) fit on it.
constexpr const char* SCREEN = "1600x1200x24";
constexpr int REPEATERS = 2;
// Bounds that only a fault reaches; wide, because the machine is shared.
constexpr std::chrono::seconds X_START_LIMIT = 30s;
constexpr std::chrono::seconds STEP_LIMIT = 30s;
constexpr std::chrono::seconds DATA_LIMIT = 20s;
// How long a window that showed is left to lay itself out (and a page to fill) before its picture.
constexpr std::chrono::milliseconds SETTLE = 250ms;
// Less than this share of a picture's pixels away from its commonest colour: only the background shows.
constexpr double MIN_DRAWN_SHARE = 0.005;

const std::string PASSWORD = "e2e \"pw\" %&+";
const std::string FERNET_KEY = UrlSafeBase64Encode(std::string(32, '\x2e'));

void Log(const std::string& iLine)
{
    std::cerr << "bv-e2e: " << iLine << std::endl;
}

// An X server of this test's own: Xvfb writes the display number it took on a pipe (-displayfd), so
// tests running side by side never race for one. It ends with this process.
class XServer
{
public:
    ~XServer()
    {
        if (_pid > 0)
        {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }

    // The display (":N"), or empty when the server did not start (its output is in iLogFile).
    std::string start(const std::string& iLogFile)
    {
        int aPipe[2];
        if (::pipe2(aPipe, O_CLOEXEC) != 0)
            return {};
        const int aLog = ::open(iLogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::string aFd = std::to_string(aPipe[1]);
        _pid = ::fork();
        if (_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::fcntl(aPipe[1], F_SETFD, 0);
            if (aLog >= 0)
            {
                ::dup2(aLog, 1);
                ::dup2(aLog, 2);
            }
            ::execlp("Xvfb", "Xvfb", "-displayfd", aFd.c_str(), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(aPipe[1]);
        if (aLog >= 0)
            ::close(aLog);
        std::string aNumber;
        const auto aLimit = std::chrono::steady_clock::now() + X_START_LIMIT;
        while (_pid > 0 && std::chrono::steady_clock::now() < aLimit)
        {
            pollfd aPoll { aPipe[0], POLLIN, 0 };
            if (::poll(&aPoll, 1, 100) <= 0)
                continue;
            char aChar = 0;
            if (::read(aPipe[0], &aChar, 1) != 1)
                break;
            if (aChar == '\n')
                break;
            aNumber += aChar;
        }
        ::close(aPipe[0]);
        return aNumber.empty() ? std::string() : ":" + aNumber;
    }

private:
    pid_t _pid = -1;
};

// Why iImage is blank (empty, one colour, or its commonest colour nearly everywhere), or empty.
std::string BlankReason(const QImage& iImage)
{
    if (iImage.isNull() || iImage.width() < 10 || iImage.height() < 10)
        return "empty";
    const QImage aImage = iImage.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, long> aCounts;
    for (int aY = 0; aY < aImage.height(); ++aY)
    {
        const auto* aLine = reinterpret_cast<const QRgb*>(aImage.constScanLine(aY));
        for (int aX = 0; aX < aImage.width(); ++aX)
            ++aCounts[aLine[aX]];
    }
    if (aCounts.size() == 1)
        return "of one colour";
    long aCommonest = 0;
    for (const auto& [aColour, aCount] : aCounts)
        aCommonest = std::max(aCommonest, aCount);
    const long aAll = static_cast<long>(aImage.width()) * aImage.height();
    if (aAll - aCommonest < MIN_DRAWN_SHARE * aAll)
        return "its background only";
    return {};
}

// iImage in at most 256 colours, for a small PNG. A window's picture has a few flat colours (backgrounds,
// text, frames) and the shades of their edges: the palette takes colours by how common they are, but
// skips one close to a colour it has, so that a rare colour of its own (a red value, an icon) keeps its
// place; the shades go to the colours nearest them.
QImage Indexed(const QImage& iImage)
{
    constexpr long CLOSE = 3 * 12 * 12;
    const QImage aImage = iImage.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, long> aCounts;
    for (int aY = 0; aY < aImage.height(); ++aY)
    {
        const auto* aLine = reinterpret_cast<const QRgb*>(aImage.constScanLine(aY));
        for (int aX = 0; aX < aImage.width(); ++aX)
            ++aCounts[aLine[aX]];
    }
    std::vector<std::pair<long, QRgb>> aByCount;
    for (const auto& [aColour, aCount] : aCounts)
        aByCount.emplace_back(aCount, aColour);
    std::sort(aByCount.begin(), aByCount.end(), std::greater<>());
    const auto Distance = [](QRgb iOne, QRgb iOther) {
        const long aRed = qRed(iOne) - qRed(iOther);
        const long aGreen = qGreen(iOne) - qGreen(iOther);
        const long aBlue = qBlue(iOne) - qBlue(iOther);
        return aRed * aRed + aGreen * aGreen + aBlue * aBlue;
    };
    QVector<QRgb> aPalette;
    for (long aClose : { CLOSE, 0L })
        for (const auto& [aCount, aColour] : aByCount)
        {
            if (aPalette.size() == 256)
                break;
            if (std::none_of(aPalette.begin(), aPalette.end(), [&](QRgb iTaken) { return Distance(iTaken, aColour) <= aClose; }))
                aPalette.push_back(aColour);
        }
    std::unordered_map<QRgb, uchar> aNearest;
    for (const auto& [aCount, aColour] : aByCount)
    {
        int aBest = 0;
        long aBestDistance = -1;
        for (int aIndex = 0; aIndex < aPalette.size(); ++aIndex)
        {
            const long aDistance = Distance(aColour, aPalette[aIndex]);
            if (aBestDistance < 0 || aDistance < aBestDistance)
            {
                aBest = aIndex;
                aBestDistance = aDistance;
            }
        }
        aNearest[aColour] = static_cast<uchar>(aBest);
    }
    QImage aIndexed(aImage.size(), QImage::Format_Indexed8);
    aIndexed.setColorTable(aPalette);
    for (int aY = 0; aY < aImage.height(); ++aY)
    {
        const auto* aLine = reinterpret_cast<const QRgb*>(aImage.constScanLine(aY));
        uchar* aOut = aIndexed.scanLine(aY);
        for (int aX = 0; aX < aImage.width(); ++aX)
            aOut[aX] = aNearest[aLine[aX]];
    }
    return aIndexed;
}

std::string Describe(const QWidget* iWindow)
{
    std::string aText = std::string(iWindow->metaObject()->className()) + " \"" + iWindow->windowTitle().toStdString() + "\"";
    if (const auto* aBox = qobject_cast<const QMessageBox*>(iWindow))
        aText += ": \"" + aBox->text().toStdString() + "\"";
    return aText;
}

class Script;

// One window the script expects at a step: what it is, how to tell it, its picture, and the answer.
struct Expected
{
    std::string What;
    std::function<bool(QWidget*)> Is;
    QString Picture;   // empty: none
    std::function<void(QWidget*)> Answer;
    // What the window waits for before its picture (icons arriving), if anything.
    std::function<bool()> Ready = {};
};

// Watches the top-level windows: each one that shows is matched against the next window the step
// expects; one that is not expected fails the test and is closed (Cancel, for a question).
class WindowWatch : public QObject
{
public:
    explicit WindowWatch(Script& iScript);

    void expect(std::vector<Expected> iExpected)
    {
        for (Expected& aExpected : iExpected)
            _expected.push_back(std::move(aExpected));
    }
    // A window that the answer being given opens next.
    void expectNext(Expected iExpected) { _expected.push_front(std::move(iExpected)); }
    bool settled() const { return _expected.empty() && _settling.empty() && _answering == 0; }
    std::string waitingFor() const
    {
        std::string aText;
        for (const Expected& aExpected : _expected)
            aText += (aText.empty() ? "" : ", ") + aExpected.What;
        return aText.empty() ? std::string("the answers to end") : aText;
    }
    void forget()
    {
        _expected.clear();
        _settling.clear();
    }

private:
    struct Settling
    {
        QPointer<QWidget> Window;
        Expected Expect;
        QElapsedTimer Since;
    };

    void poll();
    void answer(Settling iSettling);

    Script& _script;
    QTimer _timer;
    std::deque<Expected> _expected;
    std::vector<Settling> _settling;
    std::vector<QPointer<QWidget>> _seen;
    int _answering = 0;
};

// The steps of one button: what it is for the log, what comes before the press, the windows it opens,
// what must hold once it is done, and what follows.
struct ButtonStep
{
    std::string Name;
    std::vector<Expected> Expect = {};
    std::function<bool()> Done = {};
    std::function<void()> Before = {};
    std::function<void()> After = {};
};

class Script
{
public:
    // iRepeaterName: the name the user gives a repeater, in the window's language.
    Script(QString iPictures, QString iExports, QString iRepeaterName)
        : _repeaterName(std::move(iRepeaterName))
        , _pictures(std::move(iPictures))
        , _exports(std::move(iExports))
        , _watch(*this)
    {
    }

    void fail(const std::string& iWhat)
    {
        _failures.push_back(_step + ": " + iWhat);
        Log("FAILED " + _failures.back());
    }
    const std::vector<std::string>& failures() const { return _failures; }

    // A picture of iWidget, checked for blankness in what it paints and, for a window, in what the
    // display shows of it.
    void picture(QWidget* iWidget, const QString& iName)
    {
        const QImage aImage = iWidget->grab().toImage();
        if (const std::string aBlank = BlankReason(aImage); !aBlank.empty())
            fail("the picture " + iName.toStdString() + " is " + aBlank);
        if (iWidget->isWindow() && iWidget->screen())
            if (const std::string aBlank = BlankReason(iWidget->screen()->grabWindow(iWidget->winId()).toImage());
                !aBlank.empty())
                fail("the display shows " + iName.toStdString() + " " + aBlank);
        const QString aFile = _pictures + "/" + iName + ".png";
        // Small: the README's pictures live in the repository.
        if (!Indexed(aImage).save(aFile, "PNG", 0))
            fail("cannot save " + aFile.toStdString());
        else
            Log("picture " + aFile.toStdString() + " (" + std::to_string(QFileInfo(aFile).size() / 1024) + " KiB)");
    }

    void checkTexts(const QWidget* iWindow, const std::string& iWhat)
    {
        // The events' attributes: a one-line summary, whose whole the event's detail shows.
        std::vector<std::pair<const QTableWidget*, int>> aFree;
        if (_window && _window->events().eventList())
            aFree.emplace_back(_window->events().eventList(), _window->events().eventList()->columnCount() - 1);
        for (const std::string& aCut : BvCutWidgetTexts(iWindow, iWhat, aFree))
            fail("cut: " + aCut);
    }

    // One act of the user: iDo, then the windows of iExpected answered in turn, until iDone holds and
    // nothing is busy any more (no dialog, no task on the indicator).
    void act(const std::string& iStep, const std::function<void()>& iDo, std::vector<Expected> iExpected = {},
             const std::function<bool()>& iDone = {}, std::chrono::milliseconds iLimit = STEP_LIMIT)
    {
        _step = iStep;
        Log("step: " + iStep);
        _watch.expect(std::move(iExpected));
        iDo();
        const auto Idle = [&] {
            return _watch.settled() && !QApplication::activeModalWidget() && !QApplication::overrideCursor();
        };
        if (!BvWaitUntil([&] { return Idle() && (!iDone || iDone()); }, iLimit))
        {
            if (!_watch.settled())
                fail("never saw " + _watch.waitingFor());
            else if (!Idle())
                fail("still busy after " + std::to_string(iLimit.count() / 1000) + " s");
            else
                fail("did not do what it should");
            _watch.forget();
        }
    }

    // Waits for data to show (rates, events); a fault when it never does.
    void await(const std::string& iWhat, const std::function<bool()>& iDone)
    {
        if (!BvWaitUntil(iDone, DATA_LIMIT))
            fail(iWhat + " never showed");
    }

    // Presses the buttons of iTab in the order the tab made them, one step each.
    void pressButtons(QWidget* iTab, const std::string& iTabName, const std::vector<ButtonStep>& iSteps)
    {
        const QList<QPushButton*> aButtons = iTab->findChildren<QPushButton*>();
        _step = iTabName;
        if (aButtons.size() != static_cast<qsizetype>(iSteps.size()))
        {
            fail("the tab has " + std::to_string(aButtons.size()) + " buttons, the script knows "
                 + std::to_string(iSteps.size()));
            return;
        }
        for (std::size_t aIndex = 0; aIndex < iSteps.size(); ++aIndex)
        {
            const ButtonStep& aStep = iSteps[aIndex];
            QPointer<QPushButton> aButton = aButtons[static_cast<qsizetype>(aIndex)];
            const std::string aName = iTabName + ", button " + std::to_string(aIndex + 1) + " (" + aStep.Name + ")";
            showTab(iTab);
            if (aStep.Before)
                aStep.Before();
            act(aName, [&] {
                if (!aButton || !aButton->isVisible() || !aButton->isEnabled())
                    fail("the button cannot be pressed");
                else
                    aButton->click();
            }, aStep.Expect, aStep.Done);
            if (aStep.After)
                aStep.After();
        }
    }

    void showTab(QWidget* iTab)
    {
        if (_window->tabWidget()->currentWidget() != iTab)
        {
            _window->tabWidget()->setCurrentWidget(iTab);
            BvPump(100ms);
        }
    }

    // ---- The windows the steps expect ----

    static QMessageBox* Box(QWidget* iWindow) { return qobject_cast<QMessageBox*>(iWindow); }

    Expected statusBox(QString iPicture = {})
    {
        return { "a status box", [](QWidget* iWindow) { return Box(iWindow) && Box(iWindow)->icon() == QMessageBox::Information; },
                 std::move(iPicture), [](QWidget* iWindow) { Box(iWindow)->button(QMessageBox::Ok)->click(); } };
    }
    Expected question(QMessageBox::StandardButton iAnswer, QString iPicture = {})
    {
        return { "a question", [](QWidget* iWindow) { return Box(iWindow) && Box(iWindow)->icon() == QMessageBox::Question; },
                 std::move(iPicture), [iAnswer](QWidget* iWindow) { Box(iWindow)->button(iAnswer)->click(); } };
    }
    template <class T>
    Expected dialog(std::string iWhat, QString iPicture, std::function<void(T*)> iAnswer = {})
    {
        return { std::move(iWhat), [](QWidget* iWindow) { return dynamic_cast<T*>(iWindow) != nullptr; }, std::move(iPicture),
                 [iAnswer](QWidget* iWindow) {
                     if (iAnswer)
                         iAnswer(dynamic_cast<T*>(iWindow));
                     else
                         static_cast<QDialog*>(iWindow)->reject();
                 } };
    }
    Expected textViewer(QString iPicture)
    {
        return dialog<TextDialog>("the text viewer", std::move(iPicture), [](TextDialog* iDialog) { iDialog->okButton()->click(); });
    }
    // A file dialog answered as a user does: the name it proposes, in a folder of the exports' own
    // (iFolder), so that the step can tell that its file was written.
    Expected saveAs(const QString& iFolder, QString iPicture = {})
    {
        const QString aPath = _exports + "/" + iFolder;
        QDir().mkpath(aPath);
        return dialog<QFileDialog>("a file dialog", std::move(iPicture), [aPath](QFileDialog* iDialog) {
            iDialog->setOption(QFileDialog::DontConfirmOverwrite);
            iDialog->setDirectory(aPath);
            static_cast<QDialog*>(iDialog)->accept();
        });
    }
    // Whether the export into iFolder wrote its file.
    bool exported(const QString& iFolder) const
    {
        for (const QFileInfo& aFile : QDir(_exports + "/" + iFolder).entryInfoList(QDir::Files))
            if (aFile.size() > 0)
                return true;
        return false;
    }

    void run(const QString& iSimUrl);

    WindowWatch& watch() { return _watch; }
    BelvaneUI* window() const { return _window.get(); }
    void closeWindow()
    {
        _step = "close the window";
        if (_window)
            _window->close();
        _window.reset();
    }

private:
    void deviceListTab();
    void informationTab();
    void deviceInformationTab();
    void eventsTab();
    void repeaterTab(std::size_t iIndex);
    void actionsTab();

    QWidget* tab(int iIndex) const { return _window->tabWidget()->widget(iIndex); }
    // Selects the device iKey in iList, as a click on its line does; false when it is not listed.
    bool selectDevice(QTableWidget* iList, const std::string& iKey, int iColumn)
    {
        const int aRow = BvDeviceList::findDeviceLine(iList, QString::fromStdString(iKey));
        if (aRow < 0)
        {
            fail("the device " + iKey + " is not listed");
            return false;
        }
        iList->setCurrentCell(aRow, iColumn);
        iList->selectRow(aRow);
        return true;
    }
    // Whether at least iLines lines of iList show a text in column iColumn.
    static bool HasText(const QTableWidget* iList, int iColumn, int iLines = 1)
    {
        int aLines = 0;
        for (int aRow = 0; aRow < iList->rowCount(); ++aRow)
            if (const QTableWidgetItem* aItem = iList->item(aRow, iColumn); aItem && !aItem->text().isEmpty())
                ++aLines;
        return aLines >= iLines;
    }
    // Selects the first line of iList, as a click on it does.
    static void SelectFirstLine(QTableWidget* iList)
    {
        for (int aColumn = 0; aColumn < iList->columnCount(); ++aColumn)
            if (!iList->isColumnHidden(aColumn))
            {
                iList->setCurrentCell(0, aColumn);
                return;
            }
    }
    static bool HasCell(const QTableWidget* iList, const QString& iText)
    {
        for (int aRow = 0; aRow < iList->rowCount(); ++aRow)
            for (int aColumn = 0; aColumn < iList->columnCount(); ++aColumn)
                if (const QTableWidgetItem* aItem = iList->item(aRow, aColumn); aItem && aItem->text() == iText)
                    return true;
        return false;
    }
    std::string repeaterKey() const { return _window->repeater().handlers().at(0)->_key; }

    QString _repeaterName;
    QString _pictures;
    QString _exports;
    WindowWatch _watch;
    std::unique_ptr<BelvaneUI> _window;
    std::string _step = "start";
    std::vector<std::string> _failures;
};

WindowWatch::WindowWatch(Script& iScript)
    : _script(iScript)
{
    _timer.setInterval(40);
    connect(&_timer, &QTimer::timeout, this, [this] { poll(); });
    _timer.start();
}

void WindowWatch::poll()
{
    std::erase_if(_seen, [](const QPointer<QWidget>& iWindow) { return !iWindow || !iWindow->isVisible(); });
    for (QWidget* aWindow : QApplication::topLevelWidgets())
    {
        // The window itself, and the drop-down lists and tips of the widgets.
        if (!aWindow->isVisible() || aWindow->inherits("BelvaneUI") || aWindow->windowType() == Qt::Popup
            || aWindow->windowType() == Qt::ToolTip || aWindow->windowType() == Qt::Desktop)
            continue;
        if (std::find(_seen.begin(), _seen.end(), aWindow) != _seen.end())
            continue;
        _seen.emplace_back(aWindow);
        if (!_expected.empty() && _expected.front().Is(aWindow))
        {
            _settling.push_back({ aWindow, std::move(_expected.front()), {} });
            _settling.back().Since.start();
            _expected.pop_front();
            continue;
        }
        _script.fail("unexpected window " + Describe(aWindow)
                     + (_expected.empty() ? std::string() : ", instead of " + _expected.front().What));
        // It came in the place of the one expected, which will not come any more.
        if (!_expected.empty())
            _expected.pop_front();
        QPointer<QWidget> aGuard = aWindow;
        QTimer::singleShot(0, this, [aGuard] {
            if (auto* aDialog = qobject_cast<QDialog*>(aGuard.data()))
                aDialog->reject();
            else if (aGuard)
                aGuard->close();
        });
    }
    for (auto aIt = _settling.begin(); aIt != _settling.end();)
    {
        const bool aReady = !aIt->Expect.Ready || aIt->Expect.Ready() || aIt->Since.elapsed() > 10000;
        if (aIt->Window && (aIt->Since.elapsed() < SETTLE.count() || !aReady))
        {
            ++aIt;
            continue;
        }
        // Answered from a timer of its own: an answer that opens a window in turn waits in that window's
        // loop, where this poll must go on.
        ++_answering;
        QTimer::singleShot(0, this, [this, aSettling = std::move(*aIt)]() mutable { answer(std::move(aSettling)); });
        aIt = _settling.erase(aIt);
    }
}

void WindowWatch::answer(Settling iSettling)
{
    if (!iSettling.Window)
        _script.fail(iSettling.Expect.What + " closed before it was answered");
    else
    {
        if (!iSettling.Expect.Picture.isEmpty())
            _script.picture(iSettling.Window, iSettling.Expect.Picture);
        _script.checkTexts(iSettling.Window, iSettling.Expect.What);
        iSettling.Expect.Answer(iSettling.Window);
    }
    --_answering;
}

void Script::run(const QString& iSimUrl)
{
    BvConf::reset();
    BvConf::LiveboxURL = iSimUrl.toStdString();
    BvConf::LiveboxPassword = PASSWORD;

    // Start-up: the router signed in, then each repeater asked about, accepted and signed in.
    std::vector<Expected> aQuestions;
    for (int aIndex = 0; aIndex < REPEATERS; ++aIndex)
        aQuestions.push_back(question(QMessageBox::Ok, aIndex == 0 ? QStringLiteral("repeater-question") : QString()));
    act("start the window", [this] { _window = std::make_unique<BelvaneUI>(); }, std::move(aQuestions), [this] {
        return _window->isSigned() && _window->repeater().handlers().size() == REPEATERS
               && std::all_of(_window->repeater().handlers().begin(), _window->repeater().handlers().end(),
                              [](const auto& iHandler) { return iHandler->isSigned() && !iHandler->isSigningIn(); });
    });
    if (!_window || !_window->isSigned() || !_window->tabWidget())
    {
        fail("the window did not start");
        return;
    }
    // The size the window opens at is the pictures' size.
    Log("window " + std::to_string(_window->width()) + "x" + std::to_string(_window->height()));
    // A householder has named the devices: the names the router gave them will do.
    act("name the devices", [this] {
        const Json& aDevices = _window->deviceList().devices();
        for (const Json& aDevice : aDevices.is_array() ? aDevices : Json::array())
            if (const std::string aName = JsonString(aDevice, "Name"); !aName.empty())
                _window->deviceInfo().setDeviceName(JsonString(aDevice, "Key"), aName);
    });

    deviceListTab();
    informationTab();
    deviceInformationTab();
    eventsTab();
    for (std::size_t aIndex = 0; aIndex < _window->repeater().handlers().size(); ++aIndex)
        repeaterTab(aIndex);
    // Last: its commands switch the router's Wi-Fi off.
    actionsTab();
}

void Script::deviceListTab()
{
    QWidget* aTab = tab(MonitorTab::DeviceList);
    QTableWidget* aList = _window->deviceList()._deviceList;
    act("show the device list", [&] { showTab(aTab); });
    // The Wi-Fi stations' rates come from the station worker, a second apart; a few of them make the picture.
    await("the device list's rates", [&] { return HasText(aList, DevCol::DownRate, 4); });
    picture(_window.get(), QStringLiteral("device-list"));
    checkTexts(_window.get(), "device list");

    const auto Select = [this, aList] { selectDevice(aList, repeaterKey(), DevCol::Name); };
    pressButtons(aTab, "device list",
                 { { "refresh", {}, [aList] { return aList->rowCount() > 0; } },
                   { "device information", {}, [this] {
                         return _window->tabWidget()->currentIndex() == MonitorTab::DeviceInfos && _window->deviceInfo().attributeList()->rowCount() > 0;
                     }, Select },
                   { "device events", {}, [this] { return _window->tabWidget()->currentIndex() == MonitorTab::DeviceEvents; }, Select },
                   { "raw device list", { textViewer(QStringLiteral("raw-device-list")) } },
                   { "raw topology", { textViewer(QStringLiteral("raw-topology")) } } });
}

void Script::informationTab()
{
    QWidget* aTab = tab(MonitorTab::LiveboxInfos);
    QTableWidget* aPage = _window->info()._liveboxAList;
    act("show the router information", [&] { showTab(aTab); });
    const auto Page = [this, aPage](std::string iName) {
        return ButtonStep { std::move(iName), {}, [aPage] { return aPage->rowCount() > 0; },
                            [aPage] { aPage->setRowCount(0); },
                            [this, iName] { checkTexts(_window.get(), "router information, " + iName); } };
    };
    std::vector<ButtonStep> aSteps;
    for (const char* aName : { "router", "internet", "wifi", "lan", "fibre", "telephony", "tv", "usb" })
        aSteps.push_back(Page(aName));
    // The first page with the interfaces' rates, a second apart, for the picture.
    aSteps[0].After = [this] {
        QTableWidget* aStats = _window->info()._statsList;
        await("the router's rates", [aStats] { return HasText(aStats, StatsCol::DownRate); });
        picture(_window.get(), QStringLiteral("router-information"));
        checkTexts(_window.get(), "router information");
    };
    aSteps.push_back({ "export", { saveAs(QStringLiteral("router"), QStringLiteral("export-file")) },
                       [this] { return exported(QStringLiteral("router")); } });
    pressButtons(aTab, "router information", aSteps);
}

void Script::deviceInformationTab()
{
    QWidget* aTab = tab(MonitorTab::DeviceInfos);
    QTableWidget* aPage = _window->deviceInfo().attributeList();
    act("show the device information", [&] { showTab(aTab); });
    act("select a device for its information", [&] { selectDevice(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), repeaterKey(), DSelCol::Name); }, {},
        [aPage] { return aPage->rowCount() > 0; });
    picture(_window.get(), QStringLiteral("device-information"));
    checkTexts(_window.get(), "device information");

    const auto Loaded = [aPage] { return aPage->rowCount() > 0; };
    const auto Names = dialog<SetDeviceNameDialog>("the name dialog", QStringLiteral("device-name"), [this](SetDeviceNameDialog* iDialog) {
        iDialog->_nameCheckBox->setChecked(true);
        iDialog->_nameEdit->setText(_repeaterName);
        iDialog->_liveboxNameCheckBox->setChecked(true);
        iDialog->_liveboxNameEdit->setText(QStringLiteral("Repeater-Salon"));
        iDialog->accept();
    });
    Expected aTypes = dialog<SetDeviceTypeDialog>("the type dialog", QStringLiteral("device-type"), [](SetDeviceTypeDialog* iDialog) {
        QComboBox* aTypes = iDialog->_typeNameCombo;
        aTypes->setCurrentIndex((aTypes->currentIndex() + 1) % std::max(1, aTypes->count()));
        iDialog->accept();
    });
    aTypes.Ready = [] { return BvDeviceIcons::pendingFetches() == 0; };
    pressButtons(aTab, "device information",
                 { { "refresh", {}, Loaded },
                   // The name shows in the device list at once.
                   { "assign name", { Names, statusBox() }, [this, Loaded] {
                         return Loaded() && HasCell(_window->deviceList()._deviceList, _repeaterName);
                     } },
                   { "assign type", { aTypes, statusBox() }, Loaded },
                   { "block", { statusBox(QStringLiteral("status")) } },
                   { "unblock", { statusBox() } },
                   { "history", { dialog<BvHistoryDialog>("the history dialog", QStringLiteral("device-history")) } } });
}

void Script::eventsTab()
{
    QWidget* aTab = tab(MonitorTab::DeviceEvents);
    QTableWidget* aEvents = _window->events().eventList();
    act("show the events", [&] { showTab(aTab); });
    // The router's live events: the listed device with the most of them, once a few have come.
    std::string aKey;
    await("the router's events", [&] {
        std::size_t aMost = 2;
        for (int aRow = 0; aRow < _window->deviceList().selectionList(BvDeviceList::Selection::Events)->rowCount(); ++aRow)
            if (const QTableWidgetItem* aItem = _window->deviceList().selectionList(BvDeviceList::Selection::Events)->item(aRow, 0))
                if (const BvEventRecord* aRecord = _window->events()._eventBuffer.find(aItem->text().toStdString());
                    aRecord && aRecord->Events.size() > aMost)
                {
                    aMost = aRecord->Events.size();
                    aKey = aItem->text().toStdString();
                }
        return !aKey.empty();
    });
    act("select a device for its events", [&] { selectDevice(_window->deviceList().selectionList(BvDeviceList::Selection::Events), aKey, DSelCol::Name); }, {},
        [aEvents] { return aEvents->rowCount() > 0; });
    SelectFirstLine(aEvents);
    picture(_window.get(), QStringLiteral("events"));
    checkTexts(_window.get(), "events");

    const auto Journal = dialog<BvJournalView>("the journal", QStringLiteral("journal"), [this](BvJournalView* iView) {
        watch().expectNext(saveAs(QStringLiteral("journal")));
        iView->exportButtonClick();
        if (!exported(QStringLiteral("journal")))
            fail("the journal was not exported");
        iView->reject();
    });
    const auto Rules = dialog<BvRulesDialog>("the watch rules", QString(), [this](BvRulesDialog* iDialog) {
        watch().expectNext(dialog<BvRuleEditor>("the rule editor", QStringLiteral("rule-editor"), [](BvRuleEditor* iEditor) {
            iEditor->notifyChoice()->setChecked(true);
            iEditor->commandChoice()->setChecked(true);
            iEditor->commandLine()->setText(QStringLiteral("/usr/bin/logger -t belvane"));
            iEditor->accept();
        }));
        iDialog->addButtonClick();
        if (iDialog->table()->rowCount() != 1)
            fail("the rule was not added");
        BvPump(100ms);
        picture(iDialog, QStringLiteral("watch-rules"));
        checkTexts(iDialog, "the watch rules");
        iDialog->reject();
    });
    pressButtons(aTab, "events",
                 { { "event detail", { textViewer(QStringLiteral("event-detail")) }, {},
                     [aEvents] { SelectFirstLine(aEvents); } },
                   { "journal", { Journal } },
                   { "watch rules", { Rules } } });
}

void Script::repeaterTab(std::size_t iIndex)
{
    BvRepHandler& aHandler = *_window->repeater().handlers().at(iIndex);
    QWidget* aTab = aHandler._tab;
    QTableWidget* aPage = aHandler._repeaterAList;
    const std::string aName = "repeater " + std::to_string(iIndex + 1);
    const QString aFolder = QStringLiteral("repeater-%1").arg(iIndex + 1);
    act("show " + aName, [&] { showTab(aTab); });

    const auto Page = [aPage](std::string iName) {
        return ButtonStep { std::move(iName), {}, [aPage] { return aPage->rowCount() > 3; }, [aPage] { aPage->setRowCount(0); } };
    };
    std::vector<ButtonStep> aSteps = {
        { "wifi on", { statusBox() } },
        { "wifi off", { statusBox() } },
        { "scheduler on", { statusBox() } },
        { "scheduler off", { statusBox() } },
        { "reboot", { question(QMessageBox::Cancel, iIndex == 0 ? QStringLiteral("reboot-repeater-question") : QString()) } },
        { "reboot history", { dialog<RebootHistoryDialog>("the reboot history", iIndex == 0 ? QStringLiteral("repeater-reboot-history") : QString()) } },
        { "sign in again", { question(QMessageBox::Ok) },
          [&aHandler] { return aHandler.isSigned() && !aHandler.isSigningIn(); } },
        Page("repeater page"),   // REPEATER_PAGE
        Page("wifi page"),
        Page("lan page"),
        { "export", { saveAs(aFolder) }, [this, aFolder] { return exported(aFolder); } },
    };
    // First the repeater's own page, with the interfaces' rates beside it, for the picture.
    constexpr std::size_t REPEATER_PAGE = 7;
    const QList<QPushButton*> aButtons = aTab->findChildren<QPushButton*>();
    if (aButtons.size() == static_cast<qsizetype>(aSteps.size()))
    {
        act(aName + ": its page first", [&] {
            aPage->setRowCount(0);
            aButtons[REPEATER_PAGE]->click();
        }, {}, aSteps[REPEATER_PAGE].Done);
        QTableWidget* aStats = aHandler._statsList;
        await(aName + "'s rates", [aStats] { return HasText(aStats, StatsCol::DownRate); });
        picture(_window.get(), iIndex == 0 ? QStringLiteral("repeater") : QStringLiteral("repeater-%1").arg(iIndex + 1));
        checkTexts(_window.get(), aName);
    }
    pressButtons(aTab, aName, aSteps);
}

void Script::actionsTab()
{
    QWidget* aTab = tab(MonitorTab::Actions);
    act("show the actions", [&] { showTab(aTab); });
    picture(_window.get(), QStringLiteral("actions"));
    checkTexts(_window.get(), "actions");
    pressButtons(aTab, "actions",
                 { { "wifi on", { statusBox() } },
                   { "wifi off", { statusBox() } },
                   { "guest wifi on", { statusBox() } },
                   { "guest wifi off", { statusBox() } },
                   { "scheduler on", { statusBox() } },
                   { "scheduler off", { statusBox() } },
                   { "wifi global status", { dialog<WifiGlobalStatusDialog>("the Wi-Fi global status", QStringLiteral("wifi-global-status")) } },
                   { "reboot", { question(QMessageBox::Cancel, QStringLiteral("reboot-question")) } },
                   { "reboot history", { dialog<RebootHistoryDialog>("the reboot history", QStringLiteral("reboot-history")) } },
                   { "phone ring", { statusBox() } },
                   { "led status", { statusBox(QStringLiteral("led-status")) } } });
}
}

int main(int argc, char* argv[])
{
    QStringList aArguments;
    for (int aIndex = 0; aIndex < argc; ++aIndex)
        aArguments << QString::fromLocal8Bit(argv[aIndex]);
    QCommandLineParser aParser;
    aParser.setApplicationDescription("The window end to end in a real display, against belvane-sim.");
    aParser.addHelpOption();
    const QCommandLineOption aSimOption("sim", "The belvane-sim program.", "PATH");
    const QCommandLineOption aPicturesOption("pictures", "Where the pictures go (default: BELVANE_PICTURES, else the "
                                                         "test's folder).", "DIR");
    const QCommandLineOption aLangOption("lang", "The language of the window (a translation the build made: fr).", "LANG");
    const QCommandLineOption aKeepOption("keep", "Keep the test's folder (it is kept when the test fails).");
    const QCommandLineOption aDisplayOption("display", "Use the display in DISPLAY instead of an X server of its own.");
    const QCommandLineOption aSimArgOption("sim-arg", "One more argument for belvane-sim (a fault to see the test fail on).", "ARG");
    aParser.addOptions({ aSimOption, aPicturesOption, aLangOption, aKeepOption, aDisplayOption, aSimArgOption });
    if (!aParser.parse(aArguments) || !aParser.isSet(aSimOption))
    {
        std::cerr << "bv-e2e: " << (aParser.errorText().isEmpty() ? QStringLiteral("--sim is needed") : aParser.errorText()).toStdString()
                  << "\n" << aParser.helpText().toStdString();
        return 64;
    }
    if (aParser.isSet("help"))
    {
        std::cout << aParser.helpText().toStdString();
        return 0;
    }

    QTemporaryDir aScratch(QDir::tempPath() + QStringLiteral("/bv-e2e-XXXXXX"));
    if (!aScratch.isValid())
        return 64;
    const QString aFolder = aScratch.path();
    QString aPictures = aParser.value(aPicturesOption);
    if (aPictures.isEmpty())
        aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    if (aPictures.isEmpty())
        aPictures = aFolder + QStringLiteral("/pictures");
    aPictures = QDir(aPictures).absolutePath();
    const QString aSimProgram = QFileInfo(aParser.value(aSimOption)).absoluteFilePath();
    if (!QDir().mkpath(aPictures) || !BvUseFolder(aFolder, FERNET_KEY))
    {
        Log("cannot use " + aFolder.toStdString() + " and " + aPictures.toStdString());
        return 64;
    }
    Log("folder " + aFolder.toStdString());

    // The window on a real X server, of its own unless asked otherwise.
    XServer aServer;
    if (!aParser.isSet(aDisplayOption))
    {
        const std::string aDisplay = aServer.start((aFolder + QStringLiteral("/xvfb.log")).toStdString());
        if (aDisplay.empty())
        {
            Log("Xvfb did not start (scripts/install-deps installs it); see " + aFolder.toStdString() + "/xvfb.log");
            aScratch.setAutoRemove(false);
            return 2;
        }
        qputenv("DISPLAY", QByteArray::fromStdString(aDisplay));
        Log("display " + aDisplay);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The session's runtime folder, private as the desktop makes it.
    const QString aRuntime = aFolder + QStringLiteral("/runtime");
    QDir().mkpath(aRuntime);
    QFile::setPermissions(aRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", aRuntime.toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    const QString aLanguage = aParser.value(aLangOption);
    if (!aLanguage.isEmpty())
    {
        const QByteArray aLocale = (aLanguage + QStringLiteral("_") + aLanguage.toUpper() + QStringLiteral(".UTF-8")).toLatin1();
        qputenv("LANG", aLocale);
        qputenv("LC_ALL", aLocale);
        qputenv("LANGUAGE", aLanguage.toLatin1());
    }

    // The file dialogs are Qt's own, which the script can fill, whatever desktop the display has.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication aApp(argc, argv);
    // The window's own start-up: its catalogue for the locale's language, and Qt's when the system has it.
    if (!aLanguage.isEmpty() && !InstallTranslations(QLocale(aLanguage)))
    {
        Log("the build made no translation into \"" + aLanguage.toStdString() + "\"");
        return 2;
    }
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BELVANE_APP_ID));
    SetApplicationStyle();
    BvIcon::load();

    BvSimProcess aSim;
    QStringList aSimArguments { QStringLiteral("--password"), QString::fromStdString(PASSWORD),
                                      QStringLiteral("--repeaters"), QString::number(REPEATERS),
                                      QStringLiteral("--repeater-net"), QString::fromStdString(BvRepeaterNet()) };
    aSimArguments << aParser.values(aSimArgOption);
    if (!aSim.start(aSimProgram, aSimArguments, aFolder, Log))
    {
        aScratch.setAutoRemove(false);
        return 2;
    }

    QElapsedTimer aElapsed;
    aElapsed.start();
    Script aScript(aPictures, aFolder + QStringLiteral("/exports"),
                   aLanguage == QStringLiteral("fr") ? QStringLiteral("Répéteur du salon") : QStringLiteral("Living room repeater"));
    aScript.run(QString::fromStdString(aSim.url()));
    aScript.closeWindow();
    if (!aSim.stop())
        aScript.fail("the simulator had ended");

    Log("done in " + std::to_string(aElapsed.elapsed() / 1000) + " s; pictures in " + aPictures.toStdString());
    if (aScript.failures().empty() && !aParser.isSet(aKeepOption))
        return 0;
    aScratch.setAutoRemove(false);
    Log("the test's folder is kept: " + aFolder.toStdString());
    for (const std::string& aFailure : aScript.failures())
        std::cerr << "FAILED: " << aFailure << "\n";
    return aScript.failures().empty() ? 0 : 1;
}
