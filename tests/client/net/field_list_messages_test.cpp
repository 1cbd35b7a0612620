// The field lists' messages decoded byte for byte: chests, passage markers and floating
// labels from raw bytes; cut frames refused or kept to the entries wholly inside; label
// records whose text runs past the frame's end dropped; texts cut on a character boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/field_list_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/field_list_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

using testkit::cutFrame;

TEST(FieldListMessages, ChestsFromRawBytes) {
    static ChestListRecord list;
    // Count 2 with the reset bit; the two chests in entry order: id, x, y, lock level.
    ASSERT_TRUE(decodeChestList(bytesFrame(0x124f, {0x02, 0x01, 0x05, 0x00, 0x10, 0x01, 0x20, 0x02, 0x07, 0x00,
                                                    0xff, 0x7f, 0xff, 0xff, 0x00, 0x00, 0x34, 0x12})
                                    .data(),
                                list));
    EXPECT_TRUE(list.reset);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.chests[0].id, 5);
    EXPECT_EQ(list.chests[0].x, 0x110);
    EXPECT_EQ(list.chests[0].y, 0x220);
    EXPECT_EQ(list.chests[0].lockLevel, 7);
    EXPECT_EQ(list.chests[1].id, 0x7fff);
    EXPECT_EQ(list.chests[1].x, 0xffff);
    EXPECT_EQ(list.chests[1].lockLevel, 0x1234);

    // Bits 0-7 only are the count; an announced count past the frame keeps the whole entries.
    ASSERT_TRUE(decodeChestList(cutFrame(testkit::makeChestList({{1}, {2}, {3}}, false, 200), 8 + 8 * 2 + 7).data(), list));
    EXPECT_FALSE(list.reset);
    EXPECT_EQ(list.announced, 200);
    EXPECT_EQ(list.count, 2);

    ChestWire chest;
    ASSERT_TRUE(decodeChest(bytesFrame(0x1250, {0x09, 0x00, 0x80, 0x02, 0xe0, 0x01, 0x03, 0x00}).data(), chest));
    EXPECT_EQ(chest.id, 9);
    EXPECT_EQ(chest.x, 640);
    EXPECT_EQ(chest.y, 480);
    EXPECT_EQ(chest.lockLevel, 3);
    EXPECT_FALSE(decodeChest(cutFrame(testkit::makeChest({9, 1, 2, 3}), 13).data(), chest));
    EXPECT_FALSE(decodeChestList(cutFrame(testkit::makeChestList({}, true), 7).data(), list));
}

TEST(FieldListMessages, MarkersFromRawBytes) {
    MarkerWire m;
    // Slot 3 at (0x140, 0xf0) to map 0x3ff; value 0xabc with the style flag, bits 13-15 ignored.
    ASSERT_TRUE(decodeMarker(bytesFrame(0x1220, {0x03, 0x00, 0x40, 0x01, 0xf0, 0x00, 0xff, 0x03, 0xbc, 0xfa}).data(), m));
    EXPECT_EQ(m.slot, 3);
    EXPECT_EQ(m.x, 0x140);
    EXPECT_EQ(m.y, 0xf0);
    EXPECT_EQ(m.targetMap, 0x3ff);
    EXPECT_EQ(m.value, 0xabc);
    EXPECT_EQ(m.style, 1);
    EXPECT_FALSE(decodeMarker(cutFrame(testkit::makeMarker({}), 15).data(), m));

    static MarkerListRecord list;
    // One entry: word = slot 0x55 | value 0x123 << 7 | map 0x2aa << 19 | bit 29, then x, y;
    // bits 30-31 of the word belong to nothing.
    const uint32_t w = 0x55u | 0x123u << 7 | 0x2aau << 19 | 1u << 29 | 3u << 30;
    ASSERT_TRUE(decodeMarkerList(bytesFrame(0x1221, {0x01, 0x00, uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16),
                                                     uint8_t(w >> 24), 0x0a, 0x00, 0x0b, 0x00})
                                     .data(),
                                 list));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.markers[0].slot, 0x55);
    EXPECT_EQ(list.markers[0].value, 0x123);
    EXPECT_EQ(list.markers[0].targetMap, 0x2aa);
    EXPECT_EQ(list.markers[0].style, 1);
    EXPECT_EQ(list.markers[0].x, 10);
    EXPECT_EQ(list.markers[0].y, 11);
    ASSERT_TRUE(decodeMarkerList(cutFrame(testkit::makeMarkerList({{1}, {2}, {3}}), 8 + 8 * 3 - 1).data(), list));
    EXPECT_EQ(list.announced, 3);
    EXPECT_EQ(list.count, 2);

    uint16_t slot = 0;
    ASSERT_TRUE(decodeMarkerRemoved(bytesFrame(0x121f, {0x63, 0x00}).data(), slot));
    EXPECT_EQ(slot, 99);
    EXPECT_FALSE(decodeMarkerRemoved(cutFrame(testkit::makeMarkerRemoved(1), 7).data(), slot));
}

TEST(FieldListMessages, LabelsFromRawBytes) {
    LabelWire l;
    ASSERT_TRUE(decodeLabel(bytesFrame(0x1265, {0x07, 0x00, 0x2c, 0x01, 0xc8, 0x00, 0x02, 0x80, 'S', 'i', 'g', 'n', 0})
                                .data(),
                            l));
    EXPECT_EQ(l.id, 7);
    EXPECT_EQ(l.x, 300);
    EXPECT_EQ(l.y, 200);
    EXPECT_EQ(l.style, 2);
    EXPECT_TRUE(l.tall);
    EXPECT_STREQ(l.title, "Sign");
    // A title that fills the frame without a terminator is kept to 25 bytes, and a
    // double-byte character that would straddle the cut is left out.
    std::string title(24, 'a');
    title += "\x82\xa0zz";
    Frame f = testkit::makeLabel({1, 0, 0, 0, false, title});
    ASSERT_TRUE(decodeLabel(cutFrame(f, f.size() - 1).data(), l));
    EXPECT_EQ(std::string(l.title), std::string(24, 'a'));
    EXPECT_FALSE(decodeLabel(cutFrame(testkit::makeLabel({}), 13).data(), l));

    LabelTextRecord t;
    ASSERT_TRUE(decodeLabelText(testkit::makeLabelText(0x1234, std::string(150, 'x')).data(), t));
    EXPECT_EQ(t.id, 0x1234);
    EXPECT_EQ(std::strlen(t.text), 101u);
    EXPECT_FALSE(decodeLabelText(cutFrame(testkit::makeLabelText(1, ""), 7).data(), t));

    static LabelListRecord list;
    ASSERT_TRUE(decodeLabelList(bytesFrame(0x1267, {0x02, 0x01, 0x00, 0x0a, 0x00, 0x14, 0x00, 0x05, 0x00, 'A', 0,
                                                    0x02, 0x00, 0x1e, 0x00, 0x28, 0x00, 0xff, 0xff, 0})
                                    .data(),
                                list));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.labels[0].id, 1);
    EXPECT_EQ(list.labels[0].x, 10);
    EXPECT_EQ(list.labels[0].y, 20);
    EXPECT_EQ(list.labels[0].style, 5);
    EXPECT_FALSE(list.labels[0].tall);
    EXPECT_STREQ(list.labels[0].title, "A");
    EXPECT_EQ(list.labels[1].style, 0x7fff);
    EXPECT_TRUE(list.labels[1].tall);
    EXPECT_STREQ(list.labels[1].title, "");

    // The walk stops at the frame's end: a record whose text is not terminated inside the
    // frame, or whose words run past it, is not read; count 0 reads nothing.
    const Frame three = testkit::makeLabelList({{1, 0, 0, 0, false, "one"}, {2, 0, 0, 0, false, "two"}, {3}});
    ASSERT_TRUE(decodeLabelList(cutFrame(three, three.size() - 1).data(), list));
    EXPECT_EQ(list.count, 2);
    ASSERT_TRUE(decodeLabelList(cutFrame(three, 7 + 12 + 5).data(), list));
    EXPECT_EQ(list.count, 1);
    ASSERT_TRUE(decodeLabelList(testkit::makeLabelList({{1, 0, 0, 0, false, "x"}}, 0).data(), list));
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(decodeLabelList(cutFrame(testkit::makeLabelList({}), 6).data(), list));
}

// Each message reaches its entry once through the dispatch.
TEST(FieldListMessages, DispatchHandsEachRecordOn) {
    registerPacketHandlers();
    resetFieldListServices();
    static int chests, markers, removed, labels, texts, lists, markerLists;
    chests = markers = removed = labels = texts = lists = markerLists = 0;
    FieldListServices& s = s_fieldListServices;
    s.chestList = [](const ChestListRecord& r) { lists += r.count; };
    s.chest = [](const ChestWire&) { ++chests; };
    s.marker = [](const MarkerWire&) { ++markers; };
    s.markerList = [](const MarkerListRecord& r) { markerLists += r.count; };
    s.markerRemoved = [](uint16_t) { ++removed; };
    s.label = [](const LabelWire&) { ++labels; };
    s.labelText = [](const LabelTextRecord&) { ++texts; };
    for (const Frame& f : testkit::sampleFieldListMessages()) deliverFrame(f);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(chests, 1);
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(markerLists, 2);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(labels, 1 + 2);  // 0x1265 and each record of 0x1267
    EXPECT_EQ(texts, 1);
    resetFieldListServices();
}

}  // namespace
