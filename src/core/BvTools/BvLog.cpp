#include "core/BvTools/BvLog.h"

#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLogLevel.h"
#include "core/BvTools/BvLogSecrets.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#ifndef BELVANE_VERBOSITY
#define BELVANE_VERBOSITY 0
#endif

namespace
{
// The highest level any line is written at.
constexpr int MAX_VERBOSITY = 3;

std::mutex gOutputMutex;

// The secrets, newest last, and every form a line may quote them in, longest first (a form that
// holds a shorter one is masked whole).
std::mutex gSecretMutex;
std::deque<std::string> gSecrets;
std::vector<std::string> gSecretForms;

std::vector<std::string> FormsOf(const std::string& iSecret)
{
    const nlohmann::ordered_json aText(iSecret);
    const auto aJson = [&](bool iAscii) {
        const std::string aQuoted = aText.dump(-1, ' ', iAscii, nlohmann::ordered_json::error_handler_t::replace);
        return aQuoted.substr(1, aQuoted.size() - 2);
    };
    const QByteArray aPercent = QUrl::toPercentEncoding(QByteArray::fromStdString(iSecret));
    std::string aLowerPercent = aPercent.toStdString();
    for (std::size_t aAt = aLowerPercent.find('%'); aAt != std::string::npos; aAt = aLowerPercent.find('%', aAt + 1))
        for (std::size_t aDigit = aAt + 1; aDigit <= aAt + 2 && aDigit < aLowerPercent.size(); ++aDigit)
            aLowerPercent[aDigit] = static_cast<char>(std::tolower(static_cast<unsigned char>(aLowerPercent[aDigit])));
    return { iSecret, aJson(true), aJson(false), aPercent.toStdString(), aLowerPercent };
}

void RebuildForms()
{
    gSecretForms.clear();
    for (const std::string& aSecret : gSecrets)
        for (std::string& aForm : FormsOf(aSecret))
            if (!aForm.empty())
                gSecretForms.push_back(std::move(aForm));
    std::sort(gSecretForms.begin(), gSecretForms.end(),
              [](const std::string& iOne, const std::string& iTwo) { return iOne.size() > iTwo.size(); });
    gSecretForms.erase(std::unique(gSecretForms.begin(), gSecretForms.end()), gSecretForms.end());
}
}

int VerbosityFromText(const char* iText, int iDefault)
{
    if (!iText || !*iText)
        return iDefault;
    int aLevel = 0;
    for (const char* aDigit = iText; *aDigit; ++aDigit)
    {
        if (*aDigit < '0' || *aDigit > '9')
            return iDefault;
        aLevel = std::min(aLevel * 10 + (*aDigit - '0'), MAX_VERBOSITY);
    }
    return aLevel;
}

// Read before main, so that the first line of the program already follows it.
int gVerbosity = VerbosityFromText(std::getenv("BELVANE_DEBUG"), BELVANE_VERBOSITY);

void AddLogSecret(std::string_view iSecret)
{
    if (iSecret.empty())
        return;
    std::lock_guard aLock(gSecretMutex);
    const auto aKnown = std::find(gSecrets.begin(), gSecrets.end(), iSecret);
    if (aKnown != gSecrets.end())
    {
        // Given again: the newest, so that many contexts never push the password out.
        if (std::next(aKnown) == gSecrets.end())
            return;
        gSecrets.erase(aKnown);
    }
    gSecrets.emplace_back(iSecret);
    while (gSecrets.size() > MAX_LOG_SECRETS)
        gSecrets.pop_front();
    RebuildForms();
}

void ForgetLogSecrets()
{
    std::lock_guard aLock(gSecretMutex);
    gSecrets.clear();
    gSecretForms.clear();
}

std::string MaskSecrets(std::string iText)
{
    std::lock_guard aLock(gSecretMutex);
    for (const std::string& aForm : gSecretForms)
        for (std::size_t aAt = iText.find(aForm); aAt != std::string::npos; aAt = iText.find(aForm, aAt))
        {
            iText.replace(aAt, aForm.size(), SECRET_MASK);
            aAt += std::char_traits<char>::length(SECRET_MASK);
        }
    return iText;
}


bool DebugOn(int iLevel)
{
    return gVerbosity >= iLevel;
}

namespace BvLogDetail
{
void writeLine(const std::string& iLine)
{
    // Secrets go first, in the forms the line quotes them in; then nothing in it may drive the terminal.
    const std::string aLine = EscapeControls(MaskSecrets(iLine));
    std::lock_guard aLock(gOutputMutex);
    std::fwrite(aLine.data(), 1, aLine.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
}
