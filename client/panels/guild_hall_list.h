#pragma once
// Four small list panels at the right screen edge that the server opens with a list: the
// guild hall list (19), the ranking list (20), the map choice list (21) and the travel map list
// (13). They share one column layout (the interface set's frame 7), text rows and one or two
// buttons of s_panelButtons at the bottom. A second open message of 19, 20 or 21 while the
// panel is open only closes it. Lists keep what fits both their room and the frame they came
// in. Main thread only.
#include <cstdint>

constexpr int kGuildHallCapacity = 43;
constexpr int kGuildHallNameSize = 34;     // up to 33 bytes and the terminating zero
constexpr int kGuildHallWireBytes = 1 + 1 + 1 + 2;  // length, level, state, hall id around the name
constexpr int kRankingListEntries = 30;
constexpr int kRankingEntryBytes = 40;     // u32 value, 36-byte name
constexpr int kRankingNameSize = 36;
constexpr int kRankingEntriesAt = 12;      // message offset of the first entry
constexpr int kMapChoiceCapacity = 67;
constexpr int kMapTravelCapacity = 100;
constexpr int kGuildHallCooldownFrames = 128;
constexpr int kGuildListHoverOwner = 35;

// The box answers these panels ask for (the scene's answer switch calls the steps below).
enum : int {
    kAnswerEnterGuildHall = 1073,
    kAnswerChooseMap = 1074,
};

// Hall flags: bits 0-2 the level, bit 3 open.
constexpr uint16_t kGuildHallLevelMask = 0x7, kGuildHallOpenBit = 0x8;

struct GuildListRect {
    int x = 0, top = 0, right = 0, bottom = 0;
};

struct GuildHallEntry {
    char name[kGuildHallNameSize] = {};
    uint16_t hallId = 0;
    uint16_t flags = 0;
};

// Panel 19.
struct GuildHallList {
    uint16_t count = 0;
    uint16_t cooldown = 0;  // frames before a new entry request is allowed
    GuildHallEntry entries[kGuildHallCapacity];
    int selected = -1, hovered = -1;
    uint16_t chosenHall = 0;
    GuildListRect rect;
};

struct RankingEntry {
    uint32_t value = 0;
    char name[kRankingNameSize] = {};  // terminated, cut on a character boundary
};

// Panel 20.
struct RankingList {
    uint16_t count = 0;
    uint16_t heading = 0;
    RankingEntry entries[kRankingListEntries];
    GuildListRect rect;
};

// Panel 21: map numbers, -1 an empty entry that is not shown.
struct MapChoiceList {
    uint16_t count = 0;
    int16_t maps[kMapChoiceCapacity] = {};
    uint16_t locked = 0;
    int selected = -1, hovered = -1, chosen = -1;
    GuildListRect rect;
};

// Panel 13: the selected row indexes the received list; only maps the map table knows are shown.
struct MapTravelList {
    uint16_t count = 0;
    uint16_t maps[kMapTravelCapacity] = {};
    int selected = 0;
    uint16_t hovered = 0xFFFF;
    GuildListRect rect;
};

extern GuildHallList s_guildHallList;
extern RankingList s_rankingList;
extern MapChoiceList s_mapChoiceList;
extern MapTravelList s_mapTravelList;

// The hall walk of 0x1279: `count` entries back to back in `size` bytes (u8 name length n, n
// name bytes, u8 level, u8 state, u16 hall id). Entries that do not lie wholly inside the bytes
// and entries past the room are dropped (logged); the entries kept are returned.
int readGuildHalls(const uint8_t* list, uint32_t size, uint16_t count, GuildHallEntry out[kGuildHallCapacity]);
// 0x1284's entries from the whole message (`size` bytes): what lies wholly inside it, at most 30.
int readRankingEntries(const uint8_t* message, uint32_t size, RankingEntry out[kRankingListEntries]);

void openGuildHallList(const uint8_t* list, uint32_t size, uint16_t count);
void openRankingList(const uint8_t* message, uint32_t size);
void openMapChoiceList(const uint8_t* list, uint32_t size, uint16_t count);
void openMapTravelList(const uint16_t* maps, int count);
// The lists' close steps, which the close chain runs (their Cancel and panel 13's OK close
// through closePanel): panels 19 and 21 then send command 13.
void closeGuildHallList();
void closeRankingList();
void closeMapChoiceList();
void closeMapTravelList();
int isGuildHallListOpen();
int isRankingListOpen();
int isMapChoiceListOpen();
int isMapTravelListOpen();
void drawGuildHallList();
void drawRankingList();
void drawMapChoiceList();
void drawMapTravelList();
void updateGuildHallList();
void updateRankingList();
void updateMapChoiceList();
void updateMapTravelList();

// Box answer 1073: the chosen hall entered (command 22), the next request held for 128 frames.
int enterGuildHall();
// Box answer 1074: the chosen row sent (command 31); the list stays locked until opened again.
int chooseMap();

// The row under a screen point: panel 19's entry, panel 21's entry index (of the shown
// entries), panel 13's index into the received list; -1 none.
int guildHallRowAt(int x, int y);
int mapChoiceRowAt(int x, int y);
int mapTravelRowAt(int x, int y);
// Panel 13's OK: the selected row's map sent (0x109a) and the panel closed; 0 without a row.
int sendSelectedTravelMap();

// Start-up: the four panels registered and the server's open hooks set.
void installGuildHallLists();
void resetGuildHallLists();
