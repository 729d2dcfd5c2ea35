// The main window against an in-process simulated router: sign-in paths, model detection, the close
// sequence, tab scheduling of the workers, and the window's look.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"
#include "gui/BvTools/BvMessages.h"
#include "SimServer.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <memory>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// The password has a space and double quotes, which must come through the sign-in request and the
// Config.txt token unchanged. The wrong-password test compares the decrypted token with it.
const std::string ROUTER_PASSWORD = "s3cret \"pass\"";

// Each test gets its own work folder and a simulated router, which starts as an LB5. BvConf is
// pointed at that router before any window or session is made.
class BelvaneUITest : public testing::Test
{
protected:
    // Style and icons are loaded once for the whole suite, because every test that builds a window
    // needs them.
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    // A failed start counts as a fatal failure, so gtest skips the test body after SetUp.
    void SetUp() override { startRouter("LB5"); }

    // The URL and password live in BvConf, which every window and session reads. Calling this
    // again replaces the router: the old SimServer is destroyed when _sim is reassigned.
    void startRouter(const std::string& iModel)
    {
        _sim = std::make_unique<SimServer>(
            BvLoopbackSimOptions(iModel, ROUTER_PASSWORD));
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = ROUTER_PASSWORD;
    }

    // Signs in once outside the window, which leaves a valid saved session state behind.
    void saveValidState()
    {
        BvSession aSession;
        ASSERT_EQ(aSession.signin(true), 1);
    }

    // Counts the requests whose body mentions "events", that is the event channel's polls. It
    // works on one copy of everything the router has received so far.
    int eventRequests() const
    {
        const auto aRequests = _sim->requests();
        return static_cast<int>(std::count_if(aRequests.begin(), aRequests.end(), [](const SimRequest& iRequest) {
            return iRequest.body.find("\"events\"") != std::string::npos;
        }));
    }

    // _folder is declared before _sim, so it is made before the router and outlives it at
    // teardown.
    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
};

// The loop condition checks tabWidget() on each turn, so a window that never built its tabs (a
// failed sign-in) gives an empty list.
std::vector<std::string> TabTitles(const BelvaneUI& iWindow)
{
    std::vector<std::string> aTitles;
    for (int aIndex = 0; iWindow.tabWidget() && aIndex < iWindow.tabWidget()->count(); ++aIndex)
        aTitles.push_back(iWindow.tabWidget()->tabText(aIndex).toStdString());
    return aTitles;
}

// The tabs of a signed-in window in order. No repeater tab appears because the simulator offers
// none.
const std::vector<std::string> FIXED_TABS { "Device List", "Livebox Stats/Infos", "Device Infos", "Events", "Actions" };
}

TEST_F(BelvaneUITest, ValidStateReachesTheTabsWithoutDialog)
{
    saveValidState();
    // The count is taken before the window is made. An unchanged count afterwards shows the saved
    // state was reused instead of a new context being created.
    const int aContexts = _sim->contextsCreated();
    TitleRecorder aTitles;
    // Any modal here is a failure. It is closed so that the window's constructor is not left
    // waiting on it.
    ModalAnswerer aAnswerer({ [](QWidget* iModal) {
        ADD_FAILURE() << "unexpected dialog " << iModal->windowTitle().toStdString();
        iModal->close();
    } });

    // The constructor signs in and builds the tabs before returning, so every check below reads
    // its outcome directly.
    BelvaneUI aWindow;

    EXPECT_EQ(aAnswerer.answered(), 0);
    ASSERT_TRUE(aWindow.isSigned());
    EXPECT_EQ(_sim->contextsCreated(), aContexts) << "the saved state was not used";
    EXPECT_TRUE(aWindow._appReady);
    EXPECT_TRUE(aWindow.isVisible());
    EXPECT_EQ(TabTitles(aWindow), FIXED_TABS);
    EXPECT_EQ(aWindow.tabWidget()->currentIndex(), MonitorTab::DeviceList);
    EXPECT_EQ(aWindow.tabWidget()->parentWidget(), &aWindow);
    // The device list fills the two selection lists; each shows in its own tab, beside that tab's list.
    const std::pair<BvDeviceList::Selection, QWidget*> SELECTIONS[] = {
        { BvDeviceList::Selection::DeviceInfo, aWindow.deviceInfo().attributeList() },
        { BvDeviceList::Selection::Events, aWindow.events().eventList() },
    };
    // Each selection list must share its parent widget with the list beside it in that tab.
    for (const auto& [aWhich, aBeside] : SELECTIONS)
    {
        const QWidget* aSelection = aWindow.deviceList().selectionList(aWhich);
        ASSERT_NE(aSelection, nullptr);
        ASSERT_NE(aBeside, nullptr);
        EXPECT_EQ(aSelection->parentWidget(), aBeside->parentWidget());
    }

    // The look: Fusion here, so 102 + 22 + 21 x 30 + 2 pixels high.
    EXPECT_EQ(aWindow.geometry(), QRect(100, 100, 1300, 756));
    EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Belvane v0.9.4"));
    EXPECT_FALSE(aWindow.windowIcon().isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "busy cursor left pushed";
    // At least three titles are needed, and the first three are checked: plain, signing in, then
    // plain again.
    ASSERT_GE(aTitles._titles.size(), 3u);
    EXPECT_EQ(aTitles._titles[0], "Belvane v0.9.4");
    EXPECT_EQ(aTitles._titles[1], "Belvane v0.9.4 - Signing in...");
    EXPECT_EQ(aTitles._titles[2], "Belvane v0.9.4");

    // The event and Wi-Fi station workers run from the end of start-up; the others wait for their tabs.
    EXPECT_NE(aWindow.liveboxEventWorker().worker(), nullptr);
    EXPECT_NE(aWindow.liveboxWifiStatsWorker().worker(), nullptr);
    EXPECT_EQ(aWindow.liveboxStatsWorker().worker(), nullptr);
    EXPECT_EQ(aWindow.repeaterStatsWorker().worker(), nullptr);

    // Pictures of the window for a look by eye, when BELVANE_PICTURES names a folder.
    const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    // Pictures are taken only when the variable is set. Pump gives the window time to paint before
    // each grab.
    if (!aPictures.isEmpty())
    {
        Pump(300ms);
        QDir().mkpath(aPictures);
        EXPECT_TRUE(aWindow.grab().save(aPictures + QStringLiteral("/window-signed-in.png")));
        aWindow.tabWidget()->setCurrentIndex(MonitorTab::DeviceInfos);
        Pump(100ms);
        EXPECT_TRUE(aWindow.grab().save(aPictures + QStringLiteral("/window-device-infos.png")));
    }
}

// The stored "wrong" password fails, so the dialog opens filled with it. The typed password then
// signs in and is saved encrypted.
TEST_F(BelvaneUITest, WrongPasswordAsksAgainAndSavesTheRightOneAsToken)
{
    BvConf::LiveboxPassword = "wrong";
    bool aHiddenDuringDialog = false;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aDialog = qobject_cast<QInputDialog*>(iModal);
        ASSERT_NE(aDialog, nullptr);
        EXPECT_EQ(aDialog->windowTitle(), QStringLiteral("Wrong password"));
        EXPECT_EQ(aDialog->labelText(), QStringLiteral("Please enter Livebox password:"));
        EXPECT_EQ(aDialog->textEchoMode(), QLineEdit::Password);
        EXPECT_EQ(aDialog->textValue(), QStringLiteral("wrong"));
        // This is true only when the dialog has a parent and that parent is hidden while the
        // dialog is up.
        aHiddenDuringDialog = aDialog->parentWidget() && !aDialog->parentWidget()->isVisible();
        aDialog->setTextValue(QString::fromStdString(ROUTER_PASSWORD));
        aDialog->accept();
    } });

    BelvaneUI aWindow;

    // Exactly one dialog, so the first retry signed in.
    EXPECT_EQ(aAnswerer.answered(), 1);
    EXPECT_TRUE(aHiddenDuringDialog);
    ASSERT_TRUE(aWindow.isSigned());
    EXPECT_TRUE(aWindow.isVisible());
    EXPECT_EQ(TabTitles(aWindow), FIXED_TABS);

    // Config.txt keeps the typed password as a token of the installation key.
    QFile aFile(QStringLiteral("Config.txt"));
    ASSERT_TRUE(aFile.open(QIODevice::ReadOnly));
    const std::optional<Json> aConfig = ParseJson(aFile.readAll().toStdString());
    ASSERT_TRUE(aConfig.has_value());
    const std::string aToken = JsonString(*aConfig, "Livebox Password");
    // The stored value must differ from the plain password and decrypt under TEST_SECRET back to
    // it.
    EXPECT_NE(aToken, ROUTER_PASSWORD);
    EXPECT_EQ(FernetDecrypt(TEST_SECRET, aToken), ROUTER_PASSWORD);
}

TEST_F(BelvaneUITest, FailedSignInEndsWithItsErrorBox)
{
    // aDeadUrl is a URL that no server answers, for the unreachable case.
    BvDeadPort aDeadPort;
    const std::string aDeadUrl = aDeadPort.url();

    struct Case
    {
        const char* _name;
        std::string _url;
        bool _cancelDialog;
        const char* _error;
    };
    // Cancelling answers the password dialog with reject, then the error box. Against the dead
    // port there is no dialog, only the box.
    const Case aCases[] = {
        { "password dialog cancelled", _sim->baseUrl(), true, "Livebox authentication failed." },
        { "router unreachable", aDeadUrl, false, "Cannot connect to the Livebox." },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase._name);
        BvConf::LiveboxURL = aCase._url;
        BvConf::LiveboxPassword = "wrong";
        QString aError;
        // The answers are listed in the order their modals are expected to appear.
        std::vector<ModalAnswerer::Answer> aAnswers;
        if (aCase._cancelDialog)
            aAnswers.push_back([](QWidget* iModal) {
                ASSERT_NE(qobject_cast<QInputDialog*>(iModal), nullptr);
                qobject_cast<QInputDialog*>(iModal)->reject();
            });
        // aError is captured by reference, so the box's text can be checked after the constructor
        // returns.
        aAnswers.push_back([&](QWidget* iModal) {
            auto* aBox = qobject_cast<QMessageBox*>(iModal);
            ASSERT_NE(aBox, nullptr);
            EXPECT_EQ(aBox->windowTitle(), QStringLiteral("Error"));
            aError = aBox->text();
            aBox->accept();
        });
        ModalAnswerer aAnswerer(aAnswers);

        // After a failure the window stays hidden and has no tab widget and no event worker.
        BelvaneUI aWindow;

        EXPECT_TRUE(aAnswerer.done());
        EXPECT_EQ(aError.toStdString(), aCase._error);
        EXPECT_FALSE(aWindow.isSigned());
        EXPECT_FALSE(aWindow.isVisible());
        EXPECT_EQ(aWindow.tabWidget(), nullptr);
        EXPECT_EQ(aWindow.liveboxEventWorker().worker(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(BelvaneUITest, ProductClassSelectsTheModelTables)
{
    struct Case
    {
        const char* _simModel;
        const char* _injected; // a DeviceInfo:get reply instead of the router's own, or null
        const char* _model;
        std::span<const NetIntf> _table; // the table itself, or one with the same rows read from the router
        bool _errorLine;
    };
    // A model the program has no table for gets the interfaces the router lists: an LB5 or an LB6 that
    // does not say which it is lists those of their own tables.
    const Case aCases[] = {
        { "LB6", nullptr, "LB6", NET_INTF_LB6, false },
        { "LB5", nullptr, "LB5", NET_INTF_LB5, false },
        { "LB5", R"({"result":{"status":{"ProductClass":"Livebox 5"}}})", "LBx", NET_INTF_LB5, false },
        { "LB6", R"({"result":{"status":{"ProductClass":"livebox 6"}}})", "LBx", NET_INTF_LB6, false },
        { "LB6", R"({"result":{"errors":[]}})", "LBx", NET_INTF_LB6, true },
        { "LB6", "<html>oops</html>", "LBx", NET_INTF_LB6, true },
    };
    // Each table becomes a list of "key name type" strings, so a table read from the router can be
    // compared with a built-in one row by row.
    const auto Rows = [](std::span<const NetIntf> iTable) {
        std::vector<std::string> aRows;
        for (const NetIntf& aIntf : iTable)
            aRows.push_back(std::string(aIntf.Key) + " " + std::string(aIntf.Name) + " " + std::string(aIntf.Type));
        return aRows;
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::string(aCase._simModel) + " " + (aCase._injected ? aCase._injected : "as is"));
        startRouter(aCase._simModel);
        // A body starting with '<' is served with status 500, any other with 200, in place of the
        // router's own DeviceInfo:get answer.
        if (aCase._injected)
            _sim->injectReply("DeviceInfo:get", aCase._injected[0] == '<' ? 500 : 200, aCase._injected, 1);

        // Only what the constructor writes to stderr is captured, so that the model error line can
        // be looked for.
        testing::internal::CaptureStderr();
        std::unique_ptr<BelvaneUI> aWindow = std::make_unique<BelvaneUI>();
        const std::string aErrors = testing::internal::GetCapturedStderr();

        ASSERT_TRUE(aWindow->isSigned());
        EXPECT_EQ(aWindow->liveboxModel(), aCase._model);
        // For a known model, NET_INTF must be the built-in table itself (the same data pointer).
        // For LBx only its rows have to match.
        if (aCase._model != std::string("LBx"))
        {
            EXPECT_EQ(NET_INTF.data(), aCase._table.data());
        }
        EXPECT_EQ(Rows(NET_INTF), Rows(aCase._table));
        EXPECT_EQ(aErrors.find("Error: cannot determine Livebox model\n") != std::string::npos, aCase._errorLine)
            << aErrors;
        // The window is closed while its router still runs. The next turn's startRouter then
        // replaces that router.
        aWindow->close();
    }
}

TEST_F(BelvaneUITest, EscapeRunsTheCloseSequence)
{
    TitleRecorder aTitles;
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    // Opening Livebox Infos starts the stats worker, so the close also has to stop that worker.
    aWindow.tabWidget()->setCurrentIndex(MonitorTab::LiveboxInfos);
    ASSERT_NE(aWindow.liveboxStatsWorker().worker(), nullptr);
    // The titles are cleared so that only the titles shown during the close are compared.
    aTitles._titles.clear();

    QTest::keyClick(&aWindow, Qt::Key_Escape);

    EXPECT_FALSE(aWindow.isVisible());
    EXPECT_FALSE(aWindow.isSigned());
    EXPECT_FALSE(aWindow._appReady);
    EXPECT_EQ(_sim->contextsReleased(), 1);
    EXPECT_EQ(aWindow.liveboxEventWorker().worker(), nullptr);
    EXPECT_EQ(aWindow.liveboxStatsWorker().worker(), nullptr);
    EXPECT_EQ(aWindow.liveboxWifiStatsWorker().worker(), nullptr);
    EXPECT_EQ(aWindow.repeaterStatsWorker().worker(), nullptr);
    // The expected order is: stop the threads, restore the title, sign out, restore the title
    // again.
    EXPECT_EQ(aTitles._titles,
              (std::vector<std::string> { "Belvane v0.9.4 - Terminating threads...", "Belvane v0.9.4",
                                          "Belvane v0.9.4 - Signing out...", "Belvane v0.9.4" }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The release is the last thing the router hears.
    EXPECT_NE(_sim->requests().back().body.find("releaseContext"), std::string::npos);

    // Other keys do not close the window.
    BelvaneUI aSecond;
    // A second window opened after the first one closed: a key other than Escape leaves it open
    // and signed in.
    QTest::keyClick(&aSecond, Qt::Key_A);
    EXPECT_TRUE(aSecond.isVisible());
    EXPECT_TRUE(aSecond.isSigned());
}

// Type icons still on their way when the window closes are given up with the other threads: the
// router hears no icon request after the release of the context.
TEST_F(BelvaneUITest, ClosingGivesUpTheIconsOnTheirWay)
{
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    // Slow first icons keep every fetch thread busy, so the rest of the types wait their turn.
    for (std::size_t aRow = 0; aRow < 8; ++aRow)
        _sim->injectDelay("assets/common/images/app_conf/" + std::string(DEVICE_TYPES[aRow].Icon), 300ms);
    // pendingFetches above zero shows some icons are still waiting when the window closes.
    BvDeviceIcons::loadDeviceIcons();
    ASSERT_GT(BvDeviceIcons::pendingFetches(), 0);

    aWindow.close();
    EXPECT_EQ(_sim->contextsReleased(), 1);
    // 1500 ms is several times the 300 ms delay, so any icon request still on its way would have
    // reached the router by now.
    Pump(1500ms);
    const std::vector<SimRequest> aRequests = _sim->requests();
    const auto aRelease = std::find_if(aRequests.begin(), aRequests.end(), [](const SimRequest& iRequest) {
        return iRequest.body.find("releaseContext") != std::string::npos;
    });
    ASSERT_NE(aRelease, aRequests.end());
    std::vector<std::string> aAfter;
    for (auto aIt = std::next(aRelease); aIt != aRequests.end(); ++aIt)
        aAfter.push_back(aIt->method + " " + aIt->path);
    // Comparing against an empty vector prints any stray request as "method path" when the check
    // fails.
    EXPECT_EQ(aAfter, std::vector<std::string> {});
}

TEST_F(BelvaneUITest, ClosingWhileTheEventPollIsPendingIsPrompt)
{
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    // The simulator holds an event poll for 30 s when nothing happens.
    ASSERT_TRUE(WaitUntil([&] { return eventRequests() >= 1; }));
    Pump(100ms);

    QElapsedTimer aTimer;
    aTimer.start();
    // Only the close is timed. Under 3000 ms means it did not wait out the held poll.
    aWindow.close();
    const qint64 aElapsed = aTimer.elapsed();

    std::cout << "[ figure ] close with a pending event poll took " << aElapsed << " ms" << std::endl;
    // close_ms goes into the test report as a property.
    RecordProperty("close_ms", static_cast<int>(aElapsed));
    EXPECT_LT(aElapsed, 3000);
    EXPECT_EQ(_sim->contextsReleased(), 1);
}

TEST_F(BelvaneUITest, TabChangesBeforeStartUpIsDoneStartNoWorker)
{
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    // Building the tabs already changed the current tab once (the first tab added), while not ready.
    EXPECT_EQ(aWindow.liveboxWifiStatsWorker().threadsMade(), 1);

    // Marking the window not ready: neither tab changes through the widget nor a direct
    // tabChangedEvent may start a worker.
    aWindow._appReady = false;
    for (int aTab : { MonitorTab::LiveboxInfos, MonitorTab::Actions, MonitorTab::DeviceList })
        aWindow.tabWidget()->setCurrentIndex(aTab);
    aWindow.tabChangedEvent(MonitorTab::Repeaters);

    EXPECT_EQ(aWindow.liveboxStatsWorker().threadsMade(), 0);
    EXPECT_EQ(aWindow.repeaterStatsWorker().threadsMade(), 0);
    EXPECT_EQ(aWindow.liveboxWifiStatsWorker().threadsMade(), 1);
    // The Wi-Fi worker from start-up still runs, so the ignored changes did not stop it either.
    ASSERT_TRUE(WaitUntil([&] { return aWindow.liveboxWifiStatsWorker().worker()->isRunning(); }));
}

TEST_F(BelvaneUITest, SwitchingTabsSuspendsAndResumesWithoutNewThreads)
{
    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    // A slot with no worker at all counts as idle.
    auto aRunning = [](const auto& iSlot) { return iSlot.worker() && iSlot.worker()->isRunning(); };
    auto aIdle = [](const auto& iSlot) { return !iSlot.worker() || !iSlot.worker()->isRunning(); };

    // Three rounds, followed by one thread per worker at the end, show that workers are suspended
    // and resumed rather than made again.
    for (int aRound = 0; aRound < 3; ++aRound)
    {
        aWindow.tabWidget()->setCurrentIndex(MonitorTab::LiveboxInfos);
        EXPECT_TRUE(WaitUntil([&] { return aRunning(aWindow.liveboxStatsWorker()); }));
        EXPECT_TRUE(WaitUntil([&] { return aIdle(aWindow.liveboxWifiStatsWorker()); }));

        aWindow.tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
        EXPECT_TRUE(WaitUntil([&] { return aRunning(aWindow.liveboxWifiStatsWorker()); }));
        EXPECT_TRUE(WaitUntil([&] { return aIdle(aWindow.liveboxStatsWorker()); }));
    }
    // A repeater tab (none exist here, so ask the scheduler directly) wakes only the repeater worker.
    aWindow.tabChangedEvent(MonitorTab::Repeaters);
    EXPECT_TRUE(WaitUntil([&] { return aRunning(aWindow.repeaterStatsWorker()); }));
    EXPECT_TRUE(WaitUntil([&] { return aIdle(aWindow.liveboxWifiStatsWorker()); }));
    aWindow.tabWidget()->setCurrentIndex(MonitorTab::DeviceEvents);
    EXPECT_TRUE(WaitUntil([&] { return aIdle(aWindow.repeaterStatsWorker()); }));
    EXPECT_TRUE(aIdle(aWindow.liveboxStatsWorker()));

    EXPECT_EQ(aWindow.liveboxStatsWorker().threadsMade(), 1);
    EXPECT_EQ(aWindow.liveboxWifiStatsWorker().threadsMade(), 1);
    EXPECT_EQ(aWindow.repeaterStatsWorker().threadsMade(), 1);
    EXPECT_EQ(aWindow.liveboxEventWorker().threadsMade(), 1);
}

// The program itself with BELVANE_BENCH_STARTUP set, as bench/bv-perf runs it: it says "drawn N lines"
// once the device list was painted with all its lines (N the devices the router lists), then closes the
// way a user does, signing out, and ends with success.
TEST_F(BelvaneUITest, BenchStartupSaysTheListWasDrawnThenClosesCleanly)
{
    // The configuration is saved so that the child process, started in the work folder, reads the
    // simulator's URL and password from it.
    ASSERT_TRUE(BvConf::save());
    BvSession aProbe;
    ASSERT_EQ(aProbe.signin(true), 1);
    const Json aDevices = RequestDevices(&aProbe);
    ASSERT_TRUE(aDevices.is_array());
    // N is counted the same way the list decides which records to show, by IsListedDevice on each
    // record.
    const auto aListed = std::count_if(aDevices.begin(), aDevices.end(), [](const Json& iRecord) { return IsListedDevice(iRecord); });
    ASSERT_GT(aListed, 0);
    // The release count is taken before the child starts, so exactly one more afterwards means the
    // child signed out.
    const int aReleased = _sim->contextsReleased();

    QProcess aWindow;
    aWindow.setWorkingDirectory(_folder.path());
    QProcessEnvironment aEnvironment = QProcessEnvironment::systemEnvironment();
    aEnvironment.insert(QStringLiteral("BELVANE_BENCH_STARTUP"), QStringLiteral("1"));
    // The offscreen platform lets the child draw with no display attached.
    aEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    aWindow.setProcessEnvironment(aEnvironment);
    aWindow.start(QStringLiteral(BELVANE_BINARY_DIR "/belvane"), {});
    ASSERT_TRUE(aWindow.waitForStarted(30000));
    // Wide bounds: the machine is shared.
    const bool aEnded = aWindow.waitForFinished(60000);
    // The child is killed on timeout so that no process outlives the test.
    if (!aEnded)
        aWindow.kill();
    ASSERT_TRUE(aEnded) << "the window did not close by itself";
    EXPECT_EQ(aWindow.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aWindow.exitCode(), 0) << aWindow.readAllStandardError().toStdString();
    // Standard output must be exactly this one line and nothing else.
    EXPECT_EQ(aWindow.readAllStandardOutput().toStdString(), "drawn " + std::to_string(aListed) + " lines\n");
    EXPECT_EQ(_sim->contextsReleased(), aReleased + 1) << "the close did not sign out";
}

// Names and replies come from the router and its devices: markup in them shows as typed.
TEST(MessageBoxes, ShowTheirTextAsPlainText)
{
    // The name mixes tags, an image, an ampersand and a link, which a rich-text box would render
    // instead of showing them as typed.
    const QString aName = QStringLiteral("<b>Kid's</b> <img src=x> & <a href='http://a'>phone</a>");
    const std::pair<const char*, std::function<void()>> BOXES[] = {
        { "Error", [&] { DisplayError(aName); } },
        { "Status", [&] { DisplayStatus(aName); } },
        { "Please confirm", [&] { AskQuestion(aName); } },
    };
    for (const auto& [aTitle, aShow] : BOXES)
    {
        SCOPED_TRACE(aTitle);
        bool aSeen = false;
        ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
            auto* aBox = qobject_cast<QMessageBox*>(iModal);
            ASSERT_NE(aBox, nullptr);
            aSeen = true;
            EXPECT_EQ(aBox->windowTitle(), QString::fromLatin1(aTitle));
            EXPECT_EQ(aBox->textFormat(), Qt::PlainText);
            EXPECT_EQ(aBox->text(), aName);
            // done(Ok) closes the box as if Ok had been clicked, which returns control to aShow.
            aBox->done(QMessageBox::Ok);
        } });
        aShow();
        EXPECT_TRUE(aSeen);
    }
}
