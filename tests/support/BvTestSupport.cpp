#include "BvTestSupport.h"

#include <QDir>

#include <tuple>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A socket bound to a free loopback port, and that port; -1 and 0 when that failed.
std::pair<int, int> BindLoopback()
{
    const int aSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (aSocket < 0)
        return {-1, 0};
    sockaddr_in aAddress {};
    aAddress.sin_family = AF_INET;
    aAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t aLength = sizeof aAddress;
    // With port 0 the kernel picks the port, so getsockname is the only way to learn which one was
    // bound.
    if (::bind(aSocket, reinterpret_cast<sockaddr*>(&aAddress), sizeof aAddress) != 0
        || ::getsockname(aSocket, reinterpret_cast<sockaddr*>(&aAddress), &aLength) != 0)
    {
        ::close(aSocket);
        return {-1, 0};
    }
    return {aSocket, ntohs(aAddress.sin_port)};
}
}

BvScratchDir::BvScratchDir(const std::string& iPrefix)
    : _dir(QDir::tempPath() + "/" + QString::fromStdString(iPrefix) + "-XXXXXX")
{
}

std::filesystem::path BvScratchDir::path() const { return _dir.path().toStdString(); }

BvDeadPort::BvDeadPort()
{
    std::tie(_socket, _port) = BindLoopback();
}

BvDeadPort::~BvDeadPort()
{
    if (_socket >= 0)
        ::close(_socket);
}

std::string BvDeadPort::url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

BvSilentPort::BvSilentPort()
{
    std::tie(_socket, _port) = BindLoopback();
    // The backlog lets the kernel complete handshakes that are never accepted, so clients connect
    // and then wait for an answer that never comes.
    if (_socket >= 0)
        ::listen(_socket, 16);
}

BvSilentPort::~BvSilentPort()
{
    if (_socket >= 0)
        ::close(_socket);
}

std::string BvSilentPort::url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

int BvClosedPort()
{
    auto [aSocket, aPort] = BindLoopback();
    if (aSocket >= 0)
        ::close(aSocket);
    return aPort;
}

BvSilentServer::BvSilentServer(const std::string& iAddress, int iPort)
{
    const int aSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (aSocket < 0)
        return;
    const int aReuse = 1;
    ::setsockopt(aSocket, SOL_SOCKET, SO_REUSEADDR, &aReuse, sizeof aReuse);
    sockaddr_in aAddress {};
    aAddress.sin_family = AF_INET;
    aAddress.sin_port = htons(static_cast<uint16_t>(iPort));
    if (::inet_pton(AF_INET, iAddress.c_str(), &aAddress.sin_addr) != 1
        || (ntohl(aAddress.sin_addr.s_addr) >> 24) != 127
        || ::bind(aSocket, reinterpret_cast<sockaddr*>(&aAddress), sizeof aAddress) != 0 || ::listen(aSocket, 64) != 0)
    {
        ::close(aSocket);
        return;
    }
    _socket = aSocket;
    _thread = std::thread([this] { serve(); });
}

BvSilentServer::~BvSilentServer()
{
    // serve checks _stop after each poll of at most 50 ms, so join returns soon after. Descriptors
    // in _accepted are closed only after the join, because serve appends to that vector.
    _stop.store(true);
    if (_thread.joinable())
        _thread.join();
    for (int aConnection : _accepted)
        ::close(aConnection);
    if (_socket >= 0)
        ::close(_socket);
}

void BvSilentServer::serve()
{
    while (!_stop.load())
    {
        pollfd aPoll { _socket, POLLIN, 0 };
        if (::poll(&aPoll, 1, 50) <= 0)
            continue;
        const int aConnection = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (aConnection < 0)
            continue;
        _accepted.push_back(aConnection);
        ++_connections;
    }
}

const std::string& BvRepeaterNet()
{
    static const std::string NET = [] {
        // 127.100.0 to 127.199.255, from a place that differs between processes.
        constexpr int COUNT = 100 * 256;
        // Example: pid 1000 gives 7919000 % 25600 = 8600, which is 100 + 33 and 8600 % 256 = 152,
        // so the search starts at "127.133.152".
        const int aStart = static_cast<int>((static_cast<unsigned>(::getpid()) * 7919u) % COUNT);
        for (int aStep = 0; aStep < COUNT; ++aStep)
        {
            const int aIndex = (aStart + aStep) % COUNT;
            const std::string aNet = "127." + std::to_string(100 + aIndex / 256) + "." + std::to_string(aIndex % 256);
            const std::string aLock = "/tmp/belvane-test-net-" + aNet + ".lock";
            const int aFile = ::open(aLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (aFile < 0)
                continue;
            // LOCK_NB skips a net that another process already holds instead of blocking on it.
            if (::flock(aFile, LOCK_EX | LOCK_NB) == 0)
                return aNet;   // the descriptor stays open, and the lock held, until the process ends
            ::close(aFile);
        }
        // Reached when no lock could be taken; this net is held by no lock.
        return std::string("127.99.0");
    }();
    return NET;
}

SimOptions BvLoopbackSimOptions(const std::string& iModel, const std::string& iPassword)
{
    SimOptions aOptions;
    aOptions.listen = "127.0.0.1:0";
    aOptions.model = iModel;
    aOptions.password = iPassword;
    return aOptions;
}

BvStartedSim BvStartSim(SimOptions iOptions)
{
    const std::size_t aColon = iOptions.listen.rfind(':');
    iOptions.listen = (aColon == std::string::npos ? iOptions.listen : iOptions.listen.substr(0, aColon)) + ":0";
    BvStartedSim aStarted;
    auto aServer = std::make_unique<SimServer>(std::move(iOptions));
    // On failure the result keeps a null server and an empty url, so it tests false.
    if (!aServer->start())
        return aStarted;
    aStarted.url = aServer->baseUrl();
    aStarted.server = std::move(aServer);
    return aStarted;
}
