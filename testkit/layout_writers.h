#pragma once
// Writers of the status window's data files: interface layouts, "Data/capa.dat" and the stat
// order preset file (MessagePack), with knobs for the shapes the readers must cope with
// (record sizes other than the reader's, short headers, extra sections, truncation), and
// the demo window's four layouts, catalogue and presets. Paths are native.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct LayoutImageRow {
    std::string name;
    int32_t x = 0, y = 0, w = 100, h = 100;
    uint16_t sprite = 0, row = 0;
    uint32_t spare = 0;
};
struct LayoutTextRow {
    std::string name;
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0xFFFFFF;
    uint16_t align = 0;
    std::string text;
};
struct LayoutRectRow {
    std::string name;
    int32_t x = 0, y = 0, w = 0, h = 0;
};
struct LayoutChildRow {
    int32_t x = 0, y = 0;
    uint16_t normal = 0, hover = 0xFFFF, pressed = 0xFFFF, selected = 0xFFFF;
    std::vector<std::string> captions;  // padded with empty strings to the version's count
};
struct LayoutButtonRow {
    std::string name;
    std::vector<LayoutChildRow> children;
};
struct LayoutScrollRow {
    std::string name;
    int32_t x = 0, y = 0;
    std::array<uint16_t, 19> values{};
};
struct LayoutIndexRow {
    uint16_t type, element;
};

struct LayoutFile {
    uint32_t version = 2;
    uint32_t headerSize = 52;
    // Record sizes as stored; the reader's own are 40, 40, 28, 60, 32 and 40.
    uint32_t imageRecordSize = 40, textRecordSize = 40, rectRecordSize = 28, scrollRecordSize = 60;
    uint32_t buttonRecordSize = 32, childRecordSize = 40;
    std::vector<LayoutImageRow> images;
    std::vector<LayoutTextRow> texts;
    std::vector<LayoutRectRow> rects;
    std::vector<LayoutButtonRow> buttons;
    std::vector<LayoutScrollRow> scrolls;
    // Sections after the six known ones: {recordSize, recordCount}, filled with 0xEE.
    std::vector<std::array<uint32_t, 2>> extraSections;
    bool withIndex = true;
    std::vector<LayoutIndexRow> index;
};

std::vector<uint8_t> makeLayoutFile(const LayoutFile& layout);
bool writeLayoutFile(const std::string& path, const LayoutFile& layout);

struct CapaRow {
    uint16_t id = 0;
    uint32_t value = 0x7FFFFFFF;
    uint32_t page = 0;
    std::string description;
    uint16_t words = 0, pairs = 0;  // passed-over parts, written as zeros
};
struct CapaFile {
    uint32_t version = 4, word8 = 12, fixedPart = 32;
    std::vector<std::string> strings;  // before the first record
    std::vector<CapaRow> rows;
    int64_t statedCount = -1;  // the header's record count; -1 = rows.size()
};
std::vector<uint8_t> makeCapaFile(const CapaFile& capa);
bool writeCapaFile(const std::string& path, const CapaFile& capa);

// A small MessagePack writer for preset files and hostile variants of them.
struct Pack {
    std::vector<uint8_t> bytes;
    Pack& map(uint32_t n);    // fixmap or map16
    Pack& array(uint32_t n);  // fixarray or array16
    Pack& str(const std::string& s);
    Pack& integer(int64_t v);  // the shortest form
    Pack& raw(std::initializer_list<uint8_t> b);
};
// ids[page][group]: {"Preset_Index": presetIndex, "data": [[page 0 groups, page 1 groups]]}.
using PresetIds = std::array<std::array<std::vector<int>, 4>, 2>;
std::vector<uint8_t> makePresetFile(const PresetIds& ids, int presetIndex = 0);
bool writePresetFile(const std::string& path, const PresetIds& ids, int presetIndex = 0);

// The demo window: frame, character, title and detail layouts over the demo sprite set.
LayoutFile demoFrameLayout();
LayoutFile demoCharacterLayout();
LayoutFile demoTitleLayout();
LayoutFile demoDetailLayout();
CapaFile demoCapaFile();
PresetIds demoPresetIds();
// Writes the four layouts, capa.dat and the preset file under a game folder ("data/UI/...",
// "data/capa.dat", found by the client's "Data/..." names).
bool writeDemoStatusFiles(const std::string& gameFolder);


}  // namespace testkit

namespace testkit {

// Frames of the demo "data/interface/game/IntegratedUI.sd" that the demo layouts name.
enum DemoStatusFrame : uint16_t {
    kStatusTitleFrame = 0,
    kStatusBorderFrame = 1,
    kStatusBottomFrame = 2,
    kStatusFirstTabFrame = 3,  // tab i: normal 3 + 3i, hover 4 + 3i, pressed 5 + 3i
    kStatusCloseFrame = 21,    // 22 hovered
    kStatusHeaderFrame = 23,
    kStatusPlusFrame = 24,  // 25 hovered, 26 pressed
    kStatusThinLineFrame = 27,
    kStatusCellFrame = 28,
    kStatusAlignmentBarFrame = 29,
    kStatusFirstResistFrame = 30,  // six
    kStatusFirstMarkerFrame = 41,  // 21 alignment markers
    kStatusFirstPageFrame = 62,    // page p: normal, hover, pressed, selected from 62 + 4p
    kStatusHelpFrame = 70,         // 71 hovered, 72 pressed
    kStatusUpFrame = 73,           // 74, 75
    kStatusDownFrame = 76,         // 77, 78
    kStatusViewFrame = 79,         // 80 hovered
    kStatusRowFrame = 81,
    kStatusGearFrame = 82,
    kStatusFrameCount = 83,
};
// The detail pages' scroll bar frames in "data/interface/game/interface.sd" (the chat pane's).
constexpr uint16_t kDemoScrollUp = 424, kDemoScrollDown = 427, kDemoScrollThumbMin = 430, kDemoScrollThumb = 431,
                   kDemoScrollTrack = 431;

}  // namespace testkit
