#pragma once
// The actions tab: one-click commands on the router (first cut: the tab).

class BvShell;
class QWidget;

class BvActions
{
public:
    explicit BvActions(BvShell& iApp);

    // Adds the tab "Actions" to the window's tab widget.
    void createActionsTab();

    QWidget* _actionsTab = nullptr;

private:
    BvShell& _app;
};
