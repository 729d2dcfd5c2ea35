/*
 * Parses the listen address the user gave and runs the HTTP server that answers GET /metrics with
 * the rendered snapshot. start() builds an httplib server and binds it on the calling thread, so a
 * bind failure comes back as text; it then serves from a thread of its own. stop(), which the
 * destructor also calls, stops the server, joins that thread and drops the server. The handler
 * reads _metrics on the server's pool threads, so the BvMetrics given must outlive the server.
 */
#include "CliMetricsServer.h"

#include <QString>

#include <arpa/inet.h>

#include <httplib.h>

#include <chrono>

namespace
{
// A scraper that stops reading or writing is let go after this.
constexpr std::chrono::seconds METRICS_IO_TIMEOUT { 5 };
// Scrapes come one at a time from a monitoring server or two: a small pool.
constexpr std::size_t METRICS_THREADS = 2;
}

std::optional<CliListenAddress> CliReadListenAddress(const std::string& iText)
{
    CliListenAddress aAddress { "127.0.0.1", 0 };
    std::string aPort = iText;
    // The last colon splits the host from the port, so a bracketed IPv6 address keeps its own
    // colons: "[::1]:9100" gives host "::1" and port "9100". ":9100" keeps the loopback default,
    // and "9100" has no colon and is all port.
    if (const std::size_t aColon = iText.rfind(':'); aColon != std::string::npos)
    {
        std::string aHost = iText.substr(0, aColon);
        aPort = iText.substr(aColon + 1);
        if (aHost.size() >= 2 && aHost.front() == '[' && aHost.back() == ']')
            aHost = aHost.substr(1, aHost.size() - 2);
        if (aHost == "localhost")
            aHost = "127.0.0.1";
        if (!aHost.empty())
        {
            unsigned char aBytes[16];
            // The host must read as an IPv4 or IPv6 literal, so any name other than "localhost" is
            // refused.
            if (inet_pton(AF_INET, aHost.c_str(), aBytes) != 1 && inet_pton(AF_INET6, aHost.c_str(), aBytes) != 1)
                return std::nullopt;
            aAddress.Host = aHost;
        }
    }
    bool aOk = false;
    const int aNumber = QString::fromStdString(aPort).toInt(&aOk);
    // toInt accepts a sign, so a leading + or - is refused here; "0" passes and lets the system
    // choose the port.
    if (!aOk || aNumber < 0 || aNumber > 65535 || aPort.empty() || aPort.front() == '+' || aPort.front() == '-')
        return std::nullopt;
    aAddress.Port = aNumber;
    return aAddress;
}

CliMetricsServer::CliMetricsServer(const BvMetrics& iMetrics)
    : _metrics(iMetrics)
{
}

CliMetricsServer::~CliMetricsServer()
{
    stop();
}

std::string CliMetricsServer::start(const CliListenAddress& iAddress)
{
    _server = std::make_unique<httplib::Server>();
    _server->set_tcp_nodelay(true);
    _server->set_read_timeout(METRICS_IO_TIMEOUT);
    _server->set_write_timeout(METRICS_IO_TIMEOUT);
    _server->new_task_queue = [] { return new httplib::ThreadPool(METRICS_THREADS); };
    // The page is the snapshot as it stands: nothing here waits on the router.
    _server->Get("/metrics", [this](const httplib::Request&, httplib::Response& oResponse) {
        oResponse.set_content(_metrics.render(), "text/plain; version=0.0.4; charset=utf-8");
    });
    // Anything else is not found, whatever the method; the error page tells nothing more.
    _server->set_error_handler([](const httplib::Request&, httplib::Response& oResponse) {
        // A 400 or 405 keeps the response httplib already made; every other error becomes the
        // plain 404.
        if (oResponse.status == 405 || oResponse.status == 400)
            return;
        oResponse.status = 404;
        oResponse.set_content("404 not found\n", "text/plain; charset=utf-8");
    });
    // With port 0 the system picks a port and bind_to_any_port returns it; a failed bind leaves a
    // value of 0 or less in _port.
    if (iAddress.Port == 0)
        _port = _server->bind_to_any_port(iAddress.Host);
    else
        _port = _server->bind_to_port(iAddress.Host, iAddress.Port) ? iAddress.Port : -1;
    if (_port <= 0)
    {
        _server.reset();
        return "cannot listen on " + iAddress.Host + ":" + std::to_string(iAddress.Port);
    }
    // listen_after_bind blocks this thread until stop() is called; the socket is already bound, so
    // serving cannot fail for a busy port.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    return {};
}

// A second call does nothing: after the first, _server is null and _thread is no longer joinable.
void CliMetricsServer::stop()
{
    if (_server)
        _server->stop();
    if (_thread.joinable())
        _thread.join();
    _server.reset();
}
