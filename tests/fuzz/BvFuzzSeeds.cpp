// Writes seed inputs of the fuzz targets from the simulated router's replies (both models, with a
// repeater) and the fixtures: bv-fuzz-seeds FOLDER writes FOLDER/<target>/<name>. scripts/fuzz --seeds
// merges them into tests/fuzz/corpus/, keeping only the inputs that add coverage.
//
// The replies are recorded as the pages ask for them, in the form the targets read (BvFuzzReplies.h):
// a header line, then "@" + path and the result's JSON text for every call.

#include "BvFuzzKey.h"
#include "BvTestSupport.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvJournal/BvWatchRules.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"
#include "core/BvSession/BvStateFile.h"
#include "core/BvTools/BvJson.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
// Builds fuzz seeds by running simulated routers and repeaters through real sessions and recording
// every call with its result, and adds seeds from fixtures and hand-made texts. main stores the
// output folder in gFolder and runs the seed groups in turn. Every write goes through WriteSeed
// into gFolder/<target>/<name>. Recorder wraps a session's request, so pages and commands run
// unchanged while their calls pile up as "@path" records. WriteRecordedSeed adds a Trimmed copy
// when that copy is shorter. FileSeeds installs the fixed fuzz key before it writes the config and
// fernet seeds.
std::filesystem::path gFolder;

// Creates the target's folder on every call and overwrites any file with the same name, so a rerun
// replaces earlier seeds.
void WriteSeed(const std::string& iTarget, const std::string& iName, const std::string& iBytes)
{
    const std::filesystem::path aFolder = gFolder / iTarget;
    std::filesystem::create_directories(aFolder);
    std::ofstream(aFolder / iName, std::ios::binary) << iBytes;
}

std::string Compact(const Json& iValue)
{
    // Dumps the value as one line with no indentation, which lets TrimmedRecords read each result
    // as a single line. Invalid UTF-8 in strings is replaced instead of thrown on.
    return iValue.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Record(const std::string& iPath, const Json& iResult)
{
    // Builds the record form that BvFuzzReplies reads. For example, Record("Devices:get",
    // {"status":[]}) gives "@Devices:get\n{"status":[]}\n".
    return "@" + iPath + "\n" + Compact(iResult) + "\n";
}

// A reply cut down to a few items of every list and a few members of every map of objects (the
// interfaces of a MIB, the devices of a list): the same forms in a few hundred bytes, so that the
// fuzzer runs it hundreds of times faster than the whole home.
Json Trimmed(const Json& iValue)
{
    constexpr std::size_t KEEP = 3;
    if (iValue.is_array())
    {
        Json aArray = Json::array();
        // Arrays keep their first KEEP items, whatever their type, and each kept item is trimmed
        // in turn.
        for (std::size_t aAt = 0; aAt < iValue.size() && aAt < KEEP; ++aAt)
            aArray.push_back(Trimmed(iValue[aAt]));
        return aArray;
    }
    if (!iValue.is_object())
        return iValue;
    // An object counts as a map only when it has more than KEEP members and all of them are
    // objects. So {"a":{},"b":{},"c":{},"d":{}} keeps three members, while an object of four
    // members with one string among them keeps all four.
    bool aIsMap = iValue.size() > KEEP;
    for (const auto& [aKey, aMember] : iValue.items())
        aIsMap = aIsMap && aMember.is_object();
    Json aObject = Json::object();
    for (const auto& [aKey, aMember] : iValue.items())
    {
        if (aIsMap && aObject.size() == KEEP)
            break;
        aObject[aKey] = Trimmed(aMember);
    }
    return aObject;
}

// A recorded input (a header line and records) with every result trimmed.
std::string TrimmedRecords(const std::string& iText)
{
    std::istringstream aLines(iText);
    std::string aLine;
    std::string aOut;
    while (std::getline(aLines, aLine))
    {
        // Empty lines, "@" lines and lines that do not parse, such as a header like "livebox LB5",
        // are copied unchanged. Only lines that parse as JSON are trimmed.
        const std::optional<Json> aValue = aLine.empty() || aLine.front() == '@' ? std::nullopt : ParseJson(aLine);
        aOut += (aValue ? Compact(Trimmed(*aValue)) : aLine) + "\n";
    }
    return aOut;
}

// The input as recorded, and trimmed when that makes it shorter.
void WriteRecordedSeed(const std::string& iTarget, const std::string& iName, const std::string& iText)
{
    WriteSeed(iTarget, iName, iText);
    // When trimming removes nothing, the sizes are equal and no duplicate seed is written.
    if (const std::string aTrimmed = TrimmedRecords(iText); aTrimmed.size() < iText.size())
        WriteSeed(iTarget, iName + "-trimmed", aTrimmed);
}

// A request function that answers through a session and writes down every call with its result.
struct Recorder
{
    // The session is held by reference, so neither the Recorder nor the function from request()
    // may outlive it.
    BvSession& Session;
    std::string Text;

    BvRequestFn request()
    {
        return [this](const std::string& iPath, const Json& iArgs) {
            // Every call is appended, null results included, in the order the page makes them.
            const Json aResult = Session.request(iPath, iArgs);
            Text += Record(iPath, aResult);
            return aResult;
        };
    }
};

// A signed-in session to a simulator, with a state file of its own that goes with it.
struct SeedSession
{
    BvSession Session;
    explicit SeedSession(const std::string& iUrl, const std::string& iName)
        : Session(iUrl, "bv-fuzz-seeds-" + std::to_string(::getpid()) + "-" + iName)
    {
    }
    ~SeedSession() { std::filesystem::remove(Session.stateFilePath()); }
};

void RouterSeeds(const std::string& iModel)
{
    // If the simulator does not start or sign-in fails, the group writes nothing and returns.
    BvStartedSim aSim = BvStartSim(BvLoopbackSimOptions(iModel));
    if (!aSim)
        return;
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "admin";
    SeedSession aRouter(aSim.url, iModel);
    if (aRouter.Session.signin(true) != 1)
        return;
    SetLiveboxModel(iModel);

    for (const BvInfoPage& aPage : LIVEBOX_INFO_PAGES)
    {
        // The header line holds the page name and the model, separated by a blank.
        Recorder aRecorder { aRouter.Session, std::string(aPage.Name) + " " + iModel + "\n" };
        BvRecordSink aSink;
        // The sink's rows are discarded; only the recorded calls make up the seed.
        aPage.Load(LiveboxInfoContext(aRecorder.request(), iModel), aSink, 0);
        WriteRecordedSeed("info-pages", std::string(aPage.Name) + "-" + iModel, aRecorder.Text);
        // The same replies, each wrapped as the router's whole reply, for the session's decoding.
        if (aPage.Name == "livebox")
            WriteSeed("reply", "livebox-" + iModel, "{\"result\":" + Compact(aRouter.Session.request("DeviceInfo:get")) + "}");
    }
    Recorder aStatus { aRouter.Session, "wifi-status " + iModel + "\n" };
    GetLiveboxWifiStatus(LiveboxInfoContext(aStatus.request(), iModel));
    WriteRecordedSeed("info-pages", "wifi-status-" + iModel, aStatus.Text);

    const Json aTopology = aRouter.Session.request("TopologyDiagnostics:buildTopology", { { "SendXmlFile", "false" } });
    const Json aDevices = aRouter.Session.request("Devices:get");
    // The topology header is only the model. Records are matched by path, so their order here does
    // not matter to the reader.
    WriteRecordedSeed("topology", "sim-" + iModel,
              iModel + "\n" + Record("TopologyDiagnostics:buildTopology", aTopology) + Record("Devices:get", aDevices));

    // The names of the simulated home as a name table.
    BvNameTable aNames;
    // Each device's Key maps to its Name, which gives a name table with the shape of the simulated
    // home.
    for (const Json& aDevice : JsonArray(aDevices, "status"))
        aNames[JsonString(aDevice, "Key")] = JsonString(aDevice, "Name");
    WriteSeed("name-table", "sim-" + iModel, BvConf::nameTableText(aNames));
}

void EventSeeds()
{
    SimOptions aOptions = BvLoopbackSimOptions("LB5");
    aOptions.eventRate = 200;
    aOptions.eventHold = std::chrono::milliseconds(300);
    BvStartedSim aSim = BvStartSim(aOptions);
    if (!aSim)
        return;
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "admin";
    SeedSession aRouter(aSim.url, "events");
    if (aRouter.Session.signin(true) != 1)
        return;
    // The channel starts at 0. Each reply's channelid, when present, is sent on the next poll;
    // when it is missing, the previous id is kept.
    long long aChannel = 0;
    for (int aRound = 0; aRound < 12; ++aRound)
    {
        const Json aReply = aRouter.Session.eventRequest(Json::array({ "Devices.Device" }), aChannel);
        aChannel = JsonInt(aReply, "channelid", aChannel);
        // Twelve rounds give the seeds sim-0 to sim-11, one reply each.
        WriteSeed("event", "sim-" + std::to_string(aRound), Compact(aReply));
        if (aRound == 0)
            WriteSeed("event", "sim-trimmed", Compact(Trimmed(aReply)));
        if (aRound == 0)
            WriteSeed("reply", "events", "{\"result\":" + Compact(aReply) + "}null");
    }
}

void RepeaterSeeds(const std::string& iModel)
{
    SimOptions aOptions = BvLoopbackSimOptions(iModel);
    aOptions.repeaters = 1;
    aOptions.repeaterNet = BvRepeaterNet();
    BvStartedSim aSim = BvStartSim(aOptions);
    if (!aSim)
        return;
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "admin";
    SeedSession aRouter(aSim.url, "repeater-router-" + iModel);
    if (aRouter.Session.signin(true) != 1)
        return;
    const Json aDevices = aRouter.Session.request("Devices:get");
    const Json aTopology = aRouter.Session.request("TopologyDiagnostics:buildTopology", { { "SendXmlFile", "false" } });
    WriteRecordedSeed("topology", "sim-repeater-" + iModel,
              iModel + "\n" + Record("TopologyDiagnostics:buildTopology", aTopology) + Record("Devices:get", aDevices));
    // Only the first repeater is used, and only when it has an address to sign into.
    const std::vector<BvRepeaterDevice> aRepeaters = RepeatersOf(JsonArray(aDevices, "status"));
    if (aRepeaters.empty() || !aRepeaters.front().Address)
        return;
    // A second session signs into the repeater itself, at the URL built from its address.
    SeedSession aRepeater(RepeaterUrl(*aRepeaters.front().Address), "repeater-" + iModel);
    if (aRepeater.Session.signin(true) != 1)
        return;
    SetRepeaterLiveboxModel(iModel);
    for (const BvRepeaterPage& aPage : REPEATER_INFO_PAGES)
    {
        Recorder aRecorder { aRepeater.Session, std::string(aPage.Name) + " " + iModel + "\n" };
        BvRecordSink aSink;
        aPage.Load(RepeaterInfoContext(aRecorder.request(), iModel), aSink, 0);
        // Repeater page seeds are written as recorded, with no trimmed copy.
        WriteSeed("repeater-pages", std::string(aPage.Name) + "-" + iModel, aRecorder.Text);
    }
    Recorder aStatus { aRepeater.Session, "wifi-status " + iModel + "\n" };
    GetRepeaterWifiStatus(RepeaterInfoContext(aStatus.request(), iModel), "RW #1", true, true);
    WriteSeed("repeater-pages", "wifi-status-" + iModel, aStatus.Text);
    // The reboot last: the repeater is silent after it.
    Recorder aCommands { aRepeater.Session, "commands " + iModel + "\n" };
    // All the commands share one Recorder, so their calls build up into one seed in run order,
    // ending with the reboot history and the reboot.
    for (const BvRepeaterCommand& aCommand : REPEATER_COMMANDS)
        RunRepeaterCommand(aCommands.request(), aCommand);
    RepeaterRebootHistory(aCommands.request());
    RebootRepeater(aCommands.request());
    WriteSeed("repeater-pages", "commands-" + iModel, aCommands.Text);
}

void FixtureSeeds()
{
    // BELVANE_FIXTURES names the fixtures folder. If the capture text does not parse, no capture
    // seed is written.
    std::ifstream aFile(std::filesystem::path(BELVANE_FIXTURES) / "repeater-topology-capture.json");
    std::stringstream aText;
    aText << aFile.rdbuf();
    const std::optional<Json> aCapture = ParseJson(aText.str());
    if (!aCapture)
        return;
    // The capture's api_raw keys name the calls differently, so each call is copied under the path
    // that the topology seeds above use.
    const Json& aCalls = JsonObject(*aCapture, "api_raw");
    WriteSeed("topology", "capture-LB5",
              "LB5\n" + Record("TopologyDiagnostics:buildTopology", JsonObject(aCalls, "TopologyDiagnostics.async_set_topodiags_build"))
                  + Record("Devices:get", JsonObject(aCalls, "Devices.async_get_devices")));
}

// The session's decoding: the router's error forms, the sign-in replies, the check replies.
void ReplySeeds()
{
    WriteSeed("reply", "errors",
              R"({"result":{"status":null,"errors":[{"error":196618,"description":"Object or parameter not found","info":"NMC"}]}})");
    WriteSeed("reply", "permission",
              R"({"result":{"status":null,"errors":[{"error":13,"description":"Permission denied","info":"Time"}]}})");
    WriteSeed("reply", "signin",
              R"({"status":0,"data":{"contextID":"kO2Nq8Vh0j9wE3+VYtTWqI7rXzlTq1kcUVjc3YKdxs8=","username":"admin","groups":"http,admin"}})");
    WriteSeed("reply", "signin-refused",
              R"({"status":null,"errors":[{"error":13,"description":"Permission denied","info":"Invalid credentials"}]})");
    WriteSeed("reply", "signin-locked",
              R"({"status":null,"errors":[{"error":1073741847,"description":"Max number of attempts reached","info":"12"}]})");
    WriteSeed("reply", "check", R"({"result":{"status":true}})");
    // Covers deep nesting, a number near the double limit, negative zero, 2^64-1 and escaped
    // characters, including a surrogate pair.
    WriteSeed("reply", "nested", R"({"result":{"status":[[[{"a":[1.5e300,-0.0,18446744073709551615,"\u00e9\ud83d\ude00"]}]]]}})");
}

void FileSeeds()
{
    // The fixed key is installed before any config text is written.
    BvFuzzUseKey();
    BvConf::reset();
    BvConf::LiveboxURL = "http://127.0.0.1/";
    BvConf::LiveboxPassword = "correct horse battery staple";
    BvConf::MacAddrApiKey = "at_0123456789abcdef";
    // A config that holds a password and an API key. If no text can be made, value_or("") writes
    // an empty seed.
    WriteSeed("config", "saved", BvConf::configText().value_or(""));
    BvConf::reset();
    // A config whose ConfigMembers carry a host and a nested window object, with a plain API key.
    BvConf::ConfigMembers = Json::parse(R"({"MacAddr API Host":"127.0.0.1:4443","Window":{"Width":800}})");
    BvConf::MacAddrApiKey = "plain";
    WriteSeed("config", "members", BvConf::configText().value_or(""));
    // A hand edit with a lone 0xE9 byte that is not valid UTF-8, a number where text belongs, a
    // password that only starts like a Fernet token, and a null file.
    WriteSeed("config", "hand-edited",
              "{\"Livebox URL\": \"http://caf\xe9.home/\", \"Livebox User\": 7, \"Livebox Password\": \"gAAAA\","
              " \"MacAddr API Key\": \"at_plain\", \"MacAddr Table File\": null}");
    // Reset so that the settings above reach no later seed.
    BvConf::reset();

    WriteSeed("name-table", "names",
              BvConf::nameTableText({ { "AA:BB:CC:DD:EE:FF", "Kitchen" }, { "00:11:22:33:44:55", "Caf\xc3\xa9 \xf0\x9f\x93\xba" } }));
    // Hand-edited names that mix a Latin-1 byte with values that are not strings.
    WriteSeed("name-table", "hand-edited", "{\"AA:BB:CC:DD:EE:FF\": \"Salle \xe0 manger\", \"x\": 5, \"y\": [\"z\"]}");

    // The watch rules as the companion's and the dialog's saves write them, and as a hand edit leaves them.
    BvWatchSettings aRules;
    aRules.CloseToTray = true;
    // The five rules use five different triggers along with the notify, command and post actions.
    aRules.Rules.push_back({ 1, BvRuleTrigger::Joins, "AA:BB:CC:DD:EE:FF", {},
                             { { BvActionKind::Notify, {}, {} }, { BvActionKind::Command, { "logger", "-t", "belvane" }, {} } } });
    aRules.Rules.push_back({ 2, BvRuleTrigger::NewDevice, {}, {}, { { BvActionKind::Post, {}, "http://127.0.0.1:8123/hook" } } });
    aRules.Rules.push_back({ 7, BvRuleTrigger::MovesTo, {}, "AA:00:00:00:00:0F",
                             { { BvActionKind::Command, { "/usr/bin/logger", "-t", "belvane" }, {} },
                               { BvActionKind::Post, {}, "http://127.0.0.1:8123/api/webhook/x" } } });
    aRules.Rules.push_back({ 8, BvRuleTrigger::Leaves, {}, {}, { { BvActionKind::Notify, {}, {} } } });
    aRules.Rules.push_back({ 9, BvRuleTrigger::Moves, "AA:00:00:00:00:02", {}, { { BvActionKind::Notify, {}, {} } } });
    WriteSeed("rules", "saved", WatchSettingsText(aRules));
    WriteSeed("rules", "empty", WatchSettingsText({}));
    // Uses triggers and an action type that the saved rules do not use, a file URL, and a command
    // holding an empty string and a number.
    WriteSeed("rules", "hand-edited", R"({"close_to_tray": false, "rules": [
        {"id": 1, "when": "joins", "actions": [{"type": "notify"}]},
        {"id": 2, "when": "arrives", "actions": [{"type": "notify"}]},
        {"id": 3, "when": "leaves", "actions": [{"type": "sms"}]},
        {"id": 4, "when": "moves-to", "actions": [{"type": "post", "url": "file:///etc/passwd"}]},
        {"id": 5, "when": "new-device", "device": "x", "actions": [{"type": "command", "command": ["", 5]}]}]})");
    WriteSeed("rules", "broken", "{ broken");

    BvSavedState aState;
    aState._contextID = "kO2Nq8Vh0j9wE3+VYtTWqI7rXzlTq1kcUVjc3YKdxs8=";
    aState._cookies = { { "5e2b5b1c/sessid", "k2Xa0XwI5mCXn1xbkkPq6t8A" }, { "sah/contextId", "x" } };
    WriteSeed("state-file", "saved", StateFileText(aState));

    // The fernet target's last byte chooses what it does, and a key ends at "\\x" (see FuzzFernet.cpp).
    std::ifstream aFile(std::filesystem::path(BELVANE_FIXTURES) / "fernet" / "invalid.json");
    std::stringstream aText;
    aText << aFile.rdbuf();
    // Each vector gives two seeds: the secret, the "\\x" separator, the token and mode byte 1; and
    // the token alone with mode byte 0.
    int aCount = 0;
    if (const std::optional<Json> aVectors = ParseJson(aText.str()); aVectors && aVectors->is_array())
        for (const Json& aVector : *aVectors)
        {
            WriteSeed("fernet", "invalid-" + std::to_string(++aCount),
                      JsonString(aVector, "secret") + "\\x" + JsonString(aVector, "token") + '\x01');
            WriteSeed("fernet", "invalid-token-" + std::to_string(aCount), JsonString(aVector, "token") + '\0');
        }
    std::array<unsigned char, 16> aIv {};
    // A zero IV and a fixed time make the token the same on every run. If encryption fails, only
    // the mode byte is written.
    WriteSeed("fernet", "token", FernetEncryptAt(FUZZ_FERNET_KEY, "admin", aIv, 1700000000).value_or("") + '\0');
    // A Fernet-shaped token: version byte 0x80, then 24 zero bytes for the time and IV, then 32
    // bytes where the HMAC sits, with no ciphertext, and mode byte 2.
    WriteSeed("fernet", "signed", std::string(1, '\x80') + std::string(24, '\0') + std::string(32, 'c') + '\x02');
    WriteSeed("fernet", "round-trip", "password" + std::string(24, 'i') + '\x03');
    // Base64 text with the URL-safe '-' and '_' and a padding '=', followed by mode byte 4.
    WriteSeed("fernet", "base64", "gAAAAABhI-0123456789_=" + std::string(1, '\x04'));
}
}

int main(int iArgc, char** iArgv)
{
    // Exactly one argument, the output folder, is accepted; anything else prints the usage and
    // exits with 2.
    if (iArgc != 2)
    {
        std::cerr << "usage: bv-fuzz-seeds FOLDER\n";
        return 2;
    }
    gFolder = iArgv[1];
    // The groups run one after another, each starting its own simulator. The router seeds for both
    // models come first and the file seeds come last.
    RouterSeeds("LB5");
    RouterSeeds("LB6");
    RepeaterSeeds("LB5");
    RepeaterSeeds("LB6");
    EventSeeds();
    FixtureSeeds();
    ReplySeeds();
    FileSeeds();
    return 0;
}
