// Actors filled from the server's records: bytes written by the testkit's own layout tables,
// decoded by the client and applied to the actor table; the place rule that lets walking
// units keep walking; the look change and the local player's speed message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/app/title_mode.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/net/messages/actor_records.h"
#include "client/state/game_mode_state.h"
#include "client/state/map_load_status.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_message_writers.h"
#include "testkit/actor_record_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;
using testkit::Bytes;

// Bodies: job 0 and 1 (motions 0 and 3), summoned kind 52 (motion 87), creature body 210.
constexpr int kBodySlots[] = {0, 3, 87, 210};
constexpr int kActions = 20, kFrames = 4;

// A template of a slot kind's class, wearable by every job, shown for one look code.
void lookTemplate(uint16_t index, uint16_t itemClass, uint16_t lookCode) {
    ItemTemplate& t = itemTemplateTable()[index];
    t.setU16(kTplId, index);
    t.setU16(kTplClass, itemClass);
    t.setU16(kTplLookCode, lookCode);
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0xFFFFFFFF);
}

CharacterActorRecord characterRecord(uint16_t id) { return testkit::sampleCharacterRecord(id, "Rin"); }

CompactCharacterRecord compactCharacter(uint16_t id) {
    CompactCharacterRecord r;
    r.id = id;
    r.weaponLook = 15;
    r.wornValue = 255;
    r.secondLook = 15;
    r.thirdLook = 3;
    r.badgeLeft = r.badgeRight = 24;
    r.scale = 10;
    r.job = 1;
    r.x = 1000;
    r.y = 1000;
    return r;
}

CreatureActorRecord creatureRecord(uint16_t id) { return testkit::sampleCreatureRecord(id, "Wolf"); }

// Each record goes through its writer and the client's decoder before the actor sees it.
CharacterActorRecord viaBytes(const CharacterActorRecord& r) {
    const Bytes b = testkit::writeCharacterActorRecord(r, ActorNameForm::Fixed);
    CharacterActorRecord out;
    EXPECT_EQ(decodeCharacterActorRecord(b.data(), static_cast<uint32_t>(b.size()), ActorNameForm::Fixed, out), b.size());
    return out;
}
CreatureActorRecord viaBytes(const CreatureActorRecord& r) {
    const Bytes b = testkit::writeCreatureActorRecord(r, ActorNameForm::Fixed);
    CreatureActorRecord out;
    EXPECT_EQ(decodeCreatureActorRecord(b.data(), static_cast<uint32_t>(b.size()), ActorNameForm::Fixed, out), b.size());
    return out;
}
ShortActorRecord viaBytes(const ShortActorRecord& r) {
    const Bytes b = testkit::writeShortActorRecord(r);
    ShortActorRecord out;
    EXPECT_EQ(decodeShortActorRecord(b.data(), static_cast<uint32_t>(b.size()), out), b.size());
    return out;
}
CompactCharacterRecord viaBytes(const CompactCharacterRecord& r) {
    const Bytes b = testkit::writeCompactCharacterRecord(r);
    CompactCharacterRecord out;
    EXPECT_EQ(decodeCompactCharacterRecord(b.data(), static_cast<uint32_t>(b.size()), out), b.size());
    return out;
}
CompactCreatureRecord viaBytes(const CompactCreatureRecord& r) {
    const Bytes b = testkit::writeCompactCreatureRecord(r);
    CompactCreatureRecord out;
    EXPECT_EQ(decodeCompactCreatureRecord(b.data(), static_cast<uint32_t>(b.size()), out), b.size());
    return out;
}
CompactShortRecord viaBytes(const CompactShortRecord& r) {
    const Bytes b = testkit::writeCompactShortRecord(r);
    CompactShortRecord out;
    EXPECT_EQ(decodeCompactShortRecord(b.data(), static_cast<uint32_t>(b.size()), out), b.size());
    return out;
}

void resetAll() {
    resetActorTable();
    resetActorManager();
    resetItemTables();
    resetJob2Table();
    resetViewGlobals();
    resetHero();
    s_serverKind3 = 0;
}

class ActorFill : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        for (int slot : kBodySlots)
            bodies.push_back(std::make_unique<testkit::InstalledBody>(dir, slot, testkit::uniformBodySet(kActions, kFrames)));
        for (const auto& b : bodies) ASSERT_TRUE(b->loaded());
    }
    void TearDown() override {
        bodies.clear();
        resetAll();
    }

    // A unit new to the table comes the way the add messages bring it (the table fills the slot
    // and marks its arrival); a known one, or the player's, takes the record in place as the
    // record updates give it. The table adds creatures only while the player's actor is there.
    cACTOR& character(const CharacterActorRecord& r) {
        cACTOR& a = s_actors[r.id];
        if (a.m_wId == kNoActor && &a != s_pPlayerActor)
            EXPECT_EQ(s_actorManager.addCharacterActor(viaBytes(r), 0, 0), 1);
        else
            a.fillFromCharacterRecord(viaBytes(r));
        return a;
    }
    cACTOR& creature(const CreatureActorRecord& r) {
        cACTOR& a = s_actors[r.id];
        if (a.m_wId == kNoActor && s_pPlayerActor && &a != s_pPlayerActor)
            EXPECT_EQ(s_actorManager.addCreatureActor(viaBytes(r), 0, 0), 1);
        else
            a.fillFromCreatureRecord(viaBytes(r));
        return a;
    }
    // A new unit walking (action 0 at its set's speed) from (1000, 1000).
    cACTOR& walker(uint16_t id) {
        s_actors[id].resetActor();
        cACTOR& a = character(characterRecord(id));
        a.setAction(kActionWalk);
        EXPECT_EQ(a.m_iAction, kActionWalk);
        EXPECT_NE(a.m_iFrameSpeed, 0);
        return a;
    }

    testkit::TempDir dir;
    std::vector<std::unique_ptr<testkit::InstalledBody>> bodies;
};

// ---- The first family ----

TEST_F(ActorFill, ACharacterRecordFillsEveryField) {
    lookTemplate(40, 18, 2);  // body (slot kind 0)
    lookTemplate(41, 12, 5);  // second look (slot kind 1)
    lookTemplate(42, 16, 1);  // weapon (slot kind 2)
    CharacterActorRecord r = characterRecord(77);
    r.hpRatio = 128;
    r.side = 2;
    r.weaponLook = 2;
    r.wornValue = 9;
    r.secondLook = 5;
    r.thirdLook = 1;
    r.wornSmallValue = 5;
    r.absorb = 12;
    r.mount = 6;
    r.privilege = 4;
    r.scale = 8;
    r.level = 42;
    r.auraKind = 2;
    r.guildId = 4000;
    r.flags = 0x4000 | 0x20 | 0x30000;
    r.x = 640;
    r.y = 330;
    r.statusWords[1] = 0x1234;
    r.titleIcon = 9;
    r.badgeLeft = 3;
    r.badgeRight = 30;  // 24 and above: none
    s_actors[77].m_dwFlags = 0x10 | 0x80;  // bits the record does not carry stay

    cACTOR& a = character(r);
    EXPECT_EQ(a.m_wId, 77);
    EXPECT_EQ(a.m_iMaxHP, 100000);
    EXPECT_EQ(a.m_iHP, 50196);  // 128 / 255 of the maximum, rounded down
    EXPECT_EQ(a.m_iShield, 1200);
    EXPECT_EQ(a.m_wSide, 2);
    EXPECT_EQ(a.m_wKind, 0);
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(a.m_wJobEntry, 1);
    EXPECT_EQ(a.m_wLevel, 42);
    EXPECT_EQ(a.m_wLookItem0, 40);
    EXPECT_EQ(a.m_wLookEffect, 9);
    EXPECT_EQ(a.m_wLookItem1, 41);
    EXPECT_EQ(a.m_wLookItem2, 42);
    EXPECT_EQ(a.m_wLookGrade, 5);
    EXPECT_EQ(a.m_wWidthPct, 80);
    EXPECT_EQ(a.m_wHeightPct, 80);
    EXPECT_EQ(a.m_wDisplayGrade, 4);
    EXPECT_EQ(a.m_wMount, 6);
    EXPECT_EQ(a.m_wAuraKind, 2);
    EXPECT_EQ(a.m_wDisplayMark, 4000);
    EXPECT_EQ(a.m_dwFlags, 0x10u | 0x80u | 0x4000u | 0x20u | 0x30000u);
    EXPECT_EQ(a.m_dwStatus[1], 0x1234u);
    EXPECT_EQ(a.m_wTitleIcon, 9);
    EXPECT_EQ(a.m_wMiniPetLeft, 3);
    EXPECT_EQ(a.m_wMiniPetRight, 30);
    EXPECT_EQ(a.m_iX, 640);
    EXPECT_EQ(a.m_iY, 330);
    EXPECT_EQ(a.m_iCellX, 10);
    EXPECT_EQ(a.m_iCellY, 10);
    EXPECT_EQ(a.m_wState, kActorActive);
    EXPECT_EQ(a.m_wRecordValid, 1);
    EXPECT_EQ(a.m_wMotion, 3);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_wRidePose, 0xffff);
    EXPECT_EQ(a.m_wMapNpcSlot, 0xffff);
    EXPECT_STREQ(a.m_szName, "Rin");
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);

    // A guild entry above 4000 is none; the look codes' none values give no item.
    r = characterRecord(78);
    r.guildId = 4001;
    r.wornValue = 255;
    cACTOR& b = character(r);
    EXPECT_EQ(b.m_wDisplayMark, 0xffff);
    EXPECT_EQ(b.m_wLookEffect, 0xffff);
    EXPECT_EQ(b.m_wLookItem0, 0xffff);
    EXPECT_EQ(b.m_wLookItem2, 0xffff);
}

TEST_F(ActorFill, SizesAreHalvedInTheHalfSizeView) {
    s_halfScaleView = 1;
    CharacterActorRecord r = characterRecord(5);
    r.scale = 9;
    EXPECT_EQ(character(r).m_wWidthPct, 45);
    CreatureActorRecord c = creatureRecord(6);
    c.scale = 151;
    EXPECT_EQ(creature(c).m_wHeightPct, 75);
}

TEST_F(ActorFill, DisguiseAndTheHiddenNameFlagSpareTheLocalPlayer) {
    CharacterActorRecord r = characterRecord(10);
    r.creatureGuise = 1;
    r.side = 3;
    r.flags = 0x4;
    cACTOR& other = character(r);
    EXPECT_EQ(other.m_wSide, 1);
    EXPECT_EQ(other.m_wKind, 2);
    EXPECT_EQ(other.m_dwFlags & 0x4, 0x4u);

    r.id = 11;
    s_pPlayerActor = &s_actors[11];
    cACTOR& player = character(r);
    EXPECT_EQ(player.m_wSide, 3);
    EXPECT_EQ(player.m_wKind, 0);
    EXPECT_EQ(player.m_dwFlags & 0x4, 0u);
    EXPECT_EQ(s_hero.m_hp, player.m_iHP);  // the hero follows its actor's hit points

    // Operators and servers of kind 3 keep the flag.
    s_hero.m_privilege = 2;
    character(r);
    EXPECT_EQ(player.m_dwFlags & 0x4, 0x4u);
    s_hero.m_privilege = 1;
    s_serverKind3 = 1;
    character(r);
    EXPECT_EQ(player.m_dwFlags & 0x4, 0x4u);
}

TEST_F(ActorFill, ACharacterWithoutHitPointsLiesDeadOnItsLastFrame) {
    CharacterActorRecord r = characterRecord(20);
    r.hpRatio = 0;
    r.x = 700;
    r.y = 420;
    r.pose = 2;
    cACTOR& a = character(r);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_iAction, kActionDeath);
    EXPECT_EQ(a.m_iFrame, kFrames - 1);
    EXPECT_EQ(a.m_wDeadTimer, 0xffff);
    EXPECT_EQ(a.m_bActionHeld, 1);
    EXPECT_EQ(a.m_wRidePose, 0xffff);  // the dead do not ride
    EXPECT_EQ(a.m_iX, 700);
    EXPECT_EQ(a.m_iY, 420);
}

TEST_F(ActorFill, ACharacterRecordAtHpZeroLiesDeadWhenAddedOrFilledOverItsPlaceholder) {
    registerPacketHandlers();
    installWorldNetServices();
    CharacterActorRecord r = characterRecord(21);
    r.hpRatio = 0;
    auto liesDead = [](const cACTOR& a) {
        EXPECT_EQ(a.m_iHP, 0);
        EXPECT_EQ(a.m_iAction, kActionDeath);
        EXPECT_EQ(a.m_iFrame, kFrames - 1);
        EXPECT_EQ(a.m_wDeadTimer, 0xffff);
        EXPECT_EQ(a.m_wVanishTimer, 0xffff);  // not fading out
    };
    // Added by 0x1122.
    deliverFrame(testkit::makeCharacterRecordMessage(r));
    liesDead(s_actors[21]);

    // Announced by 0x112a, then its record filled in place by 0x123a.
    deliverFrame(testkit::makePlaceholderBatch({{22, 1, 0xffff, 600, 600}}));
    ASSERT_EQ(s_actors[22].m_wState, kActorPlaceholder);
    r.id = 22;
    deliverFrame(testkit::makeActorEntryMessage(ActorEntry{r}));
    liesDead(s_actors[22]);
    for (int tick = 0; tick < 70; ++tick) s_actors[22].checkVanishTimer();
    EXPECT_EQ(s_actors[22].m_wId, 22);  // still there, lying dead
    resetNetServices();
}

TEST_F(ActorFill, AWalkingUnitIsSnappedOnlyFrom200Pixels) {
    struct Case {
        int dx, dy;
        bool moved;
    };
    // Vertical differences count twice.
    const Case cases[] = {{150, 0, false}, {199, 0, false}, {200, 0, true}, {250, 0, true},
                          {0, 99, false},  {0, 100, true},  {100, 100, true}};
    for (const Case& c : cases) {
        cACTOR& a = walker(30);
        CharacterActorRecord r = characterRecord(30);
        r.x = static_cast<uint16_t>(1000 + c.dx);
        r.y = static_cast<uint16_t>(1000 + c.dy);
        a.fillFromCharacterRecord(viaBytes(r));
        EXPECT_EQ(a.m_iAction, kActionWalk) << c.dx << "," << c.dy;
        EXPECT_EQ(a.m_iX, c.moved ? 1000 + c.dx : 1000) << c.dx << "," << c.dy;
        EXPECT_EQ(a.m_iY, c.moved ? 1000 + c.dy : 1000) << c.dx << "," << c.dy;
    }

    // A standing unit stands on the record's position whatever the distance, facing as before.
    cACTOR& s = character(characterRecord(31));
    s.setDirection(6, 1);
    CharacterActorRecord r = characterRecord(31);
    r.x = 1010;
    s.fillFromCharacterRecord(viaBytes(r));
    EXPECT_EQ(s.m_iX, 1010);
    EXPECT_EQ(s.m_iAction, kActionStand);
    EXPECT_EQ(s.m_iDirection, 6);
}

TEST_F(ActorFill, FrozenAndRidingUnitsTakeTheirPoses) {
    CharacterActorRecord r = characterRecord(40);
    r.statusWords[0] = 0x200000;
    r.restDirection = 3;
    cACTOR& frozen = walker(40);
    frozen.fillFromCharacterRecord(viaBytes(r));
    EXPECT_EQ(frozen.m_iAction, kActionFrozen);
    EXPECT_EQ(frozen.m_iDirection, 3);
    EXPECT_EQ(frozen.m_iAngle, 315);
    EXPECT_EQ(frozen.m_iX, 1000);

    r = characterRecord(41);
    r.pose = 2;
    cACTOR& rider = character(r);
    EXPECT_EQ(rider.m_wRidePose, 1);
    EXPECT_EQ(rider.m_iAction, 3 * 1 + 13);  // the riding stand
}

TEST_F(ActorFill, CreatureRecordsNeverKillAndKeepFreeSlotsFree) {
    s_hero.m_actorIndex = 2000;
    s_actorManager.setPlayerActor(s_hero);
    CreatureActorRecord r = creatureRecord(50);
    r.hpRatio = 0;
    creature(r);
    EXPECT_EQ(s_actors[50].m_wId, kNoActor);

    // A living creature takes the fields but stays alive.
    cACTOR& a = creature(creatureRecord(51));
    r = creatureRecord(51);
    r.hpRatio = 0;
    r.level = 33;
    r.x = 2500;
    a.fillFromCreatureRecord(viaBytes(r));
    EXPECT_EQ(a.m_wLevel, 33);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_wDeadTimer, 0);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_iX, 2000);

    // One that lies dead is turned and moved.
    a.die(1, 0);
    r.direction = 5;
    a.fillFromCreatureRecord(viaBytes(r));
    EXPECT_EQ(a.m_iX, 2500);
    EXPECT_EQ(a.m_iDirection, 5);
    EXPECT_EQ(a.m_iAction, kActionDeath);
}

TEST_F(ActorFill, CreatureHitPointsAndShieldAreCountedIn64Bits) {
    CreatureActorRecord r = creatureRecord(60);
    r.maxHp = 0xFFFFFF;
    r.hpRatio = 200;
    r.absorbShare = 1000;
    r.side = 2;
    r.direction = 4;
    r.isSummon = 1;
    r.ridden = 1;
    r.ownerId = 1500;
    r.level = 12;
    r.flags = 0x80 | 0x8000;
    r.mapNpcSlot = 17;
    cACTOR& a = creature(r);
    EXPECT_EQ(a.m_iMaxHP, 1677721500);
    EXPECT_EQ(a.m_iHP, static_cast<int32_t>(int64_t{1677721500} * 200 / 255));
    EXPECT_EQ(a.m_iShield, 1677721500);
    EXPECT_EQ(a.m_wKind, 2);
    EXPECT_EQ(a.m_wSide, 2);
    EXPECT_EQ(a.m_wSummonLike, 1);
    EXPECT_EQ(a.m_wRidden, 1);
    EXPECT_EQ(a.m_wBodyVariant, 1500);
    EXPECT_EQ(a.m_wLevel, 12);
    EXPECT_EQ(a.m_dwFlags & 0x80A0, 0x8080u);
    EXPECT_EQ(a.m_wMapNpcSlot, 17);
    EXPECT_EQ(a.m_wAuraKind, 0);
    EXPECT_EQ(a.m_wDisplayGrade, 0);
    EXPECT_STREQ(a.m_szName, "Wolf");
}

TEST_F(ActorFill, CreatureJobsGoThroughTheJobTable) {
    g_job2Table.entries[300].bodySprite = 210;
    CreatureActorRecord r = creatureRecord(70);
    r.jobAsSent = 300;
    cACTOR& a = creature(r);
    EXPECT_EQ(a.m_wJobEntry, 300);
    EXPECT_EQ(a.m_wJob, 210);
    EXPECT_EQ(a.m_wMotion, 210);
    EXPECT_EQ(a.m_wRecordValid, 1);

    // A summoned kind is named by its table entry, cut to 17 bytes on a character boundary.
    std::strcpy(g_job2Table.entries[52].name, "ABCDEFGHIJKLMNOP\x82\xa0XYZ");
    r = creatureRecord(71);
    r.jobAsSent = 52;
    r.appearFlag = 1;
    cACTOR& s = creature(r);
    EXPECT_STREQ(s.m_szName, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(s.m_wBlink, 1);
    EXPECT_EQ(s.m_wMotion, 87);

    // A job past the table has no body: the appearance check refuses it and asks again.
    r = creatureRecord(72);
    r.jobAsSent = 3000;
    cACTOR& lost = creature(r);
    EXPECT_EQ(lost.m_wJobEntry, 3000);
    EXPECT_EQ(lost.m_wRecordValid, 0);
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 72);
}

TEST_F(ActorFill, AShortRecordStandsAUnitThatDoesNotFight) {
    g_job2Table.entries[150].bodySprite = 210;
    // A creature that keeps no corpse (0x20) turns into a unit that does not fight.
    CreatureActorRecord c = creatureRecord(80);
    c.flags = 0x20 | 0x80;
    c.statusWords[2] = 7;
    cACTOR& a = creature(c);
    ASSERT_EQ(a.m_dwFlags & 0x20u, 0x20u);
    const uint32_t before = a.m_dwFlags;
    ShortActorRecord r;
    r.type = 3;
    r.kind = 5;
    r.restDirection = 6;
    r.id = 80;
    r.side = 1;
    r.scale = 120;
    r.jobAsSent = 150;
    r.flags = 0x8000;
    r.x = 300;
    r.y = 200;
    std::strcpy(r.name, "Signpost");
    a.fillFromShortRecord(viaBytes(r));
    EXPECT_EQ(a.m_wKind, 5);
    EXPECT_EQ(a.m_wSide, 1);
    EXPECT_EQ(a.m_wJob, 210);
    EXPECT_EQ(a.m_wJobEntry, 150);
    EXPECT_EQ(a.m_iHP, 100);
    EXPECT_EQ(a.m_iMaxHP, 100);
    EXPECT_EQ(a.m_dwStatus[2], 0u);
    // 0x10 and 0x20 are cleared before the record's own two flags are taken.
    EXPECT_EQ(a.m_dwFlags, (before & ~(0x10u | 0x20u | 0x8000u)) | 0x8000u);
    EXPECT_EQ(a.m_wWidthPct, 120);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_iDirection, 6);
    EXPECT_EQ(a.m_iX, 300);
    EXPECT_STREQ(a.m_szName, "Signpost");
}

TEST_F(ActorFill, APlaceholderResetsAUsedSlotFirst) {
    cACTOR& a = character(characterRecord(90));
    a.m_wLookItem0 = 7;
    a.m_dwStatus[0] = 0x40;
    const Bytes entry = testkit::writePlaceholderEntry({90, 2, 33, 650, 97});
    const auto batch = decodePlaceholderBatch(testkit::makeCountedList(0x112a, {entry}).data());
    ASSERT_EQ(batch.entries.size(), 1u);
    a.fillFromPlaceholder(batch.entries[0]);
    EXPECT_EQ(a.m_wId, 90);
    EXPECT_EQ(a.m_szName[0], 0);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_wLookItem0, 0xffff);
    EXPECT_EQ(a.m_dwStatus[0], 0u);
    EXPECT_EQ(a.m_wSide, 2);
    EXPECT_EQ(a.m_wMapNpcSlot, 33);
    EXPECT_EQ(a.m_iX, 650);
    EXPECT_EQ(a.m_iCellX, 10);
    EXPECT_EQ(a.m_iCellY, 3);
    EXPECT_EQ(a.m_wState, kActorPlaceholder);
    EXPECT_EQ(getLiveActor(90), nullptr);
}

// ---- The second family ----

TEST_F(ActorFill, ACharacterUpdateRevivesKillsAndPlaces) {
    // Unknown hit points become 255.00 and a lying-dead unit stands up.
    cACTOR& a = character(characterRecord(100));
    a.die(1, 0);
    a.m_iHP = 0;
    a.m_iMaxHP = 0;
    CompactCharacterRecord r = compactCharacter(100);
    r.restDirection = 7;
    r.x = 1100;
    a.fillFromCharacterUpdate(viaBytes(r), 0);
    EXPECT_EQ(a.m_wDeadTimer, 0);
    EXPECT_EQ(a.m_iMaxHP, 25500);
    EXPECT_EQ(a.m_iHP, 25500);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_iDirection, 7);  // placement takes the record's direction
    EXPECT_EQ(a.m_iX, 1100);
    EXPECT_EQ(a.m_wState, kActorActive);

    // The dead bit kills on the last frame of the death action, and the dead do not ride.
    r.dead = 1;
    r.x = 1200;
    r.pose = 2;
    a.fillFromCharacterUpdate(viaBytes(r), 1);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_iAction, kActionDeath);
    EXPECT_EQ(a.m_iFrame, kFrames - 1);
    EXPECT_EQ(a.m_wRidePose, 0xffff);
    EXPECT_EQ(a.m_iX, 1200);

    // A rider that dies on a record naming no ride pose lets go of its ride; one naming a
    // pose keeps what it had, lying dead.
    cACTOR& rider = character(characterRecord(102));
    r = compactCharacter(102);
    r.pose = 1;
    rider.fillFromCharacterUpdate(viaBytes(r), 0);
    ASSERT_EQ(rider.m_wRidePose, 0);
    r.dead = 1;
    r.pose = 0;
    rider.fillFromCharacterUpdate(viaBytes(r), 1);
    EXPECT_EQ(rider.m_iAction, kActionDeath);
    EXPECT_EQ(rider.m_wRidePose, 0xffff);

    // Smooth: a walking unit nearby keeps walking; the pose comes from the record.
    cACTOR& w = walker(101);
    r = compactCharacter(101);
    r.x = 1150;
    w.fillFromCharacterUpdate(viaBytes(r), 1);
    EXPECT_EQ(w.m_iAction, kActionWalk);
    EXPECT_EQ(w.m_iX, 1000);
    EXPECT_EQ(w.m_iHP, 100000);  // kept from the full record
    r.pose = 1;
    w.fillFromCharacterUpdate(viaBytes(r), 1);
    EXPECT_EQ(w.m_wRidePose, 0);
    EXPECT_EQ(w.m_iAction, 13);
}

TEST_F(ActorFill, CreatureAndShortUpdatesFillWithoutHitPoints) {
    CompactCreatureRecord c;
    c.id = 110;
    c.dead = 1;
    c.jobAsSent = 210;
    c.scale = 100;
    c.x = 500;
    c.y = 500;
    s_actors[110].fillFromCreatureUpdate(viaBytes(c), 0);
    EXPECT_EQ(s_actors[110].m_wId, kNoActor);

    c.dead = 0;
    c.direction = 2;
    c.mapNpcSlot = 44;
    c.statusWords[4] = 0x10;
    cACTOR& a = s_actors[110];
    a.fillFromCreatureUpdate(viaBytes(c), 0);
    EXPECT_EQ(a.m_wId, 110);
    EXPECT_EQ(a.m_iMaxHP, 25500);
    EXPECT_EQ(a.m_iHP, 25500);
    EXPECT_EQ(a.m_wKind, 2);
    EXPECT_EQ(a.m_wMapNpcSlot, 44);
    EXPECT_EQ(a.m_dwStatus[4], 0x10u);
    EXPECT_EQ(a.m_iDirection, 2);
    EXPECT_EQ(a.m_iX, 500);

    // The dead bit takes the hit points but does not kill.
    c.dead = 1;
    a.fillFromCreatureUpdate(viaBytes(c), 1);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_wDeadTimer, 0);

    CompactShortRecord s;
    s.id = 111;
    s.kind = 4;
    s.jobAsSent = 210;
    s.restDirection = 1;
    s.flags = 0x10;
    s.scale = 90;
    s.x = 320;
    s.y = 64;
    cACTOR& b = s_actors[111];
    b.m_iHP = b.m_iMaxHP = 9000;
    b.fillFromShortUpdate(viaBytes(s), 1);
    EXPECT_EQ(b.m_iHP, 100);
    EXPECT_EQ(b.m_iMaxHP, 100);
    EXPECT_EQ(b.m_wKind, 4);
    EXPECT_EQ(b.m_iDirection, 1);
    EXPECT_EQ(b.m_iX, 320);
    EXPECT_EQ(b.m_dwFlags & 0x10, 0x10u);
}

// ---- Look change and the speed message ----

TEST_F(ActorFill, ALookChangePlaysTheChangeOutThenApplies) {
    lookTemplate(42, 16, 1);  // weapon
    cACTOR& a = walker(120);
    testkit::LookChangeMessage m;
    m.actorId = 120;
    m.job = 0;
    m.x = 1040;
    m.y = 1000;
    m.lookCodes[2] = 1;
    m.frameSpeed = 32;
    a.applyLookChange(testkit::makeLookChangeMessage(m).data());
    EXPECT_EQ(a.m_iX, 1040);
    EXPECT_EQ(a.m_iAction, kActionChangeOut);
    EXPECT_EQ(a.m_bActionHeld, 1);
    EXPECT_EQ(a.m_iFrameSpeed, 32);
    EXPECT_EQ(a.m_wJob, 1);  // not yet

    // At the end of the change-out the new look shows through the change-in.
    for (int tick = 0; tick < kFrames * 2 + 2 && a.m_iAction == kActionChangeOut; ++tick) a.advanceFrame();
    EXPECT_EQ(a.m_wJob, 0);
    EXPECT_EQ(a.m_wLookItem2, 42);
    EXPECT_EQ(a.m_wMotion, 0);
    EXPECT_EQ(a.m_iAction, kActionChangeIn);
    EXPECT_EQ(a.m_bActionHeld, 1);

    // A disabled unit cannot play the change-out: the look changes at once.
    cACTOR& held = walker(121);
    held.m_dwStatus[0] = 0x80;
    m.actorId = 121;
    held.applyLookChange(testkit::makeLookChangeMessage(m).data());
    EXPECT_EQ(held.m_wJob, 0);
    EXPECT_EQ(held.m_wLookItem2, 42);
    EXPECT_EQ(held.m_iFrameSpeed, 64);  // the message's speed belongs to a change-out alone
    m.actorId = 120;

    // The skip bit applies at once; a short message changes nothing.
    m.job = 1;
    m.skipChangeOut = true;
    m.lookCodes[2] = 0xFF;
    a.stopAction(0);
    a.applyLookChange(testkit::makeLookChangeMessage(m).data());
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(a.m_wLookItem2, 0xffff);
    m.job = 0;
    testkit::Frame cut = testkit::makeLookChangeMessage(m);
    cut[0] = 20;
    a.applyLookChange(cut.data());
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(a.m_iX, 1040);
}

TEST_F(ActorFill, TheSpeedMessageSetsHitPointsIn64Bits) {
    cACTOR& a = character(characterRecord(130));
    s_pPlayerActor = &a;  // the message is the player's actor's
    a.m_iMaxHP = 1000000000;
    testkit::HeroSpeedMessage m;
    m.run = true;
    m.walkSpeed = 300;
    m.hitPointShare = 9000;
    m.stateBit15 = true;
    m.mp = -7;
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(m).data());
    EXPECT_EQ(a.m_bRunMode, 1);
    EXPECT_EQ(a.m_iWalkSpeed, 300);
    EXPECT_EQ(a.m_iHP, 900000000);
    EXPECT_EQ(s_hero.m_hp, 900000000);
    EXPECT_EQ(s_hero.m_mp, -700);

    // A share above the whole stops at the edge of the range instead of wrapping.
    a.m_iMaxHP = 2000000000;
    m.hitPointShare = 16383;
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(m).data());
    EXPECT_EQ(a.m_iHP, INT32_MAX);

    // The maximum is at least one hit point.
    a.m_iMaxHP = 40;
    m.hitPointShare = 5000;
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(m).data());
    EXPECT_EQ(a.m_iMaxHP, 100);
    EXPECT_EQ(a.m_iHP, 50);

    // Nothing for the dead or from a cut message.
    testkit::Frame cut = testkit::makeHeroSpeedMessage(m);
    cut[0] = 10;
    m.hitPointShare = 1000;
    a.applyHeroSpeed(cut.data());
    EXPECT_EQ(a.m_iHP, 50);
    a.die(1, 0);
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(m).data());
    EXPECT_EQ(a.m_iHP, 0);
    s_pPlayerActor = nullptr;
}

TEST_F(ActorFill, ThePlayersActorComesFromTheHeroRecord) {
    lookTemplate(40, 18, 2);  // body
    lookTemplate(41, 18, 3);  // another body
    lookTemplate(42, 16, 1);  // weapon
    ItemTemplate& link = itemTemplateTable()[43];
    link.setU16(kTplId, 43);
    link.setU16(kTplOptions, 232);  // a linked item
    s_hero.m_actorIndex = 140;
    s_hero.m_job = 1;  // odd: the alternative body look shows
    s_hero.m_equip[0].setTemplateIndex(41);
    s_hero.m_equip[17].setTemplateIndex(43);
    s_hero.m_equip[17].setWord(6, 40);
    s_hero.m_equip[2].setTemplateIndex(42);
    std::strcpy(s_hero.m_name, "Hero");
    s_hero.m_side = 2;
    s_hero.m_hp = 4200;
    s_halfScaleView = 1;
    cACTOR& a = s_actors[140];
    a.fillFromHero(s_hero);
    EXPECT_EQ(a.m_wId, 140);
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(a.m_wMotion, 3);
    EXPECT_EQ(a.m_wLookItem0, 40);  // through the link
    EXPECT_EQ(a.m_wLookItem2, 42);
    EXPECT_EQ(a.m_wLookSpare, 0xffff);
    EXPECT_EQ(a.m_wLookGrade, 0xffff);
    EXPECT_STREQ(a.m_szName, "Hero");
    EXPECT_EQ(a.m_wSide, 2);
    EXPECT_EQ(a.m_wKind, 0);
    EXPECT_EQ(a.m_iHP, 4200);
    EXPECT_EQ(a.m_iMaxHP, 100);
    EXPECT_EQ(a.m_wWidthPct, 50);
    EXPECT_EQ(a.m_wState, kActorActive);
    EXPECT_EQ(a.m_wRecordValid, 1);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_iDirection, 4);
    EXPECT_EQ(a.m_iAngle, 270);

    // Job 11 and even jobs show the body slot itself.
    s_hero.m_job = 0;
    a.fillFromHero(s_hero);
    EXPECT_EQ(a.m_wLookItem0, 41);

    // The maximum is the hero's own.
    s_hero.m_hpPerLevel = 7000;
    s_hero.m_level = 2;
    s_hero.recomputeStats(1, 0, 1);
    a.fillFromHero(s_hero);
    EXPECT_EQ(a.m_iMaxHP, s_hero.getMaxHP());
    EXPECT_EQ(a.m_iMaxHP, 14000);
}

TEST_F(ActorFill, ThePlayersActorShowsTheWeaponsGlowAndTheShieldOfOffHandJobs) {
    lookTemplate(41, 18, 3);  // weapon side, with a glow
    itemTemplateTable()[41].b[358] = 5;
    lookTemplate(44, 19, 1);  // a shield
    lookTemplate(45, 12, 5);  // a second look of another class
    s_hero.m_actorIndex = 140;
    s_hero.m_equip[0].setTemplateIndex(41);
    s_hero.m_equip[17].setTemplateIndex(41);
    cACTOR& a = s_actors[140];
    struct Case {
        uint16_t job, secondSlot, lookEffect, lookItem1;
    } cases[] = {
        {0, 44, 5, 44},          // off-hand job with a shield
        {4, 44, 5, 44},          // the other off-hand job
        {2, 44, 5, 0xffff},      // a job without an off-hand
        {0, 45, 5, 0xffff},      // not a shield
        {0, kNoItem, 5, 0xffff}, // nothing worn there
    };
    for (const Case& c : cases) {
        s_hero.m_job = c.job;
        s_hero.m_equip[1].setTemplateIndex(c.secondSlot);
        a.fillFromHero(s_hero);
        EXPECT_EQ(a.m_wLookEffect, c.lookEffect) << "job " << c.job << " slot " << c.secondSlot;
        EXPECT_EQ(a.m_wLookItem1, c.lookItem1) << "job " << c.job << " slot " << c.secondSlot;
    }
    // Without the hero's hooks there is no glow to ask for.
    resetHeroHooks();
    a.fillFromHero(s_hero);
    EXPECT_EQ(a.m_wLookEffect, 0xffff);
    installHeroHooks();
    // An empty body slot shows no look, and so no glow.
    s_hero.m_job = 0;
    s_hero.m_equip[0].clear();
    a.fillFromHero(s_hero);
    EXPECT_EQ(a.m_wLookItem0, 0xffff);
    EXPECT_EQ(a.m_wLookEffect, 0xffff);
}

// ---- What the hero keeps of its actor ----

TEST_F(ActorFill, TheHerosActorTellsTheHeroItsLookSpeedAndJob) {
    s_hero.m_actorIndex = 140;
    s_hero.m_job = 0;
    s_hero.m_baseMpBonus = 100000;
    s_hero.recomputeStats(1, 0, 1);
    s_actorManager.setPlayerActor(s_hero);
    cACTOR& a = *s_pPlayerActor;
    // A look change: the word at 10 is the hero's; the new job completes a pending switch.
    s_hero.m_mp = 900;
    s_hero.m_switchMpCost = 300;
    s_hero.m_otherFormJob = 5;  // left by an older request
    testkit::LookChangeMessage m;
    m.actorId = 140;
    m.job = 1;
    m.heroWord = 0x1234;
    m.skipChangeOut = true;
    a.applyLookChange(testkit::makeLookChangeMessage(m).data());
    EXPECT_EQ(s_hero.m_lookChangeWord, 0x1234);
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(s_hero.m_job, 1);
    EXPECT_EQ(s_hero.m_mp, 600);
    EXPECT_EQ(s_hero.m_switchMpCost, 0);  // charged once
    EXPECT_EQ(s_hero.m_formSwitchTick, static_cast<uint32_t>(s_frameCounter));

    // While the scene's join runs, a record that names another job keeps the pending look,
    // and with it the hero's switch, back; in play it applies it.
    CompactCharacterRecord r = compactCharacter(140);
    r.job = 0;
    s_hero.m_switchMpCost = 100;
    s_joinStep = kJoinAwaitingWorld;
    a.fillFromCharacterUpdate(viaBytes(r), 0);
    EXPECT_EQ(s_hero.m_mp, 600);
    s_joinStep = kJoinStart;
    a.m_wJob = 1;
    a.fillFromCharacterUpdate(viaBytes(r), 0);
    EXPECT_EQ(s_hero.m_mp, 500);

    // The speed message's two state bits; a walk at another speed restarts with the new one.
    testkit::HeroSpeedMessage speed;
    speed.stateBit15 = true;
    speed.hitPointShare = 5000;
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(speed).data());
    EXPECT_EQ(s_hero.m_speedStateBits, 2);
    a.m_bMoving = 1;  // walking
    speed.run = true;
    speed.walkSpeed = 12;
    speed.stateBit14 = true;
    a.applyHeroSpeed(testkit::makeHeroSpeedMessage(speed).data());
    EXPECT_EQ(s_hero.m_speedStateBits, 3);
    EXPECT_EQ(s_hero.m_storedRunMode, 1);
    EXPECT_EQ(s_hero.m_storedWalkSpeed, 12);
}

TEST_F(ActorFill, TheHerosActorMarksReleaseCombatAndDeathOnTheHero) {
    plat::useManualClock();
    s_hero.m_actorIndex = 140;
    s_actorManager.setPlayerActor(s_hero);
    cACTOR& a = *s_pPlayerActor;
    // A release from a freeze stores the frame; a freeze does not.
    s_frameCounter = 77;
    a.warpTo(1000, 1000, 1);
    EXPECT_EQ(s_hero.m_releaseFrame, 0u);
    a.warpTo(1000, 1000, 0);
    EXPECT_EQ(s_hero.m_releaseFrame, 77u);

    // A carrier that fights with the player (flag 0x40) makes its attacks and walks the hero's.
    cACTOR& carrier = character(characterRecord(150));
    carrier.m_wCarried = 140;
    plat::advanceManualClock(5000000);
    carrier.startAction(carrier.m_iX + 40, carrier.m_iY, kActionFirstAttack, 0xffff);
    EXPECT_EQ(s_hero.m_lastCombatMs, 0u);  // without the flag
    carrier.m_dwFlags |= 0x40;
    carrier.startAction(carrier.m_iX + 40, carrier.m_iY, kActionStand, 0xffff);
    EXPECT_EQ(s_hero.m_lastCombatMs, 0u);  // not an attack
    carrier.startAction(carrier.m_iX + 40, carrier.m_iY, kActionFirstAttack, 0xffff);
    EXPECT_EQ(s_hero.m_lastCombatMs, plat::tickCount());

    // The death of the hero's actor ends the hero's status effects.
    s_hero.m_modStats[kGrowStrength].timed = 5;
    s_hero.m_modStats[kGrowStrength].timeLeft = 9;
    s_hero.setJoinU16(kTransformTimeAt, 30);
    a.die(0, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 0);
    EXPECT_EQ(s_hero.transformTime(), 0);
}

}  // namespace
