// Runs the built belvane-cli as a program in a scratch folder and collects what it printed.
#pragma once

#include "BvTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The test key for the stored secrets (BELVANE_SECRET).
inline constexpr const char* KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
inline const std::string SECRET_ENV = std::string("BELVANE_SECRET=") + KEY;
inline const std::filesystem::path BUILT_CLI = std::filesystem::path(BELVANE_BINARY_DIR) / "belvane-cli";

inline std::string ReadFile(const std::filesystem::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

// iText as one word for the shell, whatever it holds.
inline std::string Quote(const std::string& iText)
{
    std::string aQuoted = "'";
    for (char aChar : iText)
        aQuoted += aChar == '\'' ? std::string("'\\''") : std::string(1, aChar);
    return aQuoted + "'";
}

// How one run ended: the exit status (-1 when it did not exit) and the two outputs.
struct BvCliRun
{
    int Status = -1;
    std::string Out;
    std::string Err;
};

// A scratch folder, removed at the end, whose "work" folder the program runs in.
class BvCliRunner
{
public:
    explicit BvCliRunner(const std::string& iPrefix) : _scratch(iPrefix)
    {
        if (_scratch.isReady())
        {
            _dir = _scratch.path();
            std::filesystem::create_directory(work());
        }
    }
    BvCliRunner(const BvCliRunner&) = delete;
    BvCliRunner& operator=(const BvCliRunner&) = delete;

    // False when the scratch folder could not be made.
    bool isReady() const { return !_dir.empty(); }
    const std::filesystem::path& dir() const { return _dir; }
    std::filesystem::path work() const { return _dir / "work"; }

    // Runs iProgram with iArgs in work(), iStdin on its standard input, its environment changed by iEnv
    // as env takes it ("NAME=value" or "-u NAME").
    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {},
                 const std::vector<std::string>& iEnv = { SECRET_ENV },
                 const std::filesystem::path& iProgram = BUILT_CLI) const
    {
        std::ofstream(_dir / "in", std::ios::binary) << iStdin;
        std::string aCommand = "cd " + Quote(work().string()) + " && env";
        for (const std::string& aEnv : iEnv)
            aCommand += " " + Quote(aEnv);
        aCommand += " " + Quote(iProgram.string());
        for (const std::string& aArg : iArgs)
            aCommand += " " + Quote(aArg);
        aCommand += " <" + Quote((_dir / "in").string()) + " >" + Quote((_dir / "out").string()) + " 2>" +
                    Quote((_dir / "err").string());
        const int aRaw = std::system(aCommand.c_str());
        BvCliRun aRun;
        aRun.Status = WIFEXITED(aRaw) ? WEXITSTATUS(aRaw) : -1;
        aRun.Out = ReadFile(_dir / "out");
        aRun.Err = ReadFile(_dir / "err");
        return aRun;
    }

private:
    BvScratchDir _scratch;
    std::filesystem::path _dir;
};
