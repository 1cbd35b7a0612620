/*
 * Feeds notice packets to their registered handlers and checks which surface shows the text:
 * system log, banner, centre notice or message box. noticeFrame builds a packet, deliver looks up
 * its handler by opcode and calls it, and shown() turns the state of the surfaces into one string
 * and clears them for the next case. The texts come from message and text tables that the fixture
 * fills with recognisable entries. Some packets also change the hero's bits, the map marker
 * cooldown or the boost counters, which are checked directly.
 */
#include "client/hud/notice_messages.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/center_notice.h"
#include "client/field/map_markers.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/net/packet.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/net_frames.h"
#include "tests/client/hud/hud_text_fixture.h"

namespace {

using testkit::Frame;

constexpr int kSecondTableCount = 60;

// Through the agent's table, as the dispatch hands it over.
void deliver(const Frame& f) {
    // The assertion leaves this helper only, so a missing handler is not called but the calling
    // test still runs on.
    const PacketHandler handler = packetHandler(packetOpcode(f.data()));
    ASSERT_NE(handler, nullptr) << std::hex << packetOpcode(f.data());
    handler(f.data());
}

// A frame of u16 words from offset 6, then a terminated text.
Frame noticeFrame(uint16_t opcode, std::vector<uint16_t> words, const std::string& text = "") {
    // Six bytes of header, two for each word, then the text and its terminator: three words and
    // "Hi %s" make 6 + 6 + 5 + 1 = 18.
    const size_t length = 6 + 2 * words.size() + text.size() + 1;
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(length));
    for (size_t i = 0; i < words.size(); ++i) writeU16LE(f.data() + 6 + 2 * i, words[i]);
    std::memcpy(f.data() + 6 + 2 * words.size(), text.c_str(), text.size() + 1);
    return f;
}

class NoticeMessagesTest : public hudtest::HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        resetAll();
        registerPacketHandlers();
        registerNoticeHandlers();
        setUpSystemLog(0, &text);
        setUpNoticeBanner(&text);
        // The strings are all in place before the next loop takes their addresses. Filling both
        // vectors in one loop would leave dangling pointers whenever this one grew and moved its
        // strings.
        for (int i = 0; i < kSecondTableCount; ++i) second.push_back("T" + std::to_string(i));
        for (std::string& s : second) secondTable.push_back(s.data());
        g_textTables[1] = secondTable.data();
        // The count bounds the lookup: T0 to T59 exist, and a code that leads past them must show
        // nothing.
        s_loadTextData.m_counts[1] = kSecondTableCount;
        setMessage(999, "M999");
        setMessage(150, "M150");
        setMessage(1490, "M1490");
        setMessage(2125, "Notice: %s");
        setMessage(1106, "Found %s!");
        setMessage(1111, "%s appeared");
        setMessage(1275, "Boost: %s");
    }
    void TearDown() override {
        resetAll();
        HudTextTest::TearDown();
    }
    // Runs before and after each test and inside shown(), so no surface carries a notice over from
    // one case to the next.
    static void resetAll() {
        resetSystemLog();
        resetNoticeBanner();
        resetCenterNotice();
        resetMessageBox();
        resetMapMarkers();
    }
    // What the notice put on the screen, surface by surface; everything is then cleared.
    std::string shown() {
        std::string out;
        for (int i = 0; i < s_systemLog.m_iCount; ++i) {
            char colour[16];
            // Six digits with leading zeros, so 0x00ff00 reads as "00ff00" and the expected
            // strings have a fixed form.
            std::snprintf(colour, sizeof colour, "%06x", s_systemLog.GetColour(s_systemLog.LineRecord(i)));
            out += std::string("log:") + s_systemLog.GetColumn(i, 0) + "#" + colour + ";";
        }
        if (s_noticeBanner.startTime != kNoBanner)
            out += std::string("banner:") + s_noticeBanner.text + " " + std::to_string(s_noticeBanner.seconds) + " " +
                   std::to_string(s_noticeBanner.blink) + ";";
        if (s_centerNotice.shown) out += std::string("centre:") + s_centerNotice.text + ";";
        // Only the fact that a box is open is recorded, not its text.
        if (s_messageBox.m_bActive) out += "box;";
        resetAll();
        // resetAll also resets the log and the banner, so both get the text renderer again before
        // the next packet, as in SetUp.
        setUpSystemLog(0, &text);
        setUpNoticeBanner(&text);
        return out;
    }

    std::vector<std::string> second;
    std::vector<char*> secondTable;
};

TEST_F(NoticeMessagesTest, AServerNoticeTakesTheSurfaceItsKindNames) {
    // The "%s" in the sent text must come out unchanged: server text is shown as it is, never used
    // as a format. Kind 15 puts it into message 2125 as the argument, which gives "Notice: Hi %s".
    const struct {
        uint16_t kind;
        const char* shown;
    } cases[] = {
        {10, "log:Hi %s#ffa050;"},
        {11, "banner:Hi %s 12 1;"},
        {15, "centre:Notice: Hi %s;"},
        // The chat pane's kinds are not built; other kinds show nothing.
        {9, ""}, {13, ""}, {14, ""}, {0, ""}, {12, ""}, {16, ""},
    };
    for (const auto& c : cases) {
        deliver(noticeFrame(0x11ba, {c.kind, 12, 1}, "Hi %s"));
        EXPECT_EQ(shown(), c.shown) << "kind " << c.kind;
    }
    showServerNotice("green", kNoticeSystemLine, 0, 0x00ff00, 0, 0);
    EXPECT_EQ(shown(), "log:green#00ff00;") << "a given colour replaces the kind's";
    // 11 bytes leave 5 after the header, while the three words alone need 6.
    deliver(testkit::makeFrame(0x11ba, 11));
    EXPECT_EQ(shown(), "") << "a frame without its words is refused";
}

TEST_F(NoticeMessagesTest, ANoticeByCodeFindsItsTextAndShowsItByItsDisplay) {
    // The code picks the text and the display picks the surface: 0 and 1 the log, 2 the banner, 3
    // the box, 4 the centre, and 5 nothing. The packet carries no duration, so the banner case
    // expects 30 s and blinking.
    const struct {
        uint16_t code, display;
        const char* shown;
    } cases[] = {
        {55, 0, "log:M999#f7dfef;"},
        {5, 1, "log:T5#f7dfef;"},
        {54, 2, "banner:T54 30 1;"},
        {59, 4, "centre:own words;"},
        {96, 3, "box;"},
        {55, 5, ""},
        {31, 0, ""},
        {60, 0, ""},  // a message the table does not have
        {123, 0, ""},  // past the second table's end
        {9999, 0, ""},
    };
    for (const auto& c : cases) {
        // A value other than 0 is put in before each packet, so the check proves that the handler
        // clears the cooldown even for codes that show nothing.
        s_mapMarkers.cooldown = 77;
        deliver(noticeFrame(0x11cf, {c.code, c.display}, "own words"));
        EXPECT_EQ(s_mapMarkers.cooldown, 0) << "code " << c.code;
        EXPECT_EQ(shown(), c.shown) << "code " << c.code << " display " << c.display;
    }
}

TEST_F(NoticeMessagesTest, NoticeCodesThatSetOrClearHeroBits) {
    for (uint16_t code : {10000, 10001}) {
        // Cleared for each code, or the bit set by 10000 would hide a failure of 10001.
        s_hero.m_stateBits = 0;
        deliver(noticeFrame(0x11cf, {code, 0}));
        EXPECT_EQ(s_hero.m_stateBits, 0x08) << code;
        EXPECT_EQ(shown(), "") << code;
    }
    // Code 71 must take away 0x20 and keep the other bit: 0x21 becomes 0x01.
    s_hero.m_pendingFlags = 0x21;
    deliver(noticeFrame(0x11cf, {71, 0}));
    EXPECT_EQ(s_hero.m_pendingFlags, 0x01u);
    EXPECT_EQ(shown(), "log:M1490#f7dfef;");
}

TEST_F(NoticeMessagesTest, ItemNoticesNameTheItemsTemplate) {
    constexpr uint16_t kTemplate = 7;
    ItemTemplate& t = itemTemplateTable()[kTemplate];
    // Six bytes, the five letters and the terminator.
    std::memcpy(t.b + kTplName, "Sword", 6);
    Frame banner = noticeFrame(0x124c, {kTemplate});
    deliver(banner);
    EXPECT_EQ(shown(), "banner:Found Sword! 30 1;");

    // The item notices: a 22-byte item per record; the announced count is cut to the frame.
    Frame list = testkit::makeFrame(0x1253, 8 + 2 * kItemNoticeRecordSize);
    writeU16LE(list.data() + 6, 3);
    ItemInstance item;
    item.clear();
    item.setTemplateIndex(kTemplate);
    std::memcpy(list.data() + 8, item.b, kItemNoticeRecordSize);
    char line[256];
    // The line is formatted directly from the first record, since delivering the list leaves
    // nothing on the surfaces to compare.
    formatItemNotice(line, sizeof line, list.data() + 8);
    EXPECT_STREQ(line, "Sword appeared");
    deliver(list);  // the chat pane is not built: nothing to see, nothing read past the frame
    EXPECT_EQ(shown(), "");
    // The template table is shared by the whole program, so the name is wiped for the tests that
    // follow.
    std::memset(t.b + kTplName, 0, 6);
}

TEST_F(NoticeMessagesTest, TheBoostTimerMessageSetsTheServersCounterTheOtherWayRound) {
    // The first word picks the counter and the second gives the seconds: 0 sets kBoost400 and 1
    // sets kBoost200.
    deliver(noticeFrame(0x1268, {0, 300}, "double"));
    EXPECT_EQ(s_boostSeconds[kBoost400], 300);
    EXPECT_EQ(s_boostSeconds[kBoost200], 0);
    EXPECT_EQ(shown(), "banner:Boost: double 30 1;");
    deliver(noticeFrame(0x1268, {1, 120}, "x"));
    EXPECT_EQ(s_boostSeconds[kBoost200], 120);
    // An unknown selector changes neither counter, so the 120 and 300 set earlier must still
    // stand.
    deliver(noticeFrame(0x1268, {2, 999}, "x"));
    EXPECT_EQ(s_boostSeconds[kBoost200], 120);
    EXPECT_EQ(s_boostSeconds[kBoost400], 300);
}

}  // namespace
