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
void loadSettingsFile(const std::string& path, SettingsFile& out);
// Puts the record over the start of the bytes and replaces the file whole; false when it
// could not be written (the old file then stays as it was).
bool storeSettingsFile(const std::string& path, SettingsFile& file);
