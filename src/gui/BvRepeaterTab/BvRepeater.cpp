#include "gui/BvRepeaterTab/BvRepeater.h"

#include "gui/BvShell.h"
#include "core/BvSession/BvSession.h"

BvRepHandler::BvRepHandler(BvShell& iApp, std::string iKey)
    : _app(iApp)
    , _key(std::move(iKey))
{
}

void SetRepeaterLiveboxModel(std::string_view)
{
}

BvRepeater::BvRepeater(BvShell& iApp)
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

void BvRepeater::repeaterActiveEvent(const std::string&, bool)
{
}

void BvRepeater::repeaterIPAddressEvent(const std::string&, const std::string&)
{
}

void BvRepeater::repeaterDeviceUpdatedEvent(const std::string&, const Json&)
{
}

void BvRepeater::addPotentialRepeater(const Json&)
{
}

void BvRepeater::processRepeaterStats(const Json&)
{
}
