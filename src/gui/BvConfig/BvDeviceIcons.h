#pragma once
// The device-type icons: fetched from the router's own web pages on first use and cached per type.

#include <QPixmap>

#include <cstddef>

class BvDeviceIcons
{
public:
    BvDeviceIcons() = delete;

    // The icon of the DEVICE_TYPES row iTypeIndex, fetched on first use; empty when the fetch failed
    // (a failed icon is not fetched again) or when the index is outside the table. A fetch that gets no
    // answer within a second ends all fetching for this run: the icons not yet fetched stay empty and
    // uncached. Main thread only.
    static const QPixmap& getDeviceIcon(std::size_t iTypeIndex);
    // Makes sure every type's icon has been fetched once; stops at the first fetch without an answer.
    // Main thread only.
    static void loadDeviceIcons();
    // The cached icon of a row, or null when it was never fetched (the type chooser reads the rows directly).
    static const QPixmap* cachedDeviceIcon(std::size_t iTypeIndex);

    // Forgets every cached icon and any lost router (used between tests).
    static void reset();
};
