#include "core/BvConfig/BvModelDetect.h"

#include "core/BvConfig/BvModels.h"
#include "core/BvSession/BvReplies.h"
#include "core/BvTools/BvLog.h"

std::string DetectLiveboxModel(BvSession* iSession)
{
    const Json aReply = RequestReply(iSession, "DeviceInfo:get");
    const Json* aStatus = JsonMember(aReply, "status");
    if (!aStatus)
    {
        Error("Error: cannot determine Livebox model");
        return "LBx";
    }
    return LiveboxModelOf(JsonString(*aStatus, "ProductClass"));
}
