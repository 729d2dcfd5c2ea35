/*
 * Injects faults into the answers of the simulator's web service and, on a thread of its own, into
 * the router over time. For each request, handle draws a Plan from the seeded generator and
 * applies it in a fixed order: it may delay or stall, take away the context, answer with a server
 * error, or hang an event poll; otherwise the route answers through iAnswer and spoil rewrites the
 * body. The timed thread draws from a second generator each tick. It reboots the server, takes
 * repeaters away and brings them back, and renames devices. Counts and history are guarded by
 * _mutex, and the shared simulator state by _state.mutex.
 */
#include "SimChaos.h"

#include "SimRoutes.h"
#include "SimServer.h"
#include "SimState.h"
#include "core/BvTools/BvLog.h"

#include <httplib.h>
#include <arpa/inet.h>

#include <algorithm>

namespace
{
// What stands for SIM_BAD_UTF8_MARK on the wire: a broken two-byte sequence, bytes that never occur,
// an encoded surrogate, an overlong "/" and a lone continuation byte.
const std::string BAD_UTF8_BYTES = "\xC3\x28\xFF\xFE\xED\xA0\x80\xC0\xAF\x80";

// Delays, stalls and polls that are never answered.
constexpr std::chrono::milliseconds DELAY_MIN { 50 }, DELAY_SPREAD { 1450 };
constexpr std::chrono::milliseconds STALL_MIN { 5000 }, STALL_SPREAD { 20000 };
constexpr std::chrono::minutes HANG_TIME { 10 };
// At most this many requests stalled and polls hung at once, so that the server always has threads
// left to answer (it has 32).
constexpr int MAX_STALLED = 8;
// Once a cap is reached, a drawn stall goes ahead without waiting and a drawn hang is answered
// normally; neither is noted.
constexpr int MAX_HUNG = 4;
// How often the timed faults are drawn.
constexpr std::chrono::milliseconds TICK { 100 };
// A vanished repeater comes back after this long.
constexpr std::chrono::milliseconds GONE_MIN { 3000 }, GONE_SPREAD { 27000 };
// Only the history stops at this size; the counts keep growing.
constexpr std::size_t HISTORY_MAX = 100000;

// SimFaultKindOf indexes this table by SimFault value, so the rows must follow the enum order. The
// static_assert checks only the length. The last three rates are per minute and are used by the
// timed thread.
const SimFaultKind KINDS[] = {
    { SimFault::Delay, "chaos-delay", "Probability that a request waits 0.05 to 1.5 s before its answer", 0.05, false },
    { SimFault::Stall, "chaos-stall", "Probability that a request stalls 5 to 25 s", 0.003, false },
    { SimFault::ServerError, "chaos-5xx", "Probability of a 500, 502, 503 or 504 answer", 0.01, false },
    { SimFault::Reset, "chaos-reset", "Probability that the connection breaks mid-answer", 0.01, false },
    { SimFault::Truncate, "chaos-truncate", "Probability of an answer cut short (JSON that ends early)", 0.01, false },
    { SimFault::BadJson, "chaos-bad-json", "Probability of an answer that is not JSON", 0.01, false },
    { SimFault::BadUtf8, "chaos-bad-utf8", "Probability of invalid UTF-8 in a text of the answer", 0.01, false },
    { SimFault::WrongType, "chaos-wrong-type", "Probability that one member of the answer has another type", 0.02, false },
    { SimFault::Hang, "chaos-hang", "Probability that an event poll is never answered", 0.02, false },
    { SimFault::Expire, "chaos-expire", "Probability that a request's context expires just before it", 0.005, false },
    { SimFault::Reboot, "chaos-reboot", "Reboots per minute (each 10 to 50 % of --reboot-seconds)", 0.1, true },
    { SimFault::RepeaterGone, "chaos-repeater-gone", "Repeaters vanishing per minute (back after 3 to 30 s)", 0.5, true },
    { SimFault::HostileName, "chaos-hostile-name", "Devices renaming themselves with a hostile name per minute", 3, true },
};
static_assert(std::size(KINDS) == SIM_FAULT_COUNT);

// A number in [0, 1) from one draw, the same on every platform.
double Unit(std::uint64_t iDraw)
{
    // The top 53 bits of the draw are scaled by 2^-53. The largest draw gives (2^53-1)/2^53, so
    // the result is always below 1.
    return static_cast<double>(iDraw >> 11) * 0x1.0p-53;
}

// Maps a unit draw to an index below iCount; for example, 0.999 with 4 gives 3. The min guards
// against rounding reaching iCount. iCount must not be 0.
std::size_t Pick(double iUnit, std::size_t iCount)
{
    return std::min(iCount - 1, static_cast<std::size_t>(iUnit * static_cast<double>(iCount)));
}

// Only dotted IPv4 text passes inet_pton here. Such strings are kept out of the text list and are
// never marked as bad UTF-8.
bool LooksLikeAnAddress(const std::string& iText)
{
    in_addr aAddress {};
    return inet_pton(AF_INET, iText.c_str(), &aAddress) == 1;
}

// Gathers pointers to every nested member, depth first, and additionally to each string member.
// The pointers stay valid because the tree is not changed until one victim is picked.
void Collect(Json& ioValue, std::vector<Json*>& ioValues, std::vector<Json*>& ioTexts)
{
    for (Json& aMember : ioValue)
    {
        ioValues.push_back(&aMember);
        if (aMember.is_string() && !LooksLikeAnAddress(aMember.get_ref<const std::string&>()))
            ioTexts.push_back(&aMember);
        if (aMember.is_object() || aMember.is_array())
            Collect(aMember, ioValues, ioTexts);
    }
}

// A value of another type than iValue's.
Json OtherType(const Json& iValue, double iUnit)
{
    // Strings become a non-string value and numbers become a non-number value. For any other type,
    // a pick of the same type is replaced by "chaos": a boolean that draws true, or an object that
    // draws an object, becomes "chaos".
    static const Json FOR_TEXT[] = { 42, true, Json::array(), Json::object(), nullptr };
    static const Json FOR_NUMBER[] = { "12", false, Json::array({ 1 }), Json::object(), nullptr };
    static const Json FOR_OTHER[] = { "chaos", 0, -1, Json::array(), Json::object(), true };
    if (iValue.is_string())
        return FOR_TEXT[Pick(iUnit, std::size(FOR_TEXT))];
    if (iValue.is_number())
        return FOR_NUMBER[Pick(iUnit, std::size(FOR_NUMBER))];
    Json aOther = FOR_OTHER[Pick(iUnit, std::size(FOR_OTHER))];
    if (aOther.type() == iValue.type())
        aOther = "chaos";
    return aOther;
}

// The search resumes after the inserted text, so a replacement that contains iFrom is not replaced
// again.
void ReplaceAll(std::string& ioText, const std::string& iFrom, const std::string& iTo)
{
    for (std::size_t aAt = ioText.find(iFrom); aAt != std::string::npos; aAt = ioText.find(iFrom, aAt + iTo.size()))
        ioText.replace(aAt, iFrom.size(), iTo);
}

std::string ServerErrorPage(int iStatus)
{
    // Any status other than 500, 502 or 503 gets the Gateway Timeout title; handle only passes the
    // four listed statuses.
    const std::string aTitle = std::to_string(iStatus) + (iStatus == 500 ? " Internal Server Error"
                                                          : iStatus == 502 ? " Bad Gateway"
                                                          : iStatus == 503 ? " Service Unavailable"
                                                                           : " Gateway Timeout");
    return "<html><head><title>" + aTitle + "</title></head><body><h1>" + aTitle + "</h1></body></html>";
}
}

std::span<const SimFaultKind> SimFaultKinds()
{
    return KINDS;
}

const SimFaultKind& SimFaultKindOf(SimFault iFault)
{
    return KINDS[static_cast<std::size_t>(iFault)];
}

// Rates start at each kind's table default; enabled stays false and seed stays 0.
SimChaosOptions::SimChaosOptions()
{
    for (const SimFaultKind& aKind : KINDS)
        setRate(aKind.fault, aKind.rate);
}

SimChaosOptions& SimChaosOptions::silent()
{
    rates.fill(0);
    return *this;
}

std::string SimChaos::hostileName(std::uint64_t iDraw)
{
    // iDraw modulo the list size picks a name. The marked entry only becomes invalid bytes when a
    // reply passes through spoil.
    static const std::vector<std::string> NAMES = {
        "\"Quoted\" \"name\"",
        "back\\slash\\\\ \\n \\u0041 \\",
        "ctrl \x01\x02\x07 \x1b[31mred\x1b[0m \x7f",
        "line one\nline two\r\nline three",
        "tab\there\vvertical\fform feed",
        std::string("nul\0inside", 10),
        "<b>bold</b><img src=x onerror=alert(1)><script>alert('x')</script>",
        "<a href=\"file:///etc/passwd\">click</a> &amp; &lt;tag&gt;",
        "$(touch /tmp/x); | & `id` > /dev/null && rm -rf ~",
        "'; DROP TABLE devices; --",
        "%s%s%n%x %1$s {0} ${HOME}",
        "../../../etc/passwd",
        "\u202Eevil\u202C name",
        "\xF0\x9F\x93\xBA\xF0\x9F\x94\xA5 \xC3\xA9moji \xE4\xB8\xAD\xE6\x96\x87",
        std::string(SIM_BAD_UTF8_MARK) + " invalid UTF-8",
        "",
        "   ",
        "{\"Key\": \"AA:BB:CC:DD:EE:FF\", \"Active\": true}",
        std::string(5000, 'W') + " very long",
        [] {
            // 1500 repeats of a four-byte piece give a 6000-byte name.
            std::string aLong;
            for (int aStep = 0; aStep < 1500; ++aStep)
                aLong += "\xC3\xA9<\n";
            return aLong;
        }(),
    };
    return NAMES[iDraw % NAMES.size()];
}

// where, which and kind are unit draws, used later for a cut position, a victim among collected
// values, and a variant among fixed forms.
struct SimChaos::Plan
{
    std::chrono::milliseconds delay {};
    bool stall = false;
    bool expire = false;
    SimFault outcome = SimFault::Count;   // the fault of the answer itself, Count for none
    double where = 0, which = 0, kind = 0;
};

// The per-request generator is seeded from the options, so the same seed replays the same Plans in
// request order.
SimChaos::SimChaos(SimState& ioState, SimChaosOptions iOptions)
    : _state(ioState), _options(std::move(iOptions)), _random(_options.seed)
{
}

SimChaos::~SimChaos()
{
    stopTimedFaults();
}

SimChaos::Plan SimChaos::draw(bool iEvent)
{
    std::lock_guard aLock(_mutex);
    // The same number of draws for every request, so that a seed gives the same faults to the same
    // requests whatever happened to the ones before.
    std::array<double, 10> aHits {};
    // Ten hit draws, one per per-request SimFault, indexed by the enum value from Delay to Expire.
    for (double& aHit : aHits)
        aHit = Unit(_random());
    Plan aPlan;
    aPlan.where = Unit(_random());
    aPlan.which = Unit(_random());
    aPlan.kind = Unit(_random());
    const double aLength = Unit(_random());
    auto aHit = [&](SimFault iFault) { return aHits[static_cast<std::size_t>(iFault)] < _options.rate(iFault); };
    // A stall overwrites a delay and reuses the same length draw. For example, a length of 0.5
    // gives 550 ms as a delay, or 15 s as a stall.
    if (aHit(SimFault::Delay))
        aPlan.delay = DELAY_MIN + std::chrono::milliseconds(static_cast<long long>(aLength * DELAY_SPREAD.count()));
    if (aHit(SimFault::Stall))
    {
        aPlan.stall = true;
        aPlan.delay = STALL_MIN + std::chrono::milliseconds(static_cast<long long>(aLength * STALL_SPREAD.count()));
    }
    aPlan.expire = aHit(SimFault::Expire);
    // At most one outcome is chosen, the first hit in this order. Hang is skipped unless the
    // request is an event poll, so a later kind can win instead.
    for (SimFault aFault : { SimFault::ServerError, SimFault::Hang, SimFault::Reset, SimFault::Truncate,
                             SimFault::BadJson, SimFault::BadUtf8, SimFault::WrongType })
        if (aHit(aFault) && (aFault != SimFault::Hang || iEvent))
        {
            aPlan.outcome = aFault;
            break;
        }
    return aPlan;
}

// Every fault is counted, but it is added to the history only while the history is below
// HISTORY_MAX.
void SimChaos::note(SimFault iFault)
{
    std::lock_guard aLock(_mutex);
    ++_counts[static_cast<std::size_t>(iFault)];
    if (_history.size() < HISTORY_MAX)
        _history.push_back(iFault);
}

long long SimChaos::count(SimFault iFault) const
{
    std::lock_guard aLock(_mutex);
    return _counts[static_cast<std::size_t>(iFault)];
}

std::vector<SimFault> SimChaos::history() const
{
    std::lock_guard aLock(_mutex);
    return _history;
}

bool SimChaos::wait(std::chrono::milliseconds iTime)
{
    std::unique_lock aLock(_state.mutex);
    // wait_for returns true when stopping or down became true, which is turned into false here. A
    // full wait with neither becoming true returns true.
    return !_state.wake.wait_for(aLock, iTime, [&] { return _state.stopping || _state.down; });
}

void SimChaos::handle(const httplib::Request& iRequest, httplib::Response& oResponse, bool iEvent,
                      const std::function<void()>& iAnswer)
{
    // The draw happens before anything else, so every request consumes its draws even when no
    // fault applies.
    const Plan aPlan = draw(iEvent);
    if (aPlan.delay.count() > 0)
    {
        bool aWaited = true;
        if (!aPlan.stall)
        {
            note(SimFault::Delay);
            aWaited = wait(aPlan.delay);
        }
        else if (_stalled.fetch_add(1) < MAX_STALLED)
        {
            note(SimFault::Stall);
            aWaited = wait(aPlan.delay);
        }
        --_stalled;
        // The router went down meanwhile: nothing is answered.
        if (!aWaited)
            return SimCut(oResponse);
    }
    // Only a context that is still live is marked not live and counted; the entry itself stays in
    // the map.
    if (aPlan.expire)
    {
        bool aExpired = false;
        {
            std::lock_guard aLock(_state.mutex);
            auto aContext = _state.contexts.find(iRequest.get_header_value("X-Context"));
            if (aContext != _state.contexts.end() && aContext->second.live)
            {
                aContext->second.live = false;
                aExpired = true;
            }
        }
        if (aExpired)
            note(SimFault::Expire);
    }
    if (aPlan.outcome == SimFault::ServerError)
    {
        note(SimFault::ServerError);
        static const int STATUSES[] = { 500, 502, 503, 504 };
        oResponse.status = STATUSES[Pick(aPlan.kind, std::size(STATUSES))];
        oResponse.set_content(ServerErrorPage(oResponse.status), "text/html");
        return;
    }
    if (aPlan.outcome == SimFault::Hang)
    {
        // The hang's wait result is ignored: a hung poll is always cut, whether it timed out or
        // the server went down.
        const bool aHangs = _hung.fetch_add(1) < MAX_HUNG;
        if (aHangs)
        {
            note(SimFault::Hang);
            wait(HANG_TIME);
        }
        --_hung;
        if (aHangs)
            return SimCut(oResponse);
    }
    // The route answers first; spoil then works on whatever body it wrote.
    iAnswer();
    spoil(aPlan, oResponse);
}

void SimChaos::spoil(const Plan& iPlan, httplib::Response& oResponse)
{
    // A reply that a route cut or wrote through a provider has no body to spoil.
    std::string& aBody = oResponse.body;
    if (aBody.empty())
        return;

    // Faults of the value: reparsed, changed, written again the router's way.
    if (iPlan.outcome == SimFault::WrongType || iPlan.outcome == SimFault::BadUtf8)
    {
        // A body of the form {...}null is parsed without its last four bytes, and those bytes are
        // appended again after rewriting.
        const bool aNullTail = aBody.size() > 4 && aBody.compare(aBody.size() - 4, 4, "null") == 0
                               && aBody[aBody.size() - 5] == '}';
        // If parsing fails, or the value is not a container, nothing is collected and the body is
        // left as it was.
        std::optional<Json> aValue = ParseJson(std::string_view(aBody).substr(0, aBody.size() - (aNullTail ? 4 : 0)));
        std::vector<Json*> aValues, aTexts;
        if (aValue && (aValue->is_object() || aValue->is_array()))
            Collect(*aValue, aValues, aTexts);
        if (iPlan.outcome == SimFault::WrongType && !aValues.empty())
        {
            Json& aVictim = *aValues[Pick(iPlan.which, aValues.size())];
            aVictim = OtherType(aVictim, iPlan.kind);
            note(SimFault::WrongType);
        }
        if (iPlan.outcome == SimFault::BadUtf8 && !aTexts.empty())
        {
            Json& aVictim = *aTexts[Pick(iPlan.which, aTexts.size())];
            // The mark is prepended to the chosen string. The ReplaceAll below then turns it into
            // invalid bytes.
            aVictim = std::string(SIM_BAD_UTF8_MARK) + aVictim.get<std::string>();
            note(SimFault::BadUtf8);
        }
        if (aValue)
            aBody = SimDump(*aValue) + (aNullTail ? "null" : "");
    }
    // The simulator's own invalid UTF-8 (a hostile name, the fault above) goes out as invalid bytes.
    ReplaceAll(aBody, SIM_BAD_UTF8_MARK, BAD_UTF8_BYTES);

    // Faults of the text.
    switch (iPlan.outcome)
    {
    case SimFault::Truncate:
    {
        // Always before the last closing brace, so that what is left never parses.
        const std::size_t aEnd = std::min(aBody.size(), aBody.rfind('}'));
        // A body too short to cut is left whole and not noted.
        if (aEnd < 2)
            return;
        aBody.resize(1 + Pick(iPlan.where, aEnd - 1));
        note(SimFault::Truncate);
        return;
    }
    case SimFault::Reset:
        note(SimFault::Reset);
        // The connection is cut after a prefix of 0 up to size-1 bytes.
        return SimCut(oResponse, aBody.substr(0, Pick(iPlan.where, aBody.size())));
    case SimFault::BadJson:
    {
        static const char* const BROKEN[] = {
            "<html><body><h1>Internal Server Error</h1></body></html>",
            R"({"result": {"status": tru}})",
            R"({"result": {"status": NaN}})",
            "[1, 2,",
            "",
        };
        // kind picks one of seven forms: five fixed texts, trailing garbage, or the first colon
        // removed (or "{" if the body has no colon).
        const std::size_t aForm = Pick(iPlan.kind, std::size(BROKEN) + 2);
        if (aForm < std::size(BROKEN))
            aBody = BROKEN[aForm];
        else if (aForm == std::size(BROKEN))
            aBody += ",}";   // garbage after the value
        else if (const std::size_t aColon = aBody.find(':'); aColon != std::string::npos)
            aBody[aColon] = ' ';   // a member without its colon
        else
            aBody = "{";
        note(SimFault::BadJson);
        return;
    }
    default:
        return;
    }
}

void SimChaos::startTimedFaults(SimServer& ioServer)
{
    // A running timed thread is stopped and joined before a new one starts. ioServer must outlive
    // the thread, which stopTimedFaults or the destructor joins.
    stopTimedFaults();
    {
        std::lock_guard aLock(_timedMutex);
        _timedStop = false;
    }
    _timed = std::thread([this, &ioServer] { timedFaults(ioServer); });
}

// The flag is set under the lock before notifying, so the waiting thread cannot miss the stop.
void SimChaos::stopTimedFaults()
{
    {
        std::lock_guard aLock(_timedMutex);
        _timedStop = true;
    }
    _timedWake.notify_all();
    if (_timed.joinable())
        _timed.join();
}

void SimChaos::renameDevice(SimServer& ioServer, std::mt19937_64& ioRandom)
{
    // The network is read-only once the router serves.
    const std::vector<SimDevice>& aDevices = _state.network.devices();
    if (aDevices.empty())
        return;
    // Devices are read without _state.mutex, relying on the network not changing while the router
    // serves.
    const SimDevice& aDevice = aDevices[Pick(Unit(ioRandom()), aDevices.size())];
    const std::string aName = hostileName(ioRandom());
    std::string aOld;
    {
        std::lock_guard aLock(_state.mutex);
        // The first rename of a device seeds its entry with the device's own name, so OldName is
        // the real name. Later renames report the previous hostile name.
        auto [aIt, aNew] = _state.selfNames.try_emplace(aDevice.key, aDevice.name);
        aOld = aIt->second;
        aIt->second = aName;
    }
    note(SimFault::HostileName);
    const std::string aHandler = "Devices.Device." + aDevice.key;
    Json aKeyed = Json::object();
    aKeyed[aDevice.key] = { { "OldName", aOld }, { "NewName", aName }, { "Source", "dhcp" } };
    // Two events are pushed: the name change keyed by the device, then a changed event carrying
    // the new Name.
    ioServer.pushEvent({ { "data", { { "handler", aHandler }, { "object", { { "reason", "device_name_changed" }, { "attributes", aKeyed } } } } } });
    ioServer.pushEvent({ { "data", { { "handler", aHandler }, { "object", { { "reason", "changed" }, { "attributes", { { "Name", aName } } } } } } } });
}

void SimChaos::timedFaults(SimServer& ioServer)
{
    // A generator of its own, so that the faults over time do not depend on the requests' order.
    std::mt19937_64 aRandom(_options.seed ^ 0x9E3779B97F4A7C15ULL);
    std::vector<std::chrono::steady_clock::time_point> aBackAt;
    // Per-minute rates become per-tick probabilities: the 0.1 reboots a minute give 0.1 × 0.1/60,
    // about 1 in 6000 per tick.
    const double aPerTick = std::chrono::duration<double>(TICK).count() / 60.0;
    for (;;)
    {
        {
            std::unique_lock aLock(_timedMutex);
            if (_timedWake.wait_for(aLock, TICK, [&] { return _timedStop; }))
                return;
        }
        // Six draws are taken every tick whether or not they are used, which keeps the timed
        // stream aligned with the ticks.
        const double aReboot = Unit(aRandom()), aGone = Unit(aRandom()), aRename = Unit(aRandom());
        const double aLength = Unit(aRandom()), aWhich = Unit(aRandom()), aMove = Unit(aRandom());
        const auto aNow = std::chrono::steady_clock::now();

        if (aReboot < _options.rate(SimFault::Reboot) * aPerTick && !ioServer.isDown())
        {
            // A reboot lasts 10 to 50 % of rebootTime; with 60 s and a length draw of 0.5, it
            // lasts 18 s.
            const auto aFor = std::chrono::duration_cast<std::chrono::milliseconds>(
                _state.options.rebootTime * (0.1 + 0.4 * aLength));
            note(SimFault::Reboot);
            Error("belvane-sim: chaos: rebooting for", std::to_string(aFor.count()) + " ms");
            ioServer.reboot(aFor);
        }

        // Repeaters come back when their time is up (at a new address now and then: always on the
        // repeaters' network, as the churn moves them).
        const int aRepeaters = ioServer.repeaterCount();
        // The return times follow the current repeater count. A default time_point marks a
        // repeater that is not away.
        aBackAt.resize(static_cast<std::size_t>(aRepeaters));
        for (int aIndex = 0; aIndex < aRepeaters; ++aIndex)
        {
            auto& aWhen = aBackAt[static_cast<std::size_t>(aIndex)];
            if (aWhen == std::chrono::steady_clock::time_point {} || aNow < aWhen)
                continue;
            // One move draw serves every repeater returning in this tick.
            if (aMove < 0.3)
                ioServer.moveRepeater(aIndex);
            // An address another program took meanwhile: it tries again later.
            aWhen = ioServer.setRepeaterActive(aIndex, true) ? std::chrono::steady_clock::time_point {} : aNow + GONE_MIN;
        }
        // A repeater is counted as gone only if it was active and deactivating it succeeded. It
        // returns 3 to 30 s later.
        if (aGone < _options.rate(SimFault::RepeaterGone) * aPerTick && aRepeaters > 0)
        {
            const int aIndex = static_cast<int>(Pick(aWhich, static_cast<std::size_t>(aRepeaters)));
            if (ioServer.isRepeaterActive(aIndex) && ioServer.setRepeaterActive(aIndex, false))
            {
                note(SimFault::RepeaterGone);
                aBackAt[static_cast<std::size_t>(aIndex)]
                    = aNow + GONE_MIN + std::chrono::milliseconds(static_cast<long long>(aLength * GONE_SPREAD.count()));
            }
        }

        if (aRename < _options.rate(SimFault::HostileName) * aPerTick)
            renameDevice(ioServer, aRandom);
    }
}
