/*
 * Builds the bytes of three guild list messages, the name form and the duel ranking file. The list
 * writers size a frame from the entries given and set its count separately, so the two can
 * disagree on purpose. Fixed-width text goes through one bounded copy, and the sample function at
 * the end runs each message writer once.
 */
#include "testkit/guild_list_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/item_writers.h"

namespace testkit {

namespace {

// Text that fills or exceeds the field gets no terminator; shorter text leaves the rest of the
// field as it was.
void putField(uint8_t* at, size_t field, const std::string& text) {
    std::memcpy(at, text.data(), std::min(field, text.size()));
}

// Zero is a real announcement here; only a negative value falls back to the written count.
uint16_t countOf(int announced, size_t written) {
    return static_cast<uint16_t>(announced < 0 ? written : static_cast<size_t>(announced));
}

}  // namespace

std::vector<uint8_t> hallListBytes(const std::vector<HallSpec>& halls) {
    std::vector<uint8_t> out;
    for (const HallSpec& h : halls) {
        // The length is a single byte, so a name must stay within 255 bytes to match it.
        out.push_back(static_cast<uint8_t>(h.name.size()));
        out.insert(out.end(), h.name.begin(), h.name.end());
        out.push_back(h.level);
        out.push_back(h.state);
        out.push_back(static_cast<uint8_t>(h.hallId & 0xff));
        out.push_back(static_cast<uint8_t>(h.hallId >> 8));
    }
    return out;
}

Frame makeHallList(const std::vector<HallSpec>& halls, int announced) {
    const std::vector<uint8_t> list = hallListBytes(halls);
    Frame f = makeFrame(0x1279, static_cast<uint16_t>(8 + list.size()));
    writeU16LE(f.data() + 6, countOf(announced, halls.size()));
    std::copy(list.begin(), list.end(), f.begin() + 8);
    return f;
}

Frame makeRankingList(uint16_t heading, const std::vector<RankingSpec>& entries, int announced) {
    Frame f = makeFrame(0x1284, static_cast<uint16_t>(12 + 40 * entries.size()));
    writeU16LE(f.data() + 6, countOf(announced, entries.size()));
    writeU16LE(f.data() + 8, heading);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The second entry starts at 12 + 40 = 52, with its name at 56.
        uint8_t* e = f.data() + 12 + 40 * i;
        writeU32LE(e, entries[i].value);
        putField(e + 4, 36, entries[i].name);
    }
    return f;
}

Frame makeMapChoiceList(const std::vector<int16_t>& maps, int announced) {
    Frame f = makeFrame(0x1283, static_cast<uint16_t>(8 + 2 * maps.size()));
    writeU16LE(f.data() + 6, countOf(announced, maps.size()));
    // The cast keeps the bit pattern, so map -1 goes out as 0xffff.
    for (size_t i = 0; i < maps.size(); ++i) writeU16LE(f.data() + 8 + 2 * i, static_cast<uint16_t>(maps[i]));
    return f;
}

Frame makeNameChoices(const std::vector<std::string>& names) {
    Frame f = makeFrame(0x11ca, 6 + 8 * 18);
    for (size_t i = 0; i < names.size() && i < 8; ++i) putField(f.data() + 6 + 18 * i, 18, names[i]);
    return f;
}

std::vector<uint8_t> duelRankingFile(const int32_t counts[3], const std::vector<DuelRowSpec> rows[3]) {
    std::vector<uint8_t> out(9656, 0);
    for (int t = 0; t < 3; ++t) {
        writeU32LE(out.data() + 4 * t, static_cast<uint32_t>(counts[t]));
        // The sixth word is the tab index, so the three stamps differ.
        const uint16_t stamp[7] = {2026, 12, 15, 9, 30, static_cast<uint16_t>(t), 0};
        for (int k = 0; k < 7; ++k) writeU16LE(out.data() + 12 + 14 * t + 2 * k, stamp[k]);
        for (size_t r = 0; r < rows[t].size() && r < 100; ++r) {
            // Counts and stamps end at 12 + 42 = 54, and rows start at 56. Tab 2, row 99 lies at
            // 56 + 6400 + 3168 = 9624, and its 32 bytes end the file exactly.
            uint8_t* p = out.data() + 56 + 3200 * t + 32 * r;
            const DuelRowSpec& s = rows[t][r];
            putField(p, 18, s.name);
            writeU16LE(p + 18, s.job);
            writeU32LE(p + 20, static_cast<uint32_t>(s.score));
            for (int k = 0; k < 4; ++k) writeU16LE(p + 24 + 2 * k, s.values[k]);
        }
    }
    return out;
}

std::vector<DemoTemplate> demoGuildListTemplates() {
    TemplateSpec s;
    s.id = kDemoCourierLetter;
    s.name = "Courier Letter";
    s.itemClass = 43;
    s.kind = 215;
    s.maxStack = 10;
    s.jobMask = 0xFFFFFFFF;
    return {DemoTemplate{kDemoCourierLetter, itemTemplate(s), "A letter a courier carries to whom it names."}};
}

// The announced counts keep their default, so they match the entries.
std::vector<Frame> guildListSampleFrames() {
    std::vector<Frame> out;
    out.push_back(makeHallList({{"Amber Hall", 3, 1, 0x0102}, {"Cold Keep", 7, 0, 9}}));
    out.push_back(makeRankingList(4, {{1200, "Lanterns"}, {900, "Ferns"}}));
    out.push_back(makeMapChoiceList({1, -1, 2}));
    out.push_back(makeNameChoices({"", "Aldo", "Maren"}));
    return out;
}

}  // namespace testkit
