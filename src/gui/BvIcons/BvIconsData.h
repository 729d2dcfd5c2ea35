#pragma once
// The built-in images as base64 PNG text. BvIconsData.cpp is written by the generator in scripts/icons/.

extern const char* const APP_ICON_PNG;
extern const char* const TICK_PNG;
extern const char* const CROSS_PNG;
extern const char* const DENY_PNG;
extern const char* const NOTIF_PNG;
// Index = signal level, 0 to 5.
extern const char* const WIFI_SIGNAL_PNG[6];
