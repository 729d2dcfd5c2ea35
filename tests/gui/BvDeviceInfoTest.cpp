// The device information tab against an in-process simulated router: the page's lines, blocking,
// the name and type dialogs, and the buttons without a selected device.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvSession/BvSession.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvConfig/BvStyle.h"
#include "SimServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <mutex>
#include <memory>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// The page's attributes in the order the page writes them.
const std::vector<std::string> PAGE_ORDER = {
    "Active", "Authenticated", "Blocked", "First connection", "Last connection", "Last changed", "Source",
    "Livebox Name", "Name", "DNS Name", "Type", "IPv4 Address", "IPv6 Address", "Manufacturer", "Vendor ID",
    "Serial Number", "Product Class", "Model Name", "Software Version", "Hardware Version",
    "Full Software Version", "State", "Protocol", "Current Mode", "Pairing Time", "Uplink Type",
    "Wifi Signal Strength", "Wifi Signal Noise Ratio",
};

using Row = std::pair<std::string, std::string>;

// Returns the cell's text, or the marker "<no item>" when the cell holds no item. A missing cell
// then shows up as a readable string in a failed comparison instead of being dereferenced as null.
std::string Cell(const QTableWidget* iList, int iRow, int iColumn)
{
    const QTableWidgetItem* aItem = iList->item(iRow, iColumn);
    return aItem ? aItem->text().toStdString() : std::string("<no item>");
}

// Collects every value shown against one attribute, in row order. An attribute on several rows
// (several names or addresses) gives several values, and an absent one gives an empty vector,
// which is how the tests assert that a line is left out.
std::vector<std::string> Values(const std::vector<Row>& iRows, const std::string& iAttribute)
{
    std::vector<std::string> aValues;
    for (const auto& [aAttribute, aValue] : iRows)
        if (aAttribute == iAttribute)
            aValues.push_back(aValue);
    return aValues;
}

// "A (B)" for each entry of a record's array.
std::vector<std::string> Pairs(const Json& iRecord, const char* iArray, const char* iFirst, const char* iSecond)
{
    // Builds the values the page should show, one per entry of the named array. For example, an
    // entry {"Name":"TV","Source":"dhcp"} under "Names" gives "TV (dhcp)".
    std::vector<std::string> aValues;
    for (const Json& aEntry : JsonArray(iRecord, iArray))
        aValues.push_back(JsonString(aEntry, iFirst) + " (" + JsonString(aEntry, iSecond) + ")");
    return aValues;
}

// Closes every message box that appears, keeping its title and text; hands the other modal widgets
// (the dialogs) to the handlers in order, and rejects them when none is left.
class BoxCatcher
{
public:
    using Handler = std::function<void(QDialog*)>;

    // The handlers are copied into a deque so that poll can take them from the front, in the order
    // the dialogs open.
    explicit BoxCatcher(std::vector<Handler> iHandlers = {})
        : _handlers(iHandlers.begin(), iHandlers.end())
    {
        // The boxes the tested buttons open must be answered while their click is still under way.
        // This timer, firing from whatever event loop runs, is what closes them every 20 ms.
        _timer.setInterval(20);
        QObject::connect(&_timer, &QTimer::timeout, [this] { poll(); });
        _timer.start();
    }

    // Kept in the order the boxes appeared. Tests compare the whole vector, which checks both
    // which boxes came and that no other did.
    std::vector<std::string> _boxes; // "Title: text"
    // Counts every modal dialog seen that is not a message box, handled or rejected alike. Zero
    // proves that a button refused before opening its dialog.
    int _dialogs = 0;

private:
    void poll()
    {
        QWidget* aModal = QApplication::activeModalWidget();
        // Only a new modal widget is acted on. A widget still open on the next tick, such as one
        // that is closing, is not handled twice.
        if (!aModal || aModal == _last)
            return;
        _last = aModal;
        // A message box is recorded and closed with the Ok result, whatever buttons it shows.
        if (auto* aBox = qobject_cast<QMessageBox*>(aModal))
        {
            _boxes.push_back(aBox->windowTitle().toStdString() + ": " + aBox->text().toStdString());
            aBox->done(QMessageBox::Ok);
            return;
        }
        // Modal widgets that are neither message boxes nor dialogs are left alone.
        auto* aDialog = dynamic_cast<QDialog*>(aModal);
        if (!aDialog)
            return;
        ++_dialogs;
        // With no handler left, the dialog is rejected, as a user pressing Cancel would do. An
        // unexpected dialog therefore ends instead of holding the test.
        if (_handlers.empty())
        {
            aDialog->reject();
            return;
        }
        // The handler is removed before it runs. If it opens another modal widget, the next poll
        // gives that widget the next handler.
        Handler aHandler = std::move(_handlers.front());
        _handlers.pop_front();
        aHandler(aDialog);
    }

    std::deque<Handler> _handlers;
    QTimer _timer;
    // A QPointer becomes null when the widget it watches is deleted, so a closed and destroyed
    // modal leaves no dangling pointer to compare against.
    QPointer<QWidget> _last;
};

class DeviceInfoTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Done once for the whole suite rather than per test, before any window is built.
        SetApplicationStyle();
        BvIcon::load();
    }

    void SetUp() override
    {
        // Each test gets a fresh simulator. The window is pointed at it with the password "admin",
        // and the key is cleared so the page makes no lookup; the count of device calls later
        // relies on this.
        _sim = std::make_unique<SimServer>(BvLoopbackSimOptions("LB5"));
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        BvConf::MacAddrApiKey.clear();
        _window = std::make_unique<BelvaneUI>();
        // Both checks are preconditions of every test. The window must have signed in and filled
        // the information selection list by the end of its construction.
        ASSERT_TRUE(_window->isSigned());
        ASSERT_GT(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->rowCount(), 0);
    }

    BvDeviceInfo& tab() { return _window->deviceInfo(); }

    // Makes iKey the current row of the selection list, which loads its page.
    void select(const std::string& iKey)
    {
        const int aRow = BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), QString::fromStdString(iKey));
        // A negative row means the key is not listed, and the test stops there. Setting the
        // current cell in the Key column is what drives the page load, and the final assert checks
        // that the list took the row.
        ASSERT_GE(aRow, 0) << iKey;
        _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->setCurrentCell(aRow, DSelCol::Key);
        ASSERT_EQ(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->currentRow(), aRow);
    }

    std::vector<Row> page() const
    {
        // Both columns of every row are read. An empty result means the attribute list has no
        // rows, which the failure tests use as the sign that nothing is shown.
        std::vector<Row> aRows;
        const QTableWidget* aList = _window->deviceInfo().attributeList();
        for (int aRow = 0; aRow < aList->rowCount(); ++aRow)
            aRows.emplace_back(Cell(aList, aRow, 0), Cell(aList, aRow, 1));
        return aRows;
    }

    void click(const char* iButton)
    {
        // Buttons are found by object name among the tab's children. A renamed button therefore
        // fails here, with its name, rather than as a null click.
        QPushButton* aButton = tab()._deviceInfoTab->findChild<QPushButton*>(QString::fromLatin1(iButton));
        ASSERT_NE(aButton, nullptr) << iButton;
        aButton->click();
    }

    // The device calls the simulator received (the event worker's polls left out), as "path params".
    std::vector<std::string> deviceCalls() const
    {
        std::vector<std::string> aCalls;
        for (const SimRequest& aRequest : _sim->requests())
        {
            // A body that does not parse counts as an empty Json and is dropped. A service such as
            // "sysbus.Scheduler" loses its 7-character prefix; with method "overrideSchedule" it
            // gives "Scheduler:overrideSchedule" plus the dumped parameters, or "{}" when there
            // are none.
            const Json aBody = ParseJson(aRequest.body).value_or(Json());
            std::string aService = JsonString(aBody, "service");
            if (aService.starts_with("sysbus."))
                aService.erase(0, 7);
            if (aService.starts_with("Devices.Device.") || aService == "Scheduler")
                aCalls.push_back(aService + ":" + JsonString(aBody, "method") + " "
                                 + (aBody.contains("parameters") ? aBody["parameters"].dump() : "{}"));
        }
        return aCalls;
    }

    std::string nameIn(QTableWidget* iList, int iColumn, const std::string& iKey) const
    {
        const int aRow = BvDeviceList::findDeviceLine(iList, QString::fromStdString(iKey));
        // "<no line>" marks a key missing from that list, so the three-list comparison still reads
        // clearly.
        return aRow < 0 ? "<no line>" : Cell(iList, aRow, iColumn);
    }

    // The three lists' names of a device: device list, information selection list, events selection list.
    std::vector<std::string> listNames(const std::string& iKey) const
    {
        // Tests compare this against three equal strings, so one list lagging behind the others
        // shows which one it is.
        return { nameIn(_window->deviceList()._deviceList, DevCol::Name, iKey),
                 nameIn(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), DSelCol::Name, iKey), nameIn(_window->deviceList().selectionList(BvDeviceList::Selection::Events), DSelCol::Name, iKey) };
    }

    // The first active device of the simulated network.
    const SimDevice& activeDevice() const
    {
        const auto& aDevices = _sim->network().devices();
        // The simulated network must hold at least one active device. Every test that calls this
        // relies on it.
        return *std::find_if(aDevices.begin(), aDevices.end(), [](const SimDevice& iDevice) { return iDevice.active; });
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    // Members are destroyed in reverse order, so the window goes before the simulator it talks to,
    // and both go before the work folder.
    std::unique_ptr<BelvaneUI> _window;
};

TEST_F(DeviceInfoTest, EveryPageLineShowsItsValueOrIsLeftOut)
{
    // No handlers: any box is recorded and any dialog rejected. The final check demands no box
    // across all the devices.
    BoxCatcher aCatcher;
    // These flags prove the network exercised the branches below: a record with SSW, a reserved
    // IPv4 address and an inactive device.
    bool aSawSsw = false, aSawReserved = false, aSawInactive = false;
    for (const SimDevice& aDevice : _sim->network().devices())
    {
        SCOPED_TRACE(aDevice.key);
        // The expected values come from the router's own record, fetched through the window's
        // session. Requests are cleared afterwards, so deviceCalls counts only what the page load
        // sends.
        const Json aReply = _window->session()->request("Devices.Device." + aDevice.key + ":get");
        const Json aRecord = JsonMember(aReply, "status") ? aReply["status"] : Json();
        ASSERT_TRUE(aRecord.is_object());
        _sim->clearRequests();
        select(aDevice.key);
        const std::vector<Row> aRows = page();

        // Nothing empty, and the attributes in the page's order.
        std::size_t aOrder = 0;
        // aOrder holds the PAGE_ORDER index of the last attribute seen, and each next index must
        // not fall below it. Repeated attributes pass, while reordering fails: "Name" (8) after
        // the router-name line (7) passes, but "Active" (0) after it fails.
        for (const auto& [aAttribute, aValue] : aRows)
        {
            EXPECT_FALSE(aValue.empty()) << aAttribute;
            const auto aAt = std::find(PAGE_ORDER.begin(), PAGE_ORDER.end(), aAttribute);
            ASSERT_NE(aAt, PAGE_ORDER.end()) << aAttribute;
            EXPECT_GE(static_cast<std::size_t>(aAt - PAGE_ORDER.begin()), aOrder) << aAttribute << " out of order";
            aOrder = aAt - PAGE_ORDER.begin();
        }

        // Compares all the values of an attribute at once, so passing an empty vector asserts that
        // the line is absent.
        const auto Expect = [&](const std::string& iAttribute, std::vector<std::string> iValues) {
            EXPECT_EQ(Values(aRows, iAttribute), iValues) << iAttribute;
        };
        const auto Text = [&](const char* iMember) {
            // An empty string gives no expected value, meaning the page must leave that line out.
            const std::string aText = JsonString(aRecord, iMember);
            return aText.empty() ? std::vector<std::string> {} : std::vector<std::string> { aText };
        };
        const auto Bool = [&](const char* iMember) {
            // A line is expected only when the member is a JSON boolean, shown as "True" or
            // "False". Any other type expects no line.
            const Json* aValue = JsonMember(aRecord, iMember);
            return aValue && aValue->is_boolean() ? std::vector<std::string> { aValue->get<bool>() ? "True" : "False" }
                                                  : std::vector<std::string> {};
        };
        Expect("Active", Bool("Active"));
        Expect("Authenticated", Bool("AuthenticationState"));
        // The fresh simulator has nothing blocked, so this line reads "False" on every page.
        Expect("Blocked", { "False" });
        Expect("Source", Text("DiscoverySource"));
        Expect("Livebox Name", Text("Name"));
        Expect("Name", Pairs(aRecord, "Names", "Name", "Source"));
        Expect("DNS Name", Pairs(aRecord, "mDNSService", "Name", "ServiceName"));
        Expect("Type", Pairs(aRecord, "DeviceTypes", "Type", "Source"));
        Expect("IPv6 Address", Pairs(aRecord, "IPv6Address", "Address", "Status"));
        std::vector<std::string> aIPv4;
        for (const Json& aEntry : JsonArray(aRecord, "IPv4Address"))
        {
            // A reserved entry gets " - Reserved" after its status, as in "A (S) - Reserved", and
            // marks that the network has a reservation.
            aIPv4.push_back(JsonString(aEntry, "Address") + " (" + JsonString(aEntry, "Status") + ")"
                            + (JsonBool(aEntry, "Reserved") ? " - Reserved" : ""));
            aSawReserved |= JsonBool(aEntry, "Reserved");
        }
        Expect("IPv4 Address", aIPv4);
        Expect("Manufacturer", {});
        Expect("Product Class", Text("ProductClass"));
        // Only the presence of the time lines is checked, one line when the record has the member
        // and none otherwise. Their text is not rebuilt here.
        EXPECT_EQ(Values(aRows, "First connection").size(), Text("FirstSeen").size());
        EXPECT_EQ(Values(aRows, "Last connection").size(), Text("LastConnection").size());

        const Json* aSsw = JsonMember(aRecord, "SSW");
        aSawSsw |= aSsw != nullptr;
        // With SSW, the full software version must equal its SoftwareVersion and exactly one
        // pairing-time line must appear. Without it, none of the six repeater lines may appear.
        if (aSsw)
        {
            Expect("Full Software Version", { JsonString(*aSsw, "SoftwareVersion") });
            EXPECT_EQ(Values(aRows, "Pairing Time").size(), 1u);
        }
        else
            for (const char* aAttribute : { "Full Software Version", "State", "Protocol", "Current Mode",
                                            "Pairing Time", "Uplink Type" })
                Expect(aAttribute, {});

        const Json* aSignal = JsonMember(aRecord, "SignalStrength");
        // Expected as the integer's decimal text, so -52 gives "-52", and only when the member is
        // a number.
        Expect("Wifi Signal Strength", aSignal && aSignal->is_number()
                                           ? std::vector<std::string> { std::to_string(aSignal->get<int>()) }
                                           : std::vector<std::string> {});
        aSawInactive |= !aDevice.active;

        // The context of the device last shown.
        EXPECT_EQ(tab()._currentDeviceMacAddr, JsonString(aRecord, "PhysAddress"));
        EXPECT_EQ(tab()._currentDeviceType, JsonString(aRecord, "DeviceType"));
        // The router name is optional. A record without a Name member must leave it null, which is
        // read here as "<null>" so both cases compare as strings.
        EXPECT_EQ(tab()._currentDeviceLiveboxName.value_or("<null>"),
                  aRecord.contains("Name") ? JsonString(aRecord, "Name") : "<null>");
        // One device call and one schedule call, no lookup without a key.
        EXPECT_EQ(deviceCalls().size(), 2u);
    }
    EXPECT_TRUE(aSawSsw && aSawReserved && aSawInactive) << "the network lacks a repeater, a reservation or an inactive device";
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only from a non-empty vector.
    EXPECT_TRUE(aCatcher._boxes.empty()) << aCatcher._boxes.front();

    // Setting BV_DEVICE_INFO_PICTURE to a file path saves a picture of the tab showing the first
    // active device. When it is unset or empty, nothing is saved.
    if (const QByteArray aPicture = qgetenv("BV_DEVICE_INFO_PICTURE"); !aPicture.isEmpty())
    {
        _window->resize(1300, 800);
        _window->tabWidget()->setCurrentWidget(tab()._deviceInfoTab);
        select(activeDevice().key);
        tab()._deviceInfoTab->grab().save(QString::fromLocal8Bit(aPicture));
    }
}

TEST_F(DeviceInfoTest, AFailedLoadGivesTheErrorBoxAndForgetsTheDeviceShownBefore)
{
    const SimDevice& aDevice = activeDevice();
    select(aDevice.key);
    ASSERT_EQ(tab()._currentDeviceKey, aDevice.key);
    ASSERT_FALSE(tab()._currentDeviceMacAddr.empty());
    BoxCatcher aCatcher;
    // The injected reply carries a result with no status and is served for the next get of this
    // device only. The Refresh below receives it.
    _sim->injectReply("Devices.Device." + aDevice.key + ":get", 200, R"({"result":{"errors":[]}})", 1);
    click("Refresh");
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> { "Error: Error getting device information." });
    // After the failure the page is empty, and all four fields of the previous device are reset:
    // key, address and type to empty strings, and the router name to nullopt.
    EXPECT_TRUE(page().empty());
    EXPECT_EQ(tab()._currentDeviceKey, "");
    EXPECT_EQ(tab()._currentDeviceMacAddr, "");
    EXPECT_EQ(tab()._currentDeviceLiveboxName, std::nullopt);
    EXPECT_EQ(tab()._currentDeviceType, "");
}

// Device A is shown, then B is selected and its page fails: nothing of A may reach B. The naming and
// type buttons act on nothing and say so; blocking acts on the selected device, which it names.
TEST_F(DeviceInfoTest, AfterAFailedLoadTheButtonsNeverUseTheDeviceShownBefore)
{
    // Only devices present in the information selection list can be selected, so the keys are
    // filtered through it. Two are needed: one shown first, one selected after it.
    const auto& aDevices = _sim->network().devices();
    std::vector<std::string> aKeys;
    for (const SimDevice& aDevice : aDevices)
        if (BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), QString::fromStdString(aDevice.key)) >= 0)
            aKeys.push_back(aDevice.key);
    ASSERT_GE(aKeys.size(), 2u);
    const std::string aShown = aKeys[0], aSelected = aKeys[1];
    // Local names are set for both devices before any page loads. The file check at the end can
    // then tell whether either was overwritten.
    tab().setDeviceName(aShown, "Alpha local");
    tab().setDeviceName(aSelected, "Bravo local");
    select(aShown);
    ASSERT_FALSE(page().empty());

    {
        // Whatever dialog opens is accepted as it stands, as a user pressing OK would.
        const auto Accept = [](QDialog* iDialog) { iDialog->accept(); };
        // Two accepting handlers are queued, so any naming or type dialog that opened despite the
        // failed load would be accepted and leave its effect. _dialogs must stay at zero.
        BoxCatcher aCatcher({ Accept, Accept });
        _sim->injectReply("Devices.Device." + aSelected + ":get", 200, R"({"result":{"errors":[]}})", 1);
        select(aSelected);
        ASSERT_TRUE(page().empty());
        _sim->clearRequests();
        click("Assign Name...");
        click("Assign Type...");
        click("Block");

        const std::string NOT_LOADED = "Error: The device information is not loaded. Press Refresh to load it.";
        // The load error comes from the selection itself. The two refusals come next, and the
        // block's status names the selected device, not the one shown before.
        EXPECT_EQ(aCatcher._boxes,
                  (std::vector<std::string> { "Error: Error getting device information.", NOT_LOADED, NOT_LOADED,
                                              "Status: Device " + aSelected + " successfully blocked." }));
        EXPECT_EQ(aCatcher._dialogs, 0);
    }
    // The only device call that went out is the selected device's block override. No get, setName
    // or setType reached the router.
    EXPECT_EQ(deviceCalls(), std::vector<std::string> { R"(Scheduler:overrideSchedule {"type":"ToD","ID":")" + aSelected
                                                        + R"(","override":"Disable"})" });
    // Both local names are where they were, in the table and in its file.
    BvConf::MacAddrTable.clear();
    // Reloading from the file checks the stored names, not only the table in memory.
    BvConf::loadMacAddrTable();
    EXPECT_EQ(BvConf::MacAddrTable[aShown], "Alpha local");
    EXPECT_EQ(BvConf::MacAddrTable[aSelected], "Bravo local");

    // Once the page loads, the dialog starts from the selected device's own names.
    click("Refresh");
    // With no injected reply left, this Refresh loads the page. The naming dialog must then open
    // with the selected device's local name.
    ASSERT_FALSE(page().empty());
    QString aOpenedWith;
    // The handler records the edit's text and rejects, so nothing is sent.
    BoxCatcher aSecond({ [&aOpenedWith](QDialog* iDialog) {
        auto* aDialog = dynamic_cast<SetDeviceNameDialog*>(iDialog);
        ASSERT_NE(aDialog, nullptr);
        aOpenedWith = aDialog->_nameEdit->text();
        aDialog->reject();
    } });
    click("Assign Name...");
    EXPECT_EQ(aOpenedWith, QStringLiteral("Bravo local"));
}

// Rows that the router's events add to the selection list move the selected device's row without the
// user choosing anything: no page is loaded again (a slow router would freeze the window for it).
TEST_F(DeviceInfoTest, DevicesAddedAroundTheSelectedOneLoadNoPage)
{
    BoxCatcher aCatcher;
    QTableWidget* aList = _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo);
    const int aRows = aList->rowCount();
    int aAdded = 0;
    // The selected row is taken at the top, the middle and the bottom of the list in turn.
    for (const int aRow : { 0, aRows / 2, aRows - 1 })
    {
        SCOPED_TRACE(aRow);
        const std::string aKey = Cell(aList, aRow, DSelCol::Key);
        // As a click of the user's selects: the current row, then the row from the last anchor.
        select(aKey);
        aList->selectRow(aList->currentRow());
        const std::vector<Row> aPage = page();
        ASSERT_FALSE(aPage.empty());
        _sim->clearRequests();
        for (const char* aMac : { "02:00:00:00:00:01", "FF:FF:FF:FF:FF:F0" })
        {
            // The first 15 characters of "02:00:00:00:00:01" are "02:00:00:00:00:", and aAdded
            // starting at 0 gives "02:00:00:00:00:10". The counter runs across all rows, so every
            // added key is new.
            const std::string aNew = std::string(aMac, 15) + std::to_string(10 + aAdded++);
            _window->deviceList().processDeviceAddedEvent(
                aNew, Json { { "Key", aNew }, { "PhysAddress", aNew }, { "Name", "new " + aNew }, { "Active", true } });
        }
        // No device call and an unchanged page show that nothing was reloaded. The current row
        // still holds the same key after the inserted rows moved it.
        EXPECT_EQ(deviceCalls(), std::vector<std::string> {});
        EXPECT_EQ(page(), aPage);
        ASSERT_GE(aList->currentRow(), 0);
        EXPECT_EQ(Cell(aList, aList->currentRow(), DSelCol::Key), aKey);
    }
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> {});
}

// The same with the first row selected as a keyboard or a script selects it, and devices added before it:
// the row insertion changes the selection, which must neither load a page nor raise a box.
TEST_F(DeviceInfoTest, DevicesAddedBeforeTheFirstRowLoadNoPage)
{
    BoxCatcher aCatcher;
    QTableWidget* aList = _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo);
    aList->selectRow(0);
    // The baseline page is loaded through the tab's refresh handler, whatever selectRow alone
    // triggered.
    tab().refreshDeviceInfoButtonClick();
    const std::string aKey = Cell(aList, aList->currentRow(), DSelCol::Key);
    const std::vector<Row> aPage = page();
    _sim->clearRequests();
    for (const char* aNew : { "00:00:00:00:00:01", "00:00:00:00:00:02", "FF:FF:FF:FF:FF:F1" })
        _window->deviceList().processDeviceAddedEvent(
            aNew, Json { { "Key", aNew }, { "PhysAddress", aNew }, { "Name", std::string("new ") + aNew }, { "Active", true } });
    // The three additions must send nothing, leave the page as it was and keep the same device
    // current.
    EXPECT_EQ(deviceCalls(), std::vector<std::string> {});
    EXPECT_EQ(page(), aPage);
    EXPECT_EQ(Cell(aList, aList->currentRow(), DSelCol::Key), aKey);
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> {});
}

TEST_F(DeviceInfoTest, BlockedFollowsBlockAndUnblockOnceThePageIsReloaded)
{
    const std::string aKey = activeDevice().key;
    select(aKey);
    BoxCatcher aCatcher;
    // Reads the page's Blocked line afresh on each call.
    const auto Blocked = [&] { return Values(page(), "Blocked"); };

    click("Block");
    EXPECT_EQ(Blocked(), std::vector<std::string> { "False" }) << "the page is not reloaded by the button";
    click("Refresh");
    EXPECT_EQ(Blocked(), std::vector<std::string> { "True" });
    // The device is blocked a second time while already blocked, then unblocked. This gives two
    // Disable overrides and one Enable, and the Refresh shows "False" again.
    click("Block");
    click("Unblock");
    click("Refresh");
    EXPECT_EQ(Blocked(), std::vector<std::string> { "False" });

    const std::string aBlocked = "Status: Device " + aKey + " successfully blocked.";
    EXPECT_EQ(aCatcher._boxes,
              (std::vector<std::string> { aBlocked, aBlocked, "Status: Device " + aKey + " successfully unblocked." }));
    // The shared prefix of the override parameters, which the counts below complete with
    // "Disable\"}" or "Enable\"}".
    const std::string aParams = R"({"type":"ToD","ID":")" + aKey + R"(","override":")";
    const std::vector<std::string> aCalls = deviceCalls();
    EXPECT_EQ(std::count(aCalls.begin(), aCalls.end(), "Scheduler:overrideSchedule " + aParams + "Disable\"}"), 2);
    EXPECT_EQ(std::count(aCalls.begin(), aCalls.end(), "Scheduler:overrideSchedule " + aParams + "Enable\"}"), 1);

    // A refused override is an error box.
    aCatcher._boxes.clear();
    // A single reply with status false, so the next block is refused and shows an error box.
    _sim->injectReply("Scheduler:overrideSchedule", 200, R"({"result":{"status":false}})", 1);
    click("Block");
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> { "Error: Block query failed." });
}

TEST_F(DeviceInfoTest, NamingSetsTheLocalNameInTheListsAndFileAndSendsTheRouterName)
{
    const std::string aKey = activeDevice().key;
    select(aKey);
    // The handler ticks the local-name box if needed and types both names. It also asserts that
    // the router-name box came ticked, filled from the router's current name.
    BoxCatcher aCatcher({ [](QDialog* iDialog) {
        auto* aDialog = dynamic_cast<SetDeviceNameDialog*>(iDialog);
        ASSERT_NE(aDialog, nullptr);
        if (!aDialog->_nameCheckBox->isChecked())
            aDialog->_nameCheckBox->click();
        aDialog->_nameEdit->setText(QStringLiteral("Kitchen TV"));
        ASSERT_TRUE(aDialog->_liveboxNameCheckBox->isChecked()) << "the router's name fills the dialog";
        aDialog->_liveboxNameEdit->setText(QStringLiteral("Kitchen"));
        aDialog->accept();
    } });
    click("Assign Name...");

    EXPECT_EQ(aCatcher._dialogs, 1);
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> { "Status: Livebox name successfully assigned." });
    // All three lists show the local name, not the router name.
    EXPECT_EQ(listNames(aKey), std::vector<std::string>(3, "Kitchen TV"));
    // The table file holds the name.
    BvConf::MacAddrTable.clear();
    BvConf::loadMacAddrTable();
    ASSERT_TRUE(BvConf::MacAddrTable.contains(aKey));
    EXPECT_EQ(BvConf::MacAddrTable[aKey], "Kitchen TV");
    // The router got the name, and the page was reloaded with it.
    const std::vector<std::string> aCalls = deviceCalls();
    // setName carries the router name typed in the dialog, not the local one. The reloaded page
    // then shows it.
    EXPECT_NE(std::find(aCalls.begin(), aCalls.end(), "Devices.Device." + aKey + R"(:setName {"name":"Kitchen"})"),
              aCalls.end());
    EXPECT_EQ(Values(page(), "Livebox Name"), std::vector<std::string> { "Kitchen" });

    // The router tells the window through its event channel: the window buffered the event.
    EXPECT_TRUE(WaitUntil([&] {
        // The event arrives on its own through the event channel, so the events tab's buffer is
        // polled for up to 10 s. The wanted entry is a device_name_changed whose attributes hold
        // "NewName":"Kitchen".
        const BvEventRecord* aRecord = _window->events()._eventBuffer.find(aKey);
        return aRecord && std::any_of(aRecord->Events.begin(), aRecord->Events.end(), [&](const BvEventEntry& iEvent) {
            return iEvent.Reason == "device_name_changed" && iEvent.attributes().dump().find("\"NewName\":\"Kitchen\"") != std::string::npos;
        });
    }, 10s)) << "no device_name_changed event reached the window";
}

// The device list's "Livebox Name" cell follows the router's event, not the page's own reload.
TEST_F(DeviceInfoTest, RouterNameReachesTheLiveboxNameCellThroughTheEvent)
{
    const std::string aKey = activeDevice().key;
    select(aKey);
    BoxCatcher aCatcher;
    // Called directly, without a dialog. The cell is waited on for up to 10 s because the event
    // updates it, and a failure prints what the cell holds.
    ASSERT_TRUE(tab().setDeviceLiveboxName(aKey, "Den"));
    EXPECT_TRUE(WaitUntil([&] { return nameIn(_window->deviceList()._deviceList, DevCol::LBName, aKey) == "Den"; }, 10s))
        << nameIn(_window->deviceList()._deviceList, DevCol::LBName, aKey);
}

TEST_F(DeviceInfoTest, UncheckingBothBoxesRemovesBothNames)
{
    const std::string aKey = activeDevice().key;
    tab().setDeviceName(aKey, "Old local");
    // The local name must first reach all three lists, so that the later "UNKNOWN" shows a removal
    // and not a name that was never there.
    ASSERT_EQ(listNames(aKey), std::vector<std::string>(3, "Old local"));
    select(aKey);

    QString aOpenedWith;
    BoxCatcher aCatcher({ [&aOpenedWith](QDialog* iDialog) {
        auto* aDialog = dynamic_cast<SetDeviceNameDialog*>(iDialog);
        ASSERT_NE(aDialog, nullptr);
        aOpenedWith = aDialog->_nameEdit->text();
        // Both boxes come ticked, so each click unticks one. The local edit is disabled and the
        // router-name edit empty when the dialog is accepted.
        aDialog->_nameCheckBox->click();
        aDialog->_liveboxNameCheckBox->click();
        EXPECT_FALSE(aDialog->_nameEdit->isEnabled());
        EXPECT_TRUE(aDialog->_liveboxNameEdit->text().isEmpty());
        aDialog->accept();
    } });
    _sim->clearRequests();
    click("Assign Name...");

    EXPECT_EQ(aOpenedWith, QStringLiteral("Old local"));
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> { "Status: Livebox name successfully removed." });
    // The key is gone from the table in memory and from the file, and all three lists fall back to
    // "UNKNOWN".
    EXPECT_FALSE(BvConf::MacAddrTable.contains(aKey));
    EXPECT_EQ(listNames(aKey), std::vector<std::string>(3, "UNKNOWN"));
    BvConf::MacAddrTable.clear();
    BvConf::loadMacAddrTable();
    EXPECT_FALSE(BvConf::MacAddrTable.contains(aKey));
    const std::vector<std::string> aCalls = deviceCalls();
    // Removal is sent as removeName with source "webui". No setName with an empty name goes out
    // instead.
    EXPECT_NE(std::find(aCalls.begin(), aCalls.end(), "Devices.Device." + aKey + R"(:removeName {"source":"webui"})"),
              aCalls.end());
    EXPECT_EQ(std::count_if(aCalls.begin(), aCalls.end(), [](const std::string& iCall) {
                  return iCall.find(":setName") != std::string::npos;
              }), 0);
}

TEST_F(DeviceInfoTest, TypedUnknownTypeKeyShowsUnknownAndIsSentAsTyped)
{
    const SimDevice& aDevice = activeDevice();
    select(aDevice.key);
    const std::string aTypeBefore = tab()._currentDeviceType;
    ASSERT_FALSE(aTypeBefore.empty());
    QString aShownFirst, aShownTyped;
    BoxCatcher aCatcher({ [&](QDialog* iDialog) {
        auto* aDialog = dynamic_cast<SetDeviceTypeDialog*>(iDialog);
        ASSERT_NE(aDialog, nullptr);
        aShownFirst = aDialog->_typeKeyEdit->text();
        // A key the chooser does not know switches the combo to "Unknown", yet the typed key
        // itself is what gets sent, shown and stored.
        aDialog->_typeKeyEdit->setText(QStringLiteral("Toaster-9000"));
        aShownTyped = aDialog->_typeNameCombo->currentText();
        aDialog->accept();
    } });
    click("Assign Type...");

    EXPECT_EQ(aShownFirst.toStdString(), aTypeBefore) << "the dialog opens with the device's type";
    EXPECT_EQ(aShownTyped, QStringLiteral("Unknown"));
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string> { "Status: Type successfully assigned." });
    const std::vector<std::string> aCalls = deviceCalls();
    EXPECT_NE(std::find(aCalls.begin(), aCalls.end(),
                        "Devices.Device." + aDevice.key + R"(:setType {"type":"Toaster-9000"})"),
              aCalls.end());
    // The page's Type line is the type followed by its source in brackets, here "webui".
    EXPECT_EQ(Values(page(), "Type"), std::vector<std::string> { "Toaster-9000 (webui)" });
    EXPECT_EQ(tab()._currentDeviceType, "Toaster-9000");
}

TEST_F(DeviceInfoTest, EveryButtonWithoutASelectedDeviceAsksForOneAndSendsNothing)
{
    select(activeDevice().key);
    ASSERT_FALSE(page().empty());
    // Both the current cell and the selection are cleared, which leaves currentRow negative and
    // the page empty.
    _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->setCurrentCell(-1, -1);
    _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->clearSelection();
    ASSERT_LT(_window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo)->currentRow(), 0);
    EXPECT_TRUE(page().empty()) << "clearing the selection empties the page";

    _sim->clearRequests();
    BoxCatcher aCatcher;
    // Five clicks give four boxes. Refresh without a device shows no box, and each of the other
    // four buttons asks for a device.
    click("Refresh");
    for (const char* aButton : { "Assign Name...", "Assign Type...", "Block", "Unblock" })
        click(aButton);
    EXPECT_EQ(aCatcher._boxes, std::vector<std::string>(4, "Error: Please select a device."));
    EXPECT_EQ(aCatcher._dialogs, 0);
    EXPECT_TRUE(page().empty());
    // Not one device or scheduler call reached the simulator.
    EXPECT_EQ(deviceCalls(), std::vector<std::string> {});
}
}
