/*
 * Scripts the quest slots, townspeople and field markers a hero meets on entering, then follows
 * the quest as markers are used. Entry through 0x1022 sends all three and records which markers
 * stand. A marker use in 0x10bf removes that marker and moves the quest in kDemoQuestSlot on a
 * step, while 0x10c9 moves the hero to another map. Quest words live in the caller's log and
 * outlast a new entry; the standing markers are shared by the handlers alone and start afresh with
 * each entry.
 */
#include "testkit/test_server_minimap.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/chat_message_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kFieldMarkerUse = 11;
constexpr size_t kCommandLength = 20;
constexpr size_t kGuideTeleportLength = 12;
constexpr uint32_t kQuestStepBits = 0xfu << 3;

// The markers still standing on each connection (a map entry places them all again).
using PlacedMarkers = std::map<int, std::vector<TrapPlacement>>;

const DemoWorld::Map* worldMap(const DemoWorld& world, uint16_t number) {
    for (const DemoWorld::Map& m : world.maps)
        if (m.number == number) return &m;
    return nullptr;
}

// The quest in the slot moves on a step, or ends after its last one (0x11cc code 0, the
// slot emptied); the change is sent.
void advanceQuest(TestServer& server, int connection, std::array<uint32_t, 6>& quests, uint16_t slot) {
    uint32_t& word = quests[slot];
    if (!(word & 1)) return;
    // For table 0 and quest 0 at step 1 the word is 9: the step bits give 1, the next step is 2
    // and the word becomes 17. The use after that reaches 3, which is kDemoQuestSteps, so the
    // quest ends instead.
    const int step = static_cast<int>((word & kQuestStepBits) >> 3) + 1;
    if (step >= kDemoQuestSteps) {
        word = 0;
        server.send(connection, makeQuestEnd(slot, 0));
        return;
    }
    word = (word & ~kQuestStepBits) | static_cast<uint32_t>(step) << 3;
    server.send(connection, makeQuestChange(slot, word, 0));
}

}  // namespace

// Each number is masked to its field, so an oversized one cannot spill into its neighbour. Active,
// step 2, index 0 and complete give 1 + 16 + bit 28 = 0x10000011.
uint32_t questSlotWord(bool active, int table, int step, int index, bool complete) {
    return (active ? 1u : 0u) | (static_cast<uint32_t>(table) & 3u) << 1 | (static_cast<uint32_t>(step) & 0xfu) << 3 |
           (static_cast<uint32_t>(index) & 0x3ffu) << 7 | (complete ? 1u << 28 : 0u);
}

Frame makeQuestSlots(const std::array<uint32_t, 6>& words) {
    // The six words start at offset 8, which makes 8 + 6 * 4 = 32 bytes.
    Frame f = makeFrame(0x11a0, 32);
    for (size_t i = 0; i < words.size(); ++i) writeU32LE(f.data() + 8 + 4 * i, words[i]);
    return f;
}

Frame makeQuestChange(uint16_t slot, uint32_t word, uint16_t value) {
    Frame f = makeFrame(0x11bd, 14);
    writeU16LE(f.data() + 6, slot);
    writeU32LE(f.data() + 8, word);
    writeU16LE(f.data() + 12, value);
    return f;
}

// The pointer goes stale once another connection's entry is added to quests, so it is fetched anew
// for each message.
std::array<uint32_t, 6>* DemoMinimapLog::questsOf(int connection) {
    for (auto& [c, words] : quests)
        if (c == connection) return &words;
    return nullptr;
}

// Earlier quest entries are dropped, so when addDemoJournal is used on the same world the later
// call decides. Only characters already in the world get an entry.
void addDemoQuests(DemoWorld& world, const DemoMinimapScript& script) {
    world.quests.clear();
    for (const DemoCharacter& c : world.characters) world.quests.push_back({c.name, script.questWords});
}

bool sendDemoMinimapWorld(TestServer& server, int connection, const DemoWorld& world, const DemoMinimapScript& script,
                          DemoMinimapLog& log) {
    const auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    std::array<uint32_t, 6>* quests = log.questsOf(connection);
    // The script's words are used on a connection's first entry only; later entries resend the
    // progress already made.
    if (!quests) {
        log.quests.push_back({connection, script.questWords});
        quests = &log.quests.back().second;
    }
    server.send(connection, makeQuestSlots(*quests));
    for (const DemoQuestNpc& npc : script.npcs) {
        // Only the session's present map counts: with the default script a hero on map 2 is sent
        // actor 501 and not 500.
        if (npc.map != it->second.mapNumber) continue;
        ShortActorRecord a{};
        a.type = 1;
        a.kind = 23;  // a townsperson with an NPC script: marked on the minimap
        a.id = npc.index;
        a.scale = 100;
        a.jobAsSent = 2;  // the harbour keeper's body
        a.x = static_cast<uint16_t>(world.heroX + npc.dx);
        a.y = static_cast<uint16_t>(world.heroY + npc.dy);
        // A name too long for the record is cut short and still ends in a zero byte.
        std::snprintf(a.name, sizeof a.name, "%s", npc.name.c_str());
        server.send(connection, makeActorEntryMessage(a));
    }
    if (!script.markers.empty()) server.send(connection, makeTrapsPlaced(script.markers));
    return true;
}

void serveDemoMinimap(TestServer& server, const DemoWorld& world, const DemoMinimapScript& script,
                      std::shared_ptr<DemoMinimapLog> log) {
    // Both handlers outlive this call and must see the same markers, hence the shared pointer.
    auto placed = std::make_shared<PlacedMarkers>();
    const TestServer::Handler enter = server.handlerFor(0x1022);
    server.on(0x1022, [enter, world, script, log, placed](TestServer& s, const ReceivedFrame& r) {
        if (enter) enter(s, r);
        if (sendDemoMinimapWorld(s, r.connection, world, script, *log)) (*placed)[r.connection] = script.markers;
    });
    // Other sides of the world answer their own commands; the marker use is this one's.
    const TestServer::Handler otherCommands = server.handlerFor(0x10bf);
    server.on(0x10bf, [otherCommands, log, placed](TestServer& s, const ReceivedFrame& r) {
        if (otherCommands) otherCommands(s, r);
        const bool wellFormed = r.plain.size() == kCommandLength && r.checkOk;
        // A frame too short for a code is logged with 0xffff. Arguments start at offset 8 and are
        // read only as far as the frame reaches; the sixth ends exactly at byte 20.
        GenericCommand c{r.connection, r.plain.size() >= 8 ? readU16LE(r.plain.data() + 6) : uint16_t{0xffff}, {}, wellFormed};
        for (size_t i = 0; i < 6 && 10 + 2 * i <= r.plain.size(); ++i) c.args[i] = readU16LE(r.plain.data() + 8 + 2 * i);
        log->commands.push_back(c);
        const bool restZero = std::all_of(c.args.begin() + 1, c.args.end(), [](uint16_t v) { return v == 0; });
        if (!wellFormed || c.code != kFieldMarkerUse || !restZero) return;
        std::vector<TrapPlacement>& markers = (*placed)[r.connection];
        const auto marker = std::find_if(markers.begin(), markers.end(),
                                         [&](const TrapPlacement& t) { return t.trapId == c.args[0]; });
        std::array<uint32_t, 6>* quests = log->questsOf(r.connection);
        if (marker == markers.end() || !quests) return;
        // Erasing the marker keeps it from being used twice before the next entry. The iterator is
        // invalid afterwards, so the id is taken from the command.
        markers.erase(marker);
        log->markersUsed.push_back(c.args[0]);
        s.send(r.connection, makeTrapRemoved(c.args[0]));
        // The step depends on how many markers were used, not on which: the default three take the
        // quest through its three steps in any order.
        advanceQuest(s, r.connection, *quests, kDemoQuestSlot);
    });
    server.on(0x10c9, [world, log](TestServer& s, const ReceivedFrame& r) {
        GuideTeleport t{r.connection, 0, 0, 0, r.plain.size() == kGuideTeleportLength && r.checkOk, false};
        if (r.plain.size() >= kGuideTeleportLength) {
            t.map = readU16LE(r.plain.data() + 6);
            t.band = readU16LE(r.plain.data() + 8);
            t.line = readU16LE(r.plain.data() + 10);
        }
        // A request that is not well formed or names an unknown map moves nobody, but is logged
        // with moved still false.
        if (t.wellFormed && worldMap(world, t.map)) t.moved = sendDemoMapChange(s, r.connection, world, t.map);
        log->teleports.push_back(t);
    });
}

}  // namespace testkit
