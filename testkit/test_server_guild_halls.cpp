/*
 * Leads a client through a fixed run of guild and duel panels, one request at a time. The shared
 * script's stage says which panel comes next: halls on entry, then map choice, travel list, name
 * form, duel ranking and guild ranking. A handler moves the stage on only when it finds the one it
 * expects, so a request out of turn does not skip a panel. Some requests, such as the ranking
 * tabs, are answered at any stage and advance the run only at the right one. Each handler first
 * calls the one registered before it.
 */
#include "testkit/test_server_guild_halls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/net/messages/duel_trap_messages.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/messages/heal_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/combat_message_writers.h"
#include "testkit/guild_list_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/heal_message_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_fights.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kLeaveCommand = 13, kChooseMapCommand = 31, kRankingCommand = 55;
constexpr uint16_t kTextSentEvent = 43, kDuelRankingEvent = 197;

// The stages are passed in this order and the handlers never step back. The script holds one stage
// for all connections, so the run is played once per script.
enum Stage : int { kBeforeEntry, kHalls, kMapChoice, kTravel, kNameForm, kDuelRanking, kEventTab, kRankingList };

Frame demoHalls() {
    return makeHallList({{"Amber Hall", 3, 1, 0x0102}, {"Cold Keep", 5, 0, 0x0103}, {"Lantern House", 2, 1, 0x0104}});
}

Frame demoRankingList() {
    return makeRankingList(7, {{2400, "Lanterns"}, {1980, "Ferns"}, {1210, "Harbour Watch"}, {900, "Ashwood"}});
}

Frame demoNameChoices() { return makeNameChoices({"", "Wanderer", "Lantern", "Bramble"}); }

// Makes up a ranking whose length depends on the tab: 28 entries for tab 0, 7 for tab 1 and 5
// otherwise.
Frame demoDuelRanking(uint16_t tab) {
    static const char* const kNames[] = {"Wanderer", "Lantern", "Bramble", "Quill", "Tessel", "Corvin", "Maren"};
    DuelRankingRecord r;
    r.list = tab;
    std::snprintf(r.name, sizeof r.name, "%s", kDemoDuelEventName);
    r.count = static_cast<uint16_t>(tab == 0 ? 28 : tab == 1 ? 7 : 5);
    r.announced = r.count;
    for (int i = 0; i < r.count; ++i) {
        // An entry is 32 bytes: the name from 0, a word at 18, a 32-bit value at 20 and four words
        // from 24. Clearing it first leaves zeros behind a short name.
        uint8_t* e = r.entries[i];
        std::memset(e, 0, 32);
        // Seven names serve up to 28 entries, so later rounds get a number: entry 9 is Bramble1.
        const std::string name = std::string(kNames[i % 7]) + (i >= 7 ? std::to_string(i / 7) : "");
        // At most 17 bytes are copied, which keeps byte 17 zero as the terminator.
        std::memcpy(e, name.data(), std::min<size_t>(name.size(), 17));
        writeU16LE(e + 18, static_cast<uint16_t>(i % 4 * 2));
        // Falls with the place, so the list is already sorted. The lowest, entry 27 of tab 0, is
        // 381; a much longer list would go below zero and wrap.
        writeU32LE(e + 20, static_cast<uint32_t>(3000 - 97 * i - 40 * tab));
        const uint16_t values[4] = {static_cast<uint16_t>(30 - i), static_cast<uint16_t>(i % 5),
                                    static_cast<uint16_t>(i % 3), static_cast<uint16_t>(10 + i)};
        for (int k = 0; k < 4; ++k) writeU16LE(e + 24 + 2 * k, values[k]);
    }
    return makeDuelRanking(r);
}

Frame demoTravelList(uint16_t skill) {
    SkillResultListRecord r;
    r.skillId = skill;
    r.value = 1;
    const uint16_t maps[] = {1, 2, 3, 4};
    // Both counts must match the number of maps copied below.
    r.count = 4;
    r.announced = 4;
    std::memcpy(r.entries, maps, sizeof maps);
    return makeSkillResultList(r);
}

}  // namespace

void serveGuildHalls(TestServer& server, std::shared_ptr<GuildHallScript> script) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        // The stage check keeps a second record sum from opening the halls again.
        if (it == s.demoSessions.end() || !it->second.entered || script->stage != kBeforeEntry) return;
        script->stage = kHalls;
        s.send(r.connection, demoHalls());
    });
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command, script](TestServer& s, const ReceivedFrame& r) {
        if (command) command(s, r);
        // The command and its value are the words at 6 and 8, so ten bytes are needed to read
        // both.
        if (r.plain.size() < 10) return;
        const uint16_t code = readU16LE(r.plain.data() + 6), value = readU16LE(r.plain.data() + 8);
        // Leaving counts only while the halls are up, and choosing a map only after that; at other
        // stages these commands get no answer here.
        if (code == kLeaveCommand && script->stage == kHalls) {
            script->stage = kMapChoice;
            s.send(r.connection, makeMapChoiceList({1, -1, 2, 3, 4}));
        } else if (code == kChooseMapCommand && script->stage == kMapChoice) {
            script->stage = kTravel;
            s.send(r.connection, demoTravelList(script->travelSkill));
        } else if (code == kRankingCommand && value < 3) {
            // Sent for any of the three tabs whatever the stage. The stage then needs tab 2 first
            // and another tab after it, so in kDuelRanking tab 0 brings its list but does not move
            // the run.
            s.send(r.connection, demoDuelRanking(value));
            // The event tab is shown first; the next tab asked for brings the guild ranking.
            if (value == 2 && script->stage == kDuelRanking) {
                script->stage = kEventTab;
            } else if (value != 2 && script->stage == kEventTab) {
                script->stage = kRankingList;
                s.send(r.connection, demoRankingList());
            }
        }
    });
    const TestServer::Handler travel = server.handlerFor(0x109a);
    server.on(0x109a, [travel, script](TestServer& s, const ReceivedFrame& r) {
        if (travel) travel(s, r);
        // Travel requests outside this step are left to the earlier handler.
        if (script->stage != kTravel) return;
        script->stage = kNameForm;
        s.send(r.connection, demoNameChoices());
    });
    const TestServer::Handler found = server.handlerFor(0x106d);
    server.on(0x106d, [found, script](TestServer& s, const ReceivedFrame& r) {
        if (found) found(s, r);
        if (r.plain.size() < 58) return;
        GuildCodeNameRecord result;
        // One byte less than the field is copied, so the name cannot run over the record's last
        // byte.
        std::memcpy(result.name, r.plain.data() + 6, sizeof result.name - 1);
        s.send(r.connection, makeGuildFormResult(result));
        // The form's result has already gone out by now; only the step to the duel ranking is tied
        // to the stage.
        if (script->stage != kNameForm) return;
        script->stage = kDuelRanking;
        s.send(r.connection, makeUnitEvent(kDuelRankingEvent, {}));
    });
    const TestServer::Handler letter = server.handlerFor(0x10bc);
    server.on(0x10bc, [letter](TestServer& s, const ReceivedFrame& r) {
        if (letter) letter(s, r);
        // A letter shorter than 140 bytes is not confirmed. The confirmation carries back the word
        // at byte 10 of the request.
        if (r.plain.size() < 140) return;
        s.send(r.connection, makeUnitEvent(kTextSentEvent, {readU16LE(r.plain.data() + 10)}));
    });
}

void addDemoCourierLetters(DemoWorld& world, const char* keeper) {
    // Adds the letter to each carried list that belongs to the keeper; if there is none, the world
    // stays as it was.
    for (DemoCarried& c : world.carried)
        if (c.character == keeper) c.items.push_back({kDemoCourierLetterSlot, itemOf(kDemoCourierLetter, 3)});
}

std::shared_ptr<GuildHallScript> demoGuildHallScript() {
    auto script = std::make_shared<GuildHallScript>();
    // This skill id is what the travel list is later sent under.
    script->travelSkill = kDemoFightSkill;
    return script;
}

}  // namespace testkit
