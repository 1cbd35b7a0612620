#pragma once
// The per-character user record of the ".ud8" file and the relay server, as it lies in the
// hero: ability selections and quick slots of both forms, pinned skills, the friend list
// with its groups and the interface options. Its 3720 bytes are a file and wire record, so
// it is read and written field by field at its offsets.
#include <cstdint>

constexpr uint32_t kUserDataRecordSize = 3720;
constexpr int kQuickSlotPages = 10;
constexpr int kQuickSlotsPerPage = 10;
constexpr int kPinnedSkillsPerForm = 4;
constexpr int kFriendGroups = 10;
constexpr int kFriendEntries = 150;

struct FriendEntry {
    uint16_t m_wFlags;  // bit 0 online, 1-4 group, 5-12 job
    char m_szName[18];
};

struct UserDataRecord {
    uint16_t m_wAbilityLeft[2];     // per form; skill slot, 0xffff none
    uint16_t m_wAbilitySub[2];
    uint16_t m_wAbilityRight[2];
    uint16_t m_wAbilitySupport[2];
    uint16_t m_wQuickSlots[kQuickSlotPages][kQuickSlotsPerPage][2];  // page, slot, form
    uint16_t m_wPinnedSkills[2][kPinnedSkillsPerForm];                // form, slot
    uint32_t m_iUserFlags;
    char m_szGroupNames[kFriendGroups][18];
    FriendEntry m_friends[kFriendEntries];
    uint16_t m_wQuickSlotPage;
    uint16_t m_wOptionFlags;        // bit 0 movement mode (run), bit 1 a HUD toggle
    uint8_t m_bGroupOpen[kFriendGroups];
    uint8_t m_reserved[90];

    void read(const uint8_t* p);
    void write(uint8_t* p) const;
    // Selections, quick slots and pinned skills emptied (0xffff), every friend name
    // cleared and the rest of the relay's part (432..3615) zeroed; the local tail (page,
    // options, open groups) is left as it is.
    void init();
    // Selections, quick slots and pinned skills emptied and everything from 432 to the end
    // zeroed, the local tail included. init then reset gives the empty record.
    void reset();
    int runMode() const { return m_wOptionFlags & 1; }

    // ---- Friends, repairs and the relay's copy (user_data_record_friends.cpp) ----
    // Names are compared without regard to ASCII case and never read past their 18 bytes.
    // Index of the first entry with an empty name (150 when every entry is used).
    int countFriends() const;
    // Sorted insert: nothing for a full list or a name already listed.
    void insertFriend(const FriendEntry& entry);
    // 1 when the name was listed and is gone; the entries after it move up.
    int removeFriendByName(const char* name);
    // The load's repair: online bits off, job values of 26 and more cut to their low four
    // bits, user flag bit 1 off, empty group names numbered from 1.
    void normalise();
    // The relay's first kUserDataRelaySize bytes over the record (the local tail stays),
    // every name terminated within its field and the entries after the used ones zeroed.
    void applyRelayCopy(const uint8_t* data);
    // Sum of the CRCs of bytes 0..415 and 436..3615 (what the relay compares with its own
    // copy); 1, or 0 when a CRC could not be made.
    int checksum(uint32_t* out) const;
};

// The part of the record the relay server keeps.
constexpr uint32_t kUserDataRelaySize = 3616;
constexpr uint32_t kFriendEntrySize = 20;
constexpr uint32_t kFriendNameSize = 18;
