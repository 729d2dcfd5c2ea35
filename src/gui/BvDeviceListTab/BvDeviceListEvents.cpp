// The device list's live updates: what the router's device events change in the list's cells and the
// link maps, and what the other tabs are told of it (the repeater tab follows its repeaters). The
// decisions are made in the core (BvLiveUpdates); this file writes them into the cells.

#include "gui/BvDeviceListTab/BvDeviceList.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "gui/BvDeviceListTab/BvListItems.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvTools/BvUnits.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
QString ToQ(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// The cell of iCell, whose text is iText.
QTableWidgetItem* TrafficItem(const BvTrafficCell& iCell, const QString& iText)
{
    if (!iCell.Numeric)
        return new QTableWidgetItem();
    auto* aItem = new NumericSortItem(iText);
    aItem->setSortValue(static_cast<qlonglong>(iCell.Number));
    aItem->setTextAlignment(Qt::AlignRight | Qt::AlignVertical_Mask);
    if (iCell.Red)
        aItem->setForeground(QColor(Qt::red));
    return aItem;
}

// Whether iOld already shows iCell, whose text is iText. The byte totals grow with every statistics
// event while their text changes far less often: a cell that would show the same is neither written
// nor repainted. Its number then lags behind, which only matters to the order of lines that show the
// same text; so while the list is sorted by the cell's column (iExact), a new number alone is a change.
bool ShowsTrafficCell(const QTableWidgetItem* iOld, const BvTrafficCell& iCell, const QString& iText, bool iExact)
{
    if (!iOld)
        return false;
    if (!iCell.Numeric)
        return iOld->type() != NumericSortItem::ITEM_TYPE && iOld->text().isEmpty()
            && !iOld->data(Qt::ForegroundRole).isValid();
    return iOld->type() == NumericSortItem::ITEM_TYPE && iOld->text() == iText
        && iOld->data(Qt::ForegroundRole).isValid() == iCell.Red
        && (!iExact || iOld->data(Qt::UserRole).toLongLong() == iCell.Number);
}
}

BvDeviceList::EventBatch::EventBatch(BvDeviceList& iList)
    : _list(iList)
{
    _list.openEventBatch();
}

BvDeviceList::EventBatch::~EventBatch()
{
    _list.closeEventBatch();
}

void BvDeviceList::closeEventBatch()
{
    if (--_batchDepth == 0)
        endEventBatch();
}

void BvDeviceList::applyDeviceEvent(const BvEventDispatch& iDispatch)
{
    if (iDispatch.movesMarker())
        updateEventIndicator(iDispatch.DeviceKey);

    const std::string& aKey = iDispatch.DeviceKey;
    switch (iDispatch.Live)
    {
    case BvLiveHandler::None:
        break;
    case BvLiveHandler::Statistics:
        processStatisticsEvent(aKey, iDispatch.Payload);
        break;
    case BvLiveHandler::Changed:
        processChangedEvent(aKey, iDispatch.Handler, iDispatch.Payload);
        break;
    case BvLiveHandler::DeviceNameChanged:
        processDeviceNameChangedEvent(aKey, iDispatch.Payload);
        break;
    case BvLiveHandler::DeviceUpdated:
        processDeviceUpdatedEvent(aKey, iDispatch.Payload);
        break;
    case BvLiveHandler::IPAddressAdded:
        processIPAddressAddedEvent(aKey, iDispatch.Payload);
        break;
    case BvLiveHandler::DeviceAdded:
        processDeviceAddedEvent(aKey, iDispatch.Payload);
        break;
    }
}

void BvDeviceList::deferSorting(QTableWidget* iList, std::initializer_list<int> iColumns)
{
    if (!iList || !iList->isSortingEnabled())
        return;
    if (iColumns.size() != 0)
    {
        const int aSorted = iList->horizontalHeader()->sortIndicatorSection();
        if (std::find(iColumns.begin(), iColumns.end(), aSorted) == iColumns.end())
            return;
    }
    PauseSorting(iList);
    _sortingDeferred.push_back(iList);
}

void BvDeviceList::afterBatch(std::function<void()> iHook)
{
    _afterBatch.push_back(std::move(iHook));
}

void BvDeviceList::endEventBatch()
{
    // The marker moves once, before the lists sort.
    placeEventMarker();
    // Turning sorting back on sorts each list once.
    for (QTableWidget* aList : std::exchange(_sortingDeferred, {}))
        resortAfterBatch(aList);
    // A list whose sort waits from an earlier batch sorts with this one once its second has passed.
    for (auto& [aList, aPace] : _pacedSorts)
        if (aPace.Pending && aPace.List && sortIsDue(aPace))
            resortNow(aPace.List);
    // A hook may open a batch of its own.
    for (const std::function<void()>& aHook : std::exchange(_afterBatch, {}))
        aHook();
}

void BvDeviceList::resortAfterBatch(QTableWidget* iList)
{
    // Sorting a list moves rows and repaints all it shows: with events that keep moving rows, a sort
    // each batch would cost far more than the events themselves, so sorts are paced.
    auto [aIt, aNew] = _pacedSorts.try_emplace(iList);
    PacedSort& aPace = aIt->second;
    if (aNew)
    {
        // A click on a header while a sort waits sorts at once, by the column clicked.
        QObject::connect(iList->horizontalHeader(), &QHeaderView::sortIndicatorChanged, iList,
                         [this, iList] { resortNow(iList); });
        aPace.List = iList;
        aPace.Timer = new QTimer(iList);
        aPace.Timer->setSingleShot(true);
        QObject::connect(aPace.Timer, &QTimer::timeout, iList, [this, iList] { resortNow(iList); });
    }
    // A batch that ends about a second after the last sort sorts in its own turn of the event loop:
    // the list then repaints once for the batch's cells and the sort, not once for each. Events come
    // in replies half a second apart, so under events every second batch sorts.
    if (sortIsDue(aPace))
    {
        aPace.Pending = true;
        resortNow(iList);
        return;
    }
    if (aPace.Pending)
        return;
    // Else the timer sorts, half a second after the second has passed, if no batch has come to sort
    // by then.
    aPace.Pending = true;
    aPace.Timer->start(_resortInterval - std::chrono::milliseconds(aPace.Last.elapsed()) + _resortInterval / 2);
}

bool BvDeviceList::sortIsDue(const PacedSort& iPace) const
{
    // A tenth of the interval early: the replies come a little over half a second apart.
    return !iPace.Last.isValid() || std::chrono::milliseconds(iPace.Last.elapsed()) >= _resortInterval - _resortInterval / 10;
}

void BvDeviceList::resortNow(QTableWidget* iList)
{
    const auto aIt = _pacedSorts.find(iList);
    if (aIt == _pacedSorts.end() || !aIt->second.Pending)
        return;
    // Inside a batch the sort waits for its end, as any other.
    if (_batchDepth > 0)
        return;
    aIt->second.Pending = false;
    aIt->second.Last.start();
    if (aIt->second.Timer)
        aIt->second.Timer->stop();
    if (auto* aSorted = qobject_cast<BvSortedTable*>(iList))
        aSorted->enableSorting();
    else
        iList->setSortingEnabled(true);
}

void BvDeviceList::resortPendingLists()
{
    for (auto& [aList, aPace] : _pacedSorts)
        if (aPace.List)
            resortNow(aPace.List);
}

void BvDeviceList::updateEventIndicator(const std::string& iKey)
{
    EventBatch aBatch(*this);
    _lastEventDeviceKey = iKey;
    _markerPending = true;
}

void BvDeviceList::placeEventMarker()
{
    if (!std::exchange(_markerPending, false) || !_deviceList)
        return;
    const std::string& aKey = _lastEventDeviceKey;
    const auto aMark = [this](int iRow) {
        deferSorting(_deviceList, { DevCol::Event });
        auto* aItem = new NumericSortItem();
        aItem->setIcon(QIcon(BvIcon::NotifPixmap()));
        aItem->setSortValue(1);
        _deviceList->setItem(iRow, DevCol::Event, aItem);
    };
    if (_markedDeviceKey != aKey)
    {
        const int aOld = findDeviceLine(_deviceList, ToQ(_markedDeviceKey));
        if (aOld >= 0 && _deviceList->item(aOld, DevCol::Event))
        {
            deferSorting(_deviceList, { DevCol::Event });
            delete _deviceList->takeItem(aOld, DevCol::Event);
        }
        if (const int aNew = findDeviceLine(_deviceList, ToQ(aKey)); aNew >= 0)
            aMark(aNew);
    }
    else if (const int aRow = findDeviceLine(_deviceList, ToQ(aKey)); aRow >= 0 && !_deviceList->item(aRow, DevCol::Event))
        // The same device again: its line keeps the marker, unless the line is new since.
        aMark(aRow);
    _markedDeviceKey = aKey;
}

void BvDeviceList::processStatisticsEvent(const std::string& iKey, const Json& iPayload)
{
    // The sample is kept for every device, listed or not.
    const BvStatisticsCells aCells = StatisticsCells(_statsMap.processStatisticsEvent(iKey, iPayload));
    const int aRow = findDeviceLine(_deviceList, ToQ(iKey));
    if (aRow < 0)
        return;
    EventBatch aBatch(*this);
    const int aSorted = _deviceList->horizontalHeader()->sortIndicatorSection();
    for (const auto& [aColumn, aCell] : { std::pair { DevCol::Down, &aCells.Down }, std::pair { DevCol::Up, &aCells.Up },
                                          std::pair { DevCol::DownRate, &aCells.DownRate },
                                          std::pair { DevCol::UpRate, &aCells.UpRate } })
    {
        const QString aText = aCell->Numeric ? DisplayValue(aCell->Text) : QString();
        if (ShowsTrafficCell(_deviceList->item(aRow, aColumn), *aCell, aText, aColumn == aSorted))
            continue;
        deferSorting(_deviceList, { aColumn });
        _deviceList->setItem(aRow, aColumn, TrafficItem(*aCell, aText));
    }
}

void BvDeviceList::processChangedEvent(const std::string& iKey, const std::string& iHandler, const Json& iAttributes)
{
    const int aFound = findDeviceLine(_deviceList, ToQ(iKey));
    const BvChangedPlan aPlan = ChangedEventPlan(aFound >= 0, iHandler, iAttributes);
    if (aPlan.empty())
        return;
    EventBatch aBatch(*this);
    // Only the cells the event names change, and only a list sorted by one of them is sorted again.
    deferSorting(_deviceList, { aPlan.Active ? DevCol::Active : -1, aPlan.IPv4Status || aPlan.IPAddress ? DevCol::IP : -1,
                                aPlan.Name ? DevCol::LBName : -1, aPlan.PhysAddress ? DevCol::MAC : -1 });
    const int aRow = findDeviceLine(_deviceList, ToQ(iKey));
    if (aPlan.Active)
        _deviceList->setItem(aRow, DevCol::Active, formatActiveTableWidget(*aPlan.Active));
    if (aPlan.IPv4Status)
    {
        const QTableWidgetItem* aCell = _deviceList->item(aRow, DevCol::IP);
        const std::string aAddress = aCell ? aCell->text().toStdString() : std::string();
        const bool aReserved = aCell && aCell->font().bold();
        _deviceList->setItem(aRow, DevCol::IP, formatIPv4TableWidget(aAddress, *aPlan.IPv4Status, aReserved));
    }
    if (aPlan.IPAddress)
    {
        if (QTableWidgetItem* aCell = _deviceList->item(aRow, DevCol::IP))
            aCell->setText(ToQ(*aPlan.IPAddress));
        else
            _deviceList->setItem(aRow, DevCol::IP, new QTableWidgetItem(ToQ(*aPlan.IPAddress)));
    }
    if (aPlan.Name)
    {
        _deviceList->setItem(aRow, DevCol::LBName, new QTableWidgetItem(ToQ(*aPlan.Name)));
        updateInterfaceMap(iKey, *aPlan.Name);
    }
    if (aPlan.PhysAddress)
    {
        _deviceList->setItem(aRow, DevCol::MAC, new QTableWidgetItem(ToQ(*aPlan.PhysAddress)));
        for (QTableWidget* aList : { _infoSelection.data(), _eventsSelection.data() })
        {
            const int aLine = findDeviceLine(aList, ToQ(iKey));
            if (aLine < 0)
                continue;
            deferSorting(aList, { DSelCol::MAC });
            aList->setItem(aLine, DSelCol::MAC, new QTableWidgetItem(ToQ(*aPlan.PhysAddress)));
        }
    }
    // The other tabs hear of it once the lists are written and sorting again.
    if (aPlan.Active)
        afterBatch([this, iKey, aActive = *aPlan.Active] { emit deviceActiveChanged(iKey, aActive); });
    if (aPlan.IPAddress)
        afterBatch([this, iKey, aAddress = *aPlan.IPAddress] { emit deviceAddressChanged(iKey, aAddress); });
}

void BvDeviceList::processDeviceNameChangedEvent(const std::string& iKey, const Json& iPayload)
{
    const int aRow = findDeviceLine(_deviceList, ToQ(iKey));
    const BvNameChangedPlan aPlan = DeviceNameChangedPlan(aRow >= 0, iPayload);
    if (!aPlan.NewName)
        return;
    EventBatch aBatch(*this);
    deferSorting(_deviceList, { DevCol::LBName });
    _deviceList->setItem(aRow, DevCol::LBName, new QTableWidgetItem(ToQ(*aPlan.NewName)));
    updateInterfaceMap(iKey, *aPlan.NewName);
}

void BvDeviceList::processDeviceUpdatedEvent(const std::string& iKey, const Json& iRecord)
{
    const BvDeviceUpdatedPlan aPlan = DeviceUpdatedPlan(findDeviceLine(_deviceList, ToQ(iKey)) >= 0, iRecord);
    if (!aPlan.Apply)
        return;
    EventBatch aBatch(*this);
    // The whole line is written again (apart from the key, the names and the marker).
    deferSorting(_deviceList, { DevCol::Type, DevCol::LBName, DevCol::IP, DevCol::Link, DevCol::Active, DevCol::Wifi });
    if (aPlan.LinkInterface)
        _linkMaps.updateDeviceLinkInterface(iKey, *aPlan.LinkInterface);
    updateDeviceLine(findDeviceLine(_deviceList, ToQ(iKey)), iRecord);
    afterBatch([this, iKey, aUpdate = *aPlan.Hooks.DeviceUpdated] { emit deviceUpdated(iKey, aUpdate); });
}

void BvDeviceList::processIPAddressAddedEvent(const std::string& iKey, const Json& iPayload)
{
    const int aRow = findDeviceLine(_deviceList, ToQ(iKey));
    const BvIPAddressAddedPlan aPlan = IPAddressAddedPlan(aRow >= 0, iPayload);
    if (!aPlan.Apply)
        return;
    EventBatch aBatch(*this);
    deferSorting(_deviceList, { DevCol::IP });
    _deviceList->setItem(aRow, DevCol::IP, formatIPv4TableWidget(aPlan.Address, aPlan.Status, aPlan.Reserved));
    afterBatch([this, iKey, aAddress = aPlan.Address] { emit deviceAddressChanged(iKey, aAddress); });
}

void BvDeviceList::processDeviceAddedEvent(const std::string& iKey, const Json& iRecord)
{
    if (!_deviceList)
        return;
    const BvDeviceAddedPlan aPlan = DeviceAddedPlan(findDeviceLine(_deviceList, ToQ(iKey)) >= 0, iRecord);
    if (!aPlan.Add)
        return;
    EventBatch aBatch(*this);
    {
        // A new line at the top of each list: they are sorted again once the batch ends.
        deferSorting(_deviceList);
        deferSorting(_infoSelection);
        deferSorting(_eventsSelection);
        _linkMaps.addDevice(iKey);
        // The line takes the event's device key, so that later events about the device find it.
        if (JsonString(iRecord, "Key") == iKey)
        {
            addDeviceLine(0, iRecord);
        }
        else
        {
            Json aRecord = iRecord;
            aRecord["Key"] = iKey;
            addDeviceLine(0, aRecord);
        }
        updateDeviceLine(0, iRecord);
    }
    // After the lists are written: a new repeater gets its tab and a sign-in (or a question) outside.
    afterBatch([this, iRecord] { emit deviceAdded(iRecord); });
}
