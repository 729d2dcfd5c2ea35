#pragma once
// The version record of the program, shown in the window title and by the companion's --version.

inline constexpr const char* BELVANE_VERSION = "0.9.4";
inline constexpr int BELVANE_BUILD = 2308;
