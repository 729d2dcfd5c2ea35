#pragma once
// What many test programs need: a scratch folder, a loopback port nobody answers on, and a simulated
// router started in-process on a free loopback port.

#include "SimServer.h"

#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <memory>
#include <string>

// A fresh empty folder in the temporary directory, named iPrefix + "-" + random letters, removed with
// everything in it when this goes away.
class BvScratchDir
{
public:
    explicit BvScratchDir(const std::string& iPrefix = "belvane-test");
    BvScratchDir(const BvScratchDir&) = delete;
    BvScratchDir& operator=(const BvScratchDir&) = delete;

    // False when the folder could not be made.
    bool isReady() const { return _dir.isValid(); }
    std::filesystem::path path() const;
    // iName inside the folder (not created).
    std::filesystem::path file(const std::string& iName) const { return path() / iName; }

private:
    QTemporaryDir _dir;
};

// A loopback port that refuses connections for as long as this lives: bound, never listening.
class BvDeadPort
{
public:
    BvDeadPort();
    ~BvDeadPort();
    BvDeadPort(const BvDeadPort&) = delete;
    BvDeadPort& operator=(const BvDeadPort&) = delete;

    int port() const { return _port; }
    std::string url() const;   // "http://127.0.0.1:<port>/"

private:
    int _socket = -1;
    int _port = 0;
};

// A loopback port that takes connections and never answers: listening, never accepting.
class BvSilentPort
{
public:
    BvSilentPort();
    ~BvSilentPort();
    BvSilentPort(const BvSilentPort&) = delete;
    BvSilentPort& operator=(const BvSilentPort&) = delete;

    int port() const { return _port; }
    std::string url() const;   // "http://127.0.0.1:<port>/"

private:
    int _socket = -1;
    int _port = 0;
};

// A loopback port nobody listens on: bound once, then let go (another program may take it later).
int BvClosedPort();

// A device that takes connections on iAddress:iPort (a loopback address) and never answers: it reads
// what is sent and keeps every connection open until it goes. isListening() is false when the address
// could not be bound.
class BvSilentServer
{
public:
    BvSilentServer(const std::string& iAddress, int iPort);
    ~BvSilentServer();
    BvSilentServer(const BvSilentServer&) = delete;
    BvSilentServer& operator=(const BvSilentServer&) = delete;

    bool isListening() const { return _socket >= 0; }
    // How many connections it took so far.
    int connections() const { return _connections.load(); }

private:
    void serve();

    int _socket = -1;
    std::atomic<int> _connections { 0 };
    std::atomic<bool> _stop { false };
    std::vector<int> _accepted;
    std::thread _thread;
};

// The loopback /24 ("127.X.Y") this test process gives its simulated repeaters, each of which listens
// on port 80 of its address: held (a lock file in /tmp) until the process ends, so that tests running
// side by side never share one. The same for every call in one process.
const std::string& BvRepeaterNet();

// Options of a simulator on a free loopback port.
SimOptions BvLoopbackSimOptions(const std::string& iModel = "LB5", const std::string& iPassword = "admin");

// A simulator started in-process, and where it answers.
struct BvStartedSim
{
    std::unique_ptr<SimServer> server;   // null when it did not start
    std::string url;                     // its base URL, "http://127.0.0.1:<port>/"

    explicit operator bool() const { return server != nullptr; }
    SimServer* operator->() const { return server.get(); }
};

// Starts a simulator with iOptions on a free port of its listen address (any port given is replaced by 0).
BvStartedSim BvStartSim(SimOptions iOptions = BvLoopbackSimOptions());
