#pragma once
// What the information pages' routes share with other areas.

#include "core/BvTools/BvJson.h"

// The USB devices that "Devices:get" with the expression "usb" adds to the router's own USB entries:
// a storage device and a plain USB device.
Json SimUsbDevices();
