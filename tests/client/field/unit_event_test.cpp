// Unit events (0x125d, 0x125f) through the registered handler, frames from the testkit
// writer: one table of sub-codes with what each leaves behind (lines, notices, boxes, queued
// ids, the values it changed), the refused ones and those that do nothing included; then
// the byte layout, the end of the client, and the upgrade price.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/app/play_frame.h"
#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/quest_table.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/firework_show.h"
#include "client/field/hero_hooks.h"
#include "client/field/open_panel.h"
#include "client/field/screen_shake.h"
#include "client/field/unit_event.h"
#include "client/field/unit_event_effects.h"
#include "client/field/view_globals.h"
#include "client/field/duel_timer.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/net/agent.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/net_services.h"
#include "client/state/guild_info.h"
#include "client/state/message_box.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_state_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/heal_message_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/data/quest_record_at.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;
using testkit::makeUnitEvent;

// SetUp places actors for the first three ids only. kMissing gets none, so an event that names it
// takes the path for a unit the client does not have, which for many sub-codes means queueing a
// request for that id and changing nothing else.
constexpr uint16_t kHero = 1, kSubject = 2, kOther = 5, kMissing = 9;
// The template sub-code 220 pays out in the upgrade price test. That test gives it a stack limit
// of 250, so the 2 and then 44 tokens bought can lie together as one stack of 46.
constexpr uint16_t kUpgradeToken = 4237;
// Has to stay above the highest message number a test gives a text to, now 10001: setText indexes
// both s_texts and s_table without a bounds check.
constexpr int kTextCount = 10010;
constexpr int kStatNameSlot = 2;

// What the two recording hooks wrote, in the order the client called them. SetUp empties it after
// its reset, so it holds only what followed; a test that sends a second event clears it by hand to
// read that event alone.
std::vector<std::string> s_trace;
// Owns the characters s_table points at. Giving one of these strings a new text can move its
// buffer, so the pointer in s_table has to be taken again each time, as setText does.
std::vector<std::string> s_texts;
// The array the client reads its messages through while a test runs: g_textTables holds its
// address, so a pointer replaced here takes effect without installing the table again. TearDown
// takes the address away again.
char* s_table[kTextCount];
// The stat-name table: entry n + 1 names the server's stat n.
const char* s_statNames[8] = {"", "Might", "Speed", "Vigour", "Wits", "Lore", "Grace", "Fortune"};

// Both values widen to long long at the call, so %lld and %llx fit whatever the field's own type
// is. A format with one placeholder ignores b, and a case that needs three or four values joins
// the results of two calls. Output past 127 characters would be cut.
std::string str(const char* format, long long a, long long b = 0) {
    char out[128];
    std::snprintf(out, sizeof out, format, a, b);
    return out;
}

// Everything under test lives in global objects, so the fixture's work is to bring them to one
// known state before a test and leave nothing behind after it. The table tests also call TearDown
// and SetUp themselves between cases, so both must bear being run many times within one test.
class UnitEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Time stands still unless a test moves it, so a countdown read right after its event
        // still shows its full length: sub-code 24 with 30 seconds reads exactly 30.
        plat::useManualClock(1'000'000);
        // Headless, the platform's message box is recorded rather than waiting for someone to
        // close it; the test of sub-code 119 reads it back from plat::recordedMessageBoxes().
        plat::setHeadless(true);
        // The reset has to come before all the installing below. It clears the combat services,
        // the hero hooks and the net services, so run later it would wipe out the handlers and
        // recording hooks the tests depend on.
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        installHeroHooks();
        setFieldSize(100, 200);
        // The three stand in a row at y 1000, at x 1040, 1080 and 1200, each with full health. A
        // case that needs a wounded unit or another maximum sets it in its own preparation step.
        for (uint16_t id : {kHero, kSubject, kOther}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 100000;
            a.setPosition(1000 + 40 * id, 1000);
        }
        s_hero.m_actorIndex = kHero;
        // Enough for the first upgrade purchase (210'000'000) but far below the price of 300
        // units, so one starting amount serves both the paid and the capped charge. Sub-code 29's
        // case reads 999999950 after spending 50 of it.
        s_hero.m_gold = 1'000'000'000;
        // The player is reached by two routes, the index in s_hero and this pointer. Both must
        // name the same actor, or events would change one unit while the hero's values followed
        // another.
        s_pPlayerActor = &s_actors[kHero];
        s_actorManager.rebuildActiveList();
        s_trace.clear();
        // Records a line with its colour as six hex digits, red in the lowest byte: the yellow of
        // sub-code 41 reads 00ffff and the green of 190 reads 00ff00. A wrong colour therefore
        // fails a case just as a wrong text does.
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            s_trace.push_back(str("log %06llx ", colour) + text);
        };
        // Notes how many platform boxes had been recorded at the moment of the call. That count is
        // what lets a test tell a box shown before the shutdown from one shown after it.
        s_netServices.shutdownClient = [](int deferred) {
            s_trace.push_back(str("shutdown %lld after %lld boxes", deferred,
                                  static_cast<long long>(plat::recordedMessageBoxes().size())));
        };
        // Each message n reads "mN" and takes the arguments its sub-code passes.
        s_texts.assign(kTextCount, std::string());
        std::memset(s_table, 0, sizeof s_table);
        for (int n = 0; n < kTextCount; ++n) {
            s_texts[n] = "m" + std::to_string(n);
            s_table[n] = s_texts[n].data();
        }
        // From here on, the messages that take arguments get placeholders, so the values an event
        // passes show up in the compared text. Each placeholder must match the type the client
        // passes for that message: an amount handed over as text needs %s, a number %d.
        setText(1181, "m1181 %d %d");
        setText(1184, "m1184 %d");
        setText(1212, "m1212 %d");
        setText(1343, "m1343 %d %d");
        setText(1367, "m1367 %d");
        setText(1579, "m1579 %s");
        // %I64d is the Microsoft spelling for a 64-bit integer. Sub-code 161 fills the three
        // places with two amounts and their rest: 500 and 900 would leave -400, and the case
        // expects 0 there.
        setText(1651, "m1651 %I64d %I64d %I64d");
        setText(2079, "m2079 %d %s");
        setText(155, "%s %d %s");
        // The first %s takes the cost lines that stand ahead of this message in the box of
        // sub-code 225, the second the name of the chosen item.
        setText(2094, "%sm2094 %s");
        setText(2196, "m2196 %d %d %d");
        setText(2201, "m2201 %d");
        setText(10001, "m10001 %d %s %d");
        setText(1858, "m1858 %s");
        setText(1611, "m1611 %s%d");
        setText(1219, "m1219 %s");
        setText(1360, "m1360 %s %d");
        setText(1952, "m1952 %s");
        g_textTables[kMessageSlot] = s_table;
        s_loadTextData.m_counts[kMessageSlot] = kTextCount;
        // The cast only fits the table's type. The names are string literals, so nothing may write
        // through this table.
        g_textTables[kStatNameSlot] = const_cast<char**>(s_statNames);
        // Eight entries with the blank one at 0, so the server's stats 0 to 6 have names. In the
        // case for 183 the server's stat 3 reads entry 4, Wits; a stat of 7 would fall past the
        // end.
        s_loadTextData.m_counts[kStatNameSlot] = 8;
        // The real functions rather than recorders: the cases for 240 and 243 look at
        // s_fieldMarkers itself to see which marker was placed or taken away. resetAll clears the
        // net services, so this has to be set again on every SetUp.
        s_netServices.addFieldMarker = addFieldMarker;
        s_netServices.removeFieldMarker = removeFieldMarker;
    }
    // The tables are unhooked and their counts zeroed together, so no count is left promising
    // entries behind a null pointer, and later tests in the same program do not read this file's
    // texts.
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_textTables[kStatNameSlot] = nullptr;
        s_loadTextData.m_counts[kStatNameSlot] = 0;
        resetAll();
        plat::useSystemClock();
    }
    // SetUp gives every message its plain "mN" again, so a text set by a test lasts only until the
    // next SetUp; a loop that calls SetUp for each case must call this again afterwards.
    static void setText(int n, const char* text) { s_texts[n] = text; s_table[n] = s_texts[n].data(); }
    // Runs both before and after a test, so a test neither inherits state nor passes it on. The
    // sprite table's header and s_panelHooks are not named here: the tests that write those put
    // them back themselves. A new global that an event can change belongs in this list.
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetCombatServices();
        resetMessageBox();
        resetNetServices();
        resetHeroHooks();
        clearFieldMarkers();
        resetQuestTables();
        resetItemTables();
        resetCenterNotice();
        resetCountdowns();
        resetUnitEventWords();
        resetGuildInfo();
        resetDuelTimer();
        s_itemUseHooks = ItemUseHooks{};
        s_screenShakePool.reset();
        s_fireworkShow.reset();
        s_effectManager.reset();
        plat::clearRecordedMessageBoxes();
    }
    // What the event left that anyone can see: lines, the notice, the box, queued ids.
    static std::string seen() {
        // The parts come in a fixed order: recorded lines, notice, box, queued ids. It says
        // nothing about which came first in the client; sub-code 237 reads "log ...; box ...; "
        // either way. An empty result means that the event showed and asked for nothing, which is
        // how the refused cases are checked.
        std::string out;
        for (const std::string& t : s_trace) out += t + "; ";
        if (s_centerNotice.shown) out += std::string("notice ") + s_centerNotice.text + "; ";
        // The first button's id follows the text, because it tells a plain box (1) from a question
        // with an answer of its own, such as 1102 for sub-code 38 or 1125 for the upgrade price.
        if (s_messageBox.m_bActive)
            out += std::string("box ") + s_messageBox.m_text + " " + std::to_string(s_messageBox.m_buttonIds[0]) + "; ";
        // Every possible id is looked up, so a request for a wrong unit shows as well, and several
        // ids come out in ascending order whatever order they were queued in.
        for (int id = 0; id < kActorCount; ++id)
            if (s_actorManager.m_infoQueue.contains(static_cast<uint16_t>(id))) out += "queued " + std::to_string(id) + "; ";
        return out;
    }
};

cACTOR& actor(uint16_t id) { return s_actors[id]; }

// Makes room for four quests and writes the title at byte 2 of one record. The index must be below
// 4 and the title must fit its field, since strcpy checks neither. Quest 9 in the case for
// sub-code 36 lies outside these four, which makes it a quest the table lacks.
void nameQuest(int table, uint32_t index, const char* title) {
    g_questTables[table].allocate(4);
    std::strcpy(reinterpret_cast<char*>(questAt(table, static_cast<uint32_t>(index)).b + 2), title);
}

// The trailing members have defaults, so a case that only shows something stops after seen. The
// frame is built together with the table, before the per-case reset, so it must not depend on
// anything a case prepares in before.
struct Case {
    const char* what;
    Frame frame;
    std::string seen;                          // seen() afterwards
    std::function<std::string()> state = {};   // a value the event changes, read afterwards
    std::string expectedState = {};
    std::function<void()> before = {};
};

// The second value in an expected state is often there to show what must not change, or which of
// two neighbours was meant. Keep it when a case is edited: without it an event that also touched
// the neighbour would pass.
TEST_F(UnitEvents, EachSubCodeDoesItsOneThing) {
    // Reads both sides of a hit, for sub-codes 10 and 14. With share 0 the subject drops to 1
    // while the attacker rises from 60000 to 63000. Share counts in ten-thousandths: 2'000'000'000
    // x 5000 / 10000 is 1'000'000'000, but the product on the way is 10^13, far more than 32 bits
    // hold.
    const auto hp = [] { return str("%lld %lld", actor(kSubject).m_iHP, actor(kOther).m_iHP); };
    const Case cases[] = {
        // Refused and empty.
        {"sub-code above 255", makeUnitEvent(256, {kSubject, 1}), ""},
        {"unit id 2048 or more", makeUnitEvent(5, {2048, 77}), ""},
        {"a missing unit is only asked for", makeUnitEvent(5, {kMissing, 77}), "queued 9; ",
         [] { return str("%lld %lld", actor(kMissing).m_wTransformSkill == 77, actor(kMissing).m_dwStatus[3]); }, "0 0"},
        {"9 does nothing", makeUnitEvent(9, {kSubject, 1, 2}), ""},
        {"12 does nothing", makeUnitEvent(12, {kSubject, 1, 2}), ""},
        {"20 does nothing", makeUnitEvent(20, {kSubject, 1, 2}), ""},
        {"27 does nothing", makeUnitEvent(27, {1, 2}), ""},
        {"253 does nothing", makeUnitEvent(253, {1, 2}), ""},
        {"117 for a missing actor asks nothing", makeUnitEvent(117, {kMissing}), ""},
        {"231 for a missing actor asks for it", makeUnitEvent(231, {kMissing, 1, 3}), "queued 9; "},
        // Actor sub-codes.
        {"5 transforms", makeUnitEvent(5, {kSubject, 77}), "",
         [] { return str("%lld %lld", actor(kSubject).m_wTransformSkill, actor(kSubject).m_dwStatus[3]); }, "77 8"},
        {"7 attaches and the passenger follows", makeUnitEvent(7, {kSubject, kOther}), "",
         [] { return str("%lld %lld", actor(kSubject).m_wPassenger, actor(kOther).m_wLeader); }, "5 2"},
        {"7 with a missing passenger asks for it", makeUnitEvent(7, {kSubject, kMissing}), "queued 9; "},
        {"8 sets mirror images", makeUnitEvent(8, {kSubject, 3}), "",
         [] { return str("%lld %llx", actor(kSubject).m_wMirrorImages, actor(kSubject).m_dwStatus[2]); }, "3 20000000"},
        {"10 with 0 refills", makeUnitEvent(10, {kSubject, 0}), "", hp, "100000 100000",
         [] { actor(kSubject).m_iHP = 50; }},
        {"11 starts the revival aura", makeUnitEvent(11, {kSubject}), "",
         [] { return str("%lld", actor(kSubject).m_dwFlags & 0x8); }, "8"},
        {"14 with share 0 leaves 1 HP before the hit; the attacker heals", makeUnitEvent(14, {kSubject, kOther, 30, 1, 0}),
         "", hp, "1 63000", [] { actor(kOther).m_iHP = 60000; }},
        {"14 with share 5000 of a large maximum keeps the product in 64 bits",
         makeUnitEvent(14, {kSubject, kMissing, 0, 1, 5000}), "queued 9; ", hp, "1000000000 100000",
         [] { actor(kSubject).m_iMaxHP = 2'000'000'000; }},
        {"16 sets the fight flag from bit 0", makeUnitEvent(16, {kSubject, 3}), "",
         [] { return str("%llx", actor(kSubject).m_dwFlags & 0x40); }, "40"},
        {"16 clears it", makeUnitEvent(16, {kSubject, 2}), "",
         [] { return str("%llx", actor(kSubject).m_dwFlags & 0x40); }, "0", [] { actor(kSubject).m_dwFlags |= 0x40; }},
        {"17 holds a pose at the server's pace", makeUnitEvent(17, {kSubject, 300, 400, 1, 2, 32}), "",
         [] { return str("%lld %lld", actor(kSubject).m_iX, actor(kSubject).m_iFrameSpeed) + str(" %lld", actor(kSubject).m_bActionHeld); },
         "300 32 1"},
        // Faster than a frame a tick shows no faster; the rest would pile up in the sub-frame
        // (and a value past 2^31 would stop the pose for good).
        {"17 with a pace past a frame a tick holds it to one", makeUnitEvent(17, {kSubject, 300, 400, 1, 2, 0xFFFFFFFFu}), "",
         [] { return str("%lld", actor(kSubject).m_iFrameSpeed); }, "64"},
        {"18 sets the scripted pose", makeUnitEvent(18, {kSubject, 7}), "",
         [] { return str("%lld", actor(kSubject).m_wScriptedPose); }, "7"},
        // The field.
        {"21 adds a shake source", makeUnitEvent(21, {100, 200, 30, 6, 500}), "",
         [] {
             // The pool was just reset, so the new source takes entry 0. The message carries x, y,
             // radius, strength, duration, whereas the pool's add takes strength and duration
             // before the radius; four different values here would show a mix-up.
             const ShakeSource& s = s_screenShakePool.entry(0);
             return str("%lld %lld", s.strength, s.duration) + str(" %lld %lld", s.radius, s_screenShakePool.liveCount());
         },
         "6 500 30 1"},
        {"86 puts the player on its carrier", makeUnitEvent(86, {kHero, kOther}), "",
         [] { return str("%lld", s_hero.m_leashActorId); }, "5"},
        {"86 with 0xffff sets the carried actor down", makeUnitEvent(86, {kSubject, 0xffff, 700, 800}), "",
         [] { return str("%lld %lld", actor(kSubject).m_iX, actor(kSubject).m_iY) + str(" %llx", actor(kSubject).m_dwStatus[3]); },
         "700 800 0", [] { actor(kSubject).m_dwStatus[3] = 0x4000; }},
        {"136 starts the camera glide", makeUnitEvent(136, {400, 500, 20}), "",
         [] { return str("%lld %lld", s_actorManager.m_cameraGlide.endX, s_actorManager.m_cameraGlide.endY); }, "400 500"},
        {"167 eases the camera", makeUnitEvent(167, {}), "",
         [] { return str("%lld", s_actorManager.m_cameraEaseFrames); }, "320"},
        {"234 starts a jump", makeUnitEvent(234, {kSubject, 40, 10}), "",
         [] { const JumpArc& j = actor(kSubject).m_jump; return str("%lld %lld", j.active, j.peak) + str(" %lld", j.step); },
         "1 40 10"},
        {"234 leaves a running jump alone", makeUnitEvent(234, {kSubject, 40, 10}), "",
         [] { return str("%lld", actor(kSubject).m_jump.peak); }, "99", [] { actor(kSubject).m_jump = {1, 3, 99, 0, 20}; }},
        {"251 adds an orbiter", makeUnitEvent(251, {kSubject, 4, 77}), "",
         [] { return str("%lld %lld", actor(kSubject).m_iOrbiterCount, actor(kSubject).m_orbiters[0].key); }, "1 77"},
        // Texts.
        {"22 boxes both values", makeUnitEvent(22, {3, 4}), "box m1181 3 4 1; "},
        {"38 asks with its answer id", makeUnitEvent(38, {}), "box m1254 1102; "},
        {"41 logs in yellow", makeUnitEvent(41, {}), "log 00ffff m1266; "},
        {"92 by its first argument", makeUnitEvent(92, {0xfffe}), "log ffffff m1366; "},
        {"92 with a count", makeUnitEvent(92, {12}), "log ffffff m1367 12; "},
        {"145 a large amount from two halves", makeUnitEvent(145, {1, 5}), "log ffffff m1579 65541; "},
        {"161 never asks a negative rest", makeUnitEvent(161, {0, 0, 500, 0, 900}), "box m1651 500 900 0 1112; "},
        {"190 sings and logs in green", makeUnitEvent(190, {}), "log 00ff00 m1889; "},
        {"247 reports gold and a loss", makeUnitEvent(247, {1500, 0, 200, 1}),
         "log ffffff Gold : <c:LTYELLOW>1500<n> , <c:LTRED>-200<n>; "},
        {"248 kind 7 boxes three values", makeUnitEvent(248, {7, 0, 1, 2, 3}), "box m2196 1 2 3 1; "},
        {"249 kind 3", makeUnitEvent(249, {3}), "box m2201 3 1; "},
        {"249 kind 10 is the box of kinds 1-6", makeUnitEvent(249, {10}), "box m2201 10 1; "},
        {"249 kind 11 is the box of kinds 1-6", makeUnitEvent(249, {11}), "box m2201 11 1; "},
        {"249 kind 13 is out of range", makeUnitEvent(249, {13}), ""},
        {"89 notices the skill p0 names, with p1", makeUnitEvent(89, {7, 3}), "notice m1360 Fireball 3; ", {}, {},
         [] {
             // Defaults go in first so that the writes after them stand. The record then gets its
             // own number in its first word and its name at byte 22, which is where the notice
             // takes "Fireball" from. The next case uses skill 4000, left undefined, and so shows
             // an empty name.
             SkillRecord& r = skillRecords()[7];
             SkillRecord::setDefaults(r);
             writeI16LE(r.b, 7);
             std::strcpy(reinterpret_cast<char*>(r.b + 22), "Fireball");
         }},
        {"89 for an undefined skill still notices", makeUnitEvent(89, {4000, 1}), "notice m1360  1; "},
        {"200 logs the name of item template p0", makeUnitEvent(200, {12}), "log ffffff m1952 Lamp; ",
         {}, {}, [] { std::strcpy(reinterpret_cast<char*>(itemTemplateTable()[12].b + kTplName), "Lamp"); }},
        {"200 beyond the templates names nothing", makeUnitEvent(200, {70000}), "log ffffff m1952 ; "},
        {"255 a reward line", makeUnitEvent(255, {0, 3, 1000, 0}), "log ffffff m10001 3 1000 0; "},
        // Components.
        {"24 at its start shows the notice and starts the bar", makeUnitEvent(24, {30, 30, 0}), "notice m1184 30; ",
         [] { return str("%lld %lld", s_countdowns[0].secondsLeft(), s_hero.m_leaveState); }, "30 30"},
        {"26 ends the countdown", makeUnitEvent(26, {}), "notice m1185; ",
         [] { return str("%lld %lld", s_countdowns[0].secondsLeft(), s_hero.m_leaveState); }, "0 65535",
         [] { s_countdowns[0].start(20, 50); }},
        {"74 sets the launcher", makeUnitEvent(74, {7, 0, 3}), "notice m1316; ",
         [] { return str("%lld", s_fireworkShow.canLaunch()); }, "1"},
        {"195 kind 5 starts the second bar", makeUnitEvent(195, {5, 40}), "",
         [] { return str("%lld", s_countdowns[1].secondsLeft()); }, "40"},
        {"195 kind 0 starts the duel's countdown, not a bar", makeUnitEvent(195, {0, 15}), "",
         [] { return str("%lld %lld", s_duelTimer.countdownLength, s_countdowns[0].secondsLeft()); }, "15 0"},
        // The hero's values.
        {"29 spends gold", makeUnitEvent(29, {50}), "log 00ffff m1212 50; ",
         [] { return str("%lld", s_hero.m_gold); }, "999999950"},
        {"80 clears the pending bit", makeUnitEvent(80, {4}), "notice m1328; ",
         [] { return str("%llx", s_hero.m_pendingFlags); }, "1", [] { s_hero.m_pendingFlags = 0x21; }},
        {"88 inside its array", makeUnitEvent(88, {3, 9}), "", [] { return str("%lld", s_unitEventWords.array88[3]); }, "9"},
        {"88 outside its array is ignored", makeUnitEvent(88, {kUnitEventWordArray, 9}), "",
         [] { return str("%lld", s_unitEventWords.array88[kUnitEventWordArray - 1]); }, "0"},
        {"141 outside its array is ignored", makeUnitEvent(141, {0xffffffff, 9}), ""},
        {"77 spends one and empties two", makeUnitEvent(77, {0, 1, 2}), "log ffffff m1320; ",
         [] { return str("%lld %lld", s_hero.m_bag[0].count(), s_hero.m_bag[1].templateIndex()) + str(" %lld", s_hero.m_bag[2].templateIndex()); },
         "2 65535 65535",
         [] { for (int i : {0, 1, 2}) { s_hero.m_bag[i].setTemplateIndex(5); s_hero.m_bag[i].setCount(3); } }},
        {"183 sets the stat the server names (its 3 is the record's 5) and names it from the table",
         makeUnitEvent(183, {0, 3, 40, 7}), "log ffffff m1858 Wits; ",
         [] { return str("%lld %lld", s_hero.m_baseStats[kStatCharisma], s_hero.m_freeStatPoints); }, "40 7"},
        {"183 with a stat beyond the seven changes nothing", makeUnitEvent(183, {0, 7, 40, 7}), "",
         [] { return str("%lld", s_hero.m_freeStatPoints); }, "0"},
        {"211 with 0 is a rebirth from level 1", makeUnitEvent(211, {0}), "",
         [] { return str("%lld %lld", s_hero.m_level, s_hero.rebirthCount()); }, "1 1", [] { s_hero.m_level = 50; }},
        {"53 validates the hero's items: a stack of none goes", makeUnitEvent(53, {}), "log 00ffff m1278; ",
         [] { return str("%lld", s_hero.m_bag[1].templateIndex()); }, "65535",
         [] {
             // The bag size is raised so that entry 1 lies inside the bag. The entry names a
             // template but counts 0, the state the validation clears; 65535 as template index is
             // how an empty entry reads.
             s_hero.m_bagSize = 10;
             s_hero.m_bag[1].setTemplateIndex(5);
             s_hero.m_bag[1].setCount(0);
         }},
        {"36 for a quest the table lacks", makeUnitEvent(36, {1, 9, 0}), "",
         [] { return str("%lld", s_hero.isQuestDone(1, 9)); }, "0", [] { nameQuest(1, 2, "Lost Lamp"); }},
        {"36 for a third table", makeUnitEvent(36, {2, 2, 0}), "", {}, {}, [] { nameQuest(1, 2, "Lost Lamp"); }},
        {"152 shows its count without a name", makeUnitEvent(152, {6, 3}), "log 00ffff m1611 6; "},
        {"227 gives the three reward items", makeUnitEvent(227, {}), "",
         [] {
             // Reads one entry more than the event gives, so a fourth item, or one item given
             // twice, would show. The order matters too: the items fill the bag from entry 0 as
             // 3956, 3954, 3828.
             std::string out;
             for (int i = 0; i < 4; ++i) out += str("%lld/%lld ", s_hero.m_bag[i].templateIndex(), s_hero.m_bag[i].count());
             return out;
         },
         "3956/1 3954/1 3828/1 65535/0 ",
         [] {
             // The reset left neither a bag size nor templates, and the items need both. The stack
             // limit of 10 is well above the single piece given of each.
             s_hero.m_bagSize = 10;
             for (uint16_t t : {3956, 3954, 3828}) itemfix::makeTemplate(t, 1).setU16(kTplMaxStack, 10);
         }},
        {"240 places a field marker", makeUnitEvent(240, {4, 100, 200, 3, kMarkerMotionVertical, 20}), "",
         [] {
             // The six arguments are frame, x, y, life, motion and amplitude, and each is read
             // back. The vertical motion prints as 1.
             const cKarmaDrawImage& m = s_fieldMarkers[0];
             return str("%lld (%lld,", m.m_wFrame, m.m_iBaseX) + str("%lld) %lld", m.m_iBaseY, m.m_sLife) +
                    str(" %lld %lld", m.m_wMotion, m.m_wAmplitude);
         },
         "4 (100,200) 3 1 20"},
        {"243 takes away the marker of that frame and place", makeUnitEvent(243, {4, 100, 200}), "",
         [] { return str("%lld %lld", s_fieldMarkers[0].used(), s_fieldMarkers[1].used()); }, "0 1",
         [] {
             // Two markers with the same frame, one pixel apart in y. Only the one at exactly
             // (100, 200) may go, which the state shows as 0 for the first entry and 1 for the
             // second.
             addFieldMarker(4, 100, 200, 3, 0, 0);
             addFieldMarker(4, 100, 201, 3, 0, 0);
         }},
        {"228 keeps the low word", makeUnitEvent(228, {0x12345}), "", [] { return str("%llx", s_unitEventWord228); }, "2345"},
        {"254 for the player's actor", makeUnitEvent(254, {kHero, 7, 8}), "",
         [] { return str("%lld %lld", s_unitEventWords.words254[0], s_unitEventWords.words254[1]); }, "7 8"},
    };
    // Cases share the global state, so each gets a full reset. before has to run after SetUp,
    // which would otherwise wipe what it prepared, and ahead of the frame. The texts are compared
    // for every case, the state only where one is given: calling an empty std::function would
    // throw.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.before) c.before();
        deliverFrame(c.frame);
        EXPECT_EQ(seen(), c.seen);
        if (c.state) { EXPECT_EQ(c.state(), c.expectedState); }
    }
}

// The player's hit points are one state in two words: a refill (10), the heal the attacker of
// 14 takes and the end of the revival burst write the hero's word, which the HUD draws, with
// the actor's.
TEST_F(UnitEvents, ThePlayersRefillAndHealsReachTheHerosHitPoints) {
    // No reset runs between these cases; each one only puts the hit points back to 40000. The
    // burst the last case starts is therefore left for TearDown to clear, and a case added after
    // it would begin with whatever it left.
    const struct {
        const char* what;
        Frame frame;
        int steps;  // revival burst steps after the event
    } cases[] = {
        {"10 refills", makeUnitEvent(10, {kHero, 0}), 0},
        {"14 heals its attacker", makeUnitEvent(14, {kSubject, kHero, 30, 1, 5000}), 0},
        {"10 with a burst refills at the burst's end", makeUnitEvent(10, {kHero, 1}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayerHp(40000);
        deliverFrame(c.frame);
        for (int i = 0; i < c.steps; ++i) actor(kHero).stepRevivalBurst();
        // Two checks because either alone could pass by accident: an event that did nothing would
        // keep both words equal at 40000, and one that healed only the actor would still pass the
        // first check.
        EXPECT_GT(actor(kHero).m_iHP, 40000);
        EXPECT_EQ(s_hero.m_hp, actor(kHero).m_iHP);
    }
}

// The hero's and the guild's values the events change reach the functions and fields their
// readers use: the pets' counters and tab, the quest bits behind the journal and the record
// sum, the stat and level entries the getters read, the guild's gold and its lines.
TEST_F(UnitEvents, TheHeroAndGuildValuesReachTheirReaders) {
    // Static, so that the lambdas below can use them without a capture. SetUp does not know them
    // and they keep their values from case to case, which is why each case that reads one also
    // sets it beforehand.
    static int s_tabRefreshes;
    static uint32_t s_sumBefore;
    // Gives the getters a counted basis: 100 percent, a base Agility of 20, and one recompute
    // before the event. The hook runs the same recompute when an event asks for it. Sub-code 62
    // then adds its 5, so the getter must read 25.
    const auto statsReady = [] {
        writeU16LE(s_hero.m_joinBlock + kStatPercentAt, 100);
        s_hero.m_baseStats[kStatAgility] = 20;
        s_netServices.recomputeHeroStats = [] { s_hero.recomputeStats(1, 0, 1); };
        s_hero.recomputeStats(1, 0, 1);
    };
    // Sets up a guild with 1000 gold and the hero at the given rank; in the cases below 6 is the
    // master and 1 a plain member. Spending 300 leaves 700, while 3000 is more than the guild has
    // and leaves the 1000 untouched.
    const auto guildMaster = [](uint16_t rank) {
        s_hero.m_guildId = 3;
        s_hero.m_guildRank = rank;
        g_guild.m_qMoney = 1000;
    };
    // The pet counters of 212 are four bits wide within one word, with the rebirth count from bit
    // 24. Stat 2 sits at bits 8 to 11, so 0x6000300 becomes 0x6000400. From 0xf the counter
    // returns to 0 and gives 0x6000000: a carry would have spilled into the next counter.
    const Case cases[] = {
        // Mini-pets.
        {"212 raises the pet's stat counter and names it in a box", makeUnitEvent(212, {2}), "box m2060 m75 10 1; ",
         [] { return str("%llx", s_hero.m_statUpgrades); }, "6000400",
         [] { s_hero.m_statUpgrades = (6u << 24) | (3u << 8); }},
        {"212 counts on modulo 16, never into the rebirth count", makeUnitEvent(212, {2}), "box m2060 m75 10 1; ",
         [] { return str("%llx", s_hero.m_statUpgrades); }, "6000000",
         [] { s_hero.m_statUpgrades = (6u << 24) | (0xfu << 8); }},
        {"212 for a counter that is no stat", makeUnitEvent(212, {6}), "", [] { return str("%llx", s_hero.m_statUpgrades); },
         "0"},
        {"171 swaps mini-pets; the active index and the tab follow", makeUnitEvent(171, {0, 3}), "",
         [] { return str("%lld %lld", s_hero.m_miniPets[3][0], s_hero.m_activePet) + str(" %lld", s_tabRefreshes); },
         "11 3 1",
         [] {
             // Pet 11 starts in record 0 and is the active one. After the swap of records 0 and 3
             // it must be found in record 3 with the active index moved along, and the tab redrawn
             // exactly once.
             s_hero.m_miniPets[0][0] = 11;
             s_hero.m_activePet = 0;
             s_tabRefreshes = 0;
             s_itemUseHooks.miniPetTabRefresh = [] { ++s_tabRefreshes; };
         }},
        {"171 with a record beyond the list changes nothing", makeUnitEvent(171, {0, kHeroMiniPetRecords}), "",
         [] { return str("%lld %lld", s_hero.m_miniPets[0][0], s_tabRefreshes); }, "11 0",
         [] {
             // The hook is installed here as well, so that a refresh would be counted. Zero
             // refreshes then shows that the refused swap stopped before touching the tab.
             s_hero.m_miniPets[0][0] = 11;
             s_tabRefreshes = 0;
             s_itemUseHooks.miniPetTabRefresh = [] { ++s_tabRefreshes; };
         }},
        // Timed recompute.
        {"110 sets the timed recompute (p1 seconds, p0 value) and counts the stats again", makeUnitEvent(110, {7, 30}),
         "",
         [] {
             return str("%lld %lld", s_hero.m_recomputeTimer, s_hero.m_recomputeValue) +
                    str(" %lld", (s_hero.m_pendingFlags >> 9) & 1);
         },
         "30 7 0", [] { s_hero.m_pendingFlags = 1u << 9; }},  // a recompute clears the bit
        // Quests.
        {"36 marks the quest done, names it, and the record sum follows", makeUnitEvent(36, {1, 2, 0}),
         "log ffffff m1219 Lost Lamp; ",
         [] { return str("%lld %lld", s_hero.isQuestDone(1, 2), s_hero.computeRecordSum() != s_sumBefore); }, "1 1",
         [] {
             // The sum is taken after the reset and just before the event, so the only thing that
             // can make it differ afterwards is the quest bit the event sets.
             nameQuest(1, 2, "Lost Lamp");
             s_sumBefore = s_hero.computeRecordSum();
         }},
        {"36 with p2 marks it done in silence", makeUnitEvent(36, {0, 3, 1}), "",
         [] { return str("%lld", s_hero.isQuestDone(0, 3)); }, "1", [] { nameQuest(0, 3, "Lost Lamp"); }},
        // The stat and level entries.
        {"62 gives Agility a timed part the getter adds", makeUnitEvent(62, {5, 30}), "",
         [] { return str("%lld %lld", s_hero.getAgility(0, 0), s_hero.m_modStats[kGrowAgility].timeLeft); }, "25 30",
         statsReady},
        {"67 is the seventh entry, Luck", makeUnitEvent(67, {4, 9}), "",
         [] { return str("%lld %lld", s_hero.m_modStats[kGrowLuck].timed, s_hero.m_modStats[kGrowLuck].timeLeft); },
         "4 9", statsReady},
        {"165 times the first bonus the boost line shows", makeUnitEvent(165, {7, 120}), "",
         [] {
             // Value and time of the first bonus, then the time of the second, which must stay 0.
             // The case for 166 reads the same pair the other way round, so the two events cannot
             // be swapped unnoticed.
             return str("%lld %lld", s_hero.m_modTimedBonusA.timed, s_hero.m_modTimedBonusA.timeLeft) +
                    str(" %lld", s_hero.m_modTimedBonusB.timeLeft);
         },
         "7 120 0", statsReady},
        {"166 times the second", makeUnitEvent(166, {3, 45}), "",
         [] {
             return str("%lld %lld", s_hero.m_modTimedBonusB.timed, s_hero.m_modTimedBonusB.timeLeft) +
                    str(" %lld", s_hero.m_modTimedBonusA.timeLeft);
         },
         "3 45 0", statsReady},
        {"1 shifts the hero's level for its seconds", makeUnitEvent(1, {kHero, 5, 60, 0}), "",
         [] { return str("%lld %lld", s_hero.getLevel(0), s_hero.m_modLevel.timeLeft); }, "35 60",
         [=] {
             // The level goes in before the recompute so that the values are counted at level 30.
             // The event's shift of 5 then reads as 35 for 60 seconds.
             s_hero.m_level = 30;
             statsReady();
         }},
        {"1 with p3 moves the first five stat entries along", makeUnitEvent(1, {kHero, 5, 60, 1}), "",
         [] { return str("%lld %lld", s_hero.m_modStats[kGrowWisdom].timed, s_hero.m_modStats[kGrowCharisma].timed); },
         "5 0"},
        {"1 with p3 and no shift drops only what is below 0", makeUnitEvent(1, {kHero, 0, 0, 1}), "",
         [] { return str("%lld %lld", s_hero.m_modStats[kGrowStrength].timed, s_hero.m_modStats[kGrowAgility].timed); },
         "0 3",
         [] {
             // One entry below zero and one above. With a shift of 0 the first returns to 0 and
             // the second keeps its 3, so a timed bonus outlives the end of a level-down.
             s_hero.m_modStats[kGrowStrength].timed = -4;
             s_hero.m_modStats[kGrowAgility].timed = 3;
         }},
        // Items.
        {"69 makes the first kind-228 item the wrapper, keeping what it holds", makeUnitEvent(69, {}), "",
         [] { return str("%lld %c", s_hero.m_bag[2].templateIndex(), s_hero.m_bag[2].b[10]); }, "61 L",
         [] {
             // Template 50 carries the option kind 228 the event looks for, and 61 is the template
             // the wrapper turns into. The item's index must change from 50 to 61 while the bytes
             // from 10 on stay; the state checks the first of them, the L of "Letter".
             s_hero.m_bagSize = 10;
             itemfix::setOption(itemfix::makeTemplate(50, 0), 0, 228, 0, 0);  // the kind is the first option
             itemfix::setOption(itemfix::makeTemplate(61, 0), 0, 222, 0, 0);
             g_wrapperTemplateIndex = 61;
             s_hero.m_bag[2] = itemfix::makeItem(50);
             std::memcpy(s_hero.m_bag[2].b + 10, "Letter", 6);  // the content a wrapper keeps
         }},
        {"185 shows its box", makeUnitEvent(185, {1, 2}), "box m1867 1; "},
        {"186 shows its box", makeUnitEvent(186, {1, 2}), "box m1870 1; "},
        {"237 shows its box and line", makeUnitEvent(237, {1, 2}), "log ffffff m2163; box m2163 1; "},
        // The guild.
        {"144 spends the guild's gold for its master", makeUnitEvent(144, {300}), "log ffffff m1582 300; log ffffff m1583 300; ",
         [] { return str("%lld", static_cast<long long>(g_guild.m_qMoney)); }, "700", [=] { guildMaster(6); }},
        {"144 keeps a guild's gold it does not have", makeUnitEvent(144, {3000}),
         "log ffffff m1582 3000; log ffffff m1583 3000; ",
         [] { return str("%lld", static_cast<long long>(g_guild.m_qMoney)); }, "1000", [=] { guildMaster(6); }},
        {"144 for a member is the master's alone", makeUnitEvent(144, {300}), "",
         [] { return str("%lld", static_cast<long long>(g_guild.m_qMoney)); }, "1000", [=] { guildMaster(1); }},
        {"162 set", makeUnitEvent(162, {1}), "log ffffff m1656; "},
        {"162 clear", makeUnitEvent(162, {0}), "log ffffff m1657; "},
        {"176", makeUnitEvent(176, {1}), "log ffffff m1828; "},
        {"179", makeUnitEvent(179, {1}), "log ffffff m1832; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set after SetUp, which has just returned these messages to their plain form, and before
        // the frame is handled. They are needed by 212 and 144 only, but are the same for every
        // case.
        setText(2060, "m2060 %s %d");
        setText(1582, "m1582 %s");
        setText(1583, "m1583 %s");
        if (c.before) c.before();
        deliverFrame(c.frame);
        EXPECT_EQ(seen(), c.seen);
        if (c.state) { EXPECT_EQ(c.state(), c.expectedState); }
    }
    resetItemTables();
}

// A split hit's count comes from the message: a fight's series shows every hit, however
// long; a count no fight reaches plays kSplitHitLimit hits, the last carrying the rest, so
// the target loses the whole total and the cut is logged.
TEST_F(UnitEvents, ASplitHitPlaysAFewHitsAndKeepsTheTotal) {
    constexpr uint16_t kSplitSkill = 357;  // the skill whose second amount is shared by the hits
    // The second amount counts in hundreds: 1300 is 130'000 lost over 13 hits, 10'000 each.
    // 0x1e81fc7f is 511'835'263, or about 51 thousand million points, more than the target has and
    // more than 32 bits hold, so the target must end at 1 rather than at a wrapped value.
    const struct {
        const char* what;
        uint32_t count;
        uint32_t second;  // hundreds, shared by the count
        int32_t hpAfter;
        int numbers;
    } cases[] = {
        {"a series longer than a hit record", 13, 1300, 2'000'000'000 - 130'000, 13},
        // The actor keeps kActorEffectCount effects at once, so no more numbers stand together.
        {"a count that fits", 1000, 1000, 2'000'000'000 - 100'000, kActorEffectCount},
        {"a count of half a billion", 0x1e81fc7f, 0x1e81fc7f, 1, kActorEffectCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SkillRecord& r = skillRecords()[kSplitSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSplitSkill));
        writeU16LE(r.b + 60, 1);        // each hit shows its number
        writeU16LE(r.b + 1584, 0xffff);  // as a plain number, without a sprite
        writeU16LE(r.b + 1608, 0xffff);
        writeU32LE(r.b + 208, 0x200);   // counts on units that are not the player's
        // Close to the top of a signed 32-bit value, so that the first two totals can be
        // subtracted in full and be seen exactly in what remains.
        actor(kSubject).m_iHP = actor(kSubject).m_iMaxHP = 2'000'000'000;
        // The log is emptied for each case, so the count read after the loop belongs to the last
        // one, the series of half a billion. A case added behind it would have to be cut as well
        // for that check to hold.
        resetTextLogs();
        deliverFrame(makeUnitEvent(15, {kSubject, 0, c.second, c.count, kSplitSkill, 0}));
        EXPECT_EQ(s_effectManager.liveCount(), c.numbers) << "one number per hit played, as many as the actor keeps";
        EXPECT_EQ(actor(kSubject).m_iHP, c.hpAfter);
    }
    int position = 0, count = 0;
    normalLogData(&position, &count);
    EXPECT_GT(count, 0) << "the cut is logged";
}

// A creature that comes into sight with its arrival flag set, of a kind as sent.
Frame arrivingCreature(uint16_t id, uint16_t job) {
    ActorAppearRecord m;
    m.opcode = 0x1175;
    m.creature = testkit::sampleCreatureRecord(id, "Newt");
    // The kind decides which arrival effect is expected: 51 is used below for a summoned one and 0
    // for a monster. The flag marks the creature as just arriving, which is what calls for the
    // effect at all.
    m.creature.jobAsSent = job;
    m.creature.appearFlag = 1;
    return testkit::makeActorAppear(m);
}

// A hit of the hero's on one actor with the given flags.
Frame hitWith(uint16_t target, uint32_t flags) {
    HitResultsRecord r;
    // count must agree with the one entry filled in on the next line.
    r.caster = kHero, r.level = 1, r.heroMp = 0x7fff, r.count = 1;
    r.entries[0] = {target, 20, 0, flags, 0};
    return testkit::makeHitResults(r);
}

// The sprites the messages name without a slot take header slots of their own: the slots
// the status sprites (+58, +84, +88, +100, +102, +104) and the orbiting object (+26, +28)
// read hold another effect here, which must not show.
TEST_F(UnitEvents, TheNamedSpritesTakeTheirOwnHeaderSlots) {
    // SetUp places no actors under these ids, so it is the appearance message itself that brings
    // the creature in, and its effect is looked for on that new actor.
    constexpr uint16_t kSummoned = 20, kCreature = 21;
    // Hides the file's other Case within this test. slot is a byte offset into the sprite table's
    // header, not an index of its 16-bit entries.
    struct Case {
        const char* what;
        Frame frame;
        uint16_t actorId;
        int slot;
    } const cases[] = {
        {"1 with a negative shift shows the level-down", makeUnitEvent(1, {kSubject, 0xffffffffu, 10, 0, 7, 0}), kSubject,
         kLevelDownSlot},
        {"2 shows the experience number", makeUnitEvent(2, {kSubject, 250}), kSubject, kExperienceSlot},
        {"13 shows the carry effect", makeUnitEvent(13, {kSubject}), kSubject, kCarrySlot},
        {"211 shows the rebirth effect on the hero's actor", makeUnitEvent(211, {1}), kHero, kRebirthSlot},
        {"a parry of the second kind", hitWith(kSubject, 0x4001), kSubject, kParrySlot},
        {"a summoned kind's arrival", arrivingCreature(kSummoned, 51), kSummoned, kSummonArrivalSlot},
        {"a monster's arrival", arrivingCreature(kCreature, 0), kCreature, kMonsterArrivalSlot},
        {"HP popup kind 2", testkit::makeHpRatioPopup({kSubject, 5, 3, 2500, 2}), kSubject, kHpPopupSlots[2]},
        {"HP popup kind 3", testkit::makeHpRatioPopup({kSubject, 5, 3, 2500, 3}), kSubject, kHpPopupSlots[3]},
    };
    constexpr uint16_t kOtherSpriteEffect = 99;
    for (const Case& c : cases) {
        // The pool and the actors' lists of effect ids are cleared together. Were only the pool
        // emptied, an id kept from the previous case could name a new entry and be counted as
        // shown twice.
        s_effectManager.reset();
        for (cACTOR* a : {&actor(kHero), &actor(kSubject)})
            for (uint16_t& id : a->m_wEffectIds) id = 0xffff;
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        // Offsets are in bytes and entries two bytes wide, so each slot gets an effect number of
        // its own: a slot at byte 60 would give 70. Reading a wrong slot then yields 0 or the
        // other effect, not the expected number.
        const uint16_t effect = static_cast<uint16_t>(40 + c.slot / 2);
        writeU16LE(s_effectSpriteTable.m_header + c.slot, effect);
        // Written after the case's own slot on purpose. Should a message's slot ever coincide with
        // one of these, the expected number is overwritten and the case fails.
        for (int ruled : {26, 28, 58, 84, 88, 100, 102, 104})
            writeU16LE(s_effectSpriteTable.m_header + ruled, kOtherSpriteEffect);
        deliverFrame(c.frame);
        // Collects every live effect on the actor rather than looking for the expected one, so a
        // second effect shown beside the right one fails the case too.
        std::vector<int> shown;
        for (uint16_t id : actor(c.actorId).m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id)) shown.push_back(e->effect);
        EXPECT_EQ(shown, std::vector<int>{effect}) << c.what;
    }
    std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
}

// Sub-code 116's status word stands over the player's actor, at the height where a hit shows
// the same word over its attacker; not at the feet.
TEST_F(UnitEvents, TheHerosStatusWordStandsOverTheHead) {
    constexpr int kBodySlot = 150;
    testkit::TempDir dir;
    testkit::BodySetLayout layout = testkit::uniformBodySet(8, 1);
    // The height is chosen by the test, so the expected offset follows from it. An effect's y
    // counts from the actor's feet with up as negative: over the head is -80, at the feet it would
    // be 0.
    layout.height = 80;
    testkit::InstalledBody body(dir, kBodySlot, layout);
    ASSERT_TRUE(body.loaded());
    cACTOR& hero = actor(kHero);
    // Both words name the installed body. The assertion below makes sure its height is really
    // found, since otherwise the word's position would prove nothing.
    hero.m_wJob = hero.m_wMotion = kBodySlot;
    ASSERT_EQ(hero.getHeight(1), 80);
    s_effectManager.reset();
    for (uint16_t& id : hero.m_wEffectIds) id = 0xffff;
    writeU16LE(s_effectSpriteTable.m_header + kStatusWordSlot, 70);
    deliverFrame(makeUnitEvent(116, {}));
    std::vector<int> heights;
    for (uint16_t id : hero.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) heights.push_back(e->y);
    EXPECT_EQ(heights, std::vector<int>{-80});
    std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
}

TEST_F(UnitEvents, TheRecordReadsTheSubCodeAndSixArgumentsAtTheirOffsets) {
    // Little-endian throughout: the length 32 at byte 0, the opcode 0x125f at 2, the sub-code at 6
    // (0x2a, 0x01 is 0x12a), then six 32-bit arguments from byte 8, which end exactly at 32. A
    // sub-code above 255 still decodes; it is the handler that refuses it.
    const uint8_t frame[32] = {32,   0,    0x5f, 0x12, 0,    0,    0x2a, 0x01, 1,    0,    0,
                               0,    2,    0,    0,    0,    3,    0,    0,    0,    4,    0,
                               0,    0,    5,    0,    0,    0,    0xff, 0xff, 0xff, 0xff};
    UnitEventRecord r;
    ASSERT_TRUE(decodeUnitEvent(frame, r));
    EXPECT_EQ(r.opcode, 0x125f);
    EXPECT_EQ(r.subCode, 0x12a);
    EXPECT_EQ(std::vector<uint32_t>(r.p, r.p + 6), (std::vector<uint32_t>{1, 2, 3, 4, 5, 0xffffffff}));
    // The writer must produce the very same bytes. The other tests build their events with it, so
    // this comparison ties them to the layout spelled out above.
    EXPECT_EQ(testkit::makeUnitEvent(r), Frame(frame, frame + 32));

    // One byte short, in the last argument. The length word is lowered to match, so the frame is
    // consistent in itself and is refused for being too short for the record. Whole, this event
    // would show a notice and start a bar of 30 seconds, so silence proves the refusal.
    Frame cut = makeUnitEvent(24, {30, 30});
    cut.resize(31);
    writeU16LE(cut.data(), 31);
    resetTextLogs();
    deliverFrame(cut);
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 0);
    EXPECT_FALSE(decodeUnitEvent(cut.data(), r));
}

TEST_F(UnitEvents, TheServersEndShowsItsBoxThenClosesTheClient) {
    deliverFrame(makeUnitEvent(119, {}));
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "Dusk Vale");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "m1493");
    // The box is the platform's own, not the client's s_messageBox, so seen() lists no box here.
    // The count inside the line shows that it had been raised by the time the shutdown was asked
    // for.
    EXPECT_EQ(seen(), "shutdown 1 after 1 boxes; ");
}

TEST_F(UnitEvents, TheUpgradePriceIsAskedAndChargedIn64Bits) {
    // A unit costs 100'000'000 and the rate adds thousandths: 2 units with 50 are 200'000'000 plus
    // 5 percent. For 40 units with 100 the result, 4'400'000'000, does not fit even an unsigned
    // 32-bit value.
    EXPECT_EQ(upgradePrice(2, 50), 210'000'000);
    // A count the 32-bit product would wrap: 40 units are 4e9, and the rate adds to it.
    EXPECT_EQ(upgradePrice(40, 100), 4'400'000'000);
    EXPECT_EQ(upgradePrice(0, 500), 0);

    itemfix::makeTemplate(kUpgradeToken, 1).setU16(kTplMaxStack, 250);
    s_hero.m_bagSize = 10;
    // The purchase takes two events: 218 keeps the offer and asks, 220 charges it and brings the
    // tokens. The gold and the bag are therefore checked only after the second.
    deliverFrame(makeUnitEvent(218, {2, 50}));
    EXPECT_EQ(seen(), "box m2079 2 210000000 1125; ");
    s_trace.clear();
    deliverFrame(makeUnitEvent(220, {}));
    EXPECT_EQ(s_trace, std::vector<std::string>{"log ffffff m2078 2 210000000"});
    EXPECT_EQ(s_hero.m_gold, 1'000'000'000u - 210'000'000u);
    // The kept count is emptied by the purchase. The last part of this test relies on it: a 220
    // without a new 218 must find nothing to buy.
    EXPECT_EQ(s_unitEventWords.upgradeCount218, 0);
    // The tokens bought arrive in the bag as one stack.
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kUpgradeToken);
    EXPECT_EQ(s_hero.m_bag[0].count(), 2);

    // A price above the hero's gold leaves none rather than wrapping; the count's low byte
    // (300 is 44) is what arrives, joined to the stack.
    deliverFrame(makeUnitEvent(218, {300, 100}));
    // 300 units at rate 100 come to 33'000'000'000 against the 790'000'000 left, so the gold stops
    // at 0. The stack grows from 2 by 44 to 46, and the next bag entry stays empty.
    deliverFrame(makeUnitEvent(220, {}));
    EXPECT_EQ(s_hero.m_gold, 0u);
    EXPECT_EQ(s_hero.m_bag[0].count(), 46);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem);

    // No offer kept: nothing bought, no empty stack made.
    s_hero.m_gold = 5;
    deliverFrame(makeUnitEvent(220, {}));
    EXPECT_EQ(s_hero.m_gold, 5u);
    EXPECT_EQ(s_hero.m_bag[0].count(), 46);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem);
    resetItemTables();
}

TEST_F(UnitEvents, TheUpgradeCostIsAskedOverTheUpgradeShopsChosenItem) {
    // Static, because the lambdas below must convert to plain function pointers and so cannot
    // capture it. It is filled before the table of cases, whose first expected text is built from
    // this item's name.
    static ItemInstance s_chosen;
    itemfix::makeTemplate(40, 1);
    s_chosen = itemfix::makeItem(40);
    const struct {
        const char* what;
        // The hook can fail to give an item in two ways: it returns null, or it is not set at all.
        // The event has to check both before it opens a box.
        const ItemInstance* (*chosen)();
        std::string seen;
    } cases[] = {
        {"an item chosen", [] { return static_cast<const ItemInstance*>(&s_chosen); },
         "box m2109  <c:LTYELLOW>200000<n>\nm2092  <c:LTYELLOW>3m2095<n>\nm2094 " +
             std::string(buildItemName(s_chosen, 1)) + " 1126; "},
        {"the main cell empty", [] { return static_cast<const ItemInstance*>(nullptr); }, ""},
        {"no upgrade shop", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A box left open by the first case would still be seen in the others, where the expected
        // result is that none opens.
        resetMessageBox();
        s_panelHooks.upgradeShopChosenItem = c.chosen;
        // The first argument counts gold in units of 100'000, so 2 reads 200000. The other three
        // are item counts with a line each; those of 0 get no line, which leaves only m2092 with
        // its 3.
        deliverFrame(makeUnitEvent(225, {2, 0, 3, 0}));
        EXPECT_EQ(seen(), c.seen);
        // The cases that expect no box end here; title, buttons and size mean something only for
        // an open one.
        if (!s_messageBox.m_bActive) continue;
        EXPECT_STREQ(s_messageBox.m_title, "m2116 m2087");
        EXPECT_EQ(s_messageBox.buttonCount, 2) << "a question: yes and no";
        EXPECT_EQ(s_messageBox.rect.right - s_messageBox.rect.left, 340);
        EXPECT_EQ(s_messageBox.rect.bottom - s_messageBox.rect.top, 170);
    }
    // The hook points at a function that belongs to this test, and the fixture's reset does not
    // name s_panelHooks, so it has to be put back here.
    s_panelHooks = PanelHooks{};
    resetItemTables();
}

}  // namespace

namespace {

TEST_F(UnitEvents, TheUpgradeResultNamesTheGoldAndEachCountItGave) {
    char lines[512];
    // Gold part 3 gives 300000, then 2 and 7 fill the lines m2091 and m2093. The count of 0
    // between them leaves out its line m2092 altogether.
    const uint32_t all[4] = {3, 2, 0, 7};
    buildUpgradeResultLines(all, lines, sizeof lines);
    EXPECT_STREQ(lines,
                 "m2109  <c:LTYELLOW>300000<n>\n"
                 "m2091  <c:LTYELLOW>2m2095<n>\n"
                 "m2093  <c:LTYELLOW>7m2095<n>\n");
    // Only the low 27 bits of the gold part count; the rest is cut to the buffer.
    const uint32_t high[4] = {0x8000000, 1, 0, 0};
    // 0x8000000 is bit 27 alone, so the gold part counts as 0 and has no line. Twelve bytes hold
    // eleven characters and the terminator, so the next line stops after "m2091  <c:L", even in
    // the middle of a colour tag.
    char small[12];
    buildUpgradeResultLines(high, small, sizeof small);
    EXPECT_STREQ(small, "m2091  <c:L");
}

}  // namespace
