#pragma once
// How the window and the companion read the replies of their requests: one place that turns a
// request into the value its caller wants, or null with one error line saying why.

#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"

#include <string>

class BvSession;

// The reply to one service request (BvSession::request), or null when there is none: no session,
// a failed request (the session wrote why), or a failure raised while the request was made (written
// here as one "Error: " line).
Json RequestReply(BvSession* iSession, const std::string& iPath, const Json& iArgs = Json::object());

// The "status" member of the reply to one service request, or null. A reply that came without a
// usable "status" gets one "Error: " line naming the path.
Json RequestStatus(BvSession* iSession, const std::string& iPath, const Json& iArgs = Json::object());

// As RequestStatus, for the requests whose "status" is a list: a "status" that is not an array is
// a failed request too (one "Error: " line), never an empty list.
Json RequestStatusArray(BvSession* iSession, const std::string& iPath, const Json& iArgs = Json::object());

// The router refuses some requests with an "errors" list at the top of its reply, which the session
// hands over whole: the reply as one line of JSON when it carries "errors", else the empty text.
std::string ReplyErrors(const Json& iReply);

// The "status" list of the reply to one service request, as a value: _result holds the list, or the
// reply says why there is none (the session's reason, the router's "errors", no "status", or a
// "status" that is not a list). Nothing is written.
BvReply CallStatusArray(BvSession& iSession, const std::string& iPath, const Json& iArgs = Json::object());
