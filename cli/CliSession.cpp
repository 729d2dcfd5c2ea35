#include "CliSession.h"

#include "core/BvConfig/BvConf.h"
#include "Cli.h"

#include "core/BvTools/BvLog.h"

#include <iostream>

namespace
{
CliErrors* gCurrentErrors = nullptr;

constexpr const char* REASON_LABELS[] = { "Error: ", "Request error: ", "Event request error: " };

// The length of iLine's "Error: " label, or 0 when it has none.
std::size_t LabelLength(const std::string& iLine)
{
    for (const char* aLabel : REASON_LABELS)
        if (iLine.starts_with(aLabel))
            return std::string(aLabel).size();
    return 0;
}
}

CliErrors::CliErrors()
{
    gCurrentErrors = this;
    SetErrorSink([this](const std::string& iLine) { _lines.push_back(iLine); });
}

CliErrors::~CliErrors()
{
    SetErrorSink(nullptr);
    gCurrentErrors = nullptr;
    for (const std::string& aLine : _lines)
        std::cerr << aLine << '\n';
}

CliErrors* CliErrors::current()
{
    return gCurrentErrors;
}

std::string CliErrors::reason() const
{
    // The last labelled line is the session's own account of what went wrong; the "Bad json:" line
    // that may follow it only repeats the body.
    for (auto aLine = _lines.rbegin(); aLine != _lines.rend(); ++aLine)
        if (const std::size_t aLabel = LabelLength(*aLine))
            return " (" + aLine->substr(aLabel) + ")";
    return _lines.empty() ? std::string() : " (" + _lines.back() + ")";
}

namespace
{
// The reason collected so far, then forgotten: the failure is told once.
std::string TakeReason()
{
    CliErrors* aErrors = CliErrors::current();
    if (!aErrors)
        return {};
    std::string aReason = aErrors->reason();
    aErrors->clear();
    return aReason;
}
}

CliSignedIn CliSignin()
{
    BvConf::load();
    auto aSession = std::make_unique<BvSession>();
    switch (aSession->signin(false))
    {
    case 1:
        return { std::move(aSession), CLI_OK };
    case 0:
        TakeReason(); // "Auth error" and "Authentification failed." say no more than this line
        std::cerr << "belvane-cli: the router refused the password (user \"" << BvConf::LiveboxUser << "\").\n";
        return { nullptr, CLI_PASSWORD_REFUSED };
    default:
        std::cerr << "belvane-cli: the router at " << BvConf::LiveboxURL << " cannot be reached" << TakeReason()
                  << ".\n";
        return { nullptr, CLI_UNREACHABLE };
    }
}

int CliRequestFailed(const std::string& iPath)
{
    std::cerr << "belvane-cli: the request " << iPath << " failed" << TakeReason() << ".\n";
    return CLI_REQUEST_FAILED;
}
