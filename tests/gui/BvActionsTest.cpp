// The actions tab and its two dialogs in the main window, against an in-process simulated router:
// each command's texts, reboot and its question, the LED text, the reboot history and the Wi-Fi
// global status.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvSession/BvReplies.h"
#include "gui/BvActionsTab/BvActions.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"
#include "SimServer.h"
#include "core/BvTools/BvJson.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <memory>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// Saves a picture of iWidget for a look by eye, when BELVANE_PICTURES names a folder.
void Picture(QWidget* iWidget, const char* iName)
{
    // An unset and an empty variable read the same here, so either one skips the grab and a normal
    // run writes no files; the folder is made on demand so the first picture of a run can still be
    // saved.
    const QString aPictures = qEnvironmentVariable("BELVANE_PICTURES");
    if (aPictures.isEmpty())
        return;
    QDir().mkpath(aPictures);
    iWidget->grab().save(aPictures + QStringLiteral("/%1.png").arg(QLatin1String(iName)));
}

std::string CellText(const QTableWidget* iTable, int iRow, int iColumn)
{
    // A cell that was never filled has no item at all; returning an empty string lets the tests
    // treat "no item" and "empty text" alike when they compare.
    const QTableWidgetItem* aItem = iTable->item(iRow, iColumn);
    return aItem ? aItem->text().toStdString() : std::string();
}

// Each test gets a fresh simulated router and a freshly signed-in main window. Members are
// destroyed in reverse order, so the window goes before the simulator it talks to, and the work
// folder goes last.
class BvActionsTest : public testing::Test
{
protected:
    // The style and the icons are application-wide, so they are set once for the whole suite; the
    // pixmap comparisons below match cells against the icons loaded here.
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void startRouter(const std::string& iModel)
    {
        SimOptions aOptions = BvLoopbackSimOptions(iModel);
        // A short simulated reboot time keeps the reboot test from waiting on the simulator.
        aOptions.rebootTime = 300ms;
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(StartSim(*_sim));
        // The address and password must be set before the window is built, since the window is
        // already signed in right after construction, as the next assertion checks.
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        _window = std::make_unique<BelvaneUI>();
        // An assertion inside this helper only leaves the helper, so the test would go on with a
        // window that failed to sign in.
        ASSERT_TRUE(_window->isSigned());
    }
    // Every test starts on an LB5; tests that need another model reset the window and call
    // startRouter again.
    void SetUp() override { startRouter("LB5"); }

    // The parameters of every request to iPath ("NMC:reboot"), in order.
    std::vector<Json> requestsTo(const std::string& iPath) const
    {
        std::vector<Json> aParameters;
        for (const SimRequest& aRequest : _sim->requests())
        {
            // Bodies that are not JSON objects, such as form posts or empty bodies, cannot name a
            // service and are skipped.
            const std::optional<Json> aBody = ParseJson(aRequest.body);
            if (!aBody || !aBody->is_object())
                continue;
            std::string aService = JsonString(*aBody, "service");
            // The starts-with test strips the seven-character "sysbus." prefix, so a body with
            // service "sysbus.NMC" and method "reboot" matches "NMC:reboot".
            if (aService.rfind("sysbus.", 0) == 0)
                aService.erase(0, 7);
            if (aService + ":" + JsonString(*aBody, "method") == iPath)
                aParameters.push_back(JsonObject(*aBody, "parameters"));
        }
        return aParameters;
    }

    // Runs iAction, answering the one message box it shows; what the box said.
    Box runWithBox(const std::function<void()>& iAction, QMessageBox::StandardButton iButton = QMessageBox::Ok)
    {
        Box aBox;
        // The answerer is set up before the action runs because the box is modal: it blocks inside
        // iAction until the answerer presses iButton.
        ModalAnswerer aAnswerer({ AnswerBox(aBox, iButton) });
        iAction();
        // done() fails the test if the expected box never appeared, so a silent action is caught
        // rather than passing.
        EXPECT_TRUE(aAnswerer.done());
        return aBox;
    }

    BvActions& actions() { return _window->actions(); }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
};

// Status boxes and error boxes differ only by title, so these build the expected title and text
// pair.
const Box STATUS(const char* iText) { return { "Status", iText }; }
const Box ERROR(const char* iText) { return { "Error", iText }; }
}

TEST_F(BvActionsTest, TabHasThreeGroupsWithTheirWidthsAndButtons)
{
    QWidget* aTab = _window->tabWidget()->widget(MonitorTab::Actions);
    // The widget at the Actions index must be the very tab the actions object built, not merely
    // one with the same title.
    ASSERT_EQ(aTab, actions()._actionsTab);
    EXPECT_EQ(_window->tabWidget()->tabText(MonitorTab::Actions).toStdString(), "Actions");

    // Direct children only, in creation order, so the expected list also fixes the order of the
    // three groups.
    const auto aGroups = aTab->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    std::vector<std::pair<std::string, int>> aShapes;
    for (const QGroupBox* aGroup : aGroups)
        aShapes.emplace_back(aGroup->title().toStdString(), aGroup->maximumWidth());
    EXPECT_EQ(aShapes, (std::vector<std::pair<std::string, int>> { { "Wifi", 400 }, { "Reboots", 200 }, { "Misc", 200 } }));

    std::vector<std::pair<std::string, int>> aButtons;
    for (const QGroupBox* aGroup : aGroups)
        for (const QPushButton* aButton : aGroup->findChildren<QPushButton*>())
            aButtons.emplace_back(aButton->text().toStdString(), aButton->minimumWidth());
    // Buttons come out group by group; the global status button is the only one with no minimum
    // width.
    EXPECT_EQ(aButtons, (std::vector<std::pair<std::string, int>> {
                            { "Wifi ON", 150 }, { "Wifi OFF", 150 }, { "Guest Wifi ON", 150 },
                            { "Guest Wifi OFF", 150 }, { "Wifi Scheduler ON", 150 }, { "Wifi Scheduler OFF", 150 },
                            { "Show global status...", 0 }, { "Reboot Livebox...", 150 }, { "Reboot History...", 150 },
                            { "Phone Ring", 150 }, { "Show LED Status...", 150 } }));

    _window->tabWidget()->setCurrentIndex(MonitorTab::Actions);
    _window->resize(1000, 400);
    // Pumping events lets the layout settle after the resize, so the picture shows the final
    // sizes.
    Pump(100ms);
    Picture(aTab, "actions-tab");

    // A button runs its command.
    const Box aBox = runWithBox([&] { aGroups[2]->findChildren<QPushButton*>()[0]->click(); });
    EXPECT_EQ(aBox, STATUS("Phone should be ringing."));
}

// Each command on a router that answers, and on replies that fail its test: Wi-Fi and scheduler want a true
// "status"; guest and ring, which the router answers with a null "status", fail on a false one only.
TEST_F(BvActionsTest, CommandsShowTheirSuccessAndErrorTexts)
{
    struct Case
    {
        void (BvActions::*Click)();
        const char* Path;
        const char* Success;
        const char* Error;
        // True for commands that treat a null status as success, where only an explicit false
        // fails.
        bool NullStatusSucceeds;
    };
    const Case CASES[] = {
        { &BvActions::wifiOnButtonClick, "NMC.Wifi:set", "Wifi activated.", "NMC.Wifi:set service error", false },
        { &BvActions::wifiOffButtonClick, "NMC.Wifi:set", "Wifi deactivated.", "NMC.Wifi:set service error", false },
        { &BvActions::guestWifiOnButtonClick, "NMC.Guest:set", "Guest Wifi activated. Reactivate Scheduler if required.",
          "NMC.Guest:set service error", true },
        { &BvActions::guestWifiOffButtonClick, "NMC.Guest:set", "Guest Wifi deactivated.", "NMC.Guest:set service error",
          true },
        { &BvActions::schedulerOnButtonClick, "Scheduler:enableSchedule", "Scheduler activated.",
          "Scheduler:enableSchedule service error", false },
        { &BvActions::schedulerOffButtonClick, "Scheduler:enableSchedule", "Scheduler deactivated.",
          "Scheduler:enableSchedule service error", false },
        { &BvActions::phoneRingButtonClick, "VoiceService.VoiceApplication:ring", "Phone should be ringing.",
          "VoiceService.VoiceApplication:ring service error", true },
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Success);
        // Calls the case's slot through its member pointer on the window's current actions object.
        auto aClick = [&] { (actions().*aCase.Click)(); };
        EXPECT_EQ(runWithBox(aClick), STATUS(aCase.Success));

        // Each injected reply is used by the single click after it; the next step, and the next
        // case's first click, expect other results.
        _sim->injectReply(aCase.Path, 200, R"({"result": {"status": false}})", 1);
        EXPECT_EQ(runWithBox(aClick), ERROR(aCase.Error));

        _sim->injectReply(aCase.Path, 200, R"({"result": {"status": null}})", 1);
        // With a null status, guest and ring still report success, while Wi-Fi and scheduler
        // report an error.
        EXPECT_EQ(runWithBox(aClick), aCase.NullStatusSucceeds ? STATUS(aCase.Success) : ERROR(aCase.Error));

        // An errors list fails every command, even those that accept a null status.
        _sim->injectReply(aCase.Path, 200, R"({"result": {"status": null, "errors": [{"error": 196618,
            "description": "Function execution failed", "info": "x"}]}})", 1);
        EXPECT_EQ(runWithBox(aClick), ERROR(aCase.Error));

        _sim->injectReply(aCase.Path, 500, "busy", 1);
        EXPECT_EQ(runWithBox(aClick), ERROR(aCase.Error));
        // The busy cursor set for the request is removed again even after an HTTP failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The parameters go out in the table's order.
    const std::vector<Json> aSchedules = requestsTo("Scheduler:enableSchedule");
    ASSERT_FALSE(aSchedules.empty());
    // The last scheduler request came from the scheduler off case's final click, hence enable
    // false; the first Wi-Fi request came from the first Wi-Fi ON click, hence Enable and Status
    // true.
    EXPECT_EQ(aSchedules.back().dump(), R"({"type":"WLAN","ID":"wl0","enable":false})");
    EXPECT_EQ(requestsTo("NMC.Wifi:set").front().dump(), R"({"Enable":true,"Status":true})");
}

TEST_F(BvActionsTest, CancelledRebootSendsNothing)
{
    // Cancel on the confirmation must stop the command before any request goes out.
    const Box aBox = runWithBox([&] { actions().rebootLiveboxButtonClick(); }, QMessageBox::Cancel);
    EXPECT_EQ(aBox, (Box { "Please confirm", "Are you sure you want to reboot the Livebox?" }));
    EXPECT_TRUE(requestsTo("NMC:reboot").empty());
    EXPECT_TRUE(_window->isVisible());
    EXPECT_TRUE(_window->isSigned());
}

TEST_F(BvActionsTest, FailedRebootKeepsTheWindow)
{
    // An HTTP 500 is a failed reboot: after the question and the error box the session stays open.
    _sim->injectReply("NMC:reboot", 500, "busy", 1);
    Box aQuestion, aError;
    ModalAnswerer aAnswerer({ AnswerBox(aQuestion), AnswerBox(aError) });
    actions().rebootLiveboxButtonClick();
    EXPECT_EQ(aError, ERROR("NMC:reboot service error"));
    EXPECT_TRUE(_window->isVisible());
    EXPECT_TRUE(_window->isSigned());
}

// Even a false "status" means the router took the reboot: the window closes through its close sequence.
TEST_F(BvActionsTest, RebootClosesTheWindowThroughTheCloseSequence)
{
    // A false status still counts as accepted for a reboot, unlike for the other commands.
    _sim->injectReply("NMC:reboot", 200, R"({"result": {"status": false}})", 1);
    TitleRecorder aTitles;
    Box aQuestion, aStatus;
    ModalAnswerer aAnswerer({ AnswerBox(aQuestion), AnswerBox(aStatus) });
    actions().rebootLiveboxButtonClick();

    EXPECT_EQ(aStatus, STATUS("Application will now quit."));
    EXPECT_FALSE(_window->isVisible());
    EXPECT_FALSE(_window->isSigned());
    EXPECT_EQ(_window->liveboxEventWorker().worker(), nullptr);
    // The title passes through thread shutdown, then sign-out, returning to the bare title after
    // each, so both steps run in that order.
    EXPECT_EQ(aTitles._titles,
              (std::vector<std::string> { "Belvane v0.9.4 - Terminating threads...", "Belvane v0.9.4",
                                          "Belvane v0.9.4 - Signing out...", "Belvane v0.9.4" }));
    // Exactly one reboot request went out, and it carried the reason parameter.
    EXPECT_EQ(requestsTo("NMC:reboot"), std::vector<Json> { Json::parse(R"({"reason": "GUI_Reboot"})") });
    // Sign-out is the last thing sent, after the reboot request.
    EXPECT_NE(_sim->requests().back().body.find("releaseContext"), std::string::npos);
}

TEST_F(BvActionsTest, LedStatusText)
{
    // Each line reads "state / colour" for one LED, in the order Internet, Wifi, VoIP, LAN.
    EXPECT_EQ(runWithBox([&] { actions().ledButtonClick(); }),
              STATUS("Internet = solid / white\nWifi = solid / white\nVoIP = solid / green\nLAN = blinking / white\n"));

    // A reply without colour or state reads "Unknown"; a failed or false reply leaves the bare label.
    _sim->injectReply("NMC.LED:getLedStatus", 200, R"({"result": {"status": true, "data": {"state": "off"}}})", 1);
    _sim->injectReply("NMC.LED:getLedStatus", 200, R"({"result": {"status": true, "data": {}}})", 1);
    _sim->injectReply("NMC.LED:getLedStatus", 200, R"({"result": {"status": false, "data": {"state": "on"}}})", 1);
    _sim->injectReply("NMC.LED:getLedStatus", 500, "busy", 1);
    EXPECT_EQ(runWithBox([&] { actions().ledButtonClick(); }),
              STATUS("Internet = off / Unknown\nWifi = Unknown / Unknown\nVoIP = \nLAN = \n"));

    // The router's Wi-Fi LED follows the Wi-Fi switch.
    runWithBox([&] { actions().wifiOffButtonClick(); });
    // With Wi-Fi off the simulator reports the Wi-Fi LED as off with no colour, which reads "off /
    // Unknown".
    EXPECT_EQ(actions().getLedStatus(QStringLiteral("Wifi Led")).toStdString(), "off / Unknown");
}

TEST_F(BvActionsTest, RebootHistoryDialog)
{
    // The height is fixed at ten list lines whatever the row count; here the router has only two
    // reboots, yet the dialog is sized for ten.
    const int HEIGHT = 56 + LIST_HEADER_HEIGHT + 10 * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST;
    // From the router, in its order; a reboot adds a line.
    std::vector<std::vector<std::string>> aLines;
    // An assertion that fails inside this handler only leaves the handler; accept() at its end is
    // what lets the button click return.
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aDialog = dynamic_cast<RebootHistoryDialog*>(iModal);
        ASSERT_NE(aDialog, nullptr);
        EXPECT_EQ(aDialog->windowTitle().toStdString(), "Livebox Reboot History");
        // 550 wide, or wider when its dates and titles need more.
        EXPECT_GE(aDialog->width(), 550);
        EXPECT_EQ(aDialog->height(), HEIGHT);
        for (int aRow = 0; aRow < aDialog->_historyTable->rowCount(); ++aRow)
            aLines.push_back({ CellText(aDialog->_historyTable, aRow, 1), CellText(aDialog->_historyTable, aRow, 3) });
        Picture(aDialog, "reboot-history");
        aDialog->accept();
    } });
    actions().rebootHistoryButtonClick();
    EXPECT_TRUE(aAnswerer.done());
    EXPECT_EQ(aLines, (std::vector<std::vector<std::string>> { { "Power-On Reset", "Unknown" }, { "Upgrade", "Upgrade" } }));

    // For the history, a null status is an error, unlike for guest Wi-Fi and ring.
    _sim->injectReply("NMC.Reboot.Reboot:get", 200, R"({"result": {"status": null}})", 1);
    EXPECT_EQ(runWithBox([&] { actions().rebootHistoryButtonClick(); }), ERROR("NMC.Reboot.Reboot:get service error"));

    // Straight from a map: map order, "Unknown" reasons, empty dates, fixed and stretched columns.
    RebootHistoryDialog aDialog(QStringLiteral("Repeater"), nullptr);
    // Rows follow the keys in the order written, 9, 10, 1, not numeric order; the entry "1" is not
    // an object yet still gets a row, with reasons read as "Unknown".
    aDialog.loadHistory(Json::parse(R"({
        "9": {"BootDate": "2024-01-02T03:04:05Z", "ShutdownReason": "GUI_Reboot"},
        "10": {"BootReason": "Watchdog", "ShutdownDate": "not a date"},
        "1": 7})"));
    EXPECT_EQ(aDialog.windowTitle().toStdString(), "Repeater Reboot History");
    const QTableWidget* aTable = aDialog._historyTable;
    ASSERT_EQ(aTable->rowCount(), 3);
    // A valid boot date gives some text; only non-emptiness is checked, since its display form is
    // not fixed here.
    EXPECT_FALSE(CellText(aTable, 0, 0).empty());
    EXPECT_EQ(CellText(aTable, 0, 1), "Unknown");
    EXPECT_EQ(CellText(aTable, 0, 2), "");
    EXPECT_EQ(CellText(aTable, 0, 3), "GUI_Reboot");
    EXPECT_EQ(CellText(aTable, 1, 0), "");
    EXPECT_EQ(CellText(aTable, 1, 1), "Watchdog");
    // An unreadable shutdown date leaves the cell empty rather than showing the raw text.
    EXPECT_EQ(CellText(aTable, 1, 2), "");
    EXPECT_EQ(CellText(aTable, 2, 1), "Unknown");
    EXPECT_EQ(aTable->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(aTable->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    // At least the layout's widths, and wide enough for a whole date.
    EXPECT_GE(aTable->columnWidth(0), 125);
    EXPECT_GE(aTable->columnWidth(2), 125);
    // Both date columns share one width of at least 125, so long dates fit in either.
    EXPECT_EQ(aTable->columnWidth(0), aTable->columnWidth(2));
    // Sorting is off, so the rows keep the order they were loaded in.
    EXPECT_FALSE(aTable->isSortingEnabled());
}

// Rows per model, a column per access point, and each code's cell.
TEST_F(BvActionsTest, WifiGlobalStatusDialogCells)
{
    // Codes read as: Y tick, N cross, E "Error", I "Inactive", S "Not signed"; X is an unknown
    // code.
    const BvWifiRecord LIVEBOX { { "Name", "Livebox" }, { "WE", "Y" }, { "WS", "N" }, { "SCH", "E" },
                                 { "W2E", "X" }, { "G2V", "Y" } };
    const BvWifiRecord REPEATER { { "Name", "Upstairs" }, { "WE", "I" }, { "WS", "S" }, { "W6E", "Y" } };
    struct Case
    {
        const char* Model;
        int Rows;
    };
    // LB6 adds three 6 GHz rows, which moves the guest rows down from index 9.
    for (const Case aCase : { Case { "LB5", 11 }, Case { "LB6", 14 } })
    {
        SCOPED_TRACE(aCase.Model);
        // Each record becomes one column after the label column, so two records give three
        // columns.
        WifiGlobalStatusDialog aDialog(nullptr, { LIVEBOX, REPEATER }, aCase.Model);
        const QTableWidget* aTable = aDialog._statusTable;
        ASSERT_EQ(aTable->rowCount(), aCase.Rows);
        ASSERT_EQ(aTable->columnCount(), 3);
        EXPECT_EQ(aTable->horizontalHeaderItem(1)->text().toStdString(), "Livebox");
        EXPECT_EQ(aTable->horizontalHeaderItem(2)->text().toStdString(), "Upstairs");
        EXPECT_EQ(aDialog.windowTitle().toStdString(), "Wifi Global Status");
        // Width stays 550 while height grows with the rows: 11 line heights on LB5, 14 on LB6.
        EXPECT_EQ(aDialog.size(),
                  QSize(550, 56 + LIST_HEADER_HEIGHT + aCase.Rows * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST));
        EXPECT_EQ(CellText(aTable, 0, 0), "Wifi Enabled");
        EXPECT_EQ(CellText(aTable, aCase.Rows - 1, 0), "Guest 5GHz VAP");
        EXPECT_EQ(CellText(aTable, 9, 0), aCase.Rows == 14 ? "Wifi 6GHz Enabled" : "Guest 2.4GHz VAP");

        // A cell without a label gives a null image, so a mismatch fails the comparison instead of
        // dereferencing null.
        auto aPixmap = [&](int iRow, int iColumn) {
            const auto* aLabel = qobject_cast<const QLabel*>(aTable->cellWidget(iRow, iColumn));
            return aLabel ? aLabel->pixmap().toImage() : QImage();
        };
        EXPECT_EQ(aPixmap(0, 1), BvIcon::TickPixmap().toImage());
        EXPECT_EQ(aPixmap(1, 1), BvIcon::CrossPixmap().toImage());
        EXPECT_EQ(qobject_cast<const QLabel*>(aTable->cellWidget(0, 1))->alignment(), Qt::AlignCenter);
        // Livebox row 2 is SCH "E"; repeater rows 0 and 1 are WE "I" and WS "S"; all three show as
        // red, centred text.
        const std::pair<int, int> RED[] = { { 2, 1 }, { 0, 2 }, { 1, 2 } };
        const char* TEXTS[] = { "Error", "Inactive", "Not signed" };
        for (int aPos = 0; aPos < 3; ++aPos)
        {
            const QTableWidgetItem* aItem = aTable->item(RED[aPos].first, RED[aPos].second);
            ASSERT_NE(aItem, nullptr);
            EXPECT_EQ(aItem->text().toStdString(), TEXTS[aPos]);
            EXPECT_EQ(aItem->foreground().color(), QColor(255, 0, 0));
            EXPECT_EQ(aItem->textAlignment(), int(Qt::AlignCenter));
        }
        // An unknown code, an absent key: empty.
        EXPECT_EQ(aTable->item(3, 1), nullptr);
        EXPECT_EQ(aTable->cellWidget(3, 1), nullptr);
        // The repeater has no key for the second-to-last row, so that cell stays empty as well.
        EXPECT_EQ(aTable->item(aCase.Rows - 2, 2), nullptr);
        EXPECT_EQ(aTable->cellWidget(aCase.Rows - 2, 2), nullptr);
        // The repeater's 6 GHz tick shows on LB6 only.
        EXPECT_EQ(aTable->cellWidget(9, 2) != nullptr, aCase.Rows == 14);
        EXPECT_EQ(aTable->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        EXPECT_EQ(aTable->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
        EXPECT_EQ(aTable->columnWidth(1), 125);
    }
}

// The button asks the router, which has no repeater here: one access point column. "Wifi OFF" and
// "Wifi ON" show on the status dialog and on the Wi-Fi page.
TEST_F(BvActionsTest, WifiSwitchShowsOnTheStatusDialogAndTheWifiPage)
{
    // The first column's icons for "Wifi Enabled" and "Wifi Active", as "Y"/"N", and the table's shape.
    auto aStatus = [&](const char* iPicture) {
        std::string aCodes;
        int aRows = 0, aColumns = 0;
        ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
            auto* aDialog = dynamic_cast<WifiGlobalStatusDialog*>(iModal);
            ASSERT_NE(aDialog, nullptr);
            aRows = aDialog->_statusTable->rowCount();
            aColumns = aDialog->_statusTable->columnCount();
            for (int aRow : { 0, 1 })
            {
                const auto* aLabel = qobject_cast<const QLabel*>(aDialog->_statusTable->cellWidget(aRow, 1));
                // "?" marks a cell with no icon, so a missing widget cannot pass as a cross.
                aCodes += !aLabel                                                           ? "?"
                          : aLabel->pixmap().toImage() == BvIcon::TickPixmap().toImage() ? "Y"
                                                                                           : "N";
            }
            if (iPicture)
                Picture(aDialog, iPicture);
            aDialog->accept();
        } });
        actions().wifiGlobalStatusButtonClick();
        EXPECT_TRUE(aAnswerer.done());
        // Two columns: the labels and the router itself, since this router has no repeater.
        EXPECT_EQ(aRows, 11);
        EXPECT_EQ(aColumns, 2);
        return aCodes;
    };
    auto aPage = [&] {
        // The page is read through the window's own session, so it sees the same router state as
        // the dialog.
        BvSession* aSession = _window->session().get();
        BvRecordSink aSink;
        LoadWifiInfo(LiveboxInfoContext([aSession](const std::string& iPath,
                                                   const Json& iArgs) { return RequestReply(aSession, iPath, iArgs); },
                                        "LB5"),
                     aSink);
        // A missing key shows as "?", which can never equal a real reading.
        return aSink.value("Enabled").value_or("?") + " " + aSink.value("Active").value_or("?");
    };

    // The page's "on" text is captured first and compared later, rather than checked against fixed
    // words.
    const std::string aOn = aPage();
    EXPECT_EQ(aStatus("wifi-global-status"), "YY");
    runWithBox([&] { actions().wifiOffButtonClick(); });
    EXPECT_EQ(aStatus(nullptr), "NN");
    // After switching Wi-Fi off the page must read differently, and after switching it on it must
    // match the first reading again.
    EXPECT_NE(aPage(), aOn);
    runWithBox([&] { actions().wifiOnButtonClick(); });
    EXPECT_EQ(aStatus(nullptr), "YY");
    EXPECT_EQ(aPage(), aOn);
}

// An LBx router's interfaces are the ones it lists itself: every cell of its status is a tick or a cross,
// none says "Error" (each did while the program read it with the LB5's interface names).
TEST_F(BvActionsTest, WifiGlobalStatusOnAnLbxRouter)
{
    // The old window is destroyed first, so it signs out from the LB5 simulator before startRouter
    // replaces it.
    _window.reset();
    startRouter("W7");
    // The W7 simulator is reported as model "LBx".
    ASSERT_EQ(_window->liveboxModel(), "LBx");
    std::vector<std::string> aCells;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aDialog = dynamic_cast<WifiGlobalStatusDialog*>(iModal);
        ASSERT_NE(aDialog, nullptr);
        const QTableWidget* aTable = aDialog->_statusTable;
        for (int aRow = 0; aRow < aTable->rowCount(); ++aRow)
        {
            const auto* aLabel = qobject_cast<const QLabel*>(aTable->cellWidget(aRow, 1));
            // Where a cell has no icon its text is used, so an "Error" cell would show up in the
            // list instead of Y or N.
            aCells.push_back(CellText(aTable, aRow, 0) + " "
                             + (!aLabel                                                         ? CellText(aTable, aRow, 1)
                                : aLabel->pixmap().toImage() == BvIcon::TickPixmap().toImage() ? "Y"
                                                                                                 : "N"));
        }
        Picture(aDialog, "wifi-global-status-W7");
        aDialog->accept();
    } });
    actions().wifiGlobalStatusButtonClick();
    // The scheduler and both guest access points are off on this router; every other row shows a
    // tick.
    EXPECT_EQ(aCells, (std::vector<std::string> {
                          "Wifi Enabled Y", "Wifi Active Y", "Wifi Scheduler N", "Wifi 2.4GHz Enabled Y",
                          "Wifi 2.4GHz Active Y", "Wifi 2.4GHz VAP Y", "Wifi 5GHz Enabled Y", "Wifi 5GHz Active Y",
                          "Wifi 5GHz VAP Y", "Guest 2.4GHz VAP N", "Guest 5GHz VAP N" }));
}

// On a 6 GHz router the dialog has the 6 GHz rows.
TEST_F(BvActionsTest, WifiGlobalStatusOnLB6)
{
    _window.reset();
    startRouter("LB6");
    ASSERT_EQ(_window->liveboxModel(), "LB6");
    int aRows = 0;
    std::string aSixGHz;
    ModalAnswerer aAnswerer({ [&](QWidget* iModal) {
        auto* aDialog = dynamic_cast<WifiGlobalStatusDialog*>(iModal);
        ASSERT_NE(aDialog, nullptr);
        aRows = aDialog->_statusTable->rowCount();
        // Row 9 is the first 6 GHz row on this model; on an LB5 it would be a guest row.
        aSixGHz = CellText(aDialog->_statusTable, 9, 0);
        aDialog->accept();
    } });
    actions().wifiGlobalStatusButtonClick();
    EXPECT_EQ(aRows, 14);
    EXPECT_EQ(aSixGHz, "Wifi 6GHz Enabled");
}
