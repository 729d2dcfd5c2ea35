#pragma once
// The debug level the environment asks for: BELVANE_DEBUG, read once as the program starts.

// The level a BELVANE_DEBUG value names: a whole number, capped at 3; iDefault when it names none.
int VerbosityFromText(const char* iText, int iDefault);
