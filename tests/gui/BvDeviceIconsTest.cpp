// Device-type icons: fetched once per row, outside the router session and off the main thread, never
// twice; a failed or slow icon costs that icon only.

#include "ShellTestSupport.h"

#include "gui/BvConfig/BvDeviceIcons.h"
#include "core/BvConfig/BvModels.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "SimServer.h"

#include <QComboBox>
#include <QSignalSpy>

#include <algorithm>
#include <set>
#include <sstream>

using namespace shelltest;
using namespace std::chrono_literals;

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

// Waits until every icon asked for has arrived.
bool AllArrived()
{
    return WaitUntil([] { return BvDeviceIcons::pendingFetches() == 0; }, 20s);
}

TEST_F(BvDeviceIconsTest, OneRequestPerRowThenCached)
{
    // Nothing is waited for: the first answer is an empty icon, the fetch runs on its own thread.
    EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("Unknown")).isNull());
    EXPECT_EQ(BvDeviceIcons::cachedDeviceIcon(RowOf("Unknown")), nullptr);
    QSignalSpy aArrived(&BvDeviceIcons::instance(), &BvDeviceIcons::iconArrived);
    ASSERT_TRUE(AllArrived());
    ASSERT_EQ(aArrived.count(), 1);
    EXPECT_EQ(aArrived.at(0).at(0).toInt(), static_cast<int>(RowOf("Unknown")));
    EXPECT_FALSE(BvDeviceIcons::getDeviceIcon(RowOf("Unknown")).isNull());
    EXPECT_EQ(iconRequests("e_default_device.png"), 1);

    // The request goes outside the session: no context, no cookie.
    for (const SimRequest& aRequest : _sim.requests())
    {
        EXPECT_EQ(aRequest.method, "GET");
        EXPECT_FALSE(aRequest.headers.contains("X-Context"));
        EXPECT_FALSE(aRequest.headers.contains("Cookie"));
    }

    // Rows sharing a file are cached apart, so each fetches it once, however often it is asked for.
    BvDeviceIcons::getDeviceIcon(RowOf("AC Outlet"));
    BvDeviceIcons::getDeviceIcon(RowOf("Power Meter"));
    BvDeviceIcons::getDeviceIcon(RowOf("Power Meter"));
    ASSERT_TRUE(AllArrived());
    BvDeviceIcons::getDeviceIcon(RowOf("Power Meter"));
    EXPECT_EQ(iconRequests("e_smart_plug.png"), 2);

    // Outside the table: an empty icon and no request.
    EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(DEVICE_TYPES.size()).isNull());
    ASSERT_TRUE(AllArrived());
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
        const bool aArrived = AllArrived();
        EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("Desktop Linux")).isNull());
        Pump(100ms);
        const std::string aErrors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(aArrived);

        EXPECT_EQ(aErrors, aCase._line) << "one line, and no second try";
        EXPECT_LE(_sim.requests().size(), 1u);
        ASSERT_NE(BvDeviceIcons::cachedDeviceIcon(RowOf("Desktop Linux")), nullptr);
    }
}

// A router that refuses every icon: each type has its one line, and none is asked for twice.
TEST_F(BvDeviceIconsTest, EveryTypeThatFailsHasItsOwnLine)
{
    BvDeadPort aDeadPort;
    BvConf::LiveboxURL = aDeadPort.url();
    testing::internal::CaptureStderr();
    BvDeviceIcons::loadDeviceIcons();
    const bool aArrived = AllArrived();
    BvDeviceIcons::loadDeviceIcons();
    for (std::size_t aRow = 0; aRow < DEVICE_TYPES.size(); ++aRow)
        BvDeviceIcons::getDeviceIcon(aRow);
    Pump(100ms);
    const std::string aErrors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(aArrived);

    std::multiset<std::string> aLines, aExpected;
    std::istringstream aStream(aErrors);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.insert(aLine);
    for (const DeviceType& aType : DEVICE_TYPES)
        aExpected.insert("Cannot request device icon " + std::string(aType.Icon) + ".");
    EXPECT_EQ(aLines, aExpected);
}

TEST_F(BvDeviceIconsTest, AfterLoadingAllNoMoreRequests)
{
    BvDeviceIcons::getDeviceIcon(RowOf("TV"));
    ASSERT_TRUE(AllArrived());
    QSignalSpy aArrived(&BvDeviceIcons::instance(), &BvDeviceIcons::iconArrived);
    BvDeviceIcons::loadDeviceIcons();
    EXPECT_TRUE(BvConf::AllDeviceIconsLoaded);
    ASSERT_TRUE(AllArrived());
    // Every row once, the one fetched before included; each other row told as it came.
    EXPECT_EQ(iconRequests(), static_cast<int>(DEVICE_TYPES.size()));
    EXPECT_EQ(aArrived.count(), static_cast<int>(DEVICE_TYPES.size()) - 1);
    for (std::size_t aRow = 0; aRow < DEVICE_TYPES.size(); ++aRow)
    {
        const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(aRow);
        ASSERT_NE(aIcon, nullptr) << DEVICE_TYPES[aRow].Key;
        EXPECT_FALSE(aIcon->isNull()) << DEVICE_TYPES[aRow].Key;
    }

    _sim.clearRequests();
    BvDeviceIcons::getDeviceIcon(RowOf("Laptop"));
    BvDeviceIcons::loadDeviceIcons();
    Pump(200ms);
    EXPECT_TRUE(_sim.requests().empty());
}

// One icon that never comes costs that icon only: every other type arrives, the late one fails alone
// with its own line, and it is not asked for again in this run.
TEST_F(BvDeviceIconsTest, ASlowIconCostsOnlyItself)
{
    _sim.injectDelay("assets/common/images/app_conf/e_TV.png", 60s);
    testing::internal::CaptureStderr();
    BvDeviceIcons::getDeviceIcon(RowOf("TV"));
    BvDeviceIcons::loadDeviceIcons();
    const bool aArrived = AllArrived();
    const std::string aErrors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(aArrived);

    EXPECT_EQ(aErrors, "Cannot request device icon e_TV.png.\n");
    for (std::size_t aRow = 0; aRow < DEVICE_TYPES.size(); ++aRow)
    {
        const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(aRow);
        ASSERT_NE(aIcon, nullptr) << DEVICE_TYPES[aRow].Key;
        EXPECT_EQ(aIcon->isNull(), aRow == RowOf("TV")) << DEVICE_TYPES[aRow].Key;
    }
    _sim.clearInjections();
    _sim.clearRequests();
    EXPECT_TRUE(BvDeviceIcons::getDeviceIcon(RowOf("TV")).isNull());
    Pump(200ms);
    EXPECT_EQ(iconRequests(), 0);

    // A new run (here: a reset) tries the router again.
    BvDeviceIcons::reset();
    BvDeviceIcons::getDeviceIcon(RowOf("TV"));
    ASSERT_TRUE(AllArrived());
    EXPECT_FALSE(BvDeviceIcons::getDeviceIcon(RowOf("TV")).isNull());
}

// The type chooser opens with the icons it has and shows the others as they arrive.
TEST_F(BvDeviceIconsTest, TheTypeChooserShowsIconsAsTheyArrive)
{
    BvDeviceIcons::loadDeviceIcons();
    // No icon can have arrived yet: they are handed over through the event loop, which has not run.
    SetDeviceTypeDialog aDialog("AA:BB:CC:DD:EE:FF", "TV");
    ASSERT_EQ(aDialog._typeNameCombo->count(), static_cast<int>(DEVICE_TYPES.size()));
    EXPECT_TRUE(aDialog._typeNameCombo->itemIcon(static_cast<int>(RowOf("TV"))).isNull());
    ASSERT_TRUE(AllArrived());
    for (int aRow = 0; aRow < aDialog._typeNameCombo->count(); ++aRow)
        EXPECT_FALSE(aDialog._typeNameCombo->itemIcon(aRow).isNull()) << DEVICE_TYPES[static_cast<std::size_t>(aRow)].Key;
}

// Giving up: a reset with fetches stuck on a router that never answers ends them, and nothing of them
// is handed over afterwards.
TEST_F(BvDeviceIconsTest, AResetGivesUpTheFetchesInFlight)
{
    _sim.injectDelay("assets/common/images/app_conf/e_TV.png", 60s);
    BvDeviceIcons::getDeviceIcon(RowOf("TV"));
    ASSERT_TRUE(WaitUntil([&] { return iconRequests("e_TV.png") == 1; }));
    QSignalSpy aArrived(&BvDeviceIcons::instance(), &BvDeviceIcons::iconArrived);
    testing::internal::CaptureStderr();
    BvDeviceIcons::reset();
    Pump(200ms);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(aArrived.count(), 0);
    EXPECT_EQ(BvDeviceIcons::pendingFetches(), 0);
    EXPECT_EQ(BvDeviceIcons::cachedDeviceIcon(RowOf("TV")), nullptr);
}
