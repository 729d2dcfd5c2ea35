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
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvTools/BvUnits.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "SimServer.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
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
    QTabWidget* aTabs = aWindow.tabWidget();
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

    // Values with units and the links' Wi-Fi bands ("Livebox 5 GHz"), as French writes them; the export above
    // keeps English.
    const QRegularExpression aFrenchUptime(QStringLiteral("^[0-9]{2,}j [0-9]{2}h [0-9]{2}m [0-9]{2}s$"));
    bool aUptimeSeen = false;
    for (int aRow = 0; aRow < aList->rowCount(); ++aRow)
        if (const QTableWidgetItem* aValue = aList->item(aRow, static_cast<int>(InfoCol::Value)))
            aUptimeSeen = aUptimeSeen || aFrenchUptime.match(aValue->text()).hasMatch();
    EXPECT_TRUE(aUptimeSeen) << "the router's uptime in days (j), hours, minutes and seconds";
    EXPECT_TRUE(aText.contains(QRegularExpression(QStringLiteral("= [0-9]{2,}d [0-9]{2}h [0-9]{2}m [0-9]{2}s\n"))));
    const QTableWidget* aDevices = aWindow.deviceList()._deviceList;
    int aWifiLinks = 0;
    for (int aRow = 0; aRow < aDevices->rowCount(); ++aRow)
        if (const QTableWidgetItem* aLink = aDevices->item(aRow, DevCol::Link))
        {
            EXPECT_FALSE(aLink->text().contains(QStringLiteral("Wifi "))) << aLink->text().toStdString();
            aWifiLinks += aLink->text().contains(QRegularExpression(QStringLiteral(" [0-9,]+ GHz$"))) ? 1 : 0;
        }
    EXPECT_GT(aWifiLinks, 0);
}

// The core writes values in English for the export, the companion and the files; the window rewrites the
// forms it knows, and nothing else, in French.
TEST_F(LanguageTest, ValuesWithUnitsAndWifiBandsAreWrittenTheFrenchWay)
{
    ASSERT_TRUE(FRENCH_LOCALE);
    ASSERT_TRUE(InstallTranslations());
    const std::vector<std::pair<std::string, QString>> aValues {
        { "2.9 GB", QStringLiteral("2,9 Go") },
        { "247.0 KB/s", QStringLiteral("247,0 Ko/s") },
        { "3.0 B/s", QStringLiteral("3,0 o/s") },
        { "1023.9 B", QStringLiteral("1023,9 o") },
        { "-1.5 MB", QStringLiteral("-1,5 Mo") },
        { "2.49 Gbit/s", QStringLiteral("2,49 Gbit/s") },
        { "100 Mbit/s", QStringLiteral("100 Mbit/s") },
        { "184d 09h 16m 56s", QStringLiteral("184j 09h 16m 56s") },
        { "00d 00h 00m 05s", QStringLiteral("00j 00h 00m 05s") },
        // Anything else stays as the router or the core wrote it.
        { "1.1", QStringLiteral("1.1") },
        { "192.168.1.10", QStringLiteral("192.168.1.10") },
        { "2.9 GBs", QStringLiteral("2.9 GBs") },
        { "2.9 XB", QStringLiteral("2.9 XB") },
        { "2.9GB", QStringLiteral("2.9GB") },
        { ". B", QStringLiteral(". B") },
        { "inf B", QStringLiteral("inf B") },
        { "4d 09h 16m 56s", QStringLiteral("4d 09h 16m 56s") },
        { "184d 09h 16m 56", QStringLiteral("184d 09h 16m 56") },
        { "Wifi 5GHz", QStringLiteral("Wifi 5GHz") },
        { std::string("2.9 G\0B", 7), QString::fromUtf8("2.9 G\0B", 7) },
        { "", QString() },
    };
    for (const auto& [aEnglish, aFrench] : aValues)
        EXPECT_EQ(DisplayValue(aEnglish), aFrench) << aEnglish;
    // With a context, what is no value with a unit is translated as the core marked it.
    EXPECT_EQ(DisplayValue("True", "BvFormat"), QStringLiteral("Oui"));
    EXPECT_EQ(DisplayValue("0.5 KB", "BvFormat"), QStringLiteral("0,5 Ko"));
    EXPECT_EQ(DisplayByteUnit("MB"), QStringLiteral("Mo"));
    EXPECT_EQ(DisplayByteUnit("GB"), QStringLiteral("Go"));

    const std::vector<std::pair<std::string, QString>> aLinks {
        { "Livebox Wifi 5GHz", QStringLiteral("Livebox 5 GHz") },
        { "Répéteur Wi-Fi Wifi 2.4GHz", QStringLiteral("Répéteur Wi-Fi 2,4 GHz") },
        { "Wifi 6GHz", QStringLiteral("6 GHz") },
        { "Unknown", QStringLiteral("Inconnue") },
        { "Livebox Eth1", QStringLiteral("Livebox Eth1") },
        { "MyWifi 5GHz", QStringLiteral("MyWifi 5GHz") },
        { "Livebox Wifi 5GHz Eth1", QStringLiteral("Livebox Wifi 5GHz Eth1") },
        { "Livebox Wifi -5GHz", QStringLiteral("Livebox Wifi -5GHz") },
        { "Livebox Wifi wlan0", QStringLiteral("Livebox Wifi wlan0") },
    };
    for (const auto& [aEnglish, aFrench] : aLinks)
        EXPECT_EQ(DisplayLink(aEnglish), aFrench) << aEnglish;
}

TEST_F(LanguageTest, ALocaleWithoutCatalogueKeepsTheEnglishTexts)
{
    for (const QLocale& aLocale : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates) })
        EXPECT_FALSE(InstallTranslations(aLocale)) << aLocale.name().toStdString();

    BelvaneUI aWindow;
    ASSERT_TRUE(aWindow.isSigned());
    EXPECT_EQ(aWindow.tabWidget()->tabText(MonitorTab::DeviceList), QStringLiteral("Device List"));
    EXPECT_EQ(aWindow.tabWidget()->tabText(MonitorTab::DeviceEvents), QStringLiteral("Events"));
    EXPECT_TRUE(HasButton(aWindow.tabWidget()->widget(MonitorTab::DeviceList), QStringLiteral("Refresh")));
    for (const char* aValue : { "2.9 GB", "247.0 KB/s", "2.49 Gbit/s", "184d 09h 16m 56s" })
        EXPECT_EQ(DisplayValue(aValue), QString::fromLatin1(aValue));
    for (const char* aLink : { "Livebox Wifi 2.4GHz", "Unknown" })
        EXPECT_EQ(DisplayLink(aLink), QString::fromLatin1(aLink));
}
