/*
 * Builds a made-up guild timetable and the frames that exercise it. A record is filled row by row,
 * then two rows are handed to the caller's guild. The sample list sends one such table several
 * times, changing a field or patching raw bytes between frames, and ends with single-row messages.
 */
#include "testkit/guild_panel_writers.h"

#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/guild_message_writers.h"

namespace testkit {

namespace {

// Taking the array by reference makes sizeof the full 34 bytes, so a longer text is cut to 33
// characters and a terminator.
void name(char (&out)[34], const char* text) { std::snprintf(out, sizeof out, "%s", text); }

}  // namespace

GuildTimetableRecord demoGuildTimetable(uint16_t block, uint16_t ownGuild, const char* ownName) {
    static const char* const kGuilds[] = {"Silver Herons", "Night Owls", "Stonewrights", "Red Lanterns"};
    GuildTimetableRecord t;
    t.block = block;
    t.titles[0] = static_cast<uint16_t>(block + 1);
    t.titles[1] = 10;
    t.titles[2] = 2;
    for (int k = 0; k < kTimetableRows; ++k) {
        TimetableRow& r = t.rows[k];
        r.map = static_cast<uint16_t>(2 + k % 3);
        if (k % 3 == 1) {
            r.guildA = static_cast<uint16_t>(100 + k);
            name(r.nameA, kGuilds[k % 4]);
        } else if (k % 3 == 2) {
            r.guildA = static_cast<uint16_t>(100 + k);
            r.guildB = static_cast<uint16_t>(200 + k);
            name(r.nameA, kGuilds[k % 4]);
            name(r.nameB, kGuilds[(k + 1) % 4]);
        }
    }
    // This must follow the loop, which left row 2 with two guilds (2 % 3 is 2): the second place
    // is overwritten with 0xFFFF and its name emptied.
    for (int k : {2, 7}) {
        t.rows[k].guildA = ownGuild;
        name(t.rows[k].nameA, ownName);
        t.rows[k].guildB = 0xFFFF;
        t.rows[k].nameB[0] = 0;
    }
    return t;
}

std::vector<Frame> sampleGuildTimetableMessages() {
    std::vector<Frame> out;
    out.push_back(makeGuildTimetableOpen({22, 30, 40, 4}));
    out.push_back(makeGuildTimetableOpen({0, 0, 0xFFFF, 0xFFFF}));
    GuildTimetableRecord table = demoGuildTimetable(0, 12, "Lanterns");
    out.push_back(makeGuildTimetable(table));
    // Names that fill their 34 bytes without a terminator.
    Frame full = makeGuildTimetable(table);
    for (int k = 0; k < kTimetableRows; ++k) {
        // Within a row the two names start at bytes 6 and 40. Patching the finished frame gets
        // round name(), which would leave a terminator.
        std::memset(full.data() + 14 + kTimetableRowSize * k + 6, 'N', 34);
        std::memset(full.data() + 14 + kTimetableRowSize * k + 40, 0x82, 34);
    }
    out.push_back(full);
    table.block = 3;
    out.push_back(makeGuildTimetable(table));
    GuildTimetableRowRecord row;
    row.block = 0;
    row.row = 4;
    row.entry = table.rows[2];
    out.push_back(makeGuildTimetableRow(row));
    row.row = 0xFFFF;
    out.push_back(makeGuildTimetableRow(row));
    row.row = 10;
    out.push_back(makeGuildTimetableRow(row));
    return out;
}

}  // namespace testkit
