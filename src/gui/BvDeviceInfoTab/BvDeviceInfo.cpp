/*
 * The device information tab: one device's page loaded from the router, the context kept from that
 * page, and the buttons that act on the device. A selection change goes through selectionChanged
 * to infoDeviceListClick and then updateDeviceInfo. That path fills the attribute list through a
 * sink and, only on success, records the device's key, MAC address, router name and type. The name
 * and type buttons need that context to belong to the selected device; block and unblock need only
 * a selection. Each router call uses the shell's session, or NoSession when there is none.
 */
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvDeviceInfoTab/BvDevicePage.h"
#include "core/BvSession/BvSession.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The names and type dialogs start from what the page shows; without a page there is nothing to start from.
constexpr const char* DEVICE_NOT_LOADED =
    QT_TRANSLATE_NOOP("BvDeviceInfo", "The device information is not loaded. Press Refresh to load it.");

// A success message is translated in the core context; a failure's message is shown untranslated.
void ShowOutcome(const BvActionResult& iResult)
{
    if (iResult.ok())
        DisplayStatus(TrCore("BvDeviceActions", iResult.Message));
    else
        DisplayError(QString::fromStdString(iResult.Message));
}

// Without a session, every call fails at once as a transport failure, so the core functions report
// an error instead of calling.
BvReply NoSession(const std::string&, const Json&)
{
    BvReply aReply;
    aReply._kind = BvFailure::Transport;
    aReply._reason = "not signed in";
    return aReply;
}
}

BvDeviceInfo::BvDeviceInfo(BvShell& iApp)
    : _app(iApp)
{
}

void BvDeviceInfo::createDeviceInfoTab(QWidget* iSelection)
{
    _deviceInfoTab = new QWidget(_app.tabWidget());

    _attributeList = CreateAttributeList(_deviceInfoTab);

    auto* aListBox = new QHBoxLayout();
    aListBox->setSpacing(10);
    if (iSelection)
        aListBox->addWidget(iSelection, 0);
    aListBox->addWidget(_attributeList, 1);

    auto* aButtonBox = new QHBoxLayout();
    aButtonBox->setSpacing(30);
    // QT_TR_NOOP only marks the text; tr translates it here at run time. The object name keeps the
    // untranslated text, so a button is found by the same name in every language.
    const auto AddButton = [&](const char* iText, void (BvDeviceInfo::*iSlot)()) {
        auto* aButton = new QPushButton(tr(iText), _deviceInfoTab);
        aButton->setObjectName(QString::fromLatin1(iText));
        QObject::connect(aButton, &QPushButton::clicked, this, [this, iSlot] { (this->*iSlot)(); });
        aButtonBox->addWidget(aButton);
    };
    AddButton(QT_TR_NOOP("Refresh"), &BvDeviceInfo::refreshDeviceInfoButtonClick);
    AddButton(QT_TR_NOOP("Assign Name..."), &BvDeviceInfo::assignNameButtonClick);
    AddButton(QT_TR_NOOP("Assign Type..."), &BvDeviceInfo::assignTypeButtonClick);
    AddButton(QT_TR_NOOP("Block"), &BvDeviceInfo::blockDeviceButtonClick);
    AddButton(QT_TR_NOOP("Unblock"), &BvDeviceInfo::unblockDeviceButtonClick);
    AddButton(QT_TR_NOOP("History"), &BvDeviceInfo::historyButtonClick);

    auto* aLayout = new QVBoxLayout(_deviceInfoTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aListBox, 0);
    aLayout->addLayout(aButtonBox, 1);

    _app.tabWidget()->addTab(_deviceInfoTab, tr("Device Infos"));
    // The page starts with no device, so the name and type buttons refuse until a page loads.
    initDeviceContext();
}

void BvDeviceInfo::initDeviceContext()
{
    _currentDeviceKey.clear();
    _currentDeviceMacAddr.clear();
    _currentDeviceLiveboxName.reset();
    _currentDeviceType.clear();
    _shownDeviceKey.reset();
}

void BvDeviceInfo::clearPage()
{
    // Nothing to clear before the tab is created.
    if (!_attributeList)
        return;
    _attributeList->clearContents();
    _attributeList->setRowCount(0);
}

void BvDeviceInfo::selectionChanged()
{
    // Rows the router's events insert change the selection without changing the device: its page is not
    // loaded again (a slow router would freeze the window, a failure raise a box, for nothing the user did).
    const std::optional<std::string> aKey = _app.deviceList().selectedKey(BvDeviceList::Selection::DeviceInfo);
    // The same device still selected returns here. No selection, or another device, goes on and
    // clears the page.
    if (aKey && _shownDeviceKey == *aKey)
        return;
    infoDeviceListClick();
}

void BvDeviceInfo::infoDeviceListClick()
{
    // An empty page shows no device, so nothing of the device it showed before stays behind.
    initDeviceContext();
    clearPage();
    const std::optional<std::string> aKey = _app.deviceList().selectedKey(BvDeviceList::Selection::DeviceInfo);
    if (!aKey)
        return;
    // The key is recorded before loading, so a failed load still knows which device was asked for.
    _shownDeviceKey = *aKey;
    updateDeviceInfo(*_shownDeviceKey);
}

void BvDeviceInfo::refreshDeviceInfoButtonClick()
{
    infoDeviceListClick();
}

void BvDeviceInfo::updateDeviceInfo(const std::string& iKey)
{
    _app.startTask(tr("Getting device information..."));
    BvListSink aSink(_attributeList);
    // The session is taken at each call, so a sign-in made after the tab was built is used.
    const BvCallFn aCall = _app.session() ? SessionCall(*_app.session()) : BvCallFn(&NoSession);
    const BvDevicePage aPage = LoadDevicePage(aCall, aSink, iKey, BvConf::MacAddrApiKey);
    if (!aPage.Loaded)
    {
        // The names and type of the device shown before must not fill the dialogs of this one. The device
        // asked for stays the one asked for: rows the router's events move do not ask for its page again
        // (and raise the box again); Refresh or another selection does.
        const std::optional<std::string> aAsked = _shownDeviceKey;
        initDeviceContext();
        _shownDeviceKey = aAsked;
        _app.endTask();
        DisplayError(TrCore("BvDevicePage", DEVICE_INFO_ERROR));
        return;
    }
    // Context is written only after a successful load, so shownDevice accepts only a device whose
    // page loaded.
    _currentDeviceKey = iKey;
    _currentDeviceLiveboxName = aPage.Context.LiveboxName;
    _currentDeviceType = aPage.Context.Type;
    _currentDeviceMacAddr = aPage.Context.MacAddr;
    _app.endTask();
}

std::optional<std::string> BvDeviceInfo::selectedDevice() const
{
    std::optional<std::string> aKey = _app.deviceList().selectedKey(BvDeviceList::Selection::DeviceInfo);
    if (!aKey)
    {
        DisplayError(tr("Please select a device."));
        return std::nullopt;
    }
    return aKey;
}

std::optional<std::string> BvDeviceInfo::shownDevice() const
{
    std::optional<std::string> aKey = selectedDevice();
    // For example, if B's load failed, the current key is empty. Selecting B then gives B ≠ "",
    // and the user is told to press Refresh.
    if (aKey && *aKey != _currentDeviceKey)
    {
        DisplayError(tr(DEVICE_NOT_LOADED));
        return std::nullopt;
    }
    return aKey;
}

void BvDeviceInfo::assignNameButtonClick()
{
    const auto aKey = shownDevice();
    if (!aKey)
        return;
    std::optional<std::string> aLocal;
    // The local name is looked up by the page's MAC address, not by key. No entry opens the dialog
    // with the box unchecked.
    if (const auto aIt = BvConf::MacAddrTable.find(_currentDeviceMacAddr); aIt != BvConf::MacAddrTable.end())
        aLocal = aIt->second;
    SetDeviceNameDialog aDialog(*aKey, aLocal, _currentDeviceLiveboxName, _app.tabWidget());
    if (aDialog.exec() != QDialog::Accepted)
        return;
    // The local name is saved first, whatever the router call below returns.
    if (const auto aName = aDialog.getName())
        setDeviceName(*aKey, *aName);
    else
        delDeviceName(*aKey);
    const auto aLiveboxName = aDialog.getLiveboxName();
    // The page reloads only when the router accepted the change, so it shows the router's new
    // name. A router failure leaves the page as it was, but the local name is already saved.
    const bool aDone = aLiveboxName ? setDeviceLiveboxName(*aKey, *aLiveboxName) : delDeviceLiveboxName(*aKey);
    if (aDone)
        infoDeviceListClick();
}

void BvDeviceInfo::setDeviceName(const std::string& iKey, const std::string& iName)
{
    if (SetLocalName(iKey, iName))
        emit localNameChanged(iKey);
}

void BvDeviceInfo::delDeviceName(const std::string& iKey)
{
    if (RemoveLocalName(iKey))
        emit localNameChanged(iKey);
}

bool BvDeviceInfo::setDeviceLiveboxName(const std::string& iKey, const std::string& iName)
{
    const BvCallFn aCall = _app.session() ? SessionCall(*_app.session()) : BvCallFn(&NoSession);
    const BvActionResult aResult = SetLiveboxName(aCall, iKey, iName);
    ShowOutcome(aResult);
    return aResult.ok();
}

bool BvDeviceInfo::delDeviceLiveboxName(const std::string& iKey)
{
    const BvCallFn aCall = _app.session() ? SessionCall(*_app.session()) : BvCallFn(&NoSession);
    const BvActionResult aResult = RemoveLiveboxName(aCall, iKey);
    ShowOutcome(aResult);
    return aResult.ok();
}

void BvDeviceInfo::assignTypeButtonClick()
{
    const auto aKey = shownDevice();
    if (!aKey)
        return;
    _app.startTask(tr("Loading device icons..."));
    // Icons are loaded before the dialog so that cached ones show at once. Those still arriving
    // are added by the dialog's own handler.
    BvDeviceIcons::loadDeviceIcons();
    _app.endTask();
    SetDeviceTypeDialog aDialog(*aKey, _currentDeviceType, _app.tabWidget());
    if (aDialog.exec() != QDialog::Accepted)
        return;
    const BvCallFn aCall = _app.session() ? SessionCall(*_app.session()) : BvCallFn(&NoSession);
    // The field's text is sent as typed, even a key the type table lacks.
    const BvActionResult aResult = SetDeviceType(aCall, *aKey, aDialog.getTypeKey());
    ShowOutcome(aResult);
    if (aResult.ok())
        infoDeviceListClick();
}

void BvDeviceInfo::blockDeviceButtonClick()
{
    blockDevice(true);
}

void BvDeviceInfo::unblockDeviceButtonClick()
{
    blockDevice(false);
}

void BvDeviceInfo::blockDevice(bool iBlock)
{
    // Blocking needs only a selection, not a loaded page, and the page is not reloaded afterwards.
    const auto aKey = selectedDevice();
    if (!aKey)
        return;
    const BvCallFn aCall = _app.session() ? SessionCall(*_app.session()) : BvCallFn(&NoSession);
    const BvActionResult aResult = OverrideSchedule(aCall, *aKey, iBlock);
    // On failure the result's message is shown. On success a message naming the device key is
    // composed here instead.
    if (!aResult.ok())
        ShowOutcome(aResult);
    else
        DisplayStatus((iBlock ? tr("Device %1 successfully blocked.") : tr("Device %1 successfully unblocked."))
                          .arg(QString::fromStdString(*aKey)));
}
