#pragma once
// Device-type pictures the simulated router serves among its web assets.

#include <optional>
#include <string>

// The PNG data of the icon file iFile ("e_mobile.png"), drawn on first use; std::nullopt when no
// device type uses that file. Needs no GUI application object. Thread-safe.
std::optional<std::string> SimIconPng(const std::string& iFile);
