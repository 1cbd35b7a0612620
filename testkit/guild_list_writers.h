#pragma once
// Writers of what the guild's list panels, the name form and the duel ranking read: the hall
// list, ranking list and map lists of the server's messages, the name form's names, and the
// duel ranking file, each laid out field by field on its own (not with the client's readers),
// with counts a test may set past what the bytes hold.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

struct HallSpec {
    std::string name;
    uint8_t level = 0;  // the low 3 bits count
    uint8_t state = 0;  // bit 0 open
    uint16_t hallId = 0;
};
// 0x1279's list after the count: u8 name length, name, u8 level, u8 state, u16 hall id.
std::vector<uint8_t> hallListBytes(const std::vector<HallSpec>& halls);
// 0x1279 whole; `announced` < 0 announces the halls written.
Frame makeHallList(const std::vector<HallSpec>& halls, int announced = -1);

struct RankingSpec {
    uint32_t value = 0;
    std::string name;  // written into its 36-byte field as is (36 bytes fill it)
};
// 0x1284 whole: count at 6, heading at 8, 40-byte entries from 12.
Frame makeRankingList(uint16_t heading, const std::vector<RankingSpec>& entries, int announced = -1);
// 0x1283 whole: count at 6, the map numbers from 8.
Frame makeMapChoiceList(const std::vector<int16_t>& maps, int announced = -1);
// 0x11ca whole: the names in 18-byte fields from 6 (at most 8; a name of 18 bytes fills its field).
Frame makeNameChoices(const std::vector<std::string>& names);

struct DuelRowSpec {
    std::string name;  // up to 18 bytes
    uint16_t job = 0;
    int32_t score = 0;
    uint16_t values[4] = {};
};
// The 9656-byte ranking file: the three counts as given (a test may give any value), the
// stamps, and each tab's rows.
std::vector<uint8_t> duelRankingFile(const int32_t counts[3], const std::vector<DuelRowSpec> rows[3]);

// The demo's courier letter: a carried item of the text form's width kind (215), whose menu
// offers the two-field text form.
constexpr uint16_t kDemoCourierLetter = 790;  // past the book and menu items (780, 781)
constexpr uint16_t kDemoCourierLetterSlot = 27;  // where the guild keeper carries three (the bag has 30 cells)
struct DemoTemplate;
std::vector<DemoTemplate> demoGuildListTemplates();

// The messages above once each, for the fuzz seeds.
std::vector<Frame> guildListSampleFrames();

}  // namespace testkit
