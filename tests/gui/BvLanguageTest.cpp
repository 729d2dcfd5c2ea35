// The window's language follows the system's locale. This program runs under LANG=fr_FR.UTF-8 (set below,
// before main and so before Qt reads the locale): the window, signed in to the simulated router, shows its
// tabs, buttons and dialogs in French; a locale without a catalogue ("C", English) keeps every text as the
// sources write it.

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "Belvane/BvLanguage.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvInfoTab/BvInfo.h"
#include "gui/BvJournal/BvRulesDialog.h"
#include "gui/BvShell.h"
#include "SimServer.h"

#include <QFile>
#include <QLocale>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <memory>

using namespace shelltest;

namespace
{
// The French locale for the whole process, whatever the environment it was started in: LC_ALL and LANG
// name it, and no LANGUAGE list puts another language first.
const bool FRENCH_LOCALE = [] {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    qunsetenv("LANGUAGE");
    return true;
}();

bool HasButton(QWidget* iRoot, const QString& iText)
{
    const QList<QPushButton*> aButtons = iRoot->findChildren<QPushButton*>();
    return std::any_of(aButtons.begin(), aButtons.end(), [&](const QPushButton* iButton) { return iButton->text() == iText; });
}

class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        _sim = std::make_unique<SimServer>(BvLoopbackSimOptions("LB5"));
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        BvConf::MacAddrApiKey.clear();
        SetApplicationStyle();
        BvIcon::load();
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
};
}

// Each case runs in a process of its own (ctest), so the translators one installs never reach another.
TEST_F(LanguageTest, TheWindowStartedUnderAFrenchLocaleSpeaksFrench)
{
    ASSERT_TRUE(FRENCH_LOCALE);
    ASSERT_EQ(QLocale::system().language(), QLocale::French) << "the program runs under LANG=fr_FR.UTF-8";
    ASSERT_TRUE(InstallTranslations());

    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    QTabWidget* aTabs = aWindow._tabWidget;
    const std::vector<std::pair<int, QString>> aTitles {
        { MonitorTab::DeviceList, QStringLiteral("Appareils") },
        { MonitorTab::LiveboxInfos, QStringLiteral("Statistiques/Infos Livebox") },
        { MonitorTab::DeviceInfos, QStringLiteral("Infos appareil") },
        { MonitorTab::DeviceEvents, QStringLiteral("Événements") },
        { MonitorTab::Actions, QStringLiteral("Actions") },
    };
    for (const auto& [aIndex, aTitle] : aTitles)
        EXPECT_EQ(aTabs->tabText(aIndex), aTitle) << aIndex;
    EXPECT_TRUE(HasButton(aTabs->widget(MonitorTab::DeviceList), QStringLiteral("Actualiser")));
    EXPECT_TRUE(HasButton(aTabs->widget(MonitorTab::Actions), QStringLiteral("Redémarrer la Livebox...")));
    EXPECT_TRUE(HasButton(aTabs->widget(MonitorTab::Actions), QStringLiteral("Activer le Wi-Fi invité")));

    RebootHistoryDialog aHistory(RebootHistoryDialog::tr("Livebox"), &aWindow);
    EXPECT_EQ(aHistory.windowTitle(), QStringLiteral("Historique des redémarrages - Livebox"));
    BvRulesDialog aRules((std::filesystem::path(_folder.path().toStdString()) / "rules.json").string(), {}, {}, [] {},
                         &aWindow);
    EXPECT_EQ(aRules.windowTitle(), QStringLiteral("Règles de surveillance"));
    EXPECT_TRUE(HasButton(&aRules, QStringLiteral("Ajouter...")));

    // A page the core writes: shown in French, exported in English for the scripts that read it.
    aWindow.info().liveboxInfoButtonClick();
    const QTableWidget* aList = aWindow.info()._liveboxAList;
    ASSERT_GT(aList->rowCount(), 1);
    EXPECT_EQ(aList->item(0, static_cast<int>(InfoCol::Value))->text(), QStringLiteral("Informations Livebox"));
    EXPECT_EQ(aList->item(1, static_cast<int>(InfoCol::Attribute))->text(), QStringLiteral("Modèle"));
    const QString aExport = _folder.path() + QStringLiteral("/export.txt");
    ASSERT_TRUE(aWindow.info().exportInfo(aExport));
    QFile aFile(aExport);
    ASSERT_TRUE(aFile.open(QIODevice::ReadOnly));
    const QString aText = QString::fromUtf8(aFile.readAll());
    EXPECT_TRUE(aText.startsWith(QStringLiteral("### Livebox Information\nModel = "))) << aText.left(80).toStdString();
    EXPECT_FALSE(aText.contains(QStringLiteral("Modèle")));
}

TEST_F(LanguageTest, ALocaleWithoutCatalogueKeepsTheEnglishTexts)
{
    for (const QLocale& aLocale : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates) })
        EXPECT_FALSE(InstallTranslations(aLocale)) << aLocale.name().toStdString();

    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    EXPECT_EQ(aWindow._tabWidget->tabText(MonitorTab::DeviceList), QStringLiteral("Device List"));
    EXPECT_EQ(aWindow._tabWidget->tabText(MonitorTab::DeviceEvents), QStringLiteral("Events"));
    EXPECT_TRUE(HasButton(aWindow._tabWidget->widget(MonitorTab::DeviceList), QStringLiteral("Refresh")));
}
