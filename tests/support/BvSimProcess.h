#pragma once
// belvane-sim as a child process of a test program (the soak, the end-to-end test): on a free loopback
// port, its output in a file of the test's folder, ended with the test whatever way the test ends.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class BvSimProcess
{
public:
    // Where the lines that tell what happened go (the test's log).
    using Log = std::function<void(const std::string&)>;

    ~BvSimProcess() { stop(); }

    // Starts iProgram with iArguments and --listen on a free loopback port (another port is tried when
    // the first is taken meanwhile); true once it says it listens. Its output goes to iFolder/sim-N.log.
    bool start(const QString& iProgram, const QStringList& iArguments, const QString& iFolder, const Log& iLog);
    // Ends the simulator and returns whether it was still running (it never ends by itself).
    bool stop();

    // Its base URL, "http://127.0.0.1:<port>/".
    const std::string& url() const { return _url; }
    bool crashed() const { return _crashed; }
    int exitCode() const { return _exitCode; }

private:
    std::unique_ptr<QProcess> _process;
    QString _out;
    std::string _url;
    bool _crashed = false;
    int _exitCode = 0;
};

// Points the process at iFolder, as a user's computer of its own: the working folder, the configuration
// (HOME), the session state (TMPDIR), the folder "exports", and the installation's key iSecret in
// BELVANE_SECRET. False when a folder cannot be made.
bool BvUseFolder(const QString& iFolder, const std::string& iSecret);
