// The field's server-fed lists on a real field: chests with their map objects, the chest
// menu's reach, fading; floating labels and the label click's request; labelled field
// objects and their batched information request; passage markers; guardian posts; placed
// traps taken out of the list; the duel clock; the duel ranking file written whole.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/chest_list.h"
#include "client/field/duel_ranking.h"
#include "client/field/duel_timer.h"
#include "client/field/field_lists.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/guardian_posts.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_list.h"
#include "client/field/map_markers.h"
#include "client/field/map_objects.h"
#include "client/field/world_draw.h"
#include "client/state/config_record.h"
#include "client/state/game_clock.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/picture_writers.h"
#include "testkit/field_list_writers.h"
#include "client/field/field_list_links.h"
#include "client/net/messages/field_list_messages.h"
#include "tests/client/net/frame_delivery.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/field/world_input_fixture.h"

namespace {

using worldinput::kPlayer;

constexpr int kTextCount = 2000;
char* s_texts[kTextCount];
std::vector<std::string> s_textStore;

class FieldLists : public worldinput::WorldInput {
protected:
    void SetUp() override {
        WorldInput::SetUp();
        resetFieldListsAll();
        s_textStore.assign(kTextCount, "");
        for (int i = 0; i < kTextCount; ++i) s_textStore[i] = "m" + std::to_string(i);
        s_textStore[1957] = "m1957 %d %d:%02d";
        s_textStore[1912] = "m1912 %s %d %d:%02d";
        for (int i = 0; i < kTextCount; ++i) s_texts[i] = s_textStore[i].data();
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTextCount;
        s_worldViewRect = {0, 0, 2000, 2000};
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetFieldListsAll();
        WorldInput::TearDown();
    }
    static void resetFieldListsAll() {
        s_arcaList.clear();
        resetFloatingLabels();
        resetFieldObjects();
        resetMapMarkers();
        resetGuardianPosts();
        resetDuelTimer();
        resetDuelRanking();
    }
    static const MapObject& objectOf(const ChestEntry& e) { return s_field.mapObjects[e.mapObject]; }
    // How many of opcode the server has read, once a request of another kind sent after
    // them has arrived (the connection keeps the order).
    int sent(uint16_t opcode) {
        const uint16_t marker = opcode == 0x10bd ? 0x1093 : 0x10bd;
        const int before = server.countOf(marker);
        if (marker == 0x1093) s_agent.sendFieldObjectVisit(0);
        else s_agent.sendFieldRecordId(0);
        pumpUntil(server, [&] { return server.countOf(marker) > before; });
        return server.countOf(opcode);
    }
    testkit::TestServer server;
};

TEST_F(FieldLists, ChestsKeepTheirMapObjects) {
    cArcaList& l = s_arcaList;
    l.add(7, 500, 400, 0);
    ASSERT_NE(l.find(7), nullptr);
    const MapObject& o = objectOf(*l.find(7));
    EXPECT_EQ(o.kind, kMapObjectChest);
    EXPECT_EQ(o.instance, 7);
    EXPECT_STREQ(o.name, "arca 7");
    EXPECT_EQ(o.left, 436);
    EXPECT_EQ(o.top, 336);
    EXPECT_EQ(o.right, 564);
    EXPECT_EQ(o.bottom, 432);

    // The same id again replaces the chest; its first map object goes first.
    const uint16_t firstObject = l.find(7)->mapObject;
    l.find(7)->flags = kChestOpened;
    l.add(7, 900, 800, 0);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.find(7)->x, 900);
    EXPECT_EQ(l.find(7)->flags, 0);
    EXPECT_EQ(s_field.activeCount, 1);
    EXPECT_EQ(objectOf(*l.find(7)).left, 836);
    (void)firstObject;

    // A fade keeps the chest 256 frames, then it goes with its object.
    l.remove(7, true);
    for (int i = 0; i < 255; ++i) l.updateChests();
    EXPECT_NE(l.find(7), nullptr);
    l.updateChests();
    EXPECT_EQ(l.find(7), nullptr);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(s_field.activeCount, 0);

    // The whole list: record i in entry i, the count recounted; a reset frees the others.
    const ChestRecord records[] = {{1, 10, 10, 0}, {2, 20, 20, 0}};
    l.add(9, 50, 50, 0);
    l.replaceAll(records, 2, false);
    EXPECT_EQ(l.entries[0].id, 1);
    EXPECT_EQ(l.count, 2);  // chest 9 sat in entry 0 and was replaced
    l.replaceAll(records, 1, true);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(s_field.activeCount, 1);

    // Id 0xffff is the free mark: refused, from either message.
    l.clear();
    l.add(0xffff, 1, 1, 0);
    const ChestRecord freeMark[] = {{0xffff, 1, 1, 0}};
    l.replaceAll(freeMark, 1, true);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(s_field.activeCount, 0);

    // With every entry used a new chest is not stored.
    l.clear();
    for (int i = 0; i < kChestCapacity; ++i) l.entries[i].id = static_cast<int16_t>(1000 + i);
    l.count = kChestCapacity;
    l.add(5, 1, 1, 0);
    EXPECT_EQ(l.find(5), nullptr);
    s_arcaList.clear();
}

TEST_F(FieldLists, ChestsAboveTheHerosLockLevelAreNeitherSortedNorPicked) {
    s_hero.m_lockLevel.value = 2;
    s_arcaList.add(1, 600, 300, 2);
    s_arcaList.add(2, 700, 300, 0x0103);  // the low byte counts
    DrawEntry out[8];
    ASSERT_EQ(s_arcaList.collect(out, 8, s_worldViewRect), 1);
    EXPECT_EQ(out[0].id, kSortChestBase + 0);
    EXPECT_EQ(out[0].key, 300);
    EXPECT_EQ(s_arcaList.isVisible(1), 1);
    EXPECT_EQ(s_arcaList.isVisible(2), 0);
    EXPECT_EQ(s_arcaList.isVisible(3), 0);
}

TEST_F(FieldLists, ChestMenuOpensWithinEightyPixels) {
    // The hero at (400, 300); the chest 80 or 81 pixels to the right, the mouse on it.
    for (const int distance : {80, 81}) {
        s_arcaList.clear();
        s_hoverOwner = kHoverNone;
        s_arcaList.add(4, static_cast<uint16_t>(400 + distance), 300, 0);
        s_field.hoverObject = s_arcaList.find(4)->mapObject;
        mouseAt(400 + distance, 290);
        buttons(true, true);
        s_arcaList.updateChests();
        const bool opened = s_hoverOwner == kHoverPopupMenu;
        EXPECT_EQ(opened, distance == 80) << distance;
        EXPECT_EQ(s_arcaList.currentChest, distance == 80 ? 4 : 0xffff) << distance;
    }
    // A fading chest opens nothing.
    s_arcaList.clear();
    s_hoverOwner = kHoverNone;
    s_arcaList.add(4, 420, 300, 0);
    s_arcaList.remove(4, true);
    s_field.hoverObject = s_arcaList.find(4)->mapObject;
    mouseAt(420, 290);
    s_arcaList.updateChests();
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

// The hero walks to a far chest only when the held press began off its box; the press point
// is on the screen, the box on the map, so the view away from the origin tells them apart.
TEST_F(FieldLists, ChestWalkAsksWhereThePressBeganOnTheMap) {
    struct Case {
        int half;              // the half-size view
        int pressX, pressY;    // the press, on the screen
        bool walks;
    };
    // The chest at map (1000, 800); the mouse held on it at map (1000, 790).
    const Case cases[] = {
        {0, 400, 290, false},  // pressed on the chest (view at 600, 500)
        {0, 100, 100, true},   // pressed off it and dragged onto it
        {1, 200, 145, false},  // half size: view at (300, 250) half-size pixels
        {1, 100, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " " << c.pressX << "," << c.pressY);
        s_arcaList.clear();
        s_hero.m_moveFlag = s_hero.m_moveAwaitingAnswer = 0;  // no walk of the case before
        s_pPlayerActor->setPosition(400, 300);
        s_pPlayerActor->stopAction(1);
        s_halfScaleView = c.half;
        s_field.viewX = 600;
        s_field.viewY = 500;
        s_field.viewHalfX = 300;
        s_field.viewHalfY = 250;
        s_arcaList.add(4, 1000, 800, 0);
        s_field.hoverObject = s_arcaList.find(4)->mapObject;
        s_worldMouseX = 1000;
        s_worldMouseY = 790;
        s_mousePos = {c.half ? 200 : 400, c.half ? 145 : 290};
        s_leftClickPos = {c.pressX, c.pressY};
        buttons(true);
        s_arcaList.updateChests();
        EXPECT_EQ(s_hero.m_moveFlag, c.walks ? 1 : 0);
    }
    s_halfScaleView = 0;
}

// A chest the unlock question marked is drawn red grey at 190 % (luminance x 1.9 in the red
// channel, the others 0), not brightened: a grey of 12 shows red 22.
TEST_F(FieldLists, AMarkedChestIsTintedRedGrey) {
    testkit::TempDir sprites;
    testkit::UiSurface surface(200, 200);
    const uint16_t grey = (12 << 10) | (12 << 5) | 12;
    // The chest set as the game has it: 8-bit frames over its own palette (entry 1 grey).
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0);
    body.palette[1] = grey;
    const testkit::Bytes frame = testkit::buildRleFrame8(8, 8, 4, 8, std::vector<uint8_t>(64, 1));
    body.frames = {frame, frame};
    testkit::writeFile(sprites.file("arca.sd"), testkit::buildSpriteFile(body));
    ASSERT_EQ(s_arcaSprite.Load(sprites.file("arca.sd").c_str(), 1), 1);
    s_field.viewX = s_field.viewY = 0;
    s_arcaList.add(9, 100, 100, 0);
    const int index = static_cast<int>(s_arcaList.find(9) - s_arcaList.entries);
    const auto shows = [&](uint16_t pixel) {
        surface.clear();
        s_arcaList.drawChest(index);
        return surface.count(0, 0, 200, 200, pixel);
    };
    EXPECT_GT(shows(grey), 0);
    s_arcaList.askUnlock(9);
    ASSERT_EQ(s_arcaList.find(9)->flags & kChestMarked, kChestMarked);
    EXPECT_EQ(shows(grey), 0);
    EXPECT_GT(shows(22 << 10), 0);
    s_arcaSprite.Release();
}

TEST_F(FieldLists, ChestQuestionsAndResults) {
    std::strcpy(s_hero.m_name, "Bram");
    s_arcaList.askUnlock(9);  // not listed: nothing
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    s_arcaList.add(9, 100, 100, 0);
    s_arcaList.askUnlock(9);
    EXPECT_EQ(s_arcaList.find(9)->flags & kChestMarked, kChestMarked);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1090);
    EXPECT_STREQ(s_messageBox.m_text, "m1107");
    s_arcaList.clearLocked(9);
    EXPECT_EQ(s_arcaList.find(9)->flags & kChestMarked, 0);
    s_arcaList.askOpen(9);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1091);
    EXPECT_EQ(s_arcaList.currentChest, 9);
    s_arcaList.markOpened(9);
    EXPECT_EQ(s_arcaList.find(9)->flags & kChestOpened, kChestOpened);
}

TEST_F(FieldLists, FloatingLabels) {
    FloatingLabelList& l = s_floatingLabels;
    for (int i = 0; i < kLabelCapacity; ++i) EXPECT_TRUE(l.set(static_cast<uint16_t>(i), 0, 0, 0, 0, false, "t").stored);
    EXPECT_FALSE(l.set(500, 0, 0, 0, 0, false, "t").stored);  // the 101st
    const LabelSlot again = l.set(3, 5, 6, 0, 2, true, "0123456789012345678901234567890");
    EXPECT_TRUE(again.stored);
    EXPECT_EQ(again.entry, 3);
    EXPECT_STREQ(l.entries[3].title, "0123456789012345678901234");
    EXPECT_EQ(l.entries[3].style, kLabelTallStyle | 2);
    EXPECT_EQ(l.remove(3).entry, 3);
    EXPECT_FALSE(l.remove(3).stored);
    EXPECT_EQ(l.set(3, 0, 0, 0, 0, false, "").entry, 0xffff);  // new again

    l.setText(4, std::string(200, 'x').c_str());
    EXPECT_EQ(std::strlen(l.entries[4].text), 101u);

    char title[25];
    fitTitle(title, "ab \x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
    EXPECT_EQ(std::strlen(title), 23u);  // a, b, space and ten double-byte characters would be 25
}

TEST_F(FieldLists, LabelClicksSendAsTheBlinkGates) {
    s_floatingLabels.set(42, 500, 400, 0, 0, false, "Harbour");
    mouseAt(500, 395);
    // First click sends; the second, more than a second later, only re-arms; the third sends.
    const uint32_t times[] = {10000, 11500, 13000};
    const int counts[] = {1, 1, 2};
    for (int k = 0; k < 3; ++k) {
        buttons(true, true);
        s_floatingLabels.updateLabels(times[k]);
        EXPECT_EQ(s_floatingLabels.selectedLabel, 42u);
        EXPECT_EQ(s_floatingLabels.entries[0].changedMs, times[k]);
        EXPECT_EQ(sent(0x10bd), counts[k]) << k;
    }
    const testkit::ReceivedFrame* r = server.lastOf(0x10bd);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plain.size(), 8u);
    EXPECT_EQ(r->plain[2], 0xbd);
    EXPECT_EQ(r->plain[3], 0x10);
    EXPECT_EQ(r->plain[6], 42);
    EXPECT_EQ(r->plain[7], 0);
    // Away from the label nothing is selected and nothing sent.
    mouseAt(700, 395);
    s_floatingLabels.updateLabels(20000);
    EXPECT_EQ(s_floatingLabels.selectedLabel, 0xffffu);
    EXPECT_EQ(sent(0x10bd), 2);
}

// A label is drawn at its full pixel size where the view puts its foot, on both view sizes; the
// mouse selects it over what is drawn. On the half-size view a screen pixel is two map pixels,
// so the map point of the mouse lies twice as far from the foot as the screen shows.
TEST_F(FieldLists, ALabelIsSelectedWhereItIsDrawnOnBothViewSizes) {
    s_floatingLabels.set(7, 3000, 2000, 0, 0, false, "a");  // normal style
    s_floatingLabels.set(8, 5000, 4000, 0, 0, true, "a");   // tall style
    s_field.viewX = 2600;
    s_field.viewY = 1700;
    s_field.viewHalfX = 1200;
    s_field.viewHalfY = 800;
    struct Case {
        int half;
        uint16_t label;
        int dx, dy;  // the mouse on the screen, from where the label's foot is drawn
        bool selected;
    };
    // The normal board reaches 16 pixels either side (the larger of the title and the frame)
    // and 20 above its foot; the tall one 10 either side and 40 above.
    const Case cases[] = {
        {0, 7, 12, -15, true}, {0, 7, 20, -15, false}, {0, 7, 12, -25, false},
        {1, 7, 12, -15, true}, {1, 7, 20, -15, false}, {1, 7, 12, -25, false},
        {0, 8, 8, -30, true},  {0, 8, 12, -10, false}, {0, 8, 8, -45, false},
        {1, 8, 8, -30, true},  {1, 8, 12, -10, false}, {1, 8, 8, -45, false},
    };
    buttons(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "half " << c.half << " label " << c.label << " at " << c.dx << ","
                                        << c.dy);
        s_halfScaleView = c.half;
        const FloatingLabel& l = s_floatingLabels.entries[c.label == 7 ? 0 : 1];
        const int sx = worldToScreenX(l.x) + c.dx, sy = worldToScreenY(l.y) + c.dy;
        // The play frame's mouse: the screen point and its map point.
        s_mousePos = {sx, sy};
        s_worldMouseX = screenToWorldX(sx);
        s_worldMouseY = screenToWorldY(sy);
        s_floatingLabels.updateLabels(1000);
        EXPECT_EQ(s_floatingLabels.selectedLabel, c.selected ? c.label : 0xffffu);
    }
    s_halfScaleView = 0;
}

TEST_F(FieldLists, FieldObjectsAskForTheirInformationInBatches) {
    cFieldObjectList& l = s_fieldObjects;
    // Eleven pending entries in view: ten are queued, the eleventh waits for the flush.
    for (uint16_t i = 0; i < 11; ++i)
        l.set({static_cast<uint16_t>(i | 3u << 10), 0, static_cast<uint16_t>(kFieldObjectPending | kFieldObjectNoOwner),
               static_cast<uint16_t>(100 + i), 100},
              "ignored");
    EXPECT_EQ(l.entries[0].kind, 3);
    EXPECT_STREQ(l.entries[0].title, " ");  // a title only with mode 4
    DrawEntry out[16];
    EXPECT_EQ(l.collect(out, 16, s_worldViewRect), 0);
    EXPECT_EQ(l.requestCount, 10);
    l.collect(out, 16, s_worldViewRect);
    EXPECT_EQ(l.requestCount, 10);  // no index twice, no eleventh
    l.update(63);
    EXPECT_EQ(sent(0x1097), 0);
    l.update(64);
    EXPECT_EQ(sent(0x1097), 1);
    EXPECT_EQ(l.requestCount, 0);
    EXPECT_EQ(l.entries[0].mode(), kFieldObjectHidden);
    const testkit::ReceivedFrame* r = server.lastOf(0x1097);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plain.size(), 28u);
    EXPECT_EQ(r->plain[6], 10);
    EXPECT_EQ(r->plain[8 + 2 * 9], 9);
    l.collect(out, 16, s_worldViewRect);
    EXPECT_EQ(l.requestCount, 1);  // now the eleventh
    EXPECT_EQ(l.requestList[0], 10);

    // An owner the client knows is linked and turned; one it does not is asked for.
    actor(20, 300, 300, 0, worldinput::kHeroSide);
    l.set({50, 0, static_cast<uint16_t>(20 << 4 | kFieldObjectOwnTitle), 300, 300}, "Stall");
    EXPECT_EQ(s_actors[20].m_wFieldObject, 50);
    EXPECT_STREQ(l.entries[50].title, "Stall");
    l.set({51, 0, static_cast<uint16_t>(30 << 4), 300, 300}, "");
    EXPECT_NE(s_actorManager.m_infoQueue.contains(30), 0);
    l.remove(50);
    EXPECT_EQ(s_actors[20].m_wFieldObject, 0xffff);
    EXPECT_EQ(l.entries[50].index, -1);
    EXPECT_TRUE(l.isNear(300, 374));  // dy 74 counts double: 148^2 < 22501
    EXPECT_FALSE(l.isNear(300, 376));

    // A sign floats on the rounded sine of 4 degrees a frame, at most 2 pixels, the halves
    // cut toward zero: (index, frame) -> pixels.
    const struct {
        int index, frame, bob;
    } bobs[] = {{0, 0, 0}, {0, 8, 1}, {0, 22, 2}, {5, 17, 2}, {0, 52, 0}, {0, 67, -2}, {10, 35, 0}, {0, 81, -1}};
    for (const auto& b : bobs) EXPECT_EQ(signBob(b.index, b.frame), b.bob) << b.index << ", " << b.frame;
}

// The frame's walks stop after the highest entry set or placed: the list's last places are
// drawn, near and asked for like any other, and a clear leaves nothing of them behind.
TEST_F(FieldLists, FieldObjectsAtTheEndOfTheListAreWalkedAndCleared) {
    cFieldObjectList& l = s_fieldObjects;
    DrawEntry out[4];
    l.set({1023, 0, kFieldObjectNoOwner, 300, 400}, "");
    ASSERT_EQ(l.collect(out, 4, s_worldViewRect), 1);
    EXPECT_EQ(out[0].id, kSortFieldObjectBase + 1023);
    EXPECT_TRUE(l.isNear(300, 400));
    l.remove(1023);
    EXPECT_EQ(l.collect(out, 4, s_worldViewRect), 0);
    EXPECT_FALSE(l.isNear(300, 400));
    l.clear();
    l.setPosition(1000, 300, 400);  // placed before its record: pending, so asked for
    EXPECT_EQ(l.collect(out, 4, s_worldViewRect), 0);
    ASSERT_EQ(l.requestCount, 1);
    EXPECT_EQ(l.requestList[0], 1000);
    EXPECT_TRUE(l.isNear(300, 400));
    l.clear();
    EXPECT_EQ(l.collect(out, 4, s_worldViewRect), 0);
    EXPECT_EQ(l.requestCount, 0);
}

// The owner of a new sign or stall turns to face the street (direction 4), as any turn does:
// not while the server's status keeps it from acting.
TEST_F(FieldLists, ASignsOwnerTurnsToItUnlessItCannotAct) {
    cFieldObjectList& l = s_fieldObjects;
    cACTOR& free = actor(20, 300, 300, 0, worldinput::kHeroSide);
    cACTOR& held = actor(21, 400, 300, 0, worldinput::kHeroSide);
    free.setDirection(0, 1);
    held.setDirection(0, 1);
    held.m_dwStatus[0] = 0x80;  // as a record leaves a unit that cannot act
    l.set({50, 0, static_cast<uint16_t>(20 << 4 | kFieldObjectOwnTitle), 300, 300}, "Stall");
    l.set({51, 0, static_cast<uint16_t>(21 << 4 | kFieldObjectOwnTitle), 400, 300}, "Stall");
    EXPECT_EQ(free.m_wFieldObject, 50);
    EXPECT_EQ(free.m_iDirection, 4);
    EXPECT_EQ(held.m_wFieldObject, 51);
    EXPECT_EQ(held.m_iDirection, 0);
}

TEST_F(FieldLists, ThePlainSignsOptionHidesOnlyOthersSignsWithoutKindOrColour) {
    cFieldObjectList& l = s_fieldObjects;
    const uint16_t shown = kFieldObjectNoOwner;  // mode 0, no owning actor
    l.set({1, 0, shown, 300, 400}, "");                                                 // plain, another's
    l.set({2, 0, static_cast<uint16_t>(shown | kFieldObjectOwn), 600, 400}, "");        // plain, the player's
    l.set({static_cast<uint16_t>(3 | 2u << 10), 0, shown, 900, 400}, "");               // a sign kind
    l.set({4, 0x1f, shown, 1200, 400}, "");                                             // a colour
    const int screenWidth = s_screenWidth;
    s_screenWidth = 1600;
    DrawEntry out[8];
    for (const bool on : {false, true}) {
        s_hero.m_optionBits = on ? 0x4000 : 0;
        EXPECT_EQ(l.collect(out, 8, s_worldViewRect), on ? 3 : 4) << on;
        EXPECT_EQ(l.isNear(300, 400), !on) << on;
        mouseAt(300, 400 - 90);
        l.update(1);
        EXPECT_EQ(l.selectedFieldObject, on ? 0xffff : 1) << on;
    }
    s_screenWidth = screenWidth;
}

// A sign's title takes the mouse where it is drawn, at either view size.
TEST_F(FieldLists, ASignIsPickedWhereItsTitleIsDrawn) {
    cFieldObjectList& l = s_fieldObjects;
    l.set({static_cast<uint16_t>(1 | 4u << 10), 0x1f, kFieldObjectNoOwner, 1000, 800}, "");  // kind 4: 7 right
    s_field.viewX = 600;
    s_field.viewY = 500;
    s_field.viewHalfX = 300;
    s_field.viewHalfY = 250;
    const struct {
        int half, mouseX, mouseY;
        bool picked;
    } cases[] = {
        {0, 407, 210, true},  {0, 207, 60, false},  // full size: (400, 300) on the screen
        {1, 207, 60, true},   {1, 407, 210, false},  // half size: drawn at (200, 150)
        {1, 207 + 88, 60, false}, {1, 207, 150 - 79, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " " << c.mouseX << "," << c.mouseY);
        s_halfScaleView = c.half;
        mouseAt(c.mouseX, c.mouseY);
        l.update(1);
        EXPECT_EQ(l.selectedFieldObject, c.picked ? 1 : 0xffff);
    }
    s_halfScaleView = 0;
}

TEST_F(FieldLists, MarkersGuardianPostsAndTraps) {
    cMapMarkerList& m = s_mapMarkers;
    EXPECT_FALSE(m.set(100, 1, 0, 0, 0, 0));  // outside the list
    EXPECT_TRUE(m.set(5, 2, 7, 600, 500, 0));
    EXPECT_EQ(m.markerAt(680, 360), 5);
    EXPECT_EQ(m.markerAt(681, 360), 0xffff);
    EXPECT_EQ(m.markerAt(600, 359), 0xffff);
    s_fieldObjects.selectedFieldObject = 3;
    EXPECT_EQ(m.markerAt(600, 500), 0xffff);  // a labelled object under the mouse wins
    s_fieldObjects.selectedFieldObject = 0xffff;
    m.remove(5);
    EXPECT_EQ(m.markerAt(600, 500), 0xffff);

    // A post stepping 16 a tick advances a frame every 4 ticks.
    cGuardianPostList& g = s_guardianPosts;
    ASSERT_EQ(g.set(100, 100, 0, 77), 1);
    g.entries[0].step = 16;
    g.entries[0].frameCount = 3;
    const int frames[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0};
    for (int t = 0; t < 13; ++t) {
        g.tick();
        EXPECT_EQ(g.entries[0].frame, frames[t]) << t;
    }
    EXPECT_EQ(g.set(1, 1, 0, 77), 1);  // the same key: updated in place
    EXPECT_EQ(g.count, 1);
    g.remove(77);
    EXPECT_EQ(g.count, 0);

    // Removing a trap moves the last id into its place.
    for (uint16_t id : {3, 9, 12}) {
        TrapInstance t;
        t.id = id;
        ASSERT_EQ(s_trapInstances.addIndexedRecord(t), 1);
    }
    EXPECT_EQ(removeTrapInstance(3), 1);
    EXPECT_EQ(s_trapInstances.count, 2);
    EXPECT_EQ(s_trapInstances.ids[0], 12);
    EXPECT_EQ(s_trapInstances.getEntry(3), nullptr);
    EXPECT_EQ(removeTrapInstance(3), 0);
    EXPECT_EQ(removeTrapInstance(kTrapCapacity), 0);
    clearTrapInstances();
    EXPECT_EQ(s_trapInstances.count, 0);
}

// A press on a marker asks to travel; a press that began off it walks the hero there. The
// press point is on the screen and goes to the map as the mouse's map point does, at either
// view size.
TEST_F(FieldLists, MarkerPressAsksOrWalksByWhereThePressBegan) {
    struct Case {
        int half;
        int pressX, pressY;  // on the screen
        bool asks;
    };
    const Case cases[] = {
        {0, 400, 290, true}, {1, 200, 145, true}, {0, 100, 100, false}, {1, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " " << c.pressX << "," << c.pressY);
        resetMapMarkers();
        resetMessageBox();
        s_hoverOwner = kHoverNone;
        s_hero.m_moveFlag = s_hero.m_moveAwaitingAnswer = 0;  // no walk of the case before
        s_pPlayerActor->setPosition(400, 300);
        s_pPlayerActor->stopAction(1);
        s_halfScaleView = c.half;
        s_field.viewX = 600;
        s_field.viewY = 500;
        s_field.viewHalfX = 300;
        s_field.viewHalfY = 250;
        ASSERT_TRUE(s_mapMarkers.set(5, 2, 0, 1000, 800, 0));
        s_worldMouseX = 1000;
        s_worldMouseY = 790;
        s_mousePos = {c.half ? 200 : 400, c.half ? 145 : 290};
        s_leftClickPos = {c.pressX, c.pressY};
        buttons(true, true);
        s_mapMarkers.update();
        EXPECT_EQ(s_messageBox.m_bActive, c.asks ? 1 : 0);
        if (c.asks) { EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerMarkerTravel); }
        EXPECT_EQ(s_hero.m_moveFlag, c.asks ? 0 : 1);
    }
    s_halfScaleView = 0;
}

// The travel question's answer sends the marker it asked about. A marker the server takes
// away, a new list in place of the markers or the next map leaves nothing to travel by: the
// question forgets it, so a late yes names no slot that is now another passage or none.
TEST_F(FieldLists, AMarkerThatGoesIsForgottenByTheTravelQuestion) {
    installFieldListServices();
    registerFieldListMessageHandlers();
    const struct Way {
        const char* what;
        std::function<void()> go;
    } ways[] = {
        {"the server removes it", [] { nettest::deliverFrame(testkit::makeMarkerRemoved(5)); }},
        {"a new list replaces the markers", [] { nettest::deliverFrame(testkit::makeMarkerList({{.slot = 6}})); }},
        {"the map is left", [] { resetFieldLists(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        resetMapMarkers();
        resetMessageBox();
        s_hoverOwner = kHoverNone;
        s_field.viewX = 600;
        s_field.viewY = 500;
        ASSERT_TRUE(s_mapMarkers.set(5, 2, 0, 1000, 800, 0));
        s_worldMouseX = 1000;
        s_worldMouseY = 790;
        s_mousePos = s_leftClickPos = {400, 290};
        buttons(true, true);
        s_mapMarkers.update();
        ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerMarkerTravel);
        ASSERT_EQ(s_mapMarkers.confirmed, 5);
        buttons(false);
        w.go();
        EXPECT_EQ(s_mapMarkers.confirmed, 0xffff);
    }
}

// The pointer resting on a marker shows its target's name in a dark box framed in light grey
// (200, 200, 200), 130 to 102 pixels above the marker's foot.
TEST_F(FieldLists, AHoveredMarkersNameBoxIsFramedInLightGrey) {
    testkit::UiSurface surface(400, 300);
    testkit::useCellFontSlots();
    s_mapList[2].id = 2;
    std::strcpy(s_mapList[2].name, "Harbour");
    s_field.viewX = 600;
    s_field.viewY = 500;
    ASSERT_TRUE(s_mapMarkers.set(5, 2, 0, 800, 700, 0));
    s_worldMouseX = 800;
    s_worldMouseY = 690;
    s_mousePos = {200, 190};
    buttons(false);
    s_mapMarkers.update();
    ASSERT_EQ(s_mapMarkers.hovered, 5);
    surface.clear();
    s_mapMarkers.draw(5);
    // The foot stands at (200, 200): the frame's top row is y 70, its bottom row y 98.
    EXPECT_EQ(surface.at(200, 70), testkit::uiPixel(0xC8C8C8));
    EXPECT_EQ(surface.at(200, 98), testkit::uiPixel(0xC8C8C8));
    resetMapList();
    testkit::resetUiState();
}

TEST_F(FieldLists, DuelClockLines) {
    setDuelScore(0, 3, 1000);
    updateDuel(1000 + 125 * 1000);
    EXPECT_STREQ(s_duelTimer.line, "m1957 3 2:05");
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerDuelBox);
    EXPECT_STREQ(s_messageBox.m_title, "m1913");
    setDuelScore(2, 4, 99999);  // the clock keeps its start
    updateDuel(1000 + 61 * 1000);
    EXPECT_STREQ(s_messageBox.m_text, "m1912 3 vs 3 4 1:01");
    setDuelName("Wren");
    setDuelScore(5, 1, 0);
    updateDuel(1000);
    EXPECT_STREQ(s_duelTimer.line, "m1912 Wren 1 0:00");

    startCountdown(10, 5000);
    updateDuel(9000);
    EXPECT_EQ(s_duelTimer.remaining, 6);
    updateDuel(15000);
    EXPECT_EQ(s_duelTimer.countdownStartMs, 0u);
}

// The duel's line goes into the duel's own box only: a box that took its place keeps its
// text, and once the player has closed the duel box no frame writes into a box again.
TEST_F(FieldLists, TheDuelLineWritesOnlyTheDuelsBox) {
    setDuelScore(0, 3, 1000);
    updateFieldListsInput(2000, 0);
    ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerDuelBox);
    EXPECT_STREQ(s_messageBox.m_text, "m1957 3 0:01");

    openQuestionBox("", "join the party?", 1012);
    updateFieldListsInput(5000, 1);
    EXPECT_STREQ(s_messageBox.m_text, "join the party?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1012);

    s_messageBox.close();
    updateFieldListsInput(7000, 2);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    openNoticeBox("", "a notice", 19);
    updateFieldListsInput(9000, 3);
    EXPECT_STREQ(s_messageBox.m_text, "a notice");
    // The clock itself runs on.
    EXPECT_STREQ(s_duelTimer.line, "m1957 3 0:08");
}

TEST_F(FieldLists, DuelRankingFileWrittenWhole) {
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    plat::makeFolder(dir.path() + "/data");
    s_gameClock.now.m_wYear = 2026;
    s_gameClock.now.m_wSecond = 59;
    s_gameClock.now.m_wWeekday = 4;
    uint8_t entries[2][32] = {};
    entries[1][31] = 0x5a;
    ASSERT_EQ(storeDuelRanking(2, 2, &entries[0][0]), 1);
    std::vector<uint8_t> file;
    ASSERT_TRUE(plat::readWholeFile(dir.path() + "/data/duelRanking.dat", file));
    ASSERT_EQ(file.size(), 9656u);
    EXPECT_EQ(readI32LE(file.data() + 8), 2);        // list 2's count
    EXPECT_EQ(readU16LE(file.data() + 12 + 28), 2026);  // list 2's stamp: year
    EXPECT_EQ(readU16LE(file.data() + 12 + 28 + 10), 59);
    EXPECT_EQ(readU16LE(file.data() + 12 + 28 + 12), 4) << "the seventh word is the clock's weekday";
    EXPECT_EQ(file[56 + 2 * 3200 + 32 + 31], 0x5a);

    // A fourth list or more than 100 entries: refused, the file as it was.
    static uint8_t many[101][32];
    EXPECT_EQ(storeDuelRanking(3, 1, many[0]), 0);
    EXPECT_EQ(storeDuelRanking(0, 101, many[0]), 0);
    std::vector<uint8_t> again;
    ASSERT_TRUE(plat::readWholeFile(dir.path() + "/data/duelRanking.dat", again));
    EXPECT_EQ(again, file);
}

// The image keeps every stamp whole and puts the two spare bytes after the third stamp: no
// byte of the file is left as the buffer held it.
TEST_F(FieldLists, DuelRankingImageKeepsTheThirdStampAndItsSpareBytes) {
    DuelRankingData r{};
    r.stamps[2][6] = 0x1234;
    r.spare[0] = 0xa1, r.spare[1] = 0xb2;
    r.entries[0][0][0] = 0x77;
    std::vector<uint8_t> out(sizeof(DuelRankingData), 0xcd);
    encodeDuelRanking(r, out.data());
    EXPECT_EQ(readU16LE(out.data() + 52), 0x1234);
    EXPECT_EQ(out[54], 0xa1);
    EXPECT_EQ(out[55], 0xb2);
    EXPECT_EQ(out[56], 0x77);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xcd), 0);
}

}  // namespace
