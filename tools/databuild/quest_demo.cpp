/*
 * Turns quest and chapter tables written in code into the byte records of the demo's quest data.
 * The tables are built once, on first use, and handed out by const reference. questBlocks makes
 * one block from each quest: its name, up to six step scripts and a fixed 388-byte tail. Chapters
 * go separately into a fixed array of records. Only numbers tie the two together: a story quest
 * carries its chapter and part in its tail, so the quest and chapter tables must be kept in
 * agreement by hand.
 */
#include "tools/databuild/quest_demo.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/byte_order.h"

namespace databuild {

namespace {

// Places in the 388-byte tail (record offset - 378).
constexpr size_t kTailKind = 0, kTailGiver = 224, kTailGiverKey = 242, kTailMinLevel = 244, kTailMaxLevel = 246,
                 kTailMap = 248, kTailJobMask = 380, kTailFlags = 384, kTailPart = 386;
// The field runs from 224 up to the key at 242. With the closing zero that leaves 17 characters,
// which "Harbormaster Ilse" fills exactly; a longer giver name would be cut.
constexpr size_t kGiverBytes = 18;
// Job rule bits 0-1: jobs of either class.
constexpr uint16_t kEveryJobClass = 3;

// The part lines end the record exactly: 4164 + 32 * 64 = 6212. Changing the line size or count
// means changing the record size too.
constexpr size_t kChapterRecordBytes = 6212, kChapterCount = 32;
constexpr size_t kChapterTitle = 4, kChapterTextA = 68, kChapterTextB = 1092, kChapterLines = 4164, kLineBytes = 64;

// Copies at most size - 1 bytes and writes no terminator of its own. The closing zero comes from
// the buffer, which must be zero-filled beforehand and reach at least to at + size. Longer text is
// cut silently.
void putText(testkit::Bytes& b, size_t at, size_t size, const std::string& text) {
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

// The initialisers go by position, so a quest that sets its flags must also spell out the levels
// before them (1, 1000), while the others leave the tail fields to their defaults.
const std::vector<DemoQuest>& demoQuests() {
    static const std::vector<DemoQuest> quests = [] {
        std::vector<DemoQuest> q = {
            {"The Lantern Road",
             {{{2}, {"Warden Brannoch"}, {}, "Carry the harbor lantern to Warden Brannoch on the Grassland."},
              {{3}, {}, {"Mist Wolf"}, "Follow the road on to Frostfield and drive off the Mist Wolf."},
              {{1}, {"Harbormaster Ilse"}, {}, "Bring word back to Harbormaster Ilse in Oldharbor."}},
             kSideQuest, 1, "Harbormaster Ilse", 1, 1000, kQuestMayGiveUp},
            {"Mist over the Meadow",
             {{{2}, {}, {"Mist Wolf", "Ember Slime"}, "Clear the meadow of mist wolves and slimes."}},
             kSideQuest, 2, "Warden Brannoch"},
            {"Ledgers of the Harbor",
             {{{1}, {"Harbormaster Ilse"}, {}, "Ask Harbormaster Ilse for the old ledgers."}},
             kSideQuest, 1, "Harbormaster Ilse"},
        };
        // Story quests share a giver and the giver's map, 1, even when the step itself plays
        // elsewhere, as in "The Warden's Oath" on map 2. Chapter and part are set by name
        // afterwards.
        auto story = [](const char* name, int chapter, int part, DemoQuestStep step) {
            DemoQuest s{name, {std::move(step)}, kStoryQuest, 1, "Harbormaster Ilse"};
            s.chapter = chapter;
            s.part = part;
            return s;
        };
        q.push_back(story("A Ship Without Sails", 1, 1,
                          {{1}, {"Harbormaster Ilse"}, {}, "Find out why the ship came in without sails.", 1,
                           "The harbor is uneasy."}));
        // Shares chapter 1, part 1 with the quest above: a part may hold several quests, so the
        // pair is no unique key.
        q.push_back(story("The Drowned Bell", 1, 1,
                          {{1}, {}, {"Ember Slime"}, "Raise the bell that rang under the water."}));
        q.push_back(story("Lights on the Marsh", 1, 2,
                          {{2}, {"Warden Brannoch"}, {}, "Ask the warden about the lights on the marsh."}));
        q.push_back(story("Wenna's Crossing", 1, 3, {{1}, {"Wenna"}, {}, "Cross the bay on Wenna's ferry."}));
        q.push_back(story("The Warden's Oath", 2, 1,
                          {{2}, {"Warden Brannoch"}, {}, "Swear the warden's oath on the Grassland."}));
        q.push_back(story("Frost at the Gate", 2, 2,
                          {{3},
                           {},
                           {"Mist Wolf"},
                           "Hold the northern gate of Frostfield until the frost lifts.",
                           2,
                           "Warden Brannoch sent you north.",
                           "Wolves held back at the gate: %d",
                           "Report to the warden: the gate held."}));
        q.push_back(story("Beyond the Pass", 2, 2, {{3}, {}, {}, "Look beyond the pass for the lost caravan."}));
        q.push_back(story("The Silent Vale", 2, 3, {{3}, {}, {}, "Listen for the vale's silence."}));
        q.push_back(story("Dusk Falls", 3, 1, {{1}, {}, {}, "Watch the dusk fall over the vale."}));
        q.push_back({"Fish for the Ferry",
                     {{{1}, {"Wenna"}, {}, "Bring Wenna three fish for the ferry's crew."}},
                     kSideQuest,
                     1,
                     "Wenna"});
        q.push_back({"Bones in the Snow",
                     {{{3}, {}, {"Mist Wolf"}, "Search the snow for the old bones."}},
                     kSideQuest,
                     3,
                     "Warden Brannoch",
                     60});
        q.push_back({"Guild Muster",
                     {{{1}, {"Harbormaster Ilse"}, {}, "Answer the guild's muster at the harbor.", 1,
                       "The guild hall calls its members."}},
                     kGuildQuest,
                     1,
                     "Harbormaster Ilse"});
        q.push_back({"Lantern Festival",
                     {{{1, 2}, {"Wenna"}, {}, "Light the lanterns along the shore before the festival ends.", 1,
                       "Wenna keeps the festival lanterns.", "Lanterns lit: %d of 8"}},
                     kSeasonQuest,
                     1,
                     "Wenna",
                     1,
                     1000,
                     kQuestMayGiveUp});
        q.push_back({"A Letter for Quill",
                     {{{3}, {}, {}, "Carry the harbormaster's letter to Quill in Frostfield."}},
                     kOtherQuest,
                     3,
                     "Harbormaster Ilse"});
        q.push_back({"The Keeper's Secret",
                     {{{1}, {}, {}, "Nobody is to know of this one."}},
                     kSideQuest,
                     1,
                     "Harbormaster Ilse",
                     1,
                     1000,
                     kQuestUnlisted});
        return q;
    }();
    return quests;
}

// Kept apart from demoQuests, and not included by demoQuestBlocks; its blocks come from passing
// this list to questBlocks.
const std::vector<DemoQuest>& demoSecondQuests() {
    static const std::vector<DemoQuest> quests = [] {
        std::vector<DemoQuest> q = {
            {"Net Mending", {{{1}, {"Wenna"}, {}, "Mend the ferry's nets."}}, kSideQuest, 1, "Wenna"},
            {"Harvest Hands",
             {{{2}, {"Warden Brannoch"}, {}, "Help bring the Grassland's harvest in.", 2, "The warden needs hands.",
               "Sheaves bound: %d"}},
             kGuildQuest,
             2,
             "Warden Brannoch"},
            {"Snow Lanterns", {{{3}, {}, {}, "Hang lanterns along Frostfield's road."}}, kSeasonQuest, 3,
             "Warden Brannoch"},
        };
        // The harbour's odd jobs: enough of them that the side-quest list scrolls.
        const char* const errands[] = {"Salt the Fish", "Coil the Ropes", "Tar the Hulls",  "Count the Crates",
                                       "Sweep the Quay", "Feed the Gulls", "Trim the Lamps", "Patch the Sails",
                                       "Scrub the Deck", "Stack the Oars", "Fetch Fresh Water", "Carry the Post"};
        // Each errand is both the title and the start of the step text: "Coil the Ropes" gives
        // "Coil the Ropes for the harbormaster." The twelve bring this list to 15 quests.
        for (const char* name : errands)
            q.push_back({name, {{{1}, {"Harbormaster Ilse"}, {}, std::string(name) + " for the harbormaster."}},
                         kSideQuest, 1, "Harbormaster Ilse"});
        return q;
    }();
    return quests;
}

// Writes the commands, then _codeEnd, then the text for the reader. The first step of "The Lantern
// Road" becomes "field 2 ;", "npc 2 'Warden Brannoch'", "_codeEnd" and its sentence. Quoted values
// are not escaped, so names and the client, value and checker texts must hold no apostrophe;
// step.text stands unquoted after the commands and may.
std::string questStepScript(const DemoQuestStep& step) {
    std::string s = "field";
    for (uint16_t m : step.maps) s += " " + std::to_string(m);
    s += " ;\n";
    if (!step.client.empty()) s += "client " + std::to_string(step.clientMap) + " '" + step.client + "'\n";
    // Targets are placed on the first map only: a step with maps 1 and 2 writes "field 1 2 ;" but
    // "npc 1 'Wenna'". Without maps the number is 0.
    const std::string map = step.maps.empty() ? "0" : std::to_string(step.maps.front());
    for (const std::string& n : step.npcs) s += "npc " + map + " '" + n + "'\n";
    for (const std::string& n : step.monsters) s += "monster " + map + " '" + n + "'\n";
    if (!step.value.empty()) s += "value '" + step.value + "'\n";
    if (!step.checker.empty()) s += "checker '" + step.checker + "'\n";
    return s + "_codeEnd\n" + step.text;
}

// The tail starts zeroed, which putText relies on to end the giver's name, and bytes not set here
// stay zero.
testkit::Bytes questTail(const DemoQuest& q) {
    testkit::Bytes t(388, 0);
    writeU16LE(t.data() + kTailKind, q.kind);
    putText(t, kTailGiver, kGiverBytes, q.giver);
    writeU16LE(t.data() + kTailGiverKey, 0xffff);  // offered whatever the NPC's key
    writeU16LE(t.data() + kTailMinLevel, q.minLevel);
    writeU16LE(t.data() + kTailMaxLevel, q.maxLevel);
    writeI16LE(t.data() + kTailMap, static_cast<int16_t>(q.map));
    // All 32 bits set, so the mask leaves out no job.
    writeU32LE(t.data() + kTailJobMask, 0xffffffffu);
    // The job rule takes bits 0-1 and the chapter bits 6-11, so q.flags must keep clear of both.
    // Chapter 2 without flags gives 3 | 2 << 6 = 131. Chapters above 63 lose their high bits.
    writeU16LE(t.data() + kTailFlags,
               static_cast<uint16_t>(kEveryJobClass | q.flags | (static_cast<unsigned>(q.chapter) & 0x3f) << 6));
    writeU16LE(t.data() + kTailPart, static_cast<uint16_t>(q.part & 0x3f));
    return t;
}

std::vector<testkit::Bytes> questBlocks(const std::vector<DemoQuest>& quests) {
    std::vector<testkit::Bytes> blocks;
    for (const DemoQuest& q : quests) {
        std::array<std::string, 6> scripts;
        // A block has six script slots. Unused ones stay empty strings, and steps past the sixth
        // are dropped.
        for (size_t i = 0; i < q.steps.size() && i < scripts.size(); ++i) scripts[i] = questStepScript(q.steps[i]);
        blocks.push_back(testkit::makeQuestBlock(q.name, scripts, questTail(q)));
    }
    return blocks;
}

std::vector<testkit::Bytes> demoQuestBlocks() { return questBlocks(demoQuests()); }

// Quests count chapters and parts from 1, these lists from 0: "Frost at the Gate", chapter 2 part
// 2, belongs to chapters[1].parts[1]. Reordering entries here breaks that link.
const std::vector<DemoChapter>& demoChapters() {
    static const std::vector<DemoChapter> chapters = {
        {"The Lantern Coast",
         "A ship comes into Oldharbor without sails.",
         "The harbor's lanterns burn all night, and nobody says why.",
         {"1. The Harbor Wakes", "2. Marsh Lights", "3. The Ferry Crossing"}},
        {"The Northern Pass",
         "The road north climbs into the frost.",
         "At the gate of Frostfield the wolves gather.",
         {"1. The Warden's Oath", "2. Frost at the Gate", "3. The Silent Vale"}},
        {"Dusk over the Vale", "The vale falls quiet.", "Something waits in the dusk.", {"1. Dusk Falls"}},
    };
    return chapters;
}

// The result has the same size however many chapters exist: 32 * 6212 = 198784 bytes. Records
// without a chapter stay zero, as do the first four bytes of each record.
testkit::Bytes demoChapterRecords() {
    testkit::Bytes b(kChapterRecordBytes * kChapterCount, 0);
    const std::vector<DemoChapter>& chapters = demoChapters();
    for (size_t c = 0; c < chapters.size() && c < kChapterCount; ++c) {
        const size_t at = c * kChapterRecordBytes;
        // Each field's size is the distance to the next offset, so the title gets 68 - 4 = 64
        // bytes, or 63 characters and a zero.
        putText(b, at + kChapterTitle, kChapterTextA - kChapterTitle, chapters[c].title);
        putText(b, at + kChapterTextA, kChapterTextB - kChapterTextA, chapters[c].textA);
        putText(b, at + kChapterTextB, kChapterLines - kChapterTextB, chapters[c].textB);
        // The limit of 32 keeps the lines inside their record; a 33rd would land in the next
        // chapter, or past the buffer in the last. Part 2 of the first chapter goes to 4164 + 64 =
        // 4228.
        for (size_t p = 0; p < chapters[c].parts.size() && p < 32; ++p)
            putText(b, at + kChapterLines + p * kLineBytes, kLineBytes, chapters[c].parts[p]);
    }
    return b;
}

}  // namespace databuild
