#pragma once
// The actions tab: one-click commands on the router (first cut: the tab).

class BelvaneUI;
class QWidget;

class BvActions
{
public:
    explicit BvActions(BelvaneUI& iApp);

    // Adds the tab "Actions" to the window's tab widget.
    void createActionsTab();

    QWidget* _actionsTab = nullptr;

private:
    BelvaneUI& _app;
};
