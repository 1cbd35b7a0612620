// Hostile guild frames through every decoder of the family and the handlers with the
// hero's guild record behind them. The input is one frame whose length field is set to the
// input's size in a buffer of exactly that size, so a read past the frame is caught. Each
// input meets a guild whose member list is open and half full, so chunks and updates reach
// the 200-entry bound. Afterwards the record's counts stay inside its tables and every text
// is terminated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "tests/fuzz/message_world.h"

namespace {

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeGuildData, frame);
    decodeWith(decodeGuildJoined, frame);
    decodeWith(decodeGuildLeft, frame);
    decodeWith(decodeGuildInvitation, frame);
    decodeWith(decodeGuildMemberUpdate, frame);
    decodeWith(decodeGuildMemberRemoved, frame);
    decodeWith(decodeGuildMark, frame);
    decodeWith(decodeGuildMarkResult, frame);
    decodeWith(decodeGuildGrade, frame);
    decodeWith(decodeGuildSkillChange, frame);
    decodeWith(decodeGuildMemberResult, frame);
    decodeWith(decodeGuildFormResult, frame);
    decodeWith(decodeGuildNotice, frame);
    decodeWith(decodeGuildTextBox, frame);
    decodeWith(decodeGuildAmountBanner, frame);
    decodeWith(decodeGuildOutcome, frame);
    decodeWith(decodeGuildBannerPair, frame);
    decodeWith(decodeGuildStorageItem, frame);
    decodeWith(decodeGuildSlotPair, frame);
    decodeWith(decodeGuildHall, frame);
    decodeWith(decodeGuildTracks, frame);
    decodeWith(decodeGuildTimetableOpen, frame);
    decodeWith(decodeGuildTimetable, frame);
    decodeWith(decodeGuildTimetableRow, frame);
    decodeWith(decodeGuildForm, frame);
    decodeWith(decodeGuildList, frame);
    decodeWith(decodeGuildWholeMessage, frame);
    static GuildHeaderRecord header;
    if (decodeGuildHeader(frame, header) && header.levelCount > kGuildMessageSkillLevels) std::abort();
    static GuildMemberChunkRecord chunk;
    if (decodeGuildMemberChunk(frame, chunk) && chunk.count > kGuildMessageMaxMembers) std::abort();
    static GuildStorageRecord storage;
    if (decodeGuildStorage(frame, storage) && storage.count > kGuildMessageStorageEntries) std::abort();
}

void requireTerminated(const char* text, size_t size, const char* what) {
    if (strnlen(text, size) < size) return;
    std::fprintf(stderr, "%s is not terminated\n", what);
    std::abort();
}

void checkGuild() {
    const GuildInfo& g = g_guild;
    if (g.m_wMemberCount > kGuildMaxMembers) {
        std::fprintf(stderr, "member count %u\n", g.m_wMemberCount);
        std::abort();
    }
    requireTerminated(g.m_szGuildName, sizeof g.m_szGuildName, "guild name");
    requireTerminated(g.m_szNotice, sizeof g.m_szNotice, "notice");
    requireTerminated(g.m_szMaster, sizeof g.m_szMaster, "master");
    requireTerminated(s_hero.m_guildName, sizeof s_hero.m_guildName, "hero's guild name");
    requireTerminated(s_hero.m_guildNote, sizeof s_hero.m_guildNote, "hero's guild note");
    for (const GuildMember& m : g.m_members) requireTerminated(m.name, sizeof m.name, "member name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    resetGuildInfo();
    std::vector<uint8_t> members(kGuildMemberSize * 100, 0);
    for (int i = 0; i < 100; ++i) {
        GuildMember m{};
        std::memcpy(m.name, "Member", 6);
        m.name[6] = static_cast<char>('0' + i % 10);
        m.name[7] = static_cast<char>('0' + i / 10);
        m.write(members.data() + kGuildMemberSize * i);
    }
    g_guild.addMemberChunk(0, members.data(), 100);

    decodeAll(frame.data());
    deliverFrame(frame);
    checkGuild();
    return 0;
}
