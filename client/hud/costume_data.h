#pragma once
// Costume definitions ("costume.dat") and the sprites they name: the body animation of each
// body variant, the costume's part animations (wings, weapons, effects) and their palettes.
// The loader thread fills it once; afterwards the main thread alone asks it for sprites.
#include <cstddef>
#include <cstdint>
#include <string>

class cANM;
class cANM_BASE;

constexpr int kCostumeCapacity = 600;
constexpr int kCostumeRecordSize = 2004;
constexpr int kCostumeFirstRecordAt = 972;
constexpr int kCostumeFileHead = 16;  // 12 bytes not read, the i32 seed word
constexpr int kCostumeNameSize = 64;
constexpr int kCostumeBodyNames = 6;   // variants 0..4, then the default body palette
constexpr int kCostumePartNames = 18;
constexpr int kCostumeBodyVariants = 5;
constexpr int kCostumePartCapacity = 23;
constexpr int kCostumePaletteCacheSize = 256;
constexpr int kCostumeMaxPalettes = 11;
constexpr int kCostumePaletteBytes = 512;
constexpr uint32_t kWingedCostumeType = 5;

// Offsets inside a file record.
enum CostumeRecordOffset : int {
    kCosIndexAt = 0, kCosTypeAt = 4, kCosSeriesAt = 8, kCosEnhancementAt = 20, kCosKeptAt = 24,
    kCosTextAt = 160, kCosTextSize = 128, kCosBodyNamesAt = 288, kCosPartNamesAt = 696,
};

struct CostumeRecord {
    uint32_t index = 0, type = 0, series = 0, enhancement = 0, kept = 0;
    char text[kCosTextSize + 1] = {};
    char bodyNames[kCostumeBodyNames][kCostumeNameSize + 1] = {};
    char partNames[kCostumePartNames][kCostumeNameSize + 1] = {};
};

struct CostumePart {
    char sprite[kCostumeNameSize + 1] = {};
    char palette[kCostumeNameSize + 1] = {};  // empty: none
    uint32_t slot = 0;
    uint32_t kind = 0;                         // 0..22, the name's place in the record
    uint32_t paletteFolder = 0;
    uint32_t paletteCount = 0;                 // palette file size / 512, at most 11
    uint32_t alwaysBehind = 0;                 // slot 3 parts of winged costumes
};

// The draw slot of a part by its name and kind; -1 when the kind gives none.
int classifyCostumePart(const char* name, int kind);

// Palettes in a costume palette file: palettes of 1280 bytes when the size is a multiple of
// 1280, else (size, less a 2-byte header when size mod 512 is 2) / 512; at most 11.
int costumePaletteCount(int64_t fileSize);
// A new 512-byte palette (free it with std::free) with palette n of the file, converted to
// the display's format; null when the file is missing, holds no whole palette or n is not
// below its palette count.
uint16_t* loadCostumePalette(const char* path, int n);

// The first existing place of a sprite or palette name under the install folder's costume
// folders; folderIndex receives which one. Names that would leave a folder are refused.
bool findCostumeFile(const char* name, std::string& path, int* folderIndex = nullptr);
// 1 unless the action, direction and frame exist and the frame has both a width and a height.
int isCostumeFrameMissing(cANM_BASE* anm, int action, int direction, int frame);

class CCostumeManager {
public:
    CCostumeManager() = default;
    ~CCostumeManager();
    CCostumeManager(const CCostumeManager&) = delete;
    CCostumeManager& operator=(const CCostumeManager&) = delete;

    int loadData(const char* path);
    const CostumeRecord* getRecord(int index) const;
    cANM* getBodyAnimation(int index, int bodyKind);
    int countPalettes(int index, int variant);
    int applyBodyPalette(int index, int variant, int palette);
    int getPartCount(int index);
    const CostumePart* getPart(int index, int n);
    cANM* loadPartSprite(int index, int n);
    int applyPartPalette(int index, int n, int palette);
    cANM* loadPartWithPalette(int index, int n, int palette);
    void releaseSprites();
    // Everything back to the empty start (bodies too).
    void reset();

    int recordCount() const { return m_recordCount; }
    int isLoaded() const { return m_loaded; }

private:
    struct Entry {
        CostumeRecord record;
        int defined = 0;
        cANM* bodies[kCostumeBodyVariants] = {};
        uint8_t bodyTried[kCostumeBodyVariants] = {};
        uint16_t* bodyPalettes[kCostumeBodyVariants] = {};
        CostumePart parts[kCostumePartCapacity];
        int partCount = 0;
        int partsBuilt = 0;
        cANM* partSprites[kCostumePartCapacity] = {};
        uint8_t partTried[kCostumePartCapacity] = {};
    };
    struct CachedPalette {
        int costume = -1, part = -1, variant = -1, number = -1;
        int used = 0;
        uint16_t colours[256] = {};
    };

    Entry* entry(int index);
    // The variant whose name is used: the asked one, else the first named of 0..4; -1 none.
    int namedVariant(const Entry& e, int variant) const;
    void buildParts(int index);
    void addPart(int index, const char* name, int kind, bool ownPalette);
    const uint16_t* cachedPalette(int costume, int part, int variant, int number, const char* path);
    void releaseBodies();

    Entry* m_entries = nullptr;  // kCostumeCapacity, made on first use
    CachedPalette m_palettes[kCostumePaletteCacheSize];
    int m_nextPalette = 0;
    int m_recordCount = 0;
    int m_loaded = 0;
};

extern CCostumeManager s_costumeManager;

// The loader's step: "%s/data/costume.dat" under the install folder.
int loadCostumeDataStep();
