#pragma once
// What the repeater commands of belvane-cli share: the repeaters among the router's devices, named as
// the window names them, and a session on one repeater that is always signed out at the end.

#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"

#include <QCommandLineOption>
#include <QtGlobal>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One repeater of the router's device list.
struct CliRepeater
{
    BvRepeaterDevice Device;
    std::string Name; // the local name of its MAC address, else "RW #" and its position plus one

    // Like the window's handler: an address and the router's active flag.
    bool isActive() const { return Device.Address.has_value() && Device.Active; }
    // The user accepted it to receive the router's account (the configuration's "Trusted Repeaters").
    bool isAccepted() const;
};

// The repeaters of the router's "Devices:get", in the router's order, recognised as the window's device
// list recognises them (listed devices only, one per key), named from the device-name table of the
// configuration folder. On failure writes the failed request's line; Exit says why.
struct CliRepeaterList
{
    std::vector<CliRepeater> Repeaters;
    int Exit;
};
CliRepeaterList CliListRepeaters(BvSession& iRouter);

// Closes a repeater's session (its context released) before it goes.
struct CliSignOut
{
    void operator()(BvSession* iSession) const;
};
using CliRepeaterSession = std::unique_ptr<BvSession, CliSignOut>;

// Signs in to an active, accepted repeater as the window does: at "http://ADDRESS/", with the router's
// user and password, a new session that keeps no state file, the repeater's name as the session name.
// The outcome as the session gave it; the session is null unless it signed in. A repeater that is not
// accepted is not contacted (the outcome says so).
struct CliRepeaterSignin
{
    CliRepeaterSession Session;
    BvSignin Outcome;
};
CliRepeaterSignin CliSigninRepeater(const CliRepeater& iRepeater);

// The repeater with the key iKey (MAC letters in either case) among the router's devices, signed in.
// A repeater not accepted yet is accepted first when iTrust (and kept in the configuration), else not
// contacted. On failure writes one line and gives the exit status: no such repeater
// (CLI_REQUEST_FAILED), the repeater inactive or unreachable (CLI_UNREACHABLE), its password refused
// or withheld from a repeater not accepted (CLI_PASSWORD_REFUSED).
struct CliRepeaterSignedIn
{
    CliRepeaterSession Session; // null unless Exit is CLI_OK
    int Exit;
    std::string Model;          // the router's model code (CliOpenRepeaterByKey)
    std::string Name;           // the repeater's name, as the window names it

    // The session's request as the page loaders and the commands take it.
    BvRequestFn request() const;
};
CliRepeaterSignedIn CliOpenRepeater(BvSession& iRouter, const std::string& iKey, bool iTrust);

// The options of a command that can work on one repeater: --repeater KEY and --trust.
inline const QString CLI_REPEATER_OPTION = QStringLiteral("repeater");
inline const QString CLI_TRUST_OPTION = QStringLiteral("trust");
// iWhat says what the command does there, as the beginning of --repeater's help ("make the request").
QList<QCommandLineOption> CliRepeaterOptions(const QString& iWhat);
// The repeaters' part of a command's help: what --trust does.
inline constexpr const char* CLI_TRUST_HELP =
    QT_TRANSLATE_NOOP("Cli", "The router's password goes only to a repeater accepted for it: the window asks once, the companion\n"
                             "takes --trust, and the accepted keys are kept in the configuration file (\"Trusted Repeaters\").");

class CliParser;
// The --repeater key given, or nothing. An empty key, or --trust without --repeater, is bad usage:
// oExit is then set (the line written).
std::optional<std::string> CliRepeaterKey(const CliParser& iParser, std::optional<int>& oExit);

// Signs in to the router (with its model, which selects the repeaters' tables) and to its repeater iKey.
CliRepeaterSignedIn CliOpenRepeaterByKey(const std::string& iKey, bool iTrust);
