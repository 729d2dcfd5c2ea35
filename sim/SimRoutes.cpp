/*
 * Keeps the route table's two lookups: exact "service:method" routes in a map, and prefix routes
 * in a list kept longest first. It also holds the helpers that write the router's replies: compact
 * JSON, error lists, and a reply that breaks off mid-body. The full table is built by letting each
 * area in SimAreas.def add its routes in turn.
 */
#include "SimRoutes.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

void SimRoutes::add(const std::string& iPath, SimHandler iHandler, SimAccess iAccess)
{
    // Splits at the last colon: "NeMo.Intf.lan:getMIBs" gives service "NeMo.Intf.lan" and method
    // "getMIBs". A path with no colon gets the whole path as both. Adding the same path again
    // replaces the earlier route.
    const std::size_t aColon = iPath.rfind(':');
    Route aRoute {iPath.substr(0, aColon), iPath.substr(aColon + 1), false, iAccess, std::move(iHandler)};
    _exact[iPath] = std::move(aRoute);
}

void SimRoutes::addPrefix(const std::string& iServicePrefix, const std::string& iMethod, SimHandler iHandler,
                          SimAccess iAccess)
{
    Route aRoute {iServicePrefix, iMethod, true, iAccess, std::move(iHandler)};
    // Inserting before the first shorter prefix keeps the list longest first; an equal-length
    // prefix goes after the existing ones, so among equals the first one added wins in find.
    auto aAt = std::find_if(_prefixes.begin(), _prefixes.end(),
                            [&](const Route& iOther) { return iOther.service.size() < iServicePrefix.size(); });
    _prefixes.insert(aAt, std::move(aRoute));
}

void SimRoutes::setEvents(SimHandler iHandler) { _events = std::move(iHandler); }

const SimRoutes::Route* SimRoutes::find(const std::string& iService, const std::string& iMethod,
                                        std::string& oKey) const
{
    oKey.clear();
    if (auto aIt = _exact.find(iService + ":" + iMethod); aIt != _exact.end())
        return &aIt->second;
    // Exact routes win. Prefixes are tried longest first, so the first match is the longest one,
    // and a service equal to the bare prefix never matches.
    for (const Route& aRoute : _prefixes)
        if (aRoute.method == iMethod && iService.size() > aRoute.service.size()
            && iService.compare(0, aRoute.service.size(), aRoute.service) == 0)
        {
            oKey = iService.substr(aRoute.service.size());
            return &aRoute;
        }
    return nullptr;
}

std::string SimDump(const Json& iValue)
{
    // An indent of -1 gives compact text, and invalid UTF-8 is replaced instead of throwing.
    return iValue.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json SimErrorList(int iCode, const std::string& iDescription, const std::string& iInfo)
{
    return Json::array({{{"error", iCode}, {"description", iDescription}, {"info", iInfo}}});
}

Json SimServiceError(int iCode, const std::string& iDescription, const std::string& iInfo)
{
    Json aResult = Json::object();
    aResult["status"] = nullptr;
    aResult["errors"] = SimErrorList(iCode, iDescription, iInfo);
    return {{"result", aResult}};
}

void SimReply(httplib::Response& oResponse, const Json& iBody)
{
    oResponse.status = 200;
    oResponse.set_content(SimDump(iBody), SIM_WS_CONTENT_TYPE);
}

void SimCut(httplib::Response& oResponse, std::string iSent)
{
    // The shared_ptr captured by the provider keeps the text alive after this call. The declared
    // length is its size plus 64, so the client always waits for bytes that never arrive.
    auto aSent = std::make_shared<const std::string>(std::move(iSent));
    oResponse.status = 200;
    oResponse.body.clear();
    // Once what was sent is out, the provider fails, and the server closes the connection.
    oResponse.set_content_provider(aSent->size() + 64, SIM_WS_CONTENT_TYPE,
                                   [aSent](std::size_t iOffset, std::size_t, httplib::DataSink& ioSink) {
                                       if (iOffset >= aSent->size())
                                           return false;
                                       return ioSink.write(aSent->data() + iOffset, aSent->size() - iOffset);
                                   });
}

#include "SimAreas.h"

SimRoutes SimAllRoutes()
{
    SimRoutes aRoutes;
#define SIM_AREA(aName) Sim##aName##Routes(aRoutes);
#include "SimAreas.def"
#undef SIM_AREA
    return aRoutes;
}
