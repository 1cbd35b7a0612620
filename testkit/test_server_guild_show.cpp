/*
 * Answers a guild request from an entered connection with frames built from the demo constants and
 * the session's character. The world's guildKeeper gets a guild record and two member chunks,
 * while another character gets one zeroed record with id 0xffff.
 */
#include "testkit/test_server_guild_show.h"

#include "testkit/guild_message_writers.h"
#include "testkit/test_server.h"

namespace testkit {

std::vector<std::pair<uint8_t, uint8_t>> demoHeroTitles() {
    return {{kDemoTitleWanderer, 2}, {kDemoTitleVeteran, 3}, {4, 1}};
}

std::vector<Frame> demoGuildFrames(const std::string& character, const DemoWorld& world) {
    if (character != world.guildKeeper) {
        const uint8_t none[kGuildRecordSize] = {};
        return {makeGuildData(0xffff, none)};
    }
    std::vector<uint8_t> body =
        makeGuildRecordBody(kDemoGuildId, kDemoGuildName, character, kDemoGuildLevel, 250000);
    // Clearing the whole range first leaves each skill outside the demo list at level 0. The skill
    // id is the direct index, so {100, 3} writes 3 at kGuildAtSkillLevel + 100.
    for (int n = 0; n < kGuildSkillLevelCount; ++n) body[kGuildAtSkillLevel + n] = 0;
    for (const auto& [skill, level] : kDemoGuildSkillLevels) body[kGuildAtSkillLevel + skill] = level;
    // The master and two members first; the list goes on in a second chunk.
    return {
        makeGuildData(kDemoGuildId, body.data()),
        makeGuildMemberChunk(false, {makeGuildMember(character, kDemoGuildRank, 12, 0),
                                     makeGuildMember("Tessel", 4, 9, 2), makeGuildMember("Corvin", 1, 15, 4)}),
        makeGuildMemberChunk(true, {makeGuildMember("Bramble", 2, 21, 4), makeGuildMember("Quill", 1, 3, 6)}),
    };
}

void serveDemoGuild(TestServer& server, const DemoWorld& world) {
    // The handler keeps its own copy of the world, so later changes to the caller's are not seen.
    server.on(0x108c, [world](TestServer& s, const ReceivedFrame& r) {
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered || r.plain.size() != 12) return;
        for (const Frame& f : demoGuildFrames(it->second.character, world)) s.send(r.connection, f);
    });
}

}  // namespace testkit
