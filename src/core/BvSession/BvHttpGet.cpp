#include "core/BvSession/BvHttpGet.h"

#include "core/BvSession/BvHttpClient.h"

std::optional<std::string> HttpGet(const std::string& iUrl, std::chrono::milliseconds iTimeout, std::string* oError)
{
    // The icons come from the router on the home network, never through a proxy of the environment.
    BvHttpOptions aOptions;
    aOptions._timeout = iTimeout;
    BvHttpResult aResult = HttpFetch(iUrl, aOptions);
    if (!aResult._ok)
    {
        if (oError)
            *oError = aResult._error;
        return std::nullopt;
    }
    return std::move(aResult._body);
}
