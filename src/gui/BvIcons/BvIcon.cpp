/*
 * Decodes the built-in base64 PNG texts into a fixed array of pixmaps, held in a function-local
 * static, and hands out references to its slots. load fills the slots; each accessor only indexes
 * the array, so before load it returns a null pixmap. A decode failure is logged and leaves that
 * slot null.
 */
#include "gui/BvIcons/BvIcon.h"

#include "gui/BvIcons/BvIconsData.h"
#include "core/BvTools/BvLog.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace
{
// The five single images, then six signal levels starting at WIFI_SIGNAL_0: eleven slots in all.
enum ImageIndex
{
    APP_ICON,
    TICK,
    CROSS,
    DENY,
    NOTIF,
    WIFI_SIGNAL_0,
    IMAGE_COUNT = WIFI_SIGNAL_0 + 6
};

// Pixmaps cannot exist before the application object, so the store is made on first use, not at static
// initialisation.
std::array<QPixmap, IMAGE_COUNT>& Store()
{
    static std::array<QPixmap, IMAGE_COUNT> sStore;
    return sStore;
}

// The text is decoded from base64 and then read strictly as PNG.
void LoadOne(int iIndex, const char* iBase64, const char* iName)
{
    QPixmap& aPixmap = Store()[iIndex];
    if (!aPixmap.loadFromData(QByteArray::fromBase64(QByteArray(iBase64)), "PNG"))
        Error("Error: cannot load built-in image", iName);
}
}

void BvIcon::load()
{
    LoadOne(APP_ICON, APP_ICON_PNG, "AppIcon");
    LoadOne(TICK, TICK_PNG, "Tick");
    LoadOne(CROSS, CROSS_PNG, "Cross");
    LoadOne(DENY, DENY_PNG, "Deny");
    LoadOne(NOTIF, NOTIF_PNG, "Notif");
    // The level is both the offset from WIFI_SIGNAL_0 and the index into WIFI_SIGNAL_PNG.
    for (int aLevel = 0; aLevel < 6; ++aLevel)
        LoadOne(WIFI_SIGNAL_0 + aLevel, WIFI_SIGNAL_PNG[aLevel], "WifiSignal");
}

const QPixmap& BvIcon::AppIconPixmap() { return Store()[APP_ICON]; }
const QPixmap& BvIcon::TickPixmap() { return Store()[TICK]; }
const QPixmap& BvIcon::CrossPixmap() { return Store()[CROSS]; }
const QPixmap& BvIcon::DenyPixmap() { return Store()[DENY]; }
const QPixmap& BvIcon::NotifPixmap() { return Store()[NOTIF]; }
const QPixmap& BvIcon::WifiSignal0Pixmap() { return Store()[WIFI_SIGNAL_0]; }
const QPixmap& BvIcon::WifiSignal1Pixmap() { return Store()[WIFI_SIGNAL_0 + 1]; }
const QPixmap& BvIcon::WifiSignal2Pixmap() { return Store()[WIFI_SIGNAL_0 + 2]; }
const QPixmap& BvIcon::WifiSignal3Pixmap() { return Store()[WIFI_SIGNAL_0 + 3]; }
const QPixmap& BvIcon::WifiSignal4Pixmap() { return Store()[WIFI_SIGNAL_0 + 4]; }
const QPixmap& BvIcon::WifiSignal5Pixmap() { return Store()[WIFI_SIGNAL_0 + 5]; }

const QPixmap& BvIcon::WifiSignalPixmap(int iLevel)
{
    // Out-of-range levels are clamped: -2 gives level 0 and 9 gives level 5.
    return Store()[WIFI_SIGNAL_0 + std::clamp(iLevel, 0, 5)];
}
