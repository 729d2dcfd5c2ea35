#include "gui/BvInfoTab/BvInfo.h"

#include "gui/BvShell.h"
#include "core/BvSession/BvSession.h"

#include <QTabWidget>
#include <QVBoxLayout>

BvInfo::BvInfo(BvShell& iApp)
    : _app(iApp)
{
}

void BvInfo::createLiveboxInfoTab()
{
    _liveboxInfoTab = new QWidget(_app._tabWidget);
    auto* aLayout = new QVBoxLayout(_liveboxInfoTab);
    aLayout->setSpacing(10);
    _app._tabWidget->addTab(_liveboxInfoTab, QStringLiteral("Livebox Stats/Infos"));
}

void BvInfo::processLiveboxStats(const Json&)
{
}
