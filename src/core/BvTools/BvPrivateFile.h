#pragma once
// Files that hold secrets or state (the configuration, the device-name table, the saved session):
// written whole or not at all, readable by their owner only before any content is in them.

#include <string>

// Replaces the file at iPath with iText through a temporary file beside it that is made 0600
// before anything is written, then renamed over iPath. A symbolic link at iPath is replaced, never
// written through. Returns the reason of a failure, or an empty string.
std::string WritePrivateFile(const std::string& iPath, const std::string& iText);
