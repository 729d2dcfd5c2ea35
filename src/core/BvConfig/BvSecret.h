#pragma once
// The installation's Fernet key (SECRET): BELVANE_SECRET when set, else the secret.key file
// installed with the program (in a development build, at the top of its build tree).

#include <optional>
#include <string>

// The key text, or nullopt (with one error line, once) when it is missing or malformed.
std::optional<std::string> BvSecret();

// True when the running program is a development build (it runs from its build tree).
bool IsDevelopmentBuild();

// Folder of the running program's executable.
std::string ProgramDirectory();
