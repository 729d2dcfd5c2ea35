// The events tab's "Journal..." and "Watch Rules..." buttons: the whole network's journal, and the
// watch rules with the devices and repeaters the window knows.

#include "gui/BvEventsTab/BvEvents.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvJournal/BvJournalView.h"
#include "gui/BvJournal/BvRulesDialog.h"
#include "gui/BvRepeaterTab/BvRepeater.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"

#include <QDateTime>
#include <QWidget>

#include <filesystem>

namespace
{
// Joins the configuration folder and the file name with std::filesystem, so the platform's
// separator is used.
std::string InConfigFolder(const char* iName)
{
    return (std::filesystem::path(BvConf::getConfigDirectory()) / iName).string();
}
}

void BvEvents::journalButtonClick()
{
    // The running watch names the journal file; without a watch, the default file in the
    // configuration folder is read.
    const std::string aPath = _app.watch() ? _app.watch()->journalPath() : InConfigFolder(JOURNAL_FILE);
    _app.startTask(tr("Reading the journal..."));
    std::string aReason;
    // The view reads the journal in its constructor, so the task covers only the reading. A
    // non-empty aReason means the reading failed, and then no dialog is shown.
    BvJournalView aView(aPath, QDateTime::currentMSecsSinceEpoch(), aReason, qobject_cast<QWidget*>(_app.context()));
    _app.endTask();
    if (!aReason.empty())
    {
        DisplayError(tr("The journal cannot be read: %1").arg(QString::fromStdString(aReason)));
        return;
    }
    aView.exec();
}

void BvEvents::watchRulesButtonClick()
{
    std::vector<BvDeviceChoice> aRepeaters;
    // Each repeater handler becomes a choice made of its key and its name.
    for (const auto& aHandler : _app.repeater().handlers())
        aRepeaters.emplace_back(aHandler->_key, QString::fromStdString(aHandler->_name));
    const std::string aPath = _app.watch() ? _app.watch()->rulesPath() : InConfigFolder(WATCH_RULES_FILE);
    // The callback has the running watch reload its rules and does nothing when there is no watch.
    BvRulesDialog aDialog(aPath, KnownDevices(_app.deviceList().devices()), aRepeaters,
                          [this] {
                              if (BvWatch* aWatch = _app.watch())
                                  aWatch->reloadRules();
                          },
                          qobject_cast<QWidget*>(_app.context()));
    aDialog.exec();
}
