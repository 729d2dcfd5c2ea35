#include "gui/BvDeviceListTab/BvDeviceList.h"

#include "gui/BvShell.h"
#include "core/BvConfig/BvConf.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "core/BvConfig/BvModels.h"
#include "gui/BvConfig/BvStyle.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvDeviceListTab/BvDeviceSelection.h"
#include "gui/BvDeviceListTab/BvListItems.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvFormat.h"
#include "core/BvTools/BvLog.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/TextDialog.h"
#include "gui/BvTools/BvUnits.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <vector>

namespace
{
// One column of the device list: header, resize mode and width (0 keeps the default).
struct DevColumn
{
    const char* Header;
    QHeaderView::ResizeMode Mode;
    int Width;
};

// Indexed by DevCol. The stretched columns get a width too; the header's stretching decides what shows.
const std::array<DevColumn, DevCol::Count> DEV_COLUMNS { {
    { QT_TRANSLATE_NOOP("BvDeviceList", "Key"), QHeaderView::Interactive, 0 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "T"), QHeaderView::Fixed, 48 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Name"), QHeaderView::Stretch, 400 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Livebox Name"), QHeaderView::Stretch, 400 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "MAC"), QHeaderView::Fixed, 120 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "IP"), QHeaderView::Fixed, 105 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Link"), QHeaderView::Stretch, 150 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "A"), QHeaderView::Fixed, 10 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Wifi"), QHeaderView::Fixed, 70 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "E"), QHeaderView::Fixed, 10 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Down"), QHeaderView::Fixed, 75 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "Up"), QHeaderView::Fixed, 75 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "DRate"), QHeaderView::Fixed, 75 },
    { QT_TRANSLATE_NOOP("BvDeviceList", "URate"), QHeaderView::Fixed, 75 },
} };

// Suspends sorting of some lists while several cells of a line are written, so that row indexes
// stay valid; each list gets back the sorting it had, which re-sorts it once.
class SortingPause
{
public:
    explicit SortingPause(std::initializer_list<QTableWidget*> iLists)
    {
        for (QTableWidget* aList : iLists)
        {
            if (!aList)
                continue;
            _lists.push_back({ aList, aList->isSortingEnabled() });
            aList->setSortingEnabled(false);
        }
    }
    ~SortingPause()
    {
        for (const auto& [aList, aWasSorting] : _lists)
            aList->setSortingEnabled(aWasSorting);
    }
    SortingPause(const SortingPause&) = delete;
    SortingPause& operator=(const SortingPause&) = delete;

private:
    std::vector<std::pair<QTableWidget*, bool>> _lists;
};

// An error box in the middle of a task: the normal cursor while the box is up.
void DisplayTaskError(const QString& iText)
{
    MouseCursor_Normal();
    DisplayError(iText);
    MouseCursor_Busy();
}

QString ToQ(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// The text of a rate cell that the Wi-Fi station samples write.
std::string RateText(std::int64_t iRate)
{
    return FmtBytes(static_cast<double>(iRate)) + "/s";
}

// The widest texts of the traffic columns: totals, and rates as both the statistics events and the
// Wi-Fi station samples write them.
const QStringList& TotalTexts()
{
    static const QStringList sTexts = CountTexts([](std::int64_t iCount) {
        BvStatisticsUpdate aUpdate;
        aUpdate.Counters.Down = iCount;
        return StatisticsCells(aUpdate).Down.Text;
    });
    return sTexts;
}
const QStringList& RateTexts()
{
    static const QStringList sTexts = CountTexts([](std::int64_t iCount) {
        BvStatisticsUpdate aUpdate;
        aUpdate.DownRate = iCount;
        return StatisticsCells(aUpdate).DownRate.Text;
    }) + CountTexts(&RateText);
    return sTexts;
}

void ClearList(QTableWidget* iList)
{
    if (!iList)
        return;
    iList->clearContents();
    iList->setRowCount(0);
}
}

BvDeviceList::BvDeviceList(BvShell& iApp)
    : _app(iApp)
{
}

BvDeviceList::~BvDeviceList()
{
    // A selection list no tab laid out has no parent to delete it.
    for (QTableWidget* aList : { _infoSelection.data(), _eventsSelection.data() })
        if (aList && !aList->parent())
            delete aList;
}

QTableWidget* BvDeviceList::selectionList(Selection iList) const
{
    return iList == Selection::DeviceInfo ? _infoSelection.data() : _eventsSelection.data();
}

std::optional<std::string> BvDeviceList::selectedKey(Selection iList) const
{
    const QTableWidget* aList = selectionList(iList);
    if (!aList || aList->currentRow() < 0)
        return std::nullopt;
    const QTableWidgetItem* aItem = aList->item(aList->currentRow(), DSelCol::Key);
    if (!aItem)
        return std::nullopt;
    return aItem->text().toStdString();
}

bool BvDeviceList::isListed(std::string_view iKey) const
{
    return findDeviceLine(_deviceList, QString::fromUtf8(iKey.data(), static_cast<qsizetype>(iKey.size()))) >= 0;
}

void BvDeviceList::createDeviceListTab()
{
    _deviceListTab = new QWidget(_app.tabWidget());

    _deviceList = new BvSortedTable(_deviceListTab);
    _deviceList->setColumnCount(DevCol::Count);
    QStringList aHeaders;
    for (const DevColumn& aColumn : DEV_COLUMNS)
        aHeaders << tr(aColumn.Header);
    _deviceList->setHorizontalHeaderLabels(aHeaders);
    _deviceList->setColumnHidden(DevCol::Key, true);
    QHeaderView* aHeader = _deviceList->horizontalHeader();
    for (int aCol = DevCol::Type; aCol < DevCol::Count; ++aCol)
    {
        aHeader->setSectionResizeMode(aCol, DEV_COLUMNS[aCol].Mode);
        _deviceList->setColumnWidth(aCol, DEV_COLUMNS[aCol].Width);
    }

    _deviceList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _deviceList->verticalHeader()->hide();
    _deviceList->setSelectionBehavior(QAbstractItemView::SelectRows);
    _deviceList->setSortingEnabled(true);
    _deviceList->setGridStyle(Qt::SolidLine);
    _deviceList->setItemDelegate(new CenteredIconsDelegate(_deviceList));
    ApplyListLook(_deviceList);
    _deviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column of bounded values holds its widest value and its title; names and links stretch.
    const auto Fit = [](int iColumn, QStringList iWidest = {}, bool iBold = false) {
        return BvColumnFit { iColumn, DEV_COLUMNS[iColumn].Width, std::move(iWidest), iBold };
    };
    // A reserved address is bold.
    FitColumns(aHeader, { Fit(DevCol::Type), Fit(DevCol::MAC, { WIDEST_MAC_ADDRESS }),
                          Fit(DevCol::IP, { WIDEST_IPV4_ADDRESS }, true), Fit(DevCol::Active), Fit(DevCol::Wifi),
                          Fit(DevCol::Event), Fit(DevCol::Down, TotalTexts()), Fit(DevCol::Up, TotalTexts()),
                          Fit(DevCol::DownRate, RateTexts()), Fit(DevCol::UpRate, RateTexts()) });

    struct Button
    {
        const char* Text;
        void (BvDeviceList::*Slot)();
    };
    static constexpr Button BUTTONS[] = {
        { QT_TRANSLATE_NOOP("BvDeviceList", "Refresh"), &BvDeviceList::refreshDeviceListButtonClick },
        { QT_TRANSLATE_NOOP("BvDeviceList", "Device Infos"), &BvDeviceList::deviceInfoButtonClick },
        { QT_TRANSLATE_NOOP("BvDeviceList", "Device Events"), &BvDeviceList::deviceEventsButtonClick },
        { QT_TRANSLATE_NOOP("BvDeviceList", "Raw Device List"), &BvDeviceList::showRawDeviceListButtonClick },
        { QT_TRANSLATE_NOOP("BvDeviceList", "Raw Topology"), &BvDeviceList::showRawTopologyButtonClick },
    };
    auto* aButtonBox = new QHBoxLayout();
    aButtonBox->setSpacing(30);
    for (const Button& aButton : BUTTONS)
    {
        auto* aPush = new QPushButton(tr(aButton.Text), _deviceListTab);
        QObject::connect(aPush, &QPushButton::clicked, _app.context(), [this, aSlot = aButton.Slot] { (this->*aSlot)(); });
        aButtonBox->addWidget(aPush);
    }

    auto* aLayout = new QVBoxLayout(_deviceListTab);
    aLayout->setSpacing(10);
    aLayout->addWidget(_deviceList, 0);
    aLayout->addLayout(aButtonBox, 1);

    _app.tabWidget()->addTab(_deviceListTab, tr("Device List"));

    for (QPointer<QTableWidget>* aList : { &_infoSelection, &_eventsSelection })
    {
        *aList = new QTableWidget();
        SetupDeviceSelectionList(*aList);
        QObject::connect(*aList, &QTableWidget::itemSelectionChanged, this,
                         [this, aWhich = aList == &_infoSelection ? Selection::DeviceInfo : Selection::Events] {
                             emit selectionChanged(aWhich);
                         });
    }
    // Type icons come from the router in the background; each fills its cells when it arrives.
    QObject::connect(&BvDeviceIcons::instance(), &BvDeviceIcons::iconArrived, _app.context(),
                     [this](int iTypeIndex) { showTypeIcon(iTypeIndex); });
}

void BvDeviceList::showTypeIcon(int iTypeIndex)
{
    const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(static_cast<std::size_t>(iTypeIndex));
    if (!_deviceList || !aIcon || aIcon->isNull())
        return;
    // The cells first, then their icons: an icon changes no sort number, so no line moves, and a list
    // sorted by type that re-places a cell does not disturb the walk.
    std::vector<QTableWidgetItem*> aCells;
    for (int aRow = 0; aRow < _deviceList->rowCount(); ++aRow)
        if (QTableWidgetItem* aItem = _deviceList->item(aRow, DevCol::Type);
            aItem && aItem->data(Qt::UserRole).toInt() == iTypeIndex && aItem->icon().isNull())
            aCells.push_back(aItem);
    const QIcon aTypeIcon(*aIcon);
    for (QTableWidgetItem* aItem : aCells)
        aItem->setIcon(aTypeIcon);
}

void BvDeviceList::requestDeviceList()
{
    if (_devicesReply.valid())
        return;
    // The session stays alive as long as a request uses it; each reply is parsed on its request's
    // thread, and no exception crosses back (a failure is a null reply, as a failed request).
    const auto Send = [aSession = _app.session()](Json (*iRequest)(BvSession*)) {
        return std::async(std::launch::async, [aSession, iRequest]() -> Json {
            try
            {
                return iRequest(aSession.get());
            }
            catch (const std::exception& aError)
            {
                Error("Error:", aError.what());
                return nullptr;
            }
        });
    };
    _devicesReply = Send(&RequestDevices);
    _topologyReply = Send(&RequestTopology);
}

void BvDeviceList::loadDeviceList()
{
    // A reload sorts the lists itself: no paced sort may wait across it.
    resortPendingLists();
    _app.startTask(tr("Loading device list..."));

    requestDeviceList();
    _liveboxDevices = _devicesReply.get();
    if (_liveboxDevices.is_null())
        DisplayTaskError(tr("Error getting device list."));

    _liveboxTopology = _topologyReply.get();

    _linkMaps.clear();
    if (_liveboxTopology.is_null())
        DisplayTaskError(tr("Error getting device topology."));
    else
        _linkMaps.buildLinkMaps(_liveboxTopology, INTF_NAME_MAP);

    {
        SortingPause aPause { _deviceList, _infoSelection, _eventsSelection };

        int aRow = 0;
        if (_liveboxDevices.is_array())
        {
            for (const Json& aRecord : _liveboxDevices)
            {
                if (!IsListedDevice(aRecord))
                    continue;
                emit deviceListed(aRecord);
                addDeviceLine(aRow, aRecord);
                updateDeviceLine(aRow, aRecord);
                ++aRow;
            }
        }

        // Active devices first; the indicator makes the resumed sorting keep that order.
        _deviceList->horizontalHeader()->setSortIndicator(DevCol::Active, Qt::DescendingOrder);
        _deviceList->sortItems(DevCol::Active, Qt::DescendingOrder);

        if (_eventsSelection)
        {
            addDeviceLineKey(_eventsSelection, aRow, QString::fromLatin1(NONE_DEVICE_KEY));
            _eventsSelection->setItem(aRow, DSelCol::Name, new QTableWidgetItem(tr(NONE_DEVICE_NAME)));
        }

        for (QTableWidget* aList : { _deviceList, _infoSelection.data(), _eventsSelection.data() })
            if (aList)
                aList->setCurrentCell(-1, -1);
        emit devicesLoaded();
    }
    if (BvWatch* aWatch = _app.watch())
        aWatch->loadDevices(_liveboxDevices, _liveboxTopology, INTF_NAME_MAP);

    _app.endTask();
}

void BvDeviceList::refreshDeviceListButtonClick()
{
    // The other tabs empty what they show of a device first.
    emit reloading();
    for (QTableWidget* aList : { _deviceList, _infoSelection.data(), _eventsSelection.data() })
        ClearList(aList);
    resortPendingLists();
    SortingPause aPause { _deviceList, _infoSelection, _eventsSelection };
    // The names were read once at start and every change since went through the program: the table
    // is not read again (a large one would hold the window at every refresh).
    loadDeviceList();
}

bool BvDeviceList::selectCurrentDevice(QTableWidget* iSelectionList)
{
    const int aRow = _deviceList->currentRow();
    if (aRow < 0 || !iSelectionList)
        return false;
    const QTableWidgetItem* aKey = _deviceList->item(aRow, DevCol::Key);
    const int aLine = aKey ? findDeviceLine(iSelectionList, aKey->text()) : -1;
    if (aLine >= 0)
    {
        // The page is shown once, by the explicit call that follows, not also by the selection signal.
        const QSignalBlocker aBlocker(iSelectionList);
        iSelectionList->selectRow(aLine);
    }
    return true;
}

void BvDeviceList::deviceInfoButtonClick()
{
    emit deviceInfoAsked(selectCurrentDevice(_infoSelection));
}

void BvDeviceList::deviceEventsButtonClick()
{
    emit deviceEventsAsked(selectCurrentDevice(_eventsSelection));
}

QString BvDeviceList::rawDeviceListText() const
{
    return ToQ(DumpIndented(_liveboxDevices, 2));
}

QString BvDeviceList::rawTopologyText() const
{
    return ToQ(DumpIndented(_liveboxTopology, 2));
}

void BvDeviceList::showRawDeviceListButtonClick()
{
    DisplayInfos(tr("Raw Device List"), rawDeviceListText());
}

void BvDeviceList::showRawTopologyButtonClick()
{
    DisplayInfos(tr("Raw Topology"), rawTopologyText());
}

void BvDeviceList::addDeviceLine(int iRow, const Json& iRecord)
{
    const QString aKey = ToQ(JsonString(iRecord, "Key"));
    const std::string aMac = JsonString(iRecord, "PhysAddress");

    addDeviceLineKey(_deviceList, iRow, aKey);
    formatNameWidget(_deviceList, iRow, aMac, DevCol::Name);
    formatMacWidget(_deviceList, iRow, aMac, DevCol::MAC);
    for (QTableWidget* aList : { _infoSelection.data(), _eventsSelection.data() })
    {
        if (!aList)
            continue;
        addDeviceLineKey(aList, iRow, aKey);
        formatNameWidget(aList, iRow, aMac, DSelCol::Name);
        formatMacWidget(aList, iRow, aMac, DSelCol::MAC);
    }
}

void BvDeviceList::updateDeviceLine(int iRow, const Json& iRecord)
{
    fillDeviceLine(iRow, MakeDeviceLine(iRecord, _linkMaps, BvConf::MacAddrTable));
}

void BvDeviceList::fillDeviceLine(int iRow, const BvDeviceLine& iLine)
{
    _deviceList->setItem(iRow, DevCol::Type, formatDeviceTypeTableWidget(iLine.TypeKey));
    _deviceList->setItem(iRow, DevCol::LBName, new QTableWidgetItem(ToQ(iLine.LBName)));
    _deviceList->setItem(iRow, DevCol::IP, formatIPv4TableWidget(iLine.IPv4, iLine.IPv4Status, iLine.IPv4Reserved));
    _deviceList->setItem(iRow, DevCol::Link, new QTableWidgetItem(DisplayLink(iLine.Link)));
    _deviceList->setItem(iRow, DevCol::Active, formatActiveTableWidget(iLine.Active));
    // Only a device on Wi-Fi with a ratio gets a signal; otherwise the cell keeps what it held.
    if (iLine.SignalNoiseRatio)
    {
        auto* aItem = new NumericSortItem();
        aItem->setSortValue(*iLine.SignalNoiseRatio);
        aItem->setIcon(QIcon(BvIcon::WifiSignalPixmap(iLine.WifiLevel)));
        _deviceList->setItem(iRow, DevCol::Wifi, aItem);
    }
}

void BvDeviceList::updateDeviceName(const std::string& iKey)
{
    const QString aKey = ToQ(iKey);
    const std::pair<QTableWidget*, int> LISTS[] = {
        { _deviceList, DevCol::Name }, { _infoSelection, DSelCol::Name }, { _eventsSelection, DSelCol::Name }
    };
    for (const auto& [aList, aColumn] : LISTS)
    {
        if (!aList)
            continue;
        const int aRow = findDeviceLine(aList, aKey);
        if (aRow >= 0)
            formatNameWidget(aList, aRow, iKey, aColumn);
    }
    emit deviceRenamed(iKey);
}

void BvDeviceList::updateInterfaceMap(const std::string& iKey, const std::string& iNewName)
{
    const std::vector<BvLinkChange> aChanges = _linkMaps.updateInterfaceMap(iKey, iNewName);
    if (aChanges.empty())
        return;
    EventBatch aBatch(*this);
    deferSorting(_deviceList, { DevCol::Link });
    for (const BvLinkChange& aChange : aChanges)
    {
        const int aRow = findDeviceLine(_deviceList, ToQ(aChange.DeviceKey));
        if (aRow >= 0)
            _deviceList->setItem(aRow, DevCol::Link, new QTableWidgetItem(DisplayLink(aChange.LinkName)));
    }
}

void BvDeviceList::processLiveboxWifiStats(const BvWifiRatesChanges& iChanges)
{
    if (!_deviceList)
        return;
    // Cells of a column the list is not sorted by are written as they are: nothing moves. A sorted rate
    // column would move the line at each cell; its sorting is off while the tick's cells are written,
    // and the list is then sorted once.
    bool aResort = false;
    if (_deviceList->isSortingEnabled())
    {
        const int aSorted = _deviceList->horizontalHeader()->sortIndicatorSection();
        if (aSorted == DevCol::DownRate || aSorted == DevCol::UpRate)
        {
            _deviceList->setSortingEnabled(false);
            aResort = true;
        }
    }
    for (const BvWifiRates& aChange : iChanges)
    {
        const int aRow = findDeviceLine(_deviceList, ToQ(aChange.DeviceKey));
        if (aRow < 0)
            continue;
        // Blue tells these rates from those of statistics events, which keep the list's colour. A device
        // gone gets the cells of a rate of 0: empty.
        writeRateCell(aRow, DevCol::DownRate, aChange.Rates.DownRate, aChange.Rates.DownErrorDelta, Qt::blue);
        writeRateCell(aRow, DevCol::UpRate, aChange.Rates.UpRate, aChange.Rates.UpErrorDelta, Qt::blue);
    }
    if (aResort)
        _deviceList->setSortingEnabled(true);
}

void BvDeviceList::writeRateCell(int iRow, int iColumn, std::int64_t iRate, std::int64_t iErrorDelta,
                                 const QColor& iColour)
{
    // The cell formatRateTableWidget would make: the same sort value (hence text) and colour, or empty.
    const QTableWidgetItem* aItem = _deviceList->item(iRow, iColumn);
    if (aItem)
    {
        if (iRate == 0)
        {
            if (aItem->type() != NumericSortItem::ITEM_TYPE && aItem->text().isEmpty())
                return;
        }
        else if (aItem->type() == NumericSortItem::ITEM_TYPE && aItem->data(Qt::UserRole).toLongLong() == iRate
                 && aItem->foreground().style() != Qt::NoBrush
                 && aItem->foreground().color() == QColor(iErrorDelta != 0 ? QColor(Qt::red) : iColour))
        {
            return;
        }
    }
    _deviceList->setItem(iRow, iColumn, formatRateTableWidget(iRate, iErrorDelta, iColour));
}

QTableWidgetItem* BvDeviceList::formatDeviceTypeTableWidget(const std::string& iTypeKey)
{
    // Types the table lacks sort after all known ones.
    const std::size_t aIndex = DeviceTypeIndex(iTypeKey);
    auto* aItem = new NumericSortItem();
    aItem->setSortValue(static_cast<qulonglong>(aIndex));
    if (aIndex < DEVICE_TYPES.size())
    {
        const QPixmap& aIcon = BvDeviceIcons::getDeviceIcon(aIndex);
        if (!aIcon.isNull())
            aItem->setIcon(QIcon(aIcon));
    }
    return aItem;
}

void BvDeviceList::formatNameWidget(QTableWidget* iList, int iRow, const std::string& iMacAddr, int iColumn)
{
    const std::optional<std::string> aName = LocalDeviceName(BvConf::MacAddrTable, iMacAddr);
    auto* aItem = new QTableWidgetItem(aName ? ToQ(*aName) : tr(UNKNOWN_NAME));
    if (!aName)
        aItem->setBackground(QColor(Qt::red));
    iList->setItem(iRow, iColumn, aItem);
}

void BvDeviceList::formatMacWidget(QTableWidget* iList, int iRow, const std::string& iMacAddr, int iColumn)
{
    auto* aItem = new QTableWidgetItem(ToQ(iMacAddr));
    aItem->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    iList->setItem(iRow, iColumn, aItem);
}

QTableWidgetItem* BvDeviceList::formatActiveTableWidget(bool iActive)
{
    auto* aItem = new NumericSortItem();
    aItem->setIcon(QIcon(iActive ? BvIcon::TickPixmap() : BvIcon::CrossPixmap()));
    aItem->setSortValue(iActive ? 1 : 0);
    return aItem;
}

QTableWidgetItem* BvDeviceList::formatIPv4TableWidget(const std::string& iAddress, const std::string& iStatus,
                                                      bool iReserved)
{
    auto* aItem = new QTableWidgetItem(ToQ(iAddress));
    if (iStatus != "reachable")
        aItem->setForeground(QColor(Qt::red));
    if (iReserved)
        aItem->setFont(BOLD_FONT());
    return aItem;
}

QTableWidgetItem* BvDeviceList::formatRateTableWidget(std::int64_t iRate, std::int64_t iErrorDelta,
                                                      const QColor& iColour)
{
    if (iRate == 0)
        return new QTableWidgetItem();
    auto* aItem = new NumericSortItem(DisplayValue(RateText(iRate)));
    aItem->setSortValue(static_cast<qlonglong>(iRate));
    aItem->setTextAlignment(Qt::AlignRight | Qt::AlignVertical_Mask);
    if (iErrorDelta != 0)
        aItem->setForeground(QColor(Qt::red));
    else if (iColour.isValid())
        aItem->setForeground(iColour);
    return aItem;
}

int BvDeviceList::findDeviceLine(const QTableWidget* iList, const QString& iKey)
{
    if (!iList || iKey.isEmpty())
        return -1;
    return BvRowIndex::of(iList).row(iKey);
}

void BvDeviceList::addDeviceLineKey(QTableWidget* iList, int iRow, const QString& iKey)
{
    iList->insertRow(iRow);
    iList->setItem(iRow, 0, new QTableWidgetItem(iKey));
}
