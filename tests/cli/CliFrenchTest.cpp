// belvane-cli in French: the locale of its environment chooses the catalogue built into the program.
// What a person reads changes; what scripts read (JSON, error lines, exit statuses) stays byte for
// byte as in English. The C library of the test machine may lack a French locale: Qt reads LANG and
// its kin itself, and so does the companion.

#include "BvCliRunner.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The environment of a run in iLocale: every variable that could choose a language is set, so that
// the test machine's own settings play no part.
std::vector<std::string> LocaleEnv(const std::string& iLang, const std::string& iLanguage = {},
                                   const std::string& iLcAll = {}, const std::string& iLcMessages = {})
{
    return { SECRET_ENV, "LANG=" + iLang, "LANGUAGE=" + iLanguage, "LC_ALL=" + iLcAll, "LC_MESSAGES=" + iLcMessages };
}

const std::vector<std::string> FRENCH = LocaleEnv("fr_FR.UTF-8");
const std::vector<std::string> ENGLISH = LocaleEnv("C");

class CliFrenchTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_cli.isReady()); }

    // A simulated router, configured in the scratch folder; iFail: calls it answers with its errors.
    void startRouter(std::vector<std::string> iFail = {})
    {
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0", .fail = std::move(iFail) });
        ASSERT_TRUE(_sim->start());
        const BvCliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, ENGLISH, "admin\n");
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    }

    BvCliRun run(const std::vector<std::string>& iArgs, std::vector<std::string> iEnv, const std::string& iStdin = {})
    {
        iEnv.push_back("TMPDIR=" + _cli.dir().string());
        return _cli.run(iArgs, iStdin, iEnv);
    }

    BvCliRunner _cli { "bvfrench" };
    std::unique_ptr<SimServer> _sim;
};
}

// The usage and a command's help in French: every part of them, the columns still aligned.
TEST_F(CliFrenchTest, HelpIsInFrench)
{
    const BvCliRun aUsage = run({ "--help" }, FRENCH);
    EXPECT_EQ(aUsage.Status, 0);
    EXPECT_TRUE(aUsage.Out.starts_with("Utilisation : belvane-cli COMMANDE [OPTIONS] [ARGUMENTS]\n")) << aUsage.Out;
    for (const char* aText : { "\nCommandes :\n", "\n  devices              lister les appareils de la Livebox",
                               "\n  reboot               redémarrer la Livebox (demande --yes)\n",
                               "\n  -h, --help   afficher cette aide\n", "64 mauvaise utilisation" })
        EXPECT_NE(aUsage.Out.find(aText), std::string::npos) << aText << "\n" << aUsage.Out;

    const BvCliRun aHelp = run({ "export", "--help" }, FRENCH);
    EXPECT_EQ(aHelp.Status, 0);
    EXPECT_TRUE(aHelp.Out.starts_with("Utilisation : belvane-cli export [OPTIONS] [FICHIER]\n")) << aHelp.Out;
    for (const char* aText : { "\nArguments :\n  FICHIER   comme --file FICHIER\n", "\n  --file FICHIER   écrire dans FICHIER",
                               "\n  --repeater CLÉ   exporter les trois pages sur le répéteur de cette clé d'appareil (voir belvane-cli\n",
                               "\n  -h, --help       afficher cette aide\n", "\nCode de sortie : 0 succès" })
        EXPECT_NE(aHelp.Out.find(aText), std::string::npos) << aText << "\n" << aHelp.Out;
}

// Which environments give French: the messages locale as the C library reads it (LC_ALL, then
// LC_MESSAGES, then LANG), LANGUAGE's list when it is not "C", and English for every other language.
TEST_F(CliFrenchTest, TheLocaleChoosesTheLanguage)
{
    struct Case
    {
        std::vector<std::string> Env;
        bool French;
    };
    const Case aCases[] = {
        { LocaleEnv("fr_FR.UTF-8"), true },
        { LocaleEnv("fr_BE.UTF-8"), true },
        { LocaleEnv("C"), false },
        { LocaleEnv("C.UTF-8"), false },
        { LocaleEnv("POSIX"), false },
        { LocaleEnv(""), false },
        { LocaleEnv("de_DE.UTF-8"), false },
        { LocaleEnv("en_GB.UTF-8"), false },
        { LocaleEnv("C", "", "", "fr_FR.UTF-8"), true },
        { LocaleEnv("en_US.UTF-8", "fr:en"), true },
        // "C" means untranslated whatever LANGUAGE asks: a script's LC_ALL=C in a French session.
        { LocaleEnv("C.UTF-8", "fr"), false },
        { LocaleEnv("fr_FR.UTF-8", "fr", "C"), false },
    };
    const std::string aEnglish = run({ "--help" }, ENGLISH).Out;
    ASSERT_TRUE(aEnglish.starts_with("Usage: belvane-cli COMMAND")) << aEnglish;
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.Env[1] + " " + aCase.Env[2] + " " + aCase.Env[3] + " " + aCase.Env[4]);
        const BvCliRun aRun = run({ "--help" }, aCase.Env);
        EXPECT_EQ(aRun.Status, 0);
        if (aCase.French)
            EXPECT_TRUE(aRun.Out.starts_with("Utilisation : ")) << aRun.Out;
        else
            EXPECT_EQ(aRun.Out, aEnglish);
    }
}

// Bad usage is told in French, with what was typed quoted as it was; its exit status stays.
TEST_F(CliFrenchTest, BadUsageIsInFrench)
{
    const std::pair<std::vector<std::string>, const char*> aCases[] = {
        { { "frobnicate" }, "belvane-cli : commande inconnue « frobnicate » (voir belvane-cli --help)\n" },
        { { "wifi", "maybe" }, "belvane-cli wifi : indiquez on ou off (voir belvane-cli wifi --help)\n" },
        { { "devices", "--bogus" }, "belvane-cli devices : option inconnue « --bogus » (voir belvane-cli devices --help)\n" },
        // Qt's own words for a missing value come from the companion's catalogue too.
        { { "config", "--url" }, "belvane-cli config : valeur manquante après « --url » (voir belvane-cli config --help)\n" },
    };
    for (const auto& [aArgs, aLine] : aCases)
    {
        SCOPED_TRACE(aArgs.front());
        const BvCliRun aRun = run(aArgs, FRENCH);
        EXPECT_EQ(aRun.Status, 64);
        EXPECT_EQ(aRun.Err, aLine);
        EXPECT_EQ(aRun.Out, "");
    }
}

// Against the simulator: the device table, a switch's confirmation and the LEDs are in French; the
// JSON and the error line of a refused command are the English run's, byte for byte.
TEST_F(CliFrenchTest, ShownTextsChangeAndScriptedOutputsStay)
{
    startRouter({ "NMC.Guest:set" });

    const BvCliRun aTable = run({ "devices" }, FRENCH);
    ASSERT_EQ(aTable.Status, 0) << aTable.Err;
    EXPECT_TRUE(aTable.Out.starts_with("Nom ")) << aTable.Out;
    for (const char* aText : { "  Nom Livebox ", "  Lien ", "  Actif  Type\n", "  oui  ", "  non  " })
        EXPECT_NE(aTable.Out.find(aText), std::string::npos) << aText << "\n" << aTable.Out;
    // The columns stay aligned on characters, accents and all.
    EXPECT_NE(run({ "devices" }, ENGLISH).Out, aTable.Out);

    const BvCliRun aSwitch = run({ "wifi", "on" }, FRENCH);
    EXPECT_EQ(aSwitch.Status, 0) << aSwitch.Err;
    EXPECT_EQ(aSwitch.Out, "Wi-Fi activé.\n");
    const BvCliRun aLeds = run({ "led" }, FRENCH);
    EXPECT_EQ(aLeds.Status, 0) << aLeds.Err;
    EXPECT_TRUE(aLeds.Out.starts_with("Internet = ")) << aLeds.Out;
    EXPECT_NE(aLeds.Out.find("\nWi-Fi = "), std::string::npos) << aLeds.Out;

    for (const std::vector<std::string>& aArgs : { std::vector<std::string> { "devices", "--json" },
                                                   { "wifi-status" },
                                                   { "guest", "on" } })
    {
        SCOPED_TRACE(aArgs.front());
        const BvCliRun aEnglish = run(aArgs, ENGLISH);
        const BvCliRun aFrench = run(aArgs, FRENCH);
        EXPECT_EQ(aFrench.Status, aEnglish.Status);
        EXPECT_EQ(aFrench.Out, aEnglish.Out);
        EXPECT_EQ(aFrench.Err, aEnglish.Err);
    }
    // The refused command's error line, the same in both runs above.
    const BvCliRun aRefused = run({ "guest", "on" }, FRENCH);
    EXPECT_EQ(aRefused.Status, 1);
    EXPECT_NE(aRefused.Err.find("NMC.Guest:set service error\n"), std::string::npos) << aRefused.Err;
}
