#pragma once
// The device-type icons: fetched from the router's own web pages on threads of their own, each type
// once per run, and cached per type; whoever shows them hears when one arrives.

#include <QImage>
#include <QObject>
#include <QPixmap>

#include <cstddef>
#include <memory>

class BvDeviceIcons : public QObject
{
    Q_OBJECT

public:
    // The one cache, on the main thread; made on first use, a child of the application.
    static BvDeviceIcons& instance();

    // The icon of the DEVICE_TYPES row iTypeIndex once it has arrived (empty when its fetch failed);
    // until then an empty icon, and the fetch is started the first time a row is asked for. Never
    // waits for the router. Empty outside the table. Main thread only.
    static const QPixmap& getDeviceIcon(std::size_t iTypeIndex);
    // Starts the fetch of every icon not asked for yet and returns at once; iconArrived tells of each.
    // Main thread only.
    static void loadDeviceIcons();
    // The icon of a row once its fetch has ended (empty when it failed), or null before. Main thread only.
    static const QPixmap* cachedDeviceIcon(std::size_t iTypeIndex);
    // The fetches asked for that have not arrived yet.
    static int pendingFetches();
    // Gives up the fetches in flight, waits for their threads, and forgets every icon: the next
    // request fetches again (a new run; tests). Main thread only.
    static void reset();

signals:
    // The fetch of row iTypeIndex has ended: cachedDeviceIcon holds its icon (empty when it failed).
    void iconArrived(int iTypeIndex);
    // Internal: a fetch thread hands its outcome to the main thread (queued, connected once).
    void fetched(quint64 iRun, int iTypeIndex, int iOutcome, const QImage& iImage);

private:
    BvDeviceIcons();
    ~BvDeviceIcons() override;

    void startFetch(std::size_t iTypeIndex);
    void takeFetched(quint64 iRun, int iTypeIndex, int iOutcome, const QImage& iImage);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};
