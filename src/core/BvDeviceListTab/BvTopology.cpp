/*
 * Builds and keeps up to date two flat maps from the router's topology tree: interfaces (ports and
 * Wi-Fi bands with their owning device and display name) and devices (each with the interface it
 * hangs on). buildLinkMaps walks the tree without recursion, starting below the first node, the
 * router. Each interface node or device node sets the context for the nodes after it in the same
 * array and for those below them. findDeviceLink joins the two maps by interface key. Later events
 * re-point a device, rename a device's interfaces or add an unlinked device. Building appends, so
 * a reload without clear keeps the old entries ahead of the new ones.
 */
#include "core/BvDeviceListTab/BvTopology.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <algorithm>

namespace
{
// The router's own ports are named from the "Livebox" label map, every other device's from "Repeater".
constexpr std::string_view ROUTER_NAME = "Livebox";

// What the walk knows at a node: the nearest device and interface above it.
struct WalkContext
{
    std::string DevKey;
    std::string DevName;
    std::string IntfKey;
    std::string IntfName;
};

// One array of nodes being walked, with the working copy of the context its call owns.
struct WalkFrame
{
    // Points into the JSON tree, which must outlive the walk.
    const Json* Nodes;
    // Index of the next node to visit; the frame is popped once this reaches the array's size.
    std::size_t Next;
    WalkContext Context;
};
}

bool IsDeviceSource(std::string_view iSource)
{
    return std::find(SOURCES_DEVICE.begin(), SOURCES_DEVICE.end(), iSource) != SOURCES_DEVICE.end();
}

bool IsInterfaceSource(std::string_view iSource)
{
    return std::find(SOURCES_INTERFACE.begin(), SOURCES_INTERFACE.end(), iSource) != SOURCES_INTERFACE.end();
}

void BvLinkMaps::buildLinkMaps(const Json& iTopology, const IntfNameMap& iNameMap)
{
    // An empty or non-array topology leaves both maps and the stored name map untouched.
    if (!iTopology.is_array() || iTopology.empty())
        return;
    const Json& aRouter = iTopology.front();
    // Kept as a member because the walk reads the labels at every Ethernet node.
    _nameMap = iNameMap;
    // The router's children start with the router as the current device, named "Livebox" so that
    // its ports use the Livebox labels. There is no interface yet, so a device directly below the
    // router gets an empty interface key.
    buildLinksMapNode(JsonArray(aRouter, "Children"), JsonString(aRouter, "Key"), std::string(ROUTER_NAME), {}, {});
}

void BvLinkMaps::buildLinksMapNode(const Json& iNodes, const std::string& iDevKey, const std::string& iDevName,
                                   const std::string& iIntfKey, const std::string& iIntfName)
{
    if (!iNodes.is_array())
        return;
    // The tree is walked with a stack of its own rather than by recursion, so that a reply nested
    // absurdly deep cannot exhaust the thread's stack; each frame is one call of the walk.
    std::vector<WalkFrame> aStack;
    aStack.push_back({ &iNodes, 0, { iDevKey, iDevName, iIntfKey, iIntfName } });
    while (!aStack.empty())
    {
        // This reference is valid only until the next push, because pushing a child frame may
        // reallocate the stack.
        WalkFrame& aFrame = aStack.back();
        if (aFrame.Next >= aFrame.Nodes->size())
        {
            aStack.pop_back();
            continue;
        }
        // Next is advanced before any child frame is pushed, so when the child pops, this array
        // resumes at the following sibling.
        const Json& aNode = (*aFrame.Nodes)[aFrame.Next++];
        // The context is edited in place, so changes made at this node carry to the later siblings
        // and to what lies below them.
        WalkContext& aContext = aFrame.Context;
        const std::string aSource = JsonString(aNode, "DiscoverySource");

        if (IsInterfaceSource(aSource))
        {
            aContext.IntfKey = JsonString(aNode, "Key");
            std::string aType;
            // A wired port takes NetDevName, or Name when that is empty, then goes through the
            // owning device's label map. The Livebox labels are used whenever the current device
            // name is exactly "Livebox".
            if (JsonString(aNode, "InterfaceType") == "Ethernet")
            {
                aType = "eth";
                aContext.IntfName = JsonString(aNode, "NetDevName");
                if (aContext.IntfName.empty())
                    aContext.IntfName = JsonString(aNode, "Name");
                const auto& aLabels = aContext.DevName == ROUTER_NAME ? _nameMap.Livebox : _nameMap.Repeater;
                aContext.IntfName = std::string(MapIntfName(aLabels, aContext.IntfName));
            }
            else
            {
                // Every non-Ethernet interface is typed "wif". A band of "5GHz" gives "Wifi 5GHz";
                // with no band the name falls back to Name.
                aType = "wif";
                const std::string aBand = JsonString(aNode, "OperatingFrequencyBand");
                aContext.IntfName = aBand.empty() ? JsonString(aNode, "Name") : "Wifi " + aBand;
            }
            // The link text joins the device and interface names, so "Livebox" and "Eth1" give
            // "Livebox Eth1".
            _interfaceMap.push_back({ aContext.IntfKey, aType, aContext.DevKey, aContext.DevName, aContext.IntfName,
                                      aContext.DevName + " " + aContext.IntfName });
        }
        else if (IsDeviceSource(aSource))
        {
            aContext.DevKey = JsonString(aNode, "Key");
            aContext.DevName = JsonString(aNode, "Name");
            // Records the interface now in context, which is empty until an interface node has
            // been met on the path.
            _deviceMap.push_back({ aContext.DevKey, aContext.IntfKey });
        }

        const Json& aChildren = JsonArray(aNode, "Children");
        if (!aChildren.empty())
        {
            // Copy before pushing: the push may move the frame the context lives in.
            WalkContext aChildContext = aContext;
            // The child frame starts from a copy, so changes below this node never reach its
            // siblings.
            aStack.push_back({ &aChildren, 0, std::move(aChildContext) });
        }
    }
}

const BvIntfEntry* BvLinkMaps::findDeviceLink(std::string_view iDeviceKey) const
{
    for (const BvDeviceEntry& aDevice : _deviceMap)
    {
        // The same key may appear in several entries. An entry with a null interface key is
        // skipped, and a key that matches no interface makes the loop try the device's next entry.
        if (aDevice.Key != iDeviceKey || !aDevice.InterfaceKey)
            continue;
        for (const BvIntfEntry& aIntf : _interfaceMap)
            if (aIntf.Key == *aDevice.InterfaceKey)
                return &aIntf;
    }
    return nullptr;
}

void BvLinkMaps::updateDeviceLinkInterface(std::string_view iDeviceKey, const std::string& iIntfKey)
{
    for (BvDeviceEntry& aDevice : _deviceMap)
    {
        if (aDevice.Key == iDeviceKey)
        {
            // Only the first entry with the key is re-pointed; a key that is not in the map
            // changes nothing.
            aDevice.InterfaceKey = iIntfKey;
            return;
        }
    }
}

std::vector<BvLinkChange> BvLinkMaps::updateInterfaceMap(std::string_view iDeviceKey, const std::string& iNewName)
{
    std::vector<BvLinkChange> aChanges;
    for (BvIntfEntry& aIntf : _interfaceMap)
    {
        if (aIntf.DevKey != iDeviceKey)
            continue;
        // DevName and the joined Name both change while IntName stays, so "Old Eth1" becomes "New
        // Eth1".
        aIntf.DevName = iNewName;
        aIntf.Name = iNewName + " " + aIntf.IntName;
        // Each device entry hanging on the renamed interface is reported, so the caller can
        // rewrite each of their Link cells.
        for (const BvDeviceEntry& aDevice : _deviceMap)
            if (aDevice.InterfaceKey && *aDevice.InterfaceKey == aIntf.Key)
                aChanges.push_back({ aDevice.Key, aIntf.Name });
    }
    return aChanges;
}

void BvLinkMaps::addDevice(const std::string& iDeviceKey)
{
    // Unlike the walk's empty key, a null interface key makes findDeviceLink skip this entry until
    // updateDeviceLinkInterface sets one.
    _deviceMap.push_back({ iDeviceKey, std::nullopt });
}

void BvLinkMaps::clear()
{
    // The stored name map is kept; the next buildLinkMaps call replaces it.
    _interfaceMap.clear();
    _deviceMap.clear();
}
