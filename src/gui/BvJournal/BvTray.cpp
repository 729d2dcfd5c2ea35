/*
 * Puts the application icon in the desktop tray, with a menu to show the window, pause
 * notifications and quit, and shows watch-rule notifications as tray messages. When the desktop
 * has no tray, or its tray cannot show messages, notify() reports failure and logs one line the
 * first time.
 */
#include "gui/BvJournal/BvTray.h"

#include "core/BvTools/BvLog.h"
#include "gui/BvIcons/BvIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

// The menu and icon are owned here and live as long as the tray. The icon is shown only when a
// tray exists, and a single click or a double click on it brings the window back.
BvTray::BvTray(QWidget* iWindow, std::function<void()> iQuit)
    : _window(iWindow)
    , _menu(std::make_unique<QMenu>())
    , _icon(std::make_unique<QSystemTrayIcon>(QIcon(BvIcon::AppIconPixmap())))
{
    _show = _menu->addAction(tr("Show Window"));
    _pause = _menu->addAction(tr("Pause Notifications"));
    _pause->setCheckable(true);
    _menu->addSeparator();
    _quit = _menu->addAction(tr("Quit"));
    connect(_show, &QAction::triggered, this, [this] { showWindow(); });
    connect(_quit, &QAction::triggered, this, [iQuit] { iQuit(); });
    connect(_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason iReason) {
        if (iReason == QSystemTrayIcon::Trigger || iReason == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    _icon->setToolTip(QStringLiteral("Belvane"));
    _icon->setContextMenu(_menu.get());
    if (isAvailable())
        _icon->show();
}

BvTray::~BvTray() = default;

bool BvTray::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool BvTray::isPaused() const
{
    return _pause->isChecked();
}

// While paused, a notification counts as handled and returns true. False only means no tray could
// show it, and the log line is written once per BvTray.
bool BvTray::notify(const QString& iTitle, const QString& iText)
{
    if (isPaused())
        return true;
    if (isAvailable() && QSystemTrayIcon::supportsMessages())
    {
        _icon->showMessage(iTitle, iText, QSystemTrayIcon::Information);
        return true;
    }
    if (!_toldNoTray)
        Error("Notifications: this desktop has no tray to show them in; the journal keeps what they would say.");
    _toldNoTray = true;
    return false;
}

// showNormal also restores a hidden or minimized window before it is raised and given focus.
void BvTray::showWindow()
{
    _window->showNormal();
    _window->raise();
    _window->activateWindow();
}
