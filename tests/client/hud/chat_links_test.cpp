// The talking messages through the real handler table into the HUD: the banner line for 30
// seconds, an item shown in the chat formatted by whether it carries an item, and chat lines
// whose name or text is longer than the pane keeps dropped with a log line.
#include <gtest/gtest.h>

#include <string>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/hud/chat_links.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/net/agent.h"
#include "client/net/messages/chat_messages.h"
#include "client/net/packet.h"
#include "engine/core/text_log.h"
#include "testkit/chat_message_writers.h"
#include "testkit/item_writers.h"
#include "tests/client/hud/hud_text_fixture.h"

namespace {

using testkit::Frame;

class ChatLinksTest : public hudtest::HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        resetNoticeBanner();
        resetChatServices();
        resetItemTables();
        resetItemNames();
        registerPacketHandlers();
        installChatLinks();
        setUpNoticeBanner(&text);
        setMessage(1021, "%s shows %s");
        setMessage(1037, "%s says %s");
    }
    void TearDown() override {
        resetNoticeBanner();
        resetChatServices();
        resetItemTables();
        resetItemNames();
        HudTextTest::TearDown();
    }
    static void deliver(const Frame& f) { packetHandler(packetOpcode(f.data()))(f.data()); }
};

TEST_F(ChatLinksTest, BannerLineShowsForThirtySeconds) {
    deliver(testkit::makeBannerLine("The gates close at dusk."));
    EXPECT_STREQ(s_noticeBanner.text, "The gates close at dusk.");
    EXPECT_EQ(s_noticeBanner.seconds, 30);
    EXPECT_EQ(s_noticeBanner.blink, 1);
}

TEST_F(ChatLinksTest, ItemInChatTextByItsForm) {
    ChatItemRecord shown;
    std::snprintf(shown.name, sizeof shown.name, "Bramble");
    std::snprintf(shown.text, sizeof shown.text, "hi");
    char line[kChatItemNoticeSize];
    int colour = 0;
    formatChatItemNotice(line, sizeof line, shown, &colour);
    EXPECT_STREQ(line, "Bramble says hi");
    EXPECT_EQ(colour, 0x00ffff);

    // An item is named by its template and shown in its name's colour (a map scrap's).
    testkit::putItemTemplate(7, {.id = 7, .name = "Map Scrap", .kind = 212, .requiredLevel = 0, .jobMask = 0xffffffff});
    shown.hasItem = true;
    shown.item = testkit::makeItem({.templateIndex = 7, .count = 1, .flags = 60, .serial = 907});
    formatChatItemNotice(line, sizeof line, shown, &colour);
    EXPECT_STREQ(line, "Bramble shows <c:CTBLUE>Map Scrap<n>");
    EXPECT_EQ(colour, 0xFFB4B4);

    // A text that is a format of its own is shown as it stands.
    std::snprintf(shown.name, sizeof shown.name, "%%s%%n");
    shown.hasItem = false;
    formatChatItemNotice(line, sizeof line, shown, &colour);
    EXPECT_STREQ(line, "%s%n says hi");
}

TEST_F(ChatLinksTest, OverlongLinesAreDroppedWithALogLine) {
    const struct {
        const char* what;
        Frame frame;
    } cases[] = {
        {"18-byte name", testkit::makeChatLine(0, std::string(18, 'N'), "hi")},
        {"128-byte text", testkit::makeChatLine(0, "Tessel", std::string(128, 't'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetTextLogs();
        deliver(c.frame);
        ASSERT_EQ(logRecordCount(), 1);
        EXPECT_NE(std::string(getLogRecord(0)).find("too long"), std::string::npos);
    }
}

}  // namespace
