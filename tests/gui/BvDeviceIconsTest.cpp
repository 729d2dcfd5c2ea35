// Device-type icons: fetched once per row, outside the router session, never twice.

#include "ShellTestSupport.h"

#include "gui/BvConfig/BvDeviceIcons.h"
#include "core/BvConfig/BvModels.h"
#include "SimServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

using namespace shelltest;

namespace
{
class BvDeviceIconsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSim(_sim));
        BvConf::LiveboxURL = _sim.baseUrl();
        BvDeviceIcons::reset();
    }
    void TearDown() override { BvDeviceIcons::reset(); }

    int iconRequests(const std::string& iFile = {}) const
    {
        const auto aRequests = _sim.requests();
        return static_cast<int>(std::count_if(aRequests.begin(), aRequests.end(), [&](const SimRequest& iRequest) {
            return iRequest.path.rfind("/assets/common/images/app_conf/", 0) == 0
                   && (iFile.empty() || iRequest.path.ends_with("/" + iFile));
        }));
    }

    ScopedWorkFolder _folder;
    SimServer _sim { BvLoopbackSimOptions() };
};

std::size_t RowOf(std::string_view iKey)
{
    return DeviceTypeIndex(iKey);
}
}

TEST_F(BvDeviceIconsTest, OneRequestPerRowThenCached)
{
    const QPixmap& aIcon = BvDeviceIcons::getDeviceIcon(RowOf("Unknown"));
    EXPECT_FALSE(aIcon.isNull());
    BvDeviceIcons::getDeviceIcon(RowOf("Unknown"));
    EXPECT_EQ(iconRequests("e_default_device.png"), 1);

    // The request goes outside the session: no context, no cookie.
    for (const SimRequest& aRequest : _sim.requests())
    {
        EXPECT_EQ(aRequest.method, "GET");
        EXPECT_FALSE(aRequest.headers.contains("X-Context"));
        EXPECT_FALSE(aRequest.headers.contains("Cookie"));
    }

    // Rows sharing a file are cached apart, so each fetches it once.
    BvDeviceIcons::getDeviceIcon(RowOf("AC Outlet"));
    BvDeviceIcons::getDeviceIcon(RowOf("Power Meter"));
    BvDeviceIcons::getDeviceIcon(RowOf("Power Meter"));
    EXPECT_EQ(iconRequests("e_smart_plug.png"), 2);

    // Outside the table: an empty icon and no request.
    EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(DEVICE_TYPES.size()).isNull());
    EXPECT_EQ(iconRequests(), 3);
}

TEST_F(BvDeviceIconsTest, FailuresLeaveAnEmptyIconAndOneLine)
{
    BvDeadPort aDeadPort;
    const std::string aDeadUrl = aDeadPort.url();

    struct Case
    {
        const char* _name;
        std::string _url;
        const char* _line;
    };
    const Case aCases[] = {
        { "router unreachable", aDeadUrl, "Cannot request device icon e_ordibureau_Linux.png.\n" },
        // The router answers 404 with a page that is no image.
        { "not an image", _sim.baseUrl() + "missing/", "Cannot load device icon e_ordibureau_Linux.png.\n" },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase._name);
        BvDeviceIcons::reset();
        BvConf::LiveboxURL = aCase._url;
        _sim.clearRequests();

        testing::internal::CaptureStderr();
        EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("Desktop Linux")).isNull());
        EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("Desktop Linux")).isNull());
        const std::string aErrors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(aErrors, aCase._line) << "one line, and no second try";
        EXPECT_LE(_sim.requests().size(), 1u);
        ASSERT_NE(BvDeviceIcons::cachedDeviceIcon(RowOf("Desktop Linux")), nullptr);
    }
}

TEST_F(BvDeviceIconsTest, AfterLoadingAllNoMoreRequests)
{
    BvDeviceIcons::getDeviceIcon(RowOf("TV"));
    BvDeviceIcons::loadDeviceIcons();
    EXPECT_TRUE(BvConf::AllDeviceIconsLoaded);
    // Every row once, the one fetched before included.
    EXPECT_EQ(iconRequests(), static_cast<int>(DEVICE_TYPES.size()));
    for (std::size_t aRow = 0; aRow < DEVICE_TYPES.size(); ++aRow)
    {
        const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(aRow);
        ASSERT_NE(aIcon, nullptr) << DEVICE_TYPES[aRow].Key;
        EXPECT_FALSE(aIcon->isNull()) << DEVICE_TYPES[aRow].Key;
    }

    _sim.clearRequests();
    BvDeviceIcons::getDeviceIcon(RowOf("Laptop"));
    BvDeviceIcons::loadDeviceIcons();
    EXPECT_TRUE(_sim.requests().empty());
}

namespace
{
// A loopback port whose connections are taken by the system and never answered (a router that drops
// what it gets); counts the connections made to it.
class SilentLoopbackPort
{
public:
    SilentLoopbackPort()
    {
        _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in aAddress {};
        aAddress.sin_family = AF_INET;
        aAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t aLength = sizeof(aAddress);
        if (_socket >= 0 && ::bind(_socket, reinterpret_cast<sockaddr*>(&aAddress), sizeof(aAddress)) == 0
            && ::listen(_socket, 128) == 0
            && ::getsockname(_socket, reinterpret_cast<sockaddr*>(&aAddress), &aLength) == 0)
            _port = ntohs(aAddress.sin_port);
    }
    ~SilentLoopbackPort()
    {
        if (_socket >= 0)
            ::close(_socket);
    }
    SilentLoopbackPort(const SilentLoopbackPort&) = delete;
    SilentLoopbackPort& operator=(const SilentLoopbackPort&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

    // The connections made since the last call.
    int takeConnections()
    {
        int aCount = 0;
        for (int aPeer; (aPeer = ::accept(_socket, nullptr, nullptr)) >= 0; ++aCount)
            ::close(aPeer);
        return aCount;
    }

private:
    int _socket = -1;
    int _port = 0;
};
}

TEST_F(BvDeviceIconsTest, ARouterThatStopsAnsweringCostsOneFetchNotOnePerIcon)
{
    SilentLoopbackPort aSilent;
    BvDeadPort aDead;
    struct Case
    {
        const char* _name;
        std::string _url;
    };
    const Case aCases[] = { { "packets dropped", aSilent.url() }, { "connection refused", aDead.url() } };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase._name);
        BvDeviceIcons::reset();
        BvConf::LiveboxURL = aCase._url;
        aSilent.takeConnections();

        testing::internal::CaptureStderr();
        // The device list asks for a few types, then the type chooser for every one, twice.
        EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("Desktop Linux")).isNull());
        EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("TV")).isNull());
        BvDeviceIcons::loadDeviceIcons();
        BvDeviceIcons::loadDeviceIcons();
        const std::string aErrors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(aErrors, "Cannot request device icon e_ordibureau_Linux.png.\n");
        if (aCase._url == aSilent.url())
        {
            EXPECT_EQ(aSilent.takeConnections(), 1);
        }
        // The chooser goes on with what it has: the failed row is known empty, the others were never fetched.
        ASSERT_NE(BvDeviceIcons::cachedDeviceIcon(RowOf("Desktop Linux")), nullptr);
        EXPECT_EQ(BvDeviceIcons::cachedDeviceIcon(RowOf("TV")), nullptr);
    }

    // A new run (here: a reset) tries the router again.
    BvDeviceIcons::reset();
    BvConf::LiveboxURL = _sim.baseUrl();
    EXPECT_FALSE(BvDeviceIcons::getDeviceIcon(RowOf("TV")).isNull());
}
