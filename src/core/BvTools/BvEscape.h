#pragma once
// Texts from the router and its devices made safe for a terminal.

#include <string>
#include <string_view>

// iText with every control character written as an escape, so that a device name cannot move the
// cursor, rewrite a line or change the terminal's state: tab, line feed and carriage return as
// "\t", "\n", "\r", other C0 controls and DEL as "\x1b" and the like, C1 controls and the
// bidirectional formatting marks as "\u009b" and the like. Invalid UTF-8 becomes U+FFFD first.
// Everything else, backslashes included, is kept as it is.
std::string EscapeControls(std::string_view iText);
