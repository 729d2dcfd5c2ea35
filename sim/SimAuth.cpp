// Sign-in: context creation (with the lockout after refused passwords) and context release.

#include "SimAreas.h"
#include "SimState.h"

#include <httplib.h>

namespace
{
// Context IDs are 64 characters drawn from this 64-character set; cookies are 32 characters drawn
// from the same set without '+' and '/'.
const char* const CONTEXT_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char* const COOKIE_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The sign-in refusal: "status" null and the errors, not wrapped in "result".
Json Refusal(Json iErrors)
{
    Json aRefusal = Json::object();
    aRefusal["status"] = nullptr;
    aRefusal["errors"] = std::move(iErrors);
    return aRefusal;
}

// The call counts as good only when the Authorization header is exactly "X-Sah-Login" and both
// username and password match the options. Every path writes its own reply with SimReply and then
// returns null.
Json CreateContext(SimState& ioState, SimCall& ioCall)
{
    const SimOptions& aOptions = ioState.options;
    const bool aGood = ioCall.request.get_header_value("Authorization") == "X-Sah-Login"
                       && JsonString(ioCall.parameters, "username") == aOptions.user
                       && JsonString(ioCall.parameters, "password") == aOptions.password;
    ioCall.replied = true;
    std::string aContextID, aCookie;
    {
        std::lock_guard aLock(ioState.mutex);
        // While locked, every sign-in gets the lockout answer, whatever its password.
        const auto aNow = std::chrono::steady_clock::now();
        if (aNow < ioState.lockedUntil)
        {
            ++ioState.lockedOut;
            auto aLeft = std::chrono::duration_cast<std::chrono::milliseconds>(ioState.lockedUntil - aNow);
            // The remaining lock time is rounded up to whole seconds: 1500 ms left gives 2, and 1
            // ms left gives 1.
            const long aWait = static_cast<long>((aLeft.count() + 999) / 1000);
            Json aError = Json::object();
            aError["error"] = SIM_ERROR_LOCKED_OUT;
            aError["description"] = "too many failed login attempts, wait " + std::to_string(aWait) + "s";
            aError["info"] = "createContext";
            aError["waittime"] = aWait;
            SimReply(ioCall.response, Refusal(Json::array({aError})));
            return nullptr;
        }
        if (!aGood)
        {
            // A lockout of 0 turns locking off. With a lockout of 3, the third refusal in a row
            // locks sign-in for lockoutTime and resets the count, so a new run of three starts
            // after the lock ends.
            if (aOptions.lockout > 0 && ++ioState.refusedInARow >= aOptions.lockout)
            {
                ioState.refusedInARow = 0;
                ioState.lockedUntil = aNow + aOptions.lockoutTime;
            }
            SimReply(ioCall.response, Refusal(SimErrorList(SIM_ERROR_PERMISSION, "Permission denied", "")));
            return nullptr;
        }
        // A good sign-in clears the run of refusals.
        ioState.refusedInARow = 0;
        aContextID = ioState.randomText(64, CONTEXT_ALPHABET);
        aCookie = ioState.randomText(32, COOKIE_ALPHABET);
        // The new context is stored live, with its cookie and creation time, under a random ID.
        ioState.contexts[aContextID] = {aCookie, true, aNow};
        ++ioState.created;
    }
    ioCall.response.set_header("Set-Cookie", ioState.cookieName + "=" + aCookie + "; Path=/");
    Json aData = Json::object();
    aData["contextID"] = aContextID;
    aData["username"] = aOptions.user;
    aData["groups"] = "http,admin";
    SimReply(ioCall.response, {{"status", 0}, {"data", aData}});
    return nullptr;
}

// An unknown or absent X-Context header is still answered with status 0; only a context that is
// actually erased is counted as released.
Json ReleaseContext(SimState& ioState, SimCall& ioCall)
{
    std::lock_guard aLock(ioState.mutex);
    auto aIt = ioState.contexts.find(ioCall.request.get_header_value("X-Context"));
    if (aIt != ioState.contexts.end())
    {
        ioState.contexts.erase(aIt);
        ++ioState.released;
    }
    return {{"status", 0}};
}
}

void SimAuthRoutes(SimRoutes& ioRoutes)
{
    // createContext is registered as Open, since a caller has no context before signing in.
    ioRoutes.add("sah.Device.Information:createContext", CreateContext, SimAccess::Open);
    ioRoutes.add("sah.Device.Information:releaseContext", ReleaseContext);
}
