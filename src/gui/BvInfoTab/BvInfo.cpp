#include "BvInfoTab/BvInfo.h"

#include "Belvane/BelvaneUI.h"
#include "BvSession/BvSession.h"

#include <QTabWidget>
#include <QVBoxLayout>

BvInfo::BvInfo(BelvaneUI& iApp)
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

LiveboxStatsThread::LiveboxStatsThread(std::shared_ptr<BvSession> iSession, std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _session(std::move(iSession))
{
}

void LiveboxStatsThread::collectStats()
{
}
