#include "core/BvSession/BvHttpGet.h"

#include <curl/curl.h>

#include <memory>

namespace
{
struct CurlEasyDeleter
{
    void operator()(CURL* iHandle) const { curl_easy_cleanup(iHandle); }
};

size_t AppendBody(char* iData, size_t iSize, size_t iCount, void* iBody)
{
    static_cast<std::string*>(iBody)->append(iData, iSize * iCount);
    return iSize * iCount;
}
}

std::optional<std::string> HttpGet(const std::string& iUrl, std::chrono::milliseconds iTimeout, std::string* oError)
{
    std::unique_ptr<CURL, CurlEasyDeleter> aCurl(curl_easy_init());
    if (!aCurl)
    {
        if (oError)
            *oError = "cannot make an HTTP client";
        return std::nullopt;
    }

    std::string aBody;
    char aErrorText[CURL_ERROR_SIZE] = {};
    CURL* aHandle = aCurl.get();
    curl_easy_setopt(aHandle, CURLOPT_URL, iUrl.c_str());
    curl_easy_setopt(aHandle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(aHandle, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(aHandle, CURLOPT_WRITEDATA, &aBody);
    curl_easy_setopt(aHandle, CURLOPT_ERRORBUFFER, aErrorText);
    curl_easy_setopt(aHandle, CURLOPT_TIMEOUT_MS, static_cast<long>(iTimeout.count()));
    curl_easy_setopt(aHandle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(iTimeout.count()));
    // Called from a program with other threads: no signals for time-outs.
    curl_easy_setopt(aHandle, CURLOPT_NOSIGNAL, 1L);
    // The icons come from the router on the home network, never through a proxy of the environment.
    curl_easy_setopt(aHandle, CURLOPT_NOPROXY, "*");
    // Only the web schemes; an icon never needs another protocol.
    curl_easy_setopt(aHandle, CURLOPT_PROTOCOLS_STR, "http,https");

    const CURLcode aCode = curl_easy_perform(aHandle);
    if (aCode != CURLE_OK)
    {
        if (oError)
            *oError = aErrorText[0] ? aErrorText : curl_easy_strerror(aCode);
        return std::nullopt;
    }
    return aBody;
}
