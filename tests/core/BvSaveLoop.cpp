// bv-save-loop: saves the files of BvSavedFiles() through the program's own saving code, version
// after version, into its working directory (the configuration folder of a development build), for
// the crash-safety tests that fill its disk.
//
// Usage: bv-save-loop FIRST_VERSION COUNT [READY_FD]
//   Saves versions FIRST_VERSION, FIRST_VERSION + 1, ... of every file in turn, COUNT versions (0:
//   until it is killed). With READY_FD, writes one byte to that descriptor when it starts saving.
// Exit status: 0 everything saved, 1 a save failed (the program's error line is on standard error),
// 64 bad usage. The key of the stored secrets comes from BELVANE_SECRET.

#include "BvSavedFiles.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fprintf(stderr, "usage: bv-save-loop FIRST_VERSION COUNT [READY_FD]\n");
        return 64;
    }
    return BvSaveLoop(std::atoi(argv[1]), std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : -1);
}
