// Preview actors from character-list entries and the check that a look fits its job.
#include <gtest/gtest.h>

#include <cstring>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/actor_fixtures.h"
#include "testkit/temp_dir.h"

namespace {

CharacterEntry entry(uint16_t slot, const char* name, uint16_t job, uint16_t value, uint16_t look0, uint16_t look1,
                     uint16_t look2) {
    CharacterEntry e{};
    writeU16LE(e.bytes, slot);
    std::memcpy(e.bytes + 2, name, std::min<size_t>(std::strlen(name), 18));
    writeU16LE(e.bytes + 20, job);
    writeU16LE(e.bytes + 22, value);
    writeU16LE(e.bytes + 24, look0);
    writeU16LE(e.bytes + 26, look1);
    writeU16LE(e.bytes + 28, look2);
    return e;
}

// A template of the class's slot kind that every job of both forms may wear.
void wearable(uint16_t index, uint16_t itemClass) {
    ItemTemplate& t = itemTemplateTable()[index];
    t.setU16(kTplClass, itemClass);
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0xFFFFFFFF);
}

class PreviewActor : public ::testing::Test {
protected:
    void SetUp() override {
        resetActorTable();
        resetActorManager();
        resetItemTables();
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetItemTables();
    }
    testkit::TempDir dir;
};

TEST_F(PreviewActor, EntriesOutsideTheirLimitsAreRefused) {
    testkit::InstalledBody body(dir, 0, testkit::uniformBodySet(3, 4));
    const CharacterEntry refused[] = {
        entry(6, "Ann", 0, 1, 0xffff, 0xffff, 0xffff),
        entry(0, "ABCDEFGHIJKLMNOPQR", 0, 1, 0xffff, 0xffff, 0xffff),  // 18 bytes
        entry(0, "Ann", 27, 1, 0xffff, 0xffff, 0xffff),
        entry(0, "Ann", 0, 10001, 0xffff, 0xffff, 0xffff),
        entry(0, "Ann", 0, 1, 16384, 0xffff, 0xffff),
        entry(0, "Ann", 0, 1, 0xffff, 20000, 0xffff),
        entry(0, "Ann", 0, 1, 0xffff, 0xffff, 0xfffe),
        entry(0, "Ann", 25, 1, 0xffff, 0xffff, 5),  // the weapon makes it motion 78: no hero body
    };
    writeU16LE(itemTemplateTable()[5].b + kTplMotionOffset, 3);
    for (const CharacterEntry& e : refused) {
        cACTOR& a = s_previewActors[0];
        a.resetActor();
        EXPECT_EQ(a.fillFromPreviewRecord(e), 0) << readU16LE(e.bytes) << " job " << readU16LE(e.bytes + 20);
    }
}

TEST_F(PreviewActor, AnEntryBuildsAStandingActorFacingTheViewer) {
    testkit::InstalledBody body(dir, 3, testkit::uniformBodySet(3, 4));
    cACTOR& a = s_previewActors[2];
    ASSERT_EQ(a.fillFromPreviewRecord(entry(2, "Bo\x82\xa0" "\x82", 1, 40, 7, 0xffff, 0xffff)), 1);
    EXPECT_EQ(a.m_wId, 0);
    EXPECT_EQ(a.m_wJob, 1);
    EXPECT_EQ(a.m_wMotion, 3);
    EXPECT_EQ(a.m_wLookItem0, 7);
    EXPECT_EQ(a.m_wLookItem2, 0xffff);
    EXPECT_EQ(a.m_iAction, 2);
    EXPECT_EQ(a.m_iDirection, 4);
    EXPECT_EQ(a.m_iAngle, 270);
    EXPECT_STREQ(a.m_szName, "Bo\x82\xa0");  // the lone lead byte at the end is dropped
}

TEST_F(PreviewActor, ALookOfTheWrongKindIsAskedForAgain) {
    testkit::InstalledBody body(dir, 0, testkit::uniformBodySet(3, 4));
    wearable(10, 16);  // weapon class (slot kind 2)
    wearable(11, 18);  // body class (slot kind 0)
    cACTOR& a = s_actors[12];
    a.m_wId = 12;
    a.m_wJob = 0;
    a.m_wMotion = 0;
    a.m_wRecordValid = 1;
    a.m_wLookItem0 = 11;
    a.m_wLookItem2 = 10;
    a.setAction(2);
    EXPECT_EQ(a.validateAppearance(), 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);

    a.m_wLookItem0 = 10;  // a weapon worn as the body
    EXPECT_EQ(a.validateAppearance(), 0);
    EXPECT_EQ(a.m_wRecordValid, 0);
    EXPECT_EQ(a.m_iAction, 0);
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 12);

    // A job that may not wear the item fails the same way.
    itemTemplateTable()[11].setU32(kTplJobMask, 0xFFFFFFFE);
    a.m_wLookItem0 = 11;
    a.m_wRecordValid = 1;
    EXPECT_EQ(a.validateAppearance(), 0);
    EXPECT_EQ(a.m_wRecordValid, 0);
}

}  // namespace
