#pragma once
// The player's options in "config.cfg" as the whole client reads them (the settings program
// edits the same record), the screen layout they choose, and the login server named by
// "launcher.ini". Reading and writing the files is the start-up's (client/app/client_config.h).
#include <cstdint>
#include <vector>

constexpr int kConfigRecordSize = 134;
constexpr uint32_t kConfigMagic = 0x12345678;
constexpr int32_t kConfigVersion = 5;
constexpr int32_t kDefaultLoadingTotal = 100000;

enum : int32_t {
    kConfigRangeArc = 0x1,
    kConfigRememberAccount = 0x2,
    kConfigHudInput = 0x4,
    kConfigWindowed = 0x40,
    kConfigLowMemory = 0x80,
    kConfigMiniPetTab = 0x100,  // the mini-pet tab stands beside the inventory
    kConfigGroundLabels = 0x2000,  // the ground items' labels stay on (F10)
    kConfigLargeLayout = 0x4000,
    kConfigAskInventory = 0x10000,
};

struct ClientConfig {
    uint32_t magic = 0;
    int32_t version = 0;
    char account[20] = {};
    int32_t lastCharacterSlot = 0;
    int32_t loadingTotal = kDefaultLoadingTotal;
    char lastServerName[18] = {};
    int32_t effectVolume = 1000;
    int32_t musicVolume = 1000;
    int32_t flags = kConfigAskInventory;
    uint16_t showTooltips = 1;
    uint16_t skillPanelOption = 1;
    int32_t translucentPanels = 1;
    int32_t translucentChat = 1;
    uint8_t reserved78[8] = {};
    int32_t chatMode = 0;
    uint8_t reserved90[4] = {};
    int32_t minimapMode = 0;
    int32_t gameOptionChoice = 0;
    int32_t musicOn = 1;
    int32_t soundEffectsOn = 1;
    int32_t gameOption20 = 1;
    uint16_t chatOption22 = 1;
    uint16_t chatOption23 = 1;
    uint16_t exclusiveMode = 0;
    uint16_t reserved120 = 1;
    int32_t graphicsChoice = 0;
    int32_t doubleTargetSize = 0;
    int32_t gameOption33 = 0;
};

// The record as stored (little-endian, no gaps) and back.
void encodeClientConfig(const ClientConfig& config, uint8_t out[kConfigRecordSize]);
void decodeClientConfig(const uint8_t in[kConfigRecordSize], ClientConfig& config);
// The field repairs of a loaded record, by its version and then by range.
void repairClientConfig(ClientConfig& config);

extern ClientConfig s_clientConfig;
extern char s_lastServerName[18];
extern int s_lastCharacterSlot;
// Bytes of "config.cfg" beyond the record (a later program's fields), written back as read.
extern std::vector<uint8_t> s_configTail;

// Screen layout chosen by the large-layout flag.
extern int s_screenWidth, s_screenHeight;
extern int s_layoutOffsetX, s_layoutOffsetY;
extern int s_playfieldHeight;

constexpr int kServerHostSize = 64;
struct LoginServerGroup {
    char name[40];
    char connection[64];  // begins with the host
};
extern char s_serverHost[kServerHostSize];
extern LoginServerGroup s_loginServerGroups[1];
extern int s_loginServerGroupCount;

// Sets the screen layout globals for the large or the standard layout.
void setScreenLayout(bool large);

// Tests: the record, its tail, the layout and the login-server globals to their start.
void resetClientConfig();
