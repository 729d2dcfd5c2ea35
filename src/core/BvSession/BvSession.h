#pragma once
// One signed-in connection to the router or to one Wi-Fi repeater: sign-in with a saved state,
// service requests and event long polls, usable from several threads at once. A context the router
// stops accepting is replaced by signing in again, once, without the callers noticing.

#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A service request gives up after this long; a time-out counts as a transport failure.
inline constexpr std::chrono::seconds SERVICE_REQUEST_TIMEOUT { 15 };
// An event request outlives the router's long-poll hold (about 30 s) by a wide margin.
inline constexpr std::chrono::seconds EVENT_REQUEST_TIMEOUT { 60 };
// Releasing the context at close waits no longer than this for a router that stopped answering.
inline constexpr std::chrono::seconds RELEASE_TIMEOUT { 2 };

// How a session keeps its context and how long it waits for a device.
struct BvSessionOptions
{
    // The context is saved to (and may be read from) the state file named after the session. A session
    // that keeps no state never reads, writes or deletes any state file.
    bool _keepState = true;
    // Sign-in and service requests give up after this long.
    std::chrono::milliseconds _serviceTimeout { SERVICE_REQUEST_TIMEOUT };
};

// How a sign-in ended.
enum class BvSigninCode
{
    SignedIn,    // 1
    Refused,     // 0: the router refused the account
    LockedOut,   // 0: the router refuses sign-in for a while after too many failed attempts
    Unreachable, // -1: no answer from the device
    Failed,      // -1: an answer that is no usable sign-in (not JSON, a bad context, a failed check...)
};

struct BvSignin
{
    BvSigninCode _code = BvSigninCode::Failed;
    std::string _reason;                // why it did not sign in, in words
    std::chrono::seconds _wait { 0 };   // how long sign-in stays refused (LockedOut)
    std::vector<std::string> _lines;    // the error lines signin() writes for it

    bool ok() const { return _code == BvSigninCode::SignedIn; }
    // 1, 0 or -1 as signin() gives it.
    int value() const;
};

// The text the window and the companion show for a lockout of iWait.
std::string LockoutText(std::chrono::seconds iWait);

class BvSession
{
public:
    // iUrl: the device's base URL ending with "/"; std::nullopt means the configured LiveboxURL.
    explicit BvSession(std::optional<std::string> iUrl = std::nullopt, std::string iSessionName = "Belvane",
                       BvSessionOptions iOptions = {});
    // Aborts what is still in flight; does not release the context (close() does).
    ~BvSession();
    BvSession(const BvSession&) = delete;
    BvSession& operator=(const BvSession&) = delete;

    // 1 signed in, 0 authentication failed (or locked out: see lockoutWait()), -1 device unreachable
    // or no usable answer. Writes the error lines of the outcome.
    int signin(bool iNewSession = false);
    // The same without writing anything: the outcome with its reason.
    BvSignin signinOutcome(bool iNewSession = false);
    // Forgets the context at once (a request made meanwhile, on any thread, finds the session signed out),
    // aborts pending requests and releases the context. Nothing when not signed in.
    void close();
    bool isSignedIn() const;
    // How long the router still refuses sign-in to this device after too many failed attempts
    // (0 when it does not); kept across the sessions of the process.
    std::chrono::seconds lockoutWait() const;

    // The reply's "result", the whole reply when it has none, or null on any failure (with its
    // error lines written).
    Json request(const std::string& iPath, const Json& iArgs = Json::object());
    // One long poll of the event channel; iChannelID 0 opens a new channel.
    Json eventRequest(const Json& iEvents, long long iChannelID);
    // The same as values: the result or the reason, nothing written.
    BvReply call(const std::string& iPath, const Json& iArgs = Json::object());
    // When the session signed in again, the call is repeated on a new channel (0) and _renewed is set.
    BvReply eventCall(const Json& iEvents, long long iChannelID);

    // Makes every request in flight on this session give up promptly (as a transport failure).
    void abortPending();
    // Forgets the context without releasing it (the device is gone or silent): what is in flight gives up
    // and later requests, on any thread, find the session signed out. Nothing is sent.
    void forget();

    const std::string& url() const { return _url; }
    const std::string& name() const { return _name; }
    // The system's temporary directory joined with the session name (percent-encoded, so that it is
    // one file name) and "_state".
    std::string stateFilePath() const;

private:
    struct Private; // the HTTP client, the headers and the context; see BvSession.cpp

    BvReply perform(bool iEvent, const std::string& iPath, const Json& iArgs, const Json& iEvents,
                    long long iChannelID);

    std::string _url;
    std::string _name;
    BvSessionOptions _options;
    std::unique_ptr<Private> _d;
};
