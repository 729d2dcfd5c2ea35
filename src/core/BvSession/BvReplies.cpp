#include "core/BvSession/BvReplies.h"

#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"

#include <exception>
#include <utility>

Json RequestReply(BvSession* iSession, const std::string& iPath, const Json& iArgs)
{
    if (!iSession)
        return nullptr;
    try
    {
        return iSession->request(iPath, iArgs);
    }
    catch (const std::exception& aError)
    {
        Error("Error:", aError.what());
    }
    return nullptr;
}

Json RequestStatus(BvSession* iSession, const std::string& iPath, const Json& iArgs)
{
    Json aReply = RequestReply(iSession, iPath, iArgs);
    if (aReply.is_null())
        return nullptr;
    // Moved out of the reply, which goes right after: a device list is never copied.
    if (aReply.is_object())
        if (const auto aStatus = aReply.find("status"); aStatus != aReply.end() && !aStatus->is_null())
            return std::move(*aStatus);
    if (const std::string aErrors = ReplyErrors(aReply); !aErrors.empty())
        Error("Error:", aErrors);
    else
        Error("Error: no \"status\" in the reply to", iPath);
    return nullptr;
}

Json RequestStatusArray(BvSession* iSession, const std::string& iPath, const Json& iArgs)
{
    Json aStatus = RequestStatus(iSession, iPath, iArgs);
    if (aStatus.is_null() || aStatus.is_array())
        return aStatus;
    Error("Error: the \"status\" of the reply to", iPath, "is not a list");
    return nullptr;
}

std::string ReplyErrors(const Json& iReply)
{
    if (!iReply.is_object() || !iReply.contains("errors"))
        return {};
    return DumpRequest(iReply);
}

BvReply CallStatusArray(BvSession& iSession, const std::string& iPath, const Json& iArgs)
{
    BvReply aReply = iSession.call(iPath, iArgs);
    if (!aReply.ok())
        return aReply;
    const auto aFail = [&aReply](std::string iReason) {
        aReply._kind = BvFailure::RouterError;
        aReply._reason = std::move(iReason);
        aReply._result = nullptr;
        return aReply;
    };
    const auto aStatus = aReply._result.is_object() ? aReply._result.find("status") : aReply._result.end();
    // A null "status" is none, as the router gives it for a call it could not make.
    if (aStatus == aReply._result.end() || aStatus->is_null())
    {
        const std::string aErrors = ReplyErrors(aReply._result);
        return aFail(aErrors.empty() ? std::string("no \"status\" in the reply") : aErrors);
    }
    if (!aStatus->is_array())
        return aFail("the \"status\" of the reply is not a list");
    // The list is moved out of the reply before the reply is replaced: parsed once, never copied.
    Json aList = std::move(*aStatus);
    aReply._result = std::move(aList);
    return aReply;
}
