#pragma once
// The Wi-Fi repeaters: one handler, one session and one tab per repeater the router lists.

#include "core/BvActionsTab/BvWifiStatus.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvRepeaterTab/RepeaterSessionThread.h"
#include "core/BvRepeaterTab/RepeaterStatsThread.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BvRepeater;
class BvShell;
class QLabel;
class QTableWidget;
class QWidget;

// One Wi-Fi repeater: its own session, tab and statistics memory.
//
// Everything that waits for the repeater (sign-in, pages, commands) runs on the handler's own worker
// (BvRepeaterRunner); the main thread only starts it and shows what comes back. The router's password
// goes only to a repeater the user accepted (BvConf::TrustedRepeaters); a failed sign-in is told by one
// notice per repeater, which never blocks (a newer failure only updates its text until it is closed).
class BvRepHandler
{
public:
    BvRepHandler(BvShell& iApp, BvRepeater& iOwner, int iPosition, std::string iKey, std::string iName,
                 std::optional<std::string> iIpAddr, bool iActive);
    ~BvRepHandler();
    BvRepHandler(const BvRepHandler&) = delete;
    BvRepHandler& operator=(const BvRepHandler&) = delete;

    bool isActive() const { return _ipAddr.has_value() && _active; }
    bool isSigned() const { return _signed; }
    // A sign-in runs in the background.
    bool isSigningIn() const { return _signinBusy; }
    // The last attempt found nobody answering at the current address; events repeating that address
    // are not followed until the repeater comes back, moves, or the user asks ("Resign...").
    bool isUnreachable() const { return _unreachable; }
    // The user declined to give this repeater the router's account; not asked again in this run.
    bool isDeclined() const { return _declined; }

    // Signs in anew at the current address when active, in the background (a session still open is
    // closed first); an unknown repeater is first asked about.
    void signin();
    // Closes a signed-in session (its context is released on the repeater).
    void signout();
    // Ends the worker: what runs gives up, what waits is dropped (the window closes).
    void stopWork();
    void setTabIcon();

    // The notice about the last failed sign-in, or the question whether to trust this repeater, while
    // they are shown (both non-modal).
    QMessageBox* notice() const { return _notice; }
    QMessageBox* trustQuestion() const { return _question; }
    // What the tab says about the handler's state ("Signed in.", "Not signed in: ...").
    QString stateText() const;

    void processUpdateDeviceName();
    void processDeviceUpdatedEvent(const BvDeviceUpdate& iUpdate);
    void processActiveEvent(bool iActive);
    void processIPAddressEvent(const std::string& iAddress);

    // The tab's buttons.
    void resignButtonClick();
    void wifiOnButtonClick();
    void wifiOffButtonClick();
    void schedulerOnButtonClick();
    void schedulerOffButtonClick();
    void rebootRepeaterButtonClick();
    void rebootHistoryButtonClick();
    void repeaterInfoButtonClick();
    void wifiInfoButtonClick();
    void lanInfoButtonClick();
    void exportInfoButtonClick();

    // The three pages into the attribute list (or into iSink); each returns the line after its last.
    int loadRepeaterInfo(int iLine = 0);
    int loadWifiInfo(int iLine = 0);
    int loadLanInfo(int iLine = 0);
    // Exports the three pages to iFileName in the background; a file that cannot be made shows the
    // error when the export comes back.
    void exportInfo(const QString& iFileName);

    // The Wi-Fi status record, asked on the main thread (nothing is sent unless signed in).
    BvWifiRecord getWifiStatus(const std::string& iModel);
    // The same in the background: iDone gets the record on the main thread.
    void getWifiStatusAsync(const std::string& iModel, std::function<void(BvWifiRecord)> iDone);
    // The statistics row of interface iKey, or -1.
    int findStatsLine(const std::string& iKey) const;

    BvShell& _app;
    // The repeater tab's controller, which holds the handler.
    BvRepeater& _owner;
    std::string _key;
    std::string _name;
    std::optional<std::string> _ipAddr;
    bool _active = false;
    std::shared_ptr<BvSession> _session;
    bool _signed = false;
    QWidget* _tab = nullptr;
    int _tabIndex = -1;
    QTableWidget* _statsList = nullptr;
    BvStatsMemory _statsMap;
    QTableWidget* _repeaterAList = nullptr;
    QLabel* _stateLabel = nullptr;

private:
    BvInfoContext context();
    // A page context on the current session whose requests stop at the first time-out (oTimedOut set).
    BvInfoContext workContext(const std::shared_ptr<std::atomic<bool>>& oTimedOut);
    // "Not signed to repeater." when not signed in.
    bool guard();
    void runCommand(std::string_view iName);
    void loadPage(std::size_t iPage);
    // Drops the session without releasing its context (the repeater is gone or moved); a sign-in under
    // way gives up and its result is not used.
    void dropSession();
    // Runs iWork on the handler's worker, with iTask on the task indicator (the busy cursor alone when
    // empty) until its finish has run on the main thread.
    void post(const QString& iTask, BvRepeaterWork iWork);
    void startSignin(std::shared_ptr<BvSession> iOld);
    void finishSignin(int iGeneration, const std::shared_ptr<BvSession>& iSession, const BvSignin& iOutcome);
    // The session went silent during a page or command: the repeater is unreachable until it answers again.
    void markSilent(const std::shared_ptr<BvSession>& iSession);
    void askTrust();
    void notify(const QString& iText);

    // Bumped by every new sign-in and every drop: a sign-in whose number is no longer current is void.
    int _generation = 0;
    bool _signinBusy = false;
    bool _signinAgain = false;
    // The session a sign-in under way is making, so that a drop can abort it.
    std::shared_ptr<BvSession> _signinSession;
    bool _unreachable = false;
    bool _refused = false;
    bool _declined = false;
    QPointer<QMessageBox> _notice;
    QPointer<QMessageBox> _question;
    std::vector<QString> _openTasks;
    std::unique_ptr<BvRepeaterRunner> _runner;
};

// The repeater tab's handler array: it only grows.
using BvRepHandlers = std::vector<std::shared_ptr<BvRepHandler>>;

// The repeater tabs' controller: it owns the handler array and the roster the repeater statistics worker
// polls. The device list's signals tell it of the router's repeaters (deviceListed, deviceAdded, the
// device events), the actions tab's asks for the repeaters' Wi-Fi status.
class BvRepeater : public QObject
{
    Q_OBJECT

public:
    explicit BvRepeater(BvShell& iApp);

    // The handlers, one per repeater found, in the order of their tabs.
    const BvRepHandlers& handlers() const { return _handlers; }
    // What the repeater statistics worker polls, published from the handlers.
    const std::shared_ptr<BvRepeaterRoster>& roster() const { return _roster; }
    // Ends every handler's worker (the window closes).
    void stopWork();

    // The new handler when the device record is a repeater not known yet, else null.
    std::shared_ptr<BvRepHandler> identifyRepeater(const Json& iDevice);
    // A device the router added: a new repeater gets its tab and signs in at once.
    void addPotentialRepeater(const Json& iDevice);
    // Gives every repeater found its tab and signs in to it.
    void initRepeaters();
    void signinRepeaters();
    // Signs out of every repeater.
    void signoutRepeaters();
    void createRepeaterTab(BvRepHandler& ioHandler);

    // The router's device events, by device key; a key without a handler is ignored.
    void repeaterUpdateDeviceName(const std::string& iKey);
    void repeaterDeviceUpdatedEvent(const std::string& iKey, const BvDeviceUpdate& iUpdate);
    void repeaterActiveEvent(const std::string& iKey, bool iActive);
    void repeaterIPAddressEvent(const std::string& iKey, const std::string& iAddress);

    // The Wi-Fi status records of every repeater, in handler order (for the Wi-Fi global status dialog).
    std::vector<BvWifiRecord> getRepeatersWifiStatus();
    // The same without waiting: each signed-in repeater is asked on its own worker, and iDone gets the
    // records, in handler order, on the main thread once all are in (at once when nobody needs asking).
    void getRepeatersWifiStatusAsync(std::function<void(std::vector<BvWifiRecord>)> iDone);

    // One interface statistics record of the repeater statistics worker, on the main thread.
    void processRepeaterStats(const Json& iStats);

    // Publishes the signed-in repeaters to the statistics worker.
    void publishRoster();

    // How long a repeater may stay silent before a request to it counts as failed (tests shorten it).
    static inline std::chrono::milliseconds RequestTimeout { SERVICE_REQUEST_TIMEOUT };

private:
    BvRepHandler* find(const std::string& iKey);

    BvShell& _app;
    BvRepHandlers _handlers;
    std::shared_ptr<BvRepeaterRoster> _roster = std::make_shared<BvRepeaterRoster>();
    // The line about the cap is written once.
    bool _capReported = false;
};
