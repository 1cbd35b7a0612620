// The guild window's invitation box on loopback: 0x11d6 opens the box with the inviter's
// level, job name and name; either answer sends 0x1071 with the kept name and value; with
// another box open the answer 2 (busy) goes at once and nothing is shown. A job past the
// table has no name.
#include "client/panels/guild_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/data/text_table.h"
#include "client/hero/guild_links.h"
#include "client/net/messages/guild_messages.h"
#include "client/panels/panel_manager.h"
#include "client/state/message_box.h"
#include "testkit/guild_message_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"

namespace {

class GuildWindowTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        resetGuildWindow();
        messages.assign(600, nullptr);
        messages[479] = const_cast<char*>("Lv%d %s %s invites you");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        jobs.assign(26, const_cast<char*>("job"));
        jobs[3] = const_cast<char*>("Ranger");
        g_textTables[kJobNameSlot] = jobs.data();
        s_loadTextData.m_counts[kJobNameSlot] = static_cast<int>(jobs.size());
        installGuildServices();
        installGuildWindow();
        connect();
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = g_textTables[kJobNameSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = s_loadTextData.m_counts[kJobNameSlot] = 0;
        resetGuildWindow();
        resetPanelManager();
        resetGuildServices();
        HeroNetTest::TearDown();
    }
    void invite(uint16_t value, const char* name, uint16_t level, uint16_t job) {
        GuildInvitationRecord r;
        r.value = value;
        std::strcpy(r.inviter, name);
        r.value26 = level;
        r.value28 = job;
        nettest::deliverFrame(testkit::makeGuildInvitation(r));
    }
    // The answers the server got, each as sent less the check word.
    std::vector<std::vector<uint8_t>> answers(size_t count) {
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1071) >= static_cast<int>(count); }));
        std::vector<std::vector<uint8_t>> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == 0x1071) {
                std::vector<uint8_t> p = f.plain;
                p[4] = p[5] = 0;
                out.push_back(p);
            }
        return out;
    }
    static std::vector<uint8_t> expected(uint16_t answer, uint16_t value, const char* name) {
        std::vector<uint8_t> f(28, 0);
        f[0] = 28;
        f[2] = 0x71;
        f[3] = 0x10;
        f[6] = static_cast<uint8_t>(answer);
        f[8] = static_cast<uint8_t>(value);
        f[9] = static_cast<uint8_t>(value >> 8);
        std::memcpy(f.data() + 10, name, std::strlen(name));
        return f;
    }

    std::vector<char*> messages, jobs;
};

TEST_F(GuildWindowTest, AnInvitationAsksAndEitherAnswerSendsTheKeptNameAndValue) {
    invite(0x1234, "Mira", 42, 3);
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "Lv42 Ranger Mira invites you");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerGuildInviteYes);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerGuildInviteNo);
    answerGuildInvitation(kAnswerGuildInviteYes);
    answerGuildInvitation(kAnswerGuildInviteNo);
    const auto sent = answers(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], expected(1, 0x1234, "Mira"));
    EXPECT_EQ(sent[1], expected(0, 0x1234, "Mira"));
}

TEST_F(GuildWindowTest, WhileAnotherBoxIsOpenTheInviterHearsBusyAtOnce) {
    openNoticeBox("", "other", -1);
    invite(7, "Olaf", 10, 3);
    const auto sent = answers(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected(2, 7, "Olaf"));
    EXPECT_STREQ(s_messageBox.m_text, "other");
    EXPECT_STREQ(s_guildWindow.m_inviterName, "") << "the busy answer keeps nothing";
}

TEST_F(GuildWindowTest, AJobPastTheTableHasNoName) {
    EXPECT_STREQ(guildJobName(3), "Ranger");
    EXPECT_STREQ(guildJobName(26), "");
    EXPECT_STREQ(guildJobName(255), "");
}

}  // namespace
