#pragma once
// One row per simulated router model: everything in which the models differ.

#include "SimNetwork.h"

#include <span>
#include <string>
#include <vector>

// One of the router's own interface entries of the device capture, under this model's name.
struct SimLanRename
{
    const char* from;      // the name in the capture
    const char* to;
    const char* netDev;
};

// One of the router's own interface entries that the capture lacks: a copy of the capture's
// Ethernet port entry or of its 5 GHz access point entry with these members set.
struct SimLanExtra
{
    bool wifi;
    const char* members;   // JSON object text, set in its order; "Names"[0]"Name" follows "Name"
};

struct SimProfile
{
    const char* model;          // "LB5", "LB6", or the name of a model the program reads as "LBx" ("W7")
    const char* productClass;   // "ProductClass" of DeviceInfo and of the router's own entry
    const char* routerMac;
    const char* topologyKey;    // the router's key in the topology and device list; empty: its MAC
    const char* serialNumber;
    std::vector<SimInterface> interfaces;   // the router's, in its table order
    std::vector<SimLanRename> lanRenames;
    std::vector<SimLanExtra> lanExtras;
    const char* routerEntry;    // JSON object text: members of the router's own entry ("selfhgw")
    const char* deviceInfo;     // JSON object text: members of "DeviceInfo:get" ("SerialNumber" set apart)
    // JSON object text: this model's own replies to the information pages' calls, by the member names of
    // SimInfoCapture::REPLIES ("lanMibs", "veip0Mibs"...); the calls it leaves out get the default capture's.
    const char* infoReplies;
};

// Every simulated model; the first is the default.
std::span<const SimProfile> SimProfiles();
// The row of iModel, or the first row when the model is unknown.
const SimProfile& SimProfileOf(const std::string& iModel);
