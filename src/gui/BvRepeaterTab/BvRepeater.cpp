#include "BvRepeaterTab/BvRepeater.h"

#include "Belvane/BelvaneUI.h"
#include "BvSession/BvSession.h"

BvRepHandler::BvRepHandler(BelvaneUI& iApp, std::string iKey)
    : _app(iApp)
    , _key(std::move(iKey))
{
}

void SetRepeaterLiveboxModel(std::string_view)
{
}

BvRepeater::BvRepeater(BelvaneUI& iApp)
    : _app(iApp)
{
}

std::shared_ptr<BvRepHandler> BvRepeater::identifyRepeater(const Json&)
{
    return nullptr;
}

void BvRepeater::initRepeaters()
{
}

void BvRepeater::signoutRepeaters()
{
}

void BvRepeater::repeaterUpdateDeviceName(const std::string&)
{
}

void BvRepeater::processRepeaterStats(const Json&)
{
}

RepeaterStatsThread::RepeaterStatsThread(const BvRepHandlers& iRepeaters, std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _repeaters(iRepeaters)
{
}

void RepeaterStatsThread::collectStats()
{
}
