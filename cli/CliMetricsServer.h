#pragma once
// The watcher's metrics endpoint: plain HTTP on the address the user gave, GET /metrics only (404 for
// anything else), the page rendered from the watcher's snapshot on the server's own threads.

#include "core/BvMetrics/BvMetrics.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

// "HOST:PORT", ":PORT" or "PORT" (loopback); HOST a dotted IPv4 address, "localhost" or an IPv6
// address in brackets. Nothing when it does not read.
struct CliListenAddress
{
    std::string Host;
    int Port = 0;
};
std::optional<CliListenAddress> CliReadListenAddress(const std::string& iText);

class CliMetricsServer
{
public:
    explicit CliMetricsServer(const BvMetrics& iMetrics);
    ~CliMetricsServer();
    CliMetricsServer(const CliMetricsServer&) = delete;
    CliMetricsServer& operator=(const CliMetricsServer&) = delete;

    // Binds and serves on a thread of its own; the reason it cannot, or the empty text.
    std::string start(const CliListenAddress& iAddress);
    // The port it listens on (the one the system chose for port 0).
    int port() const { return _port; }
    void stop();

private:
    const BvMetrics& _metrics;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};
