#include "gui/BvConfig/BvDeviceIcons.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvSession/BvHttpGet.h"
#include "core/BvTools/BvLog.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace
{
// An icon that has not come within this long will not come: a router that answers serves them at once.
constexpr std::chrono::milliseconds ICON_GET_TIMEOUT { 1000 };

// Set by the first fetch that fails for want of an answer (unreachable, time-out, transport error):
// no icon is asked for again in this run of the program, so that a router that drops packets costs
// one time-out, not one per icon, and never freezes a later type chooser.
bool& IconServerLost()
{
    static bool sLost = false;
    return sLost;
}
// One cache entry per row of DEVICE_TYPES, not per file: rows that share a file fetch it once each.
std::array<std::optional<QPixmap>, std::tuple_size_v<decltype(DEVICE_TYPES)>>& IconCache()
{
    static std::array<std::optional<QPixmap>, std::tuple_size_v<decltype(DEVICE_TYPES)>> sCache;
    return sCache;
}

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

const QPixmap& BvDeviceIcons::getDeviceIcon(std::size_t iTypeIndex)
{
    Q_ASSERT(OnMainThread());
    auto& aCache = IconCache();
    if (iTypeIndex >= aCache.size())
        return EmptyPixmap();
    std::optional<QPixmap>& aEntry = aCache[iTypeIndex];
    if (BvConf::AllDeviceIconsLoaded || aEntry || IconServerLost())
        return aEntry ? *aEntry : EmptyPixmap();

    const std::string aIcon(DEVICE_TYPES[iTypeIndex].Icon);
    QPixmap aPixmap;
    // Outside the router session: the icons are public pages of the router.
    const std::optional<std::string> aBody = HttpGet(BvConf::LiveboxURL + ICON_URL + aIcon, ICON_GET_TIMEOUT);
    if (!aBody)
    {
        Error("Cannot request device icon " + aIcon + ".");
        IconServerLost() = true;
    }
    else if (!aPixmap.loadFromData(reinterpret_cast<const uchar*>(aBody->data()), static_cast<uint>(aBody->size())))
        Error("Cannot load device icon " + aIcon + ".");
    aEntry = aPixmap;
    return *aEntry;
}

void BvDeviceIcons::loadDeviceIcons()
{
    if (BvConf::AllDeviceIconsLoaded)
        return;
    for (std::size_t aIndex = 0; aIndex < DEVICE_TYPES.size(); ++aIndex)
    {
        // Without the router's icons the chooser goes on with those it has.
        if (IconServerLost())
            return;
        getDeviceIcon(aIndex);
    }
    BvConf::AllDeviceIconsLoaded = true;
}

const QPixmap* BvDeviceIcons::cachedDeviceIcon(std::size_t iTypeIndex)
{
    Q_ASSERT(OnMainThread());
    auto& aCache = IconCache();
    if (iTypeIndex >= aCache.size() || !aCache[iTypeIndex])
        return nullptr;
    return &*aCache[iTypeIndex];
}

void BvDeviceIcons::reset()
{
    for (std::optional<QPixmap>& aEntry : IconCache())
        aEntry.reset();
    IconServerLost() = false;
    BvConf::AllDeviceIconsLoaded = false;
}
