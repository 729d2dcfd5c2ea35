// The secrets sweep: the window and the companion at the highest debug verbosity, through sign-in,
// requests, events, a repeater sign-in, the device page with a vendor key, a failed vendor lookup and a
// refused password. Every byte they write (standard output, standard error, every file) is searched
// for the passwords, the contexts, the session cookies and the vendor key, as they are, JSON-escaped
// and percent-encoded.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "BvCliRunner.h"
#include "core/BvDeviceInfoTab/BvDevicePage.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"
#include "SimServer.h"

#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

using namespace shelltest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
// Characters that JSON escapes and URLs percent-encode, so that every form differs from the raw one.
const std::string PASSWORD = "Sw33p \"pw\" %&+/\\ é";
const std::string REFUSED_PASSWORD = "Wr0ng \"pw\" %&+ è";
// The lookup service's keys are plain URL characters; the program puts the key in the URL as it is.
const std::string VENDOR_KEY = "v3nd0rK3ySweep-x9";

// An HTTPS vendor-lookup stub on loopback with a certificate made for the test. While _failing is
// set it answers 500 with the whole request line, key included, as a careless service would.
class VendorStub
{
public:
    explicit VendorStub(const fs::path& iDir)
        : _dir(iDir)
    {
        const std::string aCommand = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                     " -addext subjectAltName=IP:127.0.0.1 -keyout '" + (iDir / "key.pem").string()
                                     + "' -out '" + (iDir / "cert.pem").string() + "' 2>/dev/null";
        if (std::system(aCommand.c_str()) != 0)
            return;
        _server = std::make_unique<httplib::SSLServer>((iDir / "cert.pem").c_str(), (iDir / "key.pem").c_str());
        _server->set_tcp_nodelay(true);
        _server->Get("/v1", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
            ++_requests;
            if (_failing.load())
            {
                oResponse.status = 500;
                return oResponse.set_content("bad request " + iRequest.target + " key " + iRequest.get_param_value("apiKey"),
                                             "text/plain");
            }
            oResponse.set_content(R"({"vendorDetails": {"companyName": "Acme", "countryCode": "FR"}})", "application/json");
        });
        _port = _server->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running())
            std::this_thread::sleep_for(5ms);
    }
    ~VendorStub()
    {
        if (_server)
        {
            _server->stop();
            _thread.join();
        }
    }
    bool isReady() const { return _server && _port > 0; }
    std::string host() const { return "127.0.0.1:" + std::to_string(_port); }
    BvVendorService trusted() const { return { host(), (_dir / "cert.pem").string(), 5s }; }
    void setFailing(bool iFailing) { _failing.store(iFailing); }
    int requests() const { return _requests.load(); }

private:
    fs::path _dir;
    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _failing { false };
    std::atomic<int> _requests { 0 };
};

// Standard output and standard error of this process go to two files until this goes away.
class OutputCapture
{
public:
    OutputCapture(const fs::path& iOut, const fs::path& iErr)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        _savedOut = ::dup(1);
        _savedErr = ::dup(2);
        const int aOut = ::open(iOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int aErr = ::open(iErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(aOut, 1);
        ::dup2(aErr, 2);
        ::close(aOut);
        ::close(aErr);
    }
    ~OutputCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(_savedOut, 1);
        ::dup2(_savedErr, 2);
        ::close(_savedOut);
        ::close(_savedErr);
    }

private:
    int _savedOut = -1;
    int _savedErr = -1;
};

// The contexts and cookie values a server handed out, as the requests it received carried them.
void CollectSessionSecrets(const SimServer& iServer, std::set<std::string>& ioSecrets)
{
    for (const SimRequest& aRequest : iServer.requests())
    {
        if (const auto aIt = aRequest.headers.find("X-Context"); aIt != aRequest.headers.end() && aIt->second.size() > 4)
            ioSecrets.insert(aIt->second);
        if (const auto aIt = aRequest.headers.find("Cookie"); aIt != aRequest.headers.end())
        {
            std::string aCookies = aIt->second;
            std::size_t aStart = 0;
            while (aStart < aCookies.size())
            {
                std::size_t aEnd = aCookies.find(';', aStart);
                if (aEnd == std::string::npos)
                    aEnd = aCookies.size();
                const std::string aPair = aCookies.substr(aStart, aEnd - aStart);
                if (const std::size_t aEqual = aPair.find('='); aEqual != std::string::npos && aPair.size() - aEqual > 5)
                    ioSecrets.insert(aPair.substr(aEqual + 1));
                aStart = aEnd + 1;
            }
        }
    }
}

// Each secret as it is, JSON-escaped (ASCII-only or not) and percent-encoded.
std::set<std::string> Forms(const std::set<std::string>& iSecrets)
{
    std::set<std::string> aForms;
    for (const std::string& aSecret : iSecrets)
    {
        const auto Inner = [](const std::string& iQuoted) { return iQuoted.substr(1, iQuoted.size() - 2); };
        aForms.insert(aSecret);
        aForms.insert(Inner(Json(aSecret).dump()));
        aForms.insert(Inner(Json(aSecret).dump(-1, ' ', true)));
        aForms.insert(QUrl::toPercentEncoding(QString::fromStdString(aSecret)).toStdString());
    }
    return aForms;
}

struct SweepResult
{
    int Files = 0;
    long long Lines = 0;
    long long Bytes = 0;
    std::vector<std::string> Hits; // "file: form"
};

// Every regular file under iRoot searched for every form.
void Sweep(const fs::path& iRoot, const std::set<std::string>& iForms, SweepResult& ioResult)
{
    for (const fs::directory_entry& aEntry : fs::recursive_directory_iterator(iRoot))
    {
        if (!aEntry.is_regular_file() || aEntry.path().extension() == ".pem")
            continue;
        const std::string aText = ReadFile(aEntry.path());
        ++ioResult.Files;
        ioResult.Bytes += static_cast<long long>(aText.size());
        ioResult.Lines += std::count(aText.begin(), aText.end(), '\n');
        for (const std::string& aForm : iForms)
            if (aText.find(aForm) != std::string::npos)
                ioResult.Hits.push_back(aEntry.path().string() + ": " + aForm);
    }
}
}

TEST(SecretsSweep, NoSecretInAnyOutputOrFile)
{
    SetApplicationStyle();
    BvIcon::load();
    BvScratchDir aScratch("bvsweep");
    ASSERT_TRUE(aScratch.isReady());
    const fs::path aCaptured = aScratch.file("captured");
    const fs::path aCerts = aScratch.file("certs");
    fs::create_directories(aCaptured);
    fs::create_directories(aCerts);
    VendorStub aVendor(aCerts);
    ASSERT_TRUE(aVendor.isReady());

    SimOptions aOptions = BvLoopbackSimOptions("LB5", PASSWORD);
    aOptions.repeaters = 1;
    aOptions.repeaterNet = BvRepeaterNet();
    aOptions.eventRate = 20;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    ASSERT_EQ(aSim.repeaterCount(), 1);

    const int aVerbosity = gVerbosity;
    const BvVendorService aService = VendorService();
    std::set<std::string> aSecrets { PASSWORD, REFUSED_PASSWORD, VENDOR_KEY };
    {
        // The window, in a work folder of its own (configuration, state), its output captured.
        ScopedWorkFolder aFolder;
        const fs::path aWork = aFolder.path().toStdString();
        OutputCapture aCapture(aCaptured / "window.out", aCaptured / "window.err");
        gVerbosity = 3;
        VendorService() = aVendor.trusted();
        BvConf::LiveboxURL = aSim.baseUrl();
        BvConf::LiveboxPassword = PASSWORD;
        BvConf::MacAddrApiKey = VENDOR_KEY;
        BvConf::save();
        // Boxes are answered and kept: none may come from the router's events (a device page reloaded
        // because rows were inserted around the selected one raised "Error getting device information.").
        std::vector<std::string> aBoxes;
        QTimer aBoxTimer;
        aBoxTimer.setInterval(50);
        QObject::connect(&aBoxTimer, &QTimer::timeout, [&aBoxes] {
            if (auto* aBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            {
                aBoxes.push_back(aBox->text().toStdString());
                aBox->done(QMessageBox::Ok);
            }
        });
        aBoxTimer.start();
        {
            auto aWindow = std::make_unique<BelvaneUI>();
            EXPECT_TRUE(aWindow->isSigned());
            // Events come in, the repeater is signed in to.
            Pump(3s);
            QTableWidget* aList = aWindow->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo);
            EXPECT_GT(aList->rowCount(), 0);
            int aRow = 0;
            while (aRow < aList->rowCount() && aList->item(aRow, 0)->text().size() != 17)
                ++aRow;
            EXPECT_LT(aRow, aList->rowCount()) << "no device with a MAC address";
            if (aRow < aList->rowCount())
            {
                // The device page with the vendor key, then a failed lookup.
                aList->setCurrentCell(aRow, 0);
                aVendor.setFailing(true);
                aWindow->deviceInfo().refreshDeviceInfoButtonClick();
                aVendor.setFailing(false);
            }
            // More events around the selected device: they load no page and raise no box.
            aBoxes.clear();
            Pump(3s);
            aWindow->close();
        }
        aBoxTimer.stop();
        EXPECT_EQ(std::count(aBoxes.begin(), aBoxes.end(), std::string(DEVICE_INFO_ERROR)), 0);
        gVerbosity = aVerbosity;
        VendorService() = aService;
        // The window's folder goes with the sweep.
        fs::copy(aWork, aCaptured / "window-folder", fs::copy_options::recursive);
    }

    // The companion: sign-in and a request, events, the repeaters, a device page whose vendor lookup fails
    // (the stub's certificate is not trusted there), then a refused password.
    BvCliRunner aCli("bvsweepcli");
    ASSERT_TRUE(aCli.isReady());
    const std::vector<std::string> aEnv { SECRET_ENV, "TMPDIR=" + aCli.dir().string(), "BELVANE_DEBUG=3" };
    ASSERT_EQ(aCli.run({ "config", "--url", aSim.baseUrl(), "--password-stdin", "--api-key-stdin" },
                       PASSWORD + "\n" + VENDOR_KEY + "\n", aEnv).Status, 0);
    {
        Json aConfig = ParseJson(ReadFile(aCli.work() / "Config.txt")).value_or(Json::object());
        aConfig["MacAddr API Host"] = aVendor.host();
        std::ofstream(aCli.work() / "Config.txt") << aConfig.dump();
    }
    int aRun = 0;
    const auto Run = [&](const std::vector<std::string>& iArgs, const std::string& iStdin = {}) {
        const BvCliRun aResult = aCli.run(iArgs, iStdin, aEnv);
        const std::string aName = "cli-" + std::to_string(++aRun);
        std::ofstream(aCaptured / (aName + ".out"), std::ios::binary) << aResult.Out;
        std::ofstream(aCaptured / (aName + ".err"), std::ios::binary) << aResult.Err;
        return aResult;
    };
    EXPECT_EQ(Run({ "call", "DeviceInfo:get" }).Status, 0);
    EXPECT_EQ(Run({ "events", "--count", "3" }).Status, 0);
    EXPECT_EQ(Run({ "repeaters" }).Status, 0);
    const Json aDevices = ParseJson(Run({ "call", "Devices:get" }).Out).value_or(Json());
    std::string aKey;
    for (const Json& aDevice : JsonArray(aDevices, "status"))
        if (!JsonString(aDevice, "PhysAddress").empty())
            aKey = JsonString(aDevice, "Key");
    ASSERT_FALSE(aKey.empty());
    const BvCliRun aDevice = Run({ "device", aKey });
    EXPECT_NE(aDevice.Out.find(VENDOR_ERROR_TEXT), std::string::npos) << aDevice.Out;
    fs::remove(aCli.dir() / "Belvane_state");
    ASSERT_EQ(Run({ "config", "--password-stdin" }, REFUSED_PASSWORD + "\n").Status, 0);
    EXPECT_NE(Run({ "call", "DeviceInfo:get" }).Status, 0);

    CollectSessionSecrets(aSim, aSecrets);
    CollectSessionSecrets(aSim.repeaterServer(0), aSecrets);
    // At least the window's and the companion's contexts and cookies, and the repeater's.
    EXPECT_GE(aSecrets.size(), 3u + 4u);

    SweepResult aResult;
    Sweep(aCaptured, Forms(aSecrets), aResult);
    Sweep(aCli.dir(), Forms(aSecrets), aResult);
    const std::string aWindowErr = ReadFile(aCaptured / "window.err");
    // The sweep means something only when the debug lines were written.
    EXPECT_GT(std::count(aWindowErr.begin(), aWindowErr.end(), '\n'), 50) << aWindowErr;
    EXPECT_NE(aWindowErr.find("###DEBUG-L3"), std::string::npos);
    EXPECT_EQ(aResult.Hits, std::vector<std::string> {});
    // Failures met while the output was captured are in the captured output.
    if (testing::Test::HasFailure())
        std::cout << ReadFile(aCaptured / "window.out");
    std::cout << "secrets sweep: " << aSecrets.size() << " secrets, " << aResult.Files << " files, " << aResult.Lines
              << " lines, " << aResult.Bytes << " bytes, " << aResult.Hits.size() << " hits\n";
}
