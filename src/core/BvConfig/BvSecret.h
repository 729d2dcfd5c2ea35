#pragma once
// The installation's Fernet key (SECRET): BELVANE_SECRET when set, else the secret.key file
// installed with the program (in a development build, at the top of its build tree).

#include <optional>
#include <string>

// The key text, or nullopt (with one error line, once) when it is missing or malformed.
// The key is looked up at the first call and kept for the life of the process.
std::optional<std::string> BvSecret();

// Forgets the kept key (and that its error was written), so that the next BvSecret() looks again;
// for tests that change BELVANE_SECRET.
void ForgetBvSecret();

// Why the key is missing or malformed, as BvSecret() last found it; empty when it was found.
std::string BvSecretProblem();

// True when the running program is a development build (it runs from its build tree).
bool IsDevelopmentBuild();

// Folder of the running program's executable.
std::string ProgramDirectory();
