#pragma once
// The program's built-in images: PNG data kept as base64 text, turned into pixmaps once at start-up.

#include <QPixmap>

class BvIcon
{
public:
    // Decodes every image into its pixmap. Needs the application object; call once before any window.
    static void load();

    // 64 x 64: an orange with two leaves, the window icon.
    static const QPixmap& AppIconPixmap();
    // 16 x 16 rounded squares: white tick on green, white cross on red, white no-entry sign on red,
    // black exclamation mark on yellow.
    static const QPixmap& TickPixmap();
    static const QPixmap& CrossPixmap();
    static const QPixmap& DenyPixmap();
    static const QPixmap& NotifPixmap();
    // 37 x 15: five rising bars; level 0 is crossed out, levels 1 to 5 fill that many bars.
    static const QPixmap& WifiSignal0Pixmap();
    static const QPixmap& WifiSignal1Pixmap();
    static const QPixmap& WifiSignal2Pixmap();
    static const QPixmap& WifiSignal3Pixmap();
    static const QPixmap& WifiSignal4Pixmap();
    static const QPixmap& WifiSignal5Pixmap();
    // The signal pixmap of a level, clamped to 0..5.
    static const QPixmap& WifiSignalPixmap(int iLevel);
};
