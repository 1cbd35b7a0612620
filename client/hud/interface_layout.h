#pragma once
// The status window's data files: interface layouts (positioned images, texts, hit
// rectangles, multi-state buttons and scroll bars, each known by the hash of its name), the
// capa catalogue "Data/capa.dat" and the per-user stat order presets (a MessagePack
// document). The client only reads them. Every read goes through a cursor that checks the
// bytes lie inside the file image first. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kLayoutMagic = 0xABC123EF;
constexpr int kLayoutImageCapacity = 64, kLayoutTextCapacity = 128, kLayoutRectCapacity = 256;
constexpr int kLayoutButtonCapacity = 48, kLayoutIndexCapacity = 256, kLayoutScrollCapacity = 16;
constexpr int kLayoutButtonChildCapacity = 8;
constexpr int kLayoutTextSize = 128, kLayoutCaptionSize = 64, kLayoutCaptionCount = 3;
constexpr int kLayoutScrollValues = 19;
// Record sizes the reader knows; larger records are cut, smaller ones read as zero-filled.
constexpr uint32_t kLayoutImageRecord = 40, kLayoutTextRecord = 40, kLayoutScrollRecord = 60,
                   kLayoutRectRecord = 28, kLayoutButtonRecord = 32, kLayoutChildRecord = 40;
constexpr uint32_t kLayoutMinHeader = 52, kLayoutMinFile = 68;
// A state frame of this value stands for the normal frame.
constexpr uint32_t kLayoutSameAsNormal = 0xFFFF;

enum : int { kLayoutStateNormal = 0, kLayoutStateHover = 1, kLayoutStatePressed = 2, kLayoutStateSelected = 3 };
// Index list entry types.
enum : uint16_t { kLayoutIndexButton = 1, kLayoutIndexImage = 2, kLayoutIndexText = 3, kLayoutIndexRect = 6 };

struct UILayoutImage {
    uint32_t hash, position;
    int32_t x, y, w, h;  // w and h: scale in percent
    uint32_t spare;
    uint32_t sprite, row;
};

struct UILayoutText {
    uint32_t hash, position;
    int32_t x, y, w, h;
    uint32_t color;  // 24-bit, red in the low byte
    uint32_t align;  // 0 left, 1 centred, 2 right
    char text[kLayoutTextSize];
};

struct UILayoutRect {
    uint32_t hash, position;
    int32_t x, y, w, h;
};

struct UILayoutButtonChild {
    int32_t x, y;
    uint32_t state[4];  // normal, hover, pressed, selected
    char caption[kLayoutCaptionCount][kLayoutCaptionSize];
    // The frame of a state, the normal frame standing in for 0xFFFF.
    uint32_t frame(int which) const;
};

struct UILayoutButton {
    uint32_t hash, position;
    uint32_t children;
    UILayoutButtonChild child[kLayoutButtonChildCapacity];
};

struct UILayoutScroll {
    uint32_t hash, position;
    uint32_t word4, word8;
    int32_t x, y;
    uint32_t values[kLayoutScrollValues];
};

struct UILayoutIndexEntry {
    uint32_t hash;  // 0 when the entry names nothing loaded
    uint16_t type, element;
};

class UILayout {
public:
    UILayout();
    ~UILayout();
    UILayout(const UILayout&) = delete;
    UILayout& operator=(const UILayout&) = delete;

    // True only when the header and every section were read; elements read before a
    // failure stay, but `loaded` stays 0 so the next opening reads the file again.
    bool load(const char* path);
    // The same over bytes already in memory (kept as the file image).
    bool loadFromMemory(std::vector<uint8_t> bytes);
    void release();
    static uint32_t hashName(const char* name);

    const UILayoutButton* findButton(const char* name) const;
    const UILayoutImage* findImage(const char* name) const;
    const UILayoutText* findText(const char* name) const;
    const UILayoutRect* findRect(const char* name) const;
    const UILayoutScroll* findScroll(const char* name) const;
    const UILayoutButton* buttonAt(int i) const;
    const UILayoutImage* imageAt(int i) const;
    const UILayoutText* textAt(int i) const;
    const UILayoutRect* rectAt(int i) const;
    // Writes the loaded layout as text; false when the file cannot be written.
    bool dump(const char* path) const;

    // Allocated once with the object; a load resets the counts only.
    UILayoutImage* images;
    int32_t imageCount = 0;
    UILayoutText* texts;
    int32_t textCount = 0;
    UILayoutRect* rects;
    int32_t rectCount = 0;
    UILayoutButton* buttons;
    int32_t buttonCount = 0;
    UILayoutIndexEntry* index;
    int32_t indexCount = 0;
    UILayoutScroll* scrolls;
    int32_t scrollCount = 0;
    int32_t loaded = 0;
    std::vector<uint8_t> fileData;
    size_t fileSize = 0;
    uint32_t version = 0, headerSize = 0, sections = 0, cursor = 0;

private:
    bool parse();
    bool readGenericSection(uint32_t position);
    bool readButtonSection();
    void readIndexList();
};

constexpr int kCapaCapacity = 1080;
constexpr int kCapaDescriptionSize = 256;
constexpr uint32_t kCapaVersion = 4, kCapaWord8 = 12, kCapaFixedPart = 32, kCapaHeaderSize = 28;
constexpr uint32_t kCapaNoValue = 0x7FFFFFFF;

struct CapaRecord {
    uint16_t id;
    uint32_t value;  // 0x7FFFFFFF = none
    uint32_t page;   // 0 or 1 place it on a detail page
    char description[kCapaDescriptionSize];
};

class CapaTable {
public:
    // True when at least one record was read; a truncated file keeps the records before the
    // damage.
    bool load(const char* path);
    bool loadFromMemory(const uint8_t* data, size_t size);
    void clear() { count = 0; }

    CapaRecord records[kCapaCapacity];
    int32_t count = 0;
};

constexpr int kPresetPages = 2, kPresetGroups = 4, kPresetGroupCapacity = 200;
// Deeper nesting than this in a value passed over fails the load: the walk is recursive and
// the file comes from the user's folder.
constexpr int kPresetMaxDepth = 32;

class StatOrderPresets {
public:
    // Sets `loaded` to 1 only when the whole document parsed.
    bool load(const char* path);
    bool loadFromMemory(std::vector<uint8_t> bytes);
    void clear();

    int32_t idCount[kPresetPages][kPresetGroups] = {};
    int32_t ids[kPresetPages][kPresetGroups][kPresetGroupCapacity] = {};
    int32_t presetIndex = 0;
    int32_t loaded = 0;
    std::vector<uint8_t> fileData;
    size_t fileSize = 0;

private:
    bool parse();
};

// The files' paths as the game names them.
constexpr const char* kFrameLayoutPath = "Data/UI/IntegratedUI.dat";
constexpr const char* kCharacterLayoutPath = "Data/UI/integrateduicharacter.dat";
constexpr const char* kDetailLayoutPath = "Data/UI/integrateduidetail.dat";
constexpr const char* kTitleLayoutPath = "Data/UI/IntegratedUITitle.dat";
constexpr const char* kCapaPath = "Data/capa.dat";
constexpr const char* kStatOrderPath = "UserLocalData/IntegratedStatusUI/IntegratedStatusUI_Order.bin";
