#include "gui/BvActionsTab/BvActions.h"

#include "gui/BvShell.h"

#include <QTabWidget>
#include <QVBoxLayout>

BvActions::BvActions(BvShell& iApp)
    : _app(iApp)
{
}

void BvActions::createActionsTab()
{
    _actionsTab = new QWidget(_app._tabWidget);
    auto* aLayout = new QVBoxLayout(_actionsTab);
    aLayout->setSpacing(10);
    _app._tabWidget->addTab(_actionsTab, QStringLiteral("Actions"));
}
