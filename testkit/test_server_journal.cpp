/*
 * Gives a demo hero six quest slots and answers the requests to give one of them up. Entering
 * through 0x1022 finds or creates the connection's slots in the log, copies them to the session's
 * hero and sends them. The give-up handler for 0x106a changes those same slots, so both handlers
 * hold the one shared log. The earlier 0x1022 handler is fetched once, at registration, so it has
 * to be in place before serveDemoJournal runs.
 */
#include "testkit/test_server_journal.h"

#include "engine/core/byte_order.h"
#include "testkit/test_server_minimap.h"

namespace testkit {

namespace {

constexpr size_t kGiveUpLength = 10;
constexpr uint16_t kNoTimer = 0xffff;

// The index sits in bits 7 to 16. For index 15 in an active slot the word is 15 * 128 + 1 = 1921,
// and 1921 >> 7 gives 15 again; anything from bit 17 up is cut off by the mask.
uint16_t questOf(uint32_t word) { return static_cast<uint16_t>((word >> 7) & 0x3ff); }

// The slots and timers the server keeps for a connection, from the script at first.
DemoJournalLog::Slots& slotsOf(DemoJournalLog& log, const DemoJournalScript& script, int connection) {
    if (DemoJournalLog::Slots* s = log.of(connection)) return *s;
    // Adding an entry may move the vector, so a reference from an earlier call must not be kept;
    // the handlers ask again on each message.
    log.slots.push_back({connection, script.questWords, script.timers, 0});
    return log.slots.back();
}

// Keeps the session's hero in step, so the record sums the client reports still match.
void keepHero(TestServer& server, int connection, const DemoJournalLog::Slots& s) {
    DemoSession* session = enteredDemoSession(server, connection);
    if (!session) return;
    for (int i = 0; i < 6; ++i) {
        session->hero.data.quests[i] = s.words[i];
        session->hero.data.questTimers[i] = s.timers[i];
    }
}

}  // namespace

Frame makeQuestGiveUp(uint16_t slot, uint16_t questIndex) {
    Frame f = makeFrame(0x106a, kGiveUpLength);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, questIndex);
    return f;
}

// questSlotWord leaves bit 17 and the bits just above it clear, so the shifted values can be or-ed
// in: 3 sets bits 17 and 18, 5 sets bits 17 and 19.
DemoJournalScript::DemoJournalScript()
    : questWords{questSlotWord(true, 0, 0, kJournalStoryQuest),
                 questSlotWord(true, 0, 2, kJournalLanternRoad, true),
                 questSlotWord(true, 1, 0, kJournalHarvestHands) | 3u << 17,
                 questSlotWord(true, 0, 0, kJournalGuildMuster),
                 questSlotWord(true, 0, 0, kJournalFestival) | 5u << 17,
                 questSlotWord(true, 0, 0, kJournalLetter)},
      waiting{questSlotWord(true, 0, 0, kJournalMeadow)} {}

DemoJournalLog::Slots* DemoJournalLog::of(int connection) {
    for (Slots& s : slots)
        if (s.connection == connection) return &s;
    return nullptr;
}

void addDemoJournal(DemoWorld& world, const DemoJournalScript& script) {
    world.quests.clear();
    world.questProgress.clear();
    for (const DemoCharacter& c : world.characters) {
        world.quests.push_back({c.name, script.questWords});
        world.questProgress.push_back({c.name, script.timers, script.storyChapter, script.storyPart, script.done});
    }
}

void serveDemoJournal(TestServer& server, const DemoJournalScript& script, std::shared_ptr<DemoJournalLog> log) {
    const TestServer::Handler enter = server.handlerFor(0x1022);
    server.on(0x1022, [enter, script, log](TestServer& s, const ReceivedFrame& r) {
        // The wrapped handler goes first, so the entered check below sees the session as that
        // handler left it.
        if (enter) enter(s, r);
        if (!enteredDemoSession(s, r.connection)) return;
        DemoJournalLog::Slots& slots = slotsOf(*log, script, r.connection);
        keepHero(s, r.connection, slots);
        s.send(r.connection, makeQuestSlots(slots.words));
    });
    server.on(0x106a, [script, log](TestServer& s, const ReceivedFrame& r) {
        // Slot and quest stay 0xffff when the frame is too short to hold them, and the request is
        // logged all the same.
        JournalGiveUp g{r.connection, 0xffff, 0xffff, r.plain.size() == kGiveUpLength, false};
        if (r.plain.size() >= kGiveUpLength) {
            g.slot = readU16LE(r.plain.data() + 6);
            g.quest = readU16LE(r.plain.data() + 8);
        }
        DemoJournalLog::Slots& slots = slotsOf(*log, script, r.connection);
        // The bound must come before the slot is read. The active bit matters too: an emptied
        // slot's word is 0, which would otherwise pass for quest 0.
        if (g.wellFormed && g.slot < 6 && (slots.words[g.slot] & 1) && questOf(slots.words[g.slot]) == g.quest) {
            g.accepted = true;
            slots.words[g.slot] = 0;
            slots.timers[g.slot] = kNoTimer;
            s.send(r.connection, makeQuestChange(g.slot, 0, kNoTimer));
            // With the default script the first give-up gets the one waiting quest and nextWaiting
            // becomes 1; a second one leaves its slot empty.
            if (slots.nextWaiting < script.waiting.size()) {
                slots.words[g.slot] = script.waiting[slots.nextWaiting++];
                s.send(r.connection, makeQuestChange(g.slot, slots.words[g.slot], kNoTimer));
            }
            keepHero(s, r.connection, slots);
        }
        log->giveUps.push_back(g);
    });
}

}  // namespace testkit
