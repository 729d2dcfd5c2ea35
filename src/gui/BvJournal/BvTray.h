#pragma once
// The tray icon: desktop notifications of the watch rules, and a menu to show the window, pause the
// notifications and quit. Without a tray (or one that cannot show messages) a notification stays in
// the journal, and one line says so the first time.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class BvTray : public QObject
{
    Q_OBJECT

public:
    // iWindow is shown again from the menu or a click; iQuit ends the program.
    BvTray(QWidget* iWindow, std::function<void()> iQuit);
    ~BvTray() override;

    // Whether the desktop has a tray the icon shows in.
    bool isAvailable() const;
    // Shows a notification unless they are paused; false when it could not be shown on the desktop.
    bool notify(const QString& iTitle, const QString& iText);
    bool isPaused() const;

    QMenu* menu() const { return _menu.get(); }
    QAction* showAction() const { return _show; }
    QAction* pauseAction() const { return _pause; }
    QAction* quitAction() const { return _quit; }

private:
    void showWindow();

    QWidget* _window;
    std::unique_ptr<QMenu> _menu;
    std::unique_ptr<QSystemTrayIcon> _icon;
    QAction* _show = nullptr;
    QAction* _pause = nullptr;
    QAction* _quit = nullptr;
    bool _toldNoTray = false;
};
