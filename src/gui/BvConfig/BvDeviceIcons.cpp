#include "gui/BvConfig/BvDeviceIcons.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvSession/BvCancel.h"
#include "core/BvSession/BvHttpGet.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace
{
// A router serves its icons at once; one that does not costs this much to the one icon that waits,
// on its own thread, and nothing to the window or to the other icons.
constexpr std::chrono::milliseconds ICON_GET_TIMEOUT { 5000 };
// Icons fetched side by side: the type chooser asks for every type at once.
constexpr int ICON_FETCH_THREADS = 4;

constexpr std::size_t TYPE_COUNT = std::tuple_size_v<decltype(DEVICE_TYPES)>;

// How a fetch ended.
enum Outcome : int
{
    Loaded = 0,
    NotRequested = 1, // no answer: unreachable, time-out, transport error
    NotAnImage = 2,
};

const QPixmap& EmptyPixmap()
{
    static const QPixmap sEmpty;
    return sEmpty;
}

bool OnMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
}

struct BvDeviceIcons::Impl
{
    enum class State
    {
        NotAsked,
        Pending,
        Arrived,
    };
    // One entry per row of DEVICE_TYPES, not per file: rows that share a file fetch it once each.
    struct Entry
    {
        State _state = State::NotAsked;
        QPixmap _pixmap;
    };
    std::array<Entry, TYPE_COUNT> _entries;
    int _pending = 0;
    // A reset starts a new run: what a fetch of an earlier run hands over is dropped.
    quint64 _run = 1;
    // Cancelled at a reset and when the cache goes: the fetches in flight give up.
    std::shared_ptr<BvCancelToken> _cancel = std::make_shared<BvCancelToken>();
    QThreadPool _pool;

    // Gives up every fetch and waits for the threads: nothing of this run is handed over afterwards.
    void stopFetches()
    {
        _cancel->cancel();
        _pool.clear();
        _pool.waitForDone();
    }
};

BvDeviceIcons& BvDeviceIcons::instance()
{
    static QPointer<BvDeviceIcons> sInstance;
    if (!sInstance)
        sInstance = new BvDeviceIcons();
    return *sInstance;
}

BvDeviceIcons::BvDeviceIcons()
    : QObject(QCoreApplication::instance())
    , _impl(std::make_unique<Impl>())
{
    _impl->_pool.setMaxThreadCount(ICON_FETCH_THREADS);
    connect(this, &BvDeviceIcons::fetched, this, &BvDeviceIcons::takeFetched, Qt::QueuedConnection);
}

BvDeviceIcons::~BvDeviceIcons()
{
    _impl->stopFetches();
}

const QPixmap& BvDeviceIcons::getDeviceIcon(std::size_t iTypeIndex)
{
    Q_ASSERT(OnMainThread());
    if (iTypeIndex >= TYPE_COUNT)
        return EmptyPixmap();
    BvDeviceIcons& aIcons = instance();
    Impl::Entry& aEntry = aIcons._impl->_entries[iTypeIndex];
    if (aEntry._state == Impl::State::NotAsked)
        aIcons.startFetch(iTypeIndex);
    return aEntry._pixmap;
}

void BvDeviceIcons::loadDeviceIcons()
{
    Q_ASSERT(OnMainThread());
    // Every row has been asked for once: nothing is fetched again in this run.
    if (BvConf::AllDeviceIconsLoaded)
        return;
    BvDeviceIcons& aIcons = instance();
    for (std::size_t aIndex = 0; aIndex < TYPE_COUNT; ++aIndex)
        if (aIcons._impl->_entries[aIndex]._state == Impl::State::NotAsked)
            aIcons.startFetch(aIndex);
    BvConf::AllDeviceIconsLoaded = true;
}

const QPixmap* BvDeviceIcons::cachedDeviceIcon(std::size_t iTypeIndex)
{
    Q_ASSERT(OnMainThread());
    if (iTypeIndex >= TYPE_COUNT)
        return nullptr;
    const Impl::Entry& aEntry = instance()._impl->_entries[iTypeIndex];
    return aEntry._state == Impl::State::Arrived ? &aEntry._pixmap : nullptr;
}

int BvDeviceIcons::pendingFetches()
{
    return instance()._impl->_pending;
}

void BvDeviceIcons::reset()
{
    Q_ASSERT(OnMainThread());
    Impl& aImpl = *instance()._impl;
    aImpl.stopFetches();
    aImpl._cancel = std::make_shared<BvCancelToken>();
    ++aImpl._run;
    aImpl._entries = {};
    aImpl._pending = 0;
    BvConf::AllDeviceIconsLoaded = false;
}

void BvDeviceIcons::startFetch(std::size_t iTypeIndex)
{
    Impl& aImpl = *_impl;
    aImpl._entries[iTypeIndex]._state = Impl::State::Pending;
    ++aImpl._pending;
    // Outside the router session: the icons are public pages of the router.
    const std::string aUrl = BvConf::LiveboxURL + ICON_URL + std::string(DEVICE_TYPES[iTypeIndex].Icon);
    const quint64 aRun = aImpl._run;
    std::shared_ptr<const BvCancelToken> aCancel = aImpl._cancel;
    // The task is made here, before the handoff: the pool's queue orders it only under Qt's own locks,
    // which a thread checker cannot see.
    QRunnable* aTask = QRunnable::create([this, aUrl, aRun, aCancel, iTypeIndex] {
        HandoffReceive();
        const BvCancelScope aScope(*aCancel);
        const std::optional<std::string> aBody = HttpGet(aUrl, ICON_GET_TIMEOUT);
        // Given up: the cache is being reset or going away, and wants nothing more.
        if (aCancel->isCancelled())
            return;
        QImage aImage;
        Outcome aOutcome = Loaded;
        if (!aBody)
            aOutcome = NotRequested;
        else if (!aImage.loadFromData(reinterpret_cast<const uchar*>(aBody->data()), static_cast<int>(aBody->size())))
            aOutcome = NotAnImage;
        const BvHandoffScope aHandoff = HandoffPublish();
        emit fetched(aRun, static_cast<int>(iTypeIndex), aOutcome, aImage);
    });
    const BvHandoffScope aHandoff = HandoffPublish();
    aImpl._pool.start(aTask);
}

void BvDeviceIcons::takeFetched(quint64 iRun, int iTypeIndex, int iOutcome, const QImage& iImage)
{
    HandoffReceive();
    Impl& aImpl = *_impl;
    if (iRun != aImpl._run || iTypeIndex < 0 || static_cast<std::size_t>(iTypeIndex) >= TYPE_COUNT)
        return;
    Impl::Entry& aEntry = aImpl._entries[static_cast<std::size_t>(iTypeIndex)];
    if (aEntry._state != Impl::State::Pending)
        return;
    // One line per type that fails; a failed type stays empty for the rest of the run.
    const std::string aIcon(DEVICE_TYPES[static_cast<std::size_t>(iTypeIndex)].Icon);
    if (iOutcome == NotRequested)
        Error("Cannot request device icon " + aIcon + ".");
    else if (iOutcome == NotAnImage)
        Error("Cannot load device icon " + aIcon + ".");
    aEntry._pixmap = iOutcome == Loaded ? QPixmap::fromImage(iImage) : QPixmap();
    aEntry._state = Impl::State::Arrived;
    --aImpl._pending;
    emit iconArrived(iTypeIndex);
}
