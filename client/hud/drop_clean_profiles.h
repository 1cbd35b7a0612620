#pragma once
// Drop-clean (loot filter) profiles: one folder per profile under "DC" in the client's
// folder, each holding "DC.dat" (one byte per item template, nonzero = not displayed), and
// "DC\\active.txt" naming the active one. Names that come from disk are checked like typed
// ones before they become a path. Main thread only.
#include <cstdint>
#include <string>

constexpr int kDropCleanFlagCapacity = 16384;
constexpr int kProfileCapacity = 100;
constexpr int kProfileNameSize = 64;  // 63 characters and the terminator
constexpr const char* kDefaultProfileName = "Default";

// Refusal codes of checkProfileName / checkNewProfileName.
enum : int {
    kProfileNameOk = 0,
    kProfileNameEmpty = 1,
    kProfileNameBadChars = 2,
    kProfileNameReserved = 3,
    kProfileNameTooLong = 4,
    kProfileNameExists = 5,
};

// 1 when the name can be a profile (and a folder); else 0 with the code (1..4).
int checkProfileName(const char* name, int* code);

// The folder every profile lives under ("DC", relative to the current folder); tests point
// it at a scratch folder.
const std::string& dropCleanFolder();
void setDropCleanFolder(const std::string& folder);
// "DC\\active.txt".
std::string activeProfilePath();
// The profile's "DC.dat"; false for a name that checkProfileName refuses or that would
// leave the folder.
bool profileFilePath(const char* name, std::string& out);
// The first line of "DC\\active.txt" (cut at CR or LF, at most 63 characters); "Default"
// when the file is missing, its line is empty or the name is not usable. Returns 1 when the
// file named a usable profile.
int readActiveProfileName(char out[kProfileNameSize]);
// Reads up to `count` (at most 16384) bytes of the profile's "DC.dat" into flags, the rest
// zero. Returns the bytes read, -1 when the file cannot be opened or the name is refused.
int readProfileFile(const char* name, uint8_t* flags, int count);

class DropCleanProfiles {
public:
    // 0 when usable and no such profile exists; 5 when it exists; else checkProfileName's code.
    int checkNewProfileName(const char* name) const;
    int createProfile(const char* name, int templateCount);
    void initProfiles(int templateCount);
    void listProfiles();
    int loadProfileFlags(const char* name, int count);
    int saveProfileFlags(const char* name, int count);
    int setActiveProfile(const char* name);
    int createEmptyProfileFile(const char* name, int count);
    int profileExists(const char* name) const;
    // Index of a listed profile, or -1.
    int findProfile(const char* name) const;

    int32_t m_iProfileCount = 0;
    char m_names[kProfileCapacity][kProfileNameSize] = {};
    char m_current[kProfileNameSize] = "";
    int32_t m_iFlagCount = 0;
    uint8_t m_flags[kDropCleanFlagCapacity] = {};
};

extern DropCleanProfiles s_dropCleanProfiles;

// Tests: nothing listed, nothing current, all flags clear, the folder back to "DC".
void resetDropCleanProfiles();
