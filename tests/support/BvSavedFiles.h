#pragma once
// The files the program saves, as the crash-safety tests see them: how the saving loop (the helper
// program bv-save-loop, or a forked test) writes version N of each into a folder, and which version a
// folder's file holds whole. A file that joins the tests is one more row of BvSavedFiles():
// its Save and its Check; the helper and the tests walk the list and need nothing else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct BvSavedFile
{
    std::string Name; // the file's name in the folder
    // Saves version iVersion (from 0) into the working directory, which is the configuration folder
    // of a development build, through the program's own saving code. False when it was not saved
    // (the program's error line is written).
    std::function<bool(int iVersion)> Save;
    // The version the file in iDir holds whole, or nullopt with oWhy: no file, a text that does not
    // read, or parts of two versions.
    std::function<std::optional<int>(const std::filesystem::path& iDir, std::string& oWhy)> Check;
};

const std::vector<BvSavedFile>& BvSavedFiles();

// The saving loop of bv-save-loop: saves versions iFirst, iFirst + 1, ... of every file in turn, iCount
// versions (0: until the process is killed), in the working directory. With iReadyFd >= 0, writes one
// byte to it when it starts saving. Returns 0 when everything was saved, 1 when a save failed.
int BvSaveLoop(int iFirst, int iCount, int iReadyFd);
