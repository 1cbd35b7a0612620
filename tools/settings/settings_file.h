#pragma once
// "config.cfg" as Tunebench edits it: the client's record read over Tunebench's own start
// values, and written back with every byte it does not change, including any bytes past
// the record.
#include <cstdint>
#include <string>
#include <vector>

#include "client/app/client_config.h"

constexpr const char* kSettingsFileName = "config.cfg";
constexpr int32_t kSettingsRecordVersion = 4;

struct SettingsFile {
    ClientConfig record;
    std::vector<uint8_t> bytes;  // the whole file as read, at least the record's size
};

// The record before any file is read.
ClientConfig initialSettingsRecord();
// Reads the file; a missing one gives the start values, a short one is completed with them.
// The graphics mode is brought into 0..2 and the window-mode bit cleared for an old record.
// A file that is there but cannot be read gives the start values too; readError, when
// given, gets its error number (0 when the file was read or is missing).
void loadSettingsFile(const std::string& path, SettingsFile& out, int* readError = nullptr);
// Puts the record over the start of the bytes and replaces the file whole; false when it
// could not be written (the old file then stays as it was), error then getting the reason.
bool storeSettingsFile(const std::string& path, SettingsFile& file, int* error = nullptr);
