// The device information tab's "History" button: the History dialog of the selected device.

#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"

#include <QDateTime>

#include <filesystem>

// Runs only with a selected device. The dialog is titled with the device's known name when one
// exists, and with its key otherwise. The dialog's constructor reads the journal and reports a
// failure through aReason. In that case an error is shown instead of the dialog.
void BvDeviceInfo::historyButtonClick()
{
    const std::optional<std::string> aKey = selectedDevice();
    if (!aKey)
        return;
    QString aTitle = QString::fromStdString(*aKey);
    // When a key appears more than once, the last matching name wins.
    for (const auto& [aDevice, aName] : KnownDevices(_app.deviceList().devices()))
        if (aDevice == *aKey)
            aTitle = aName;
    // With a journal watcher running, its file is used; otherwise the journal file in the
    // configuration directory.
    const std::string aPath = _app.watch() ? _app.watch()->journalPath()
                                          : (std::filesystem::path(BvConf::getConfigDirectory()) / JOURNAL_FILE).string();
    _app.startTask(tr("Reading the journal..."));
    std::string aReason;
    BvHistoryDialog aDialog(aPath, *aKey, aTitle, QDateTime::currentMSecsSinceEpoch(), aReason, qobject_cast<QWidget*>(_app.context()));
    // The task ends before any error box, so the box is not shown under the busy state.
    _app.endTask();
    if (!aReason.empty())
    {
        DisplayError(tr("The journal cannot be read: %1").arg(QString::fromStdString(aReason)));
        return;
    }
    aDialog.exec();
}
