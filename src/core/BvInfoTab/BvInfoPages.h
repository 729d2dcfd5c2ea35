#pragma once
// The eight information pages of the router, the order of the export run, and the router's Wi-Fi
// status record. Each page writes its title at the start index first and returns the next index.

#include "core/BvActionsTab/BvWifiStatus.h"
#include "core/BvInfoTab/BvInfoBlocks.h"

#include <array>
#include <string_view>
#include <vector>

int LoadLiveboxInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadInternetInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadWifiInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadLanInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadOntInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadVoipInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadIptvInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadUsbInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);

// The private Wi-Fi band blocks of the Wi-Fi page (the two "NeMo.Intf.lan:getMIBs" requests, one block per
// "wif" entry of the interface table); not Ok after the error line of incomplete replies.
BvBlockResult AddWifiBandBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine);
// The Ethernet port blocks of the LAN page ("base eth" MIBs, one block per "eth" entry); not Ok after
// the error line of an incomplete reply.
BvBlockResult AddEthernetBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine);

using BvPageFn = int (*)(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine);

// One page of the information tab: a short name (for the companion), its button, its task text, its loader.
struct BvInfoPage
{
    std::string_view Name;
    std::string_view Button;
    std::string_view Task;
    BvPageFn Load;
};

// The pages in button order, which is also the order of the export run.
extern const std::array<BvInfoPage, 8> LIVEBOX_INFO_PAGES;

// The page named iName in LIVEBOX_INFO_PAGES, or null.
const BvInfoPage* FindInfoPage(std::string_view iName);

// The loaders of every page of LIVEBOX_INFO_PAGES bound to iContext, for RunInfoPages and ExportInfoPages.
std::vector<BvPageLoader> LiveboxPageLoaders(const BvInfoContext& iContext);

// The Wi-Fi status record of one access point named iName: Wi-Fi flags from the "NMC.Wifi:get" result's
// member iFlagsMember ("status" on the router, "data" on a repeater), the scheduler, the bands of
// iContext's interface table, and the guest access points when iGuests.
BvWifiRecord GetWifiStatus(const BvInfoContext& iContext, std::string_view iName, std::string_view iFlagsMember,
                           bool iGuests);

// The router's record: "Name" = "Livebox", with the guest keys.
BvWifiRecord GetLiveboxWifiStatus(const BvInfoContext& iContext);
