// The panels share one set of controls: the scroll bars, the button groups and the panel
// rectangle. A message that refreshes or closes one panel arrives whenever the server sends it,
// so the table runs each such message through the real dispatch while another window is open:
// the guild window (its member list scrolled down, or its skill page with the master's raise
// buttons), or for the guild's own messages the friend list scrolled down. It reads the open
// window's controls before and after: they stay as they were, and the message still did its
// own part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "client/hero/guild_links.h"
#include "client/hero/guild_skills.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_steps.h"
#include "client/hero/mini_pet.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/trade_window.h"
#include "client/state/guild_info.h"
#include "client/state/user_data_record.h"
#include "engine/core/byte_order.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "testkit/chat_message_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/net_frames.h"
#include "testkit/test_server_relay.h"
#include "testkit/trade_storage_writers.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/many_friends.h"
#include "tests/client/panels/skill_window_fixture.h"

namespace skillwin {
namespace {

enum class Page { kMembersScrolled, kSkills, kFriendsScrolled };

struct Row {
    const char* message;
    Page page;
    std::function<void()> before;  // what the hero holds before the message
    std::function<testkit::Frame()> frame;
    std::function<bool()> applied;  // the message's own part, done
};

class SharedControls : public SkillWindowTest {
protected:
    void SetUp() override {
        SkillWindowTest::SetUp();
        std::vector<testkit::SolidFrame> frames(300, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = frames[2] = {40, 20, 0x1111};
        frames[7] = {kPanelWidth, kWindowHeight, 0x0102};
        frames[15] = frames[16] = frames[25] = {kPanelWidth, 20, 0};
        for (int f = 135; f <= 138; ++f) frames[f] = {kButton, kButton, 0x4000};
        for (int f : {160, 161}) frames[f] = {kButton, kButton, 0x4001};
        for (int f = 87; f <= 104; ++f) frames[f] = {10, 10, 0x4003};
        frames[261] = frames[267] = {50, 20, 0x2222};
        frames[27] = frames[28] = {16, 16, 0x7C00};
        s_interfaceSprite.Release();
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface_all.sd"), frames));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
        resetWindows();
        installPanelManager();
        installWorldNetServices();
        installMiniPetTab();
        s_netServices.printSystemMessage = [](const char*, uint32_t) {};
    }
    void TearDown() override {
        resetPanelState();
        resetWindows();
        s_interface2Sprite.Release();
        SkillWindowTest::TearDown();
    }
    static void resetWindows() {
        resetGuildInfo();
        resetGuildWindow();
        resetFriendList();
        resetMiniPetTab();
        resetTradeWindow();
        resetPricedItemList();
        s_guildSkills.clear();
        s_itemUseHooks = ItemUseHooks{};
    }

    // The hero, master of guild 9 with thirty members and three raisable skills.
    void joinGuild() {
        std::vector<testkit::GuildSkillDesc> skills(3);
        for (int i = 0; i < 3; ++i) {
            skills[i].number = i;
            skills[i].name = "Skill" + std::to_string(i);
        }
        const auto file = testkit::writeGuildSkillFile(skills);
        ASSERT_EQ(s_guildSkills.loadBytes(file.data(), file.size()), 1);
        s_hero.m_guildId = 9;
        s_hero.m_guildRank = 6;
        g_guild.m_wGuildId = 9;
        g_guild.m_iCanLearn = 1;
        g_guild.m_wPoints = 5;
        std::vector<uint8_t> bytes(21 * 30, 0);
        for (int i = 0; i < 30; ++i) {
            GuildMember m{};
            std::snprintf(m.name, sizeof m.name, "M%d", i);
            m.info = static_cast<uint16_t>((1 << 12) | 3);
            m.state = 0x8000 | 50;
            m.write(bytes.data() + 21 * i);
        }
        g_guild.addMemberChunk(0, bytes.data(), 30);
        s_hero.m_pendingFlags &= ~1u;
    }
    void openOn(Page page) {
        if (page == Page::kFriendsScrolled) {
            // Thirty friends in the open first group, scrolled down with the wheel.
            paneltest::carryFriendsInOpenGroup(30);
            openFriendList();
            ASSERT_TRUE(isFriendListOpen());
            scrollDown(updateFriendList);
            return;
        }
        openGuildWindow();
        ASSERT_TRUE(isGuildWindowOpen());
        if (page == Page::kSkills) {
            refreshGuildWindow(kGuildPageSkills, 0);
            ASSERT_GT(s_panelListButtons.m_uCount, 0) << "the master's raise buttons";
            return;
        }
        refreshGuildWindow(kGuildPageMembers, 0);
        scrollDown(updateGuildWindow);
    }
    // Six turns of the wheel over the open window, each in the window's own frame.
    static void scrollDown(void (*update)()) {
        for (int i = 0; i < 6; ++i) {
            s_mousePos = {s_panelRect[0] + 40, s_panelRect[1] + 120};
            s_wheel = -1;
            update();
            s_wheel = 0;
        }
        ASSERT_GT(s_panelScrollA.m_iPosition, 0);
    }

    // The relay up, as the game server names it: the friend list it brings, and the notices a
    // removal sends it.
    void relayUp() {
        std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Wanderer");
        testkit::serveDemoRelay(relay, testkit::demoRelay());
        s_agent.setRelayNames("demo", "Wanderer");
        s_relayServerPort = relay.port();
        server.send(0, testkit::makeRelayServer(12, "127.0.0.1"));
        ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_queue.count() >= 1; }));
        s_agent.dispatchPackets();
        ASSERT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() >= 2; }));
        s_agent.dispatchPackets();
        ASSERT_EQ(s_agent.m_relayUp, 1);
        ASSERT_NE(s_hero.findFriend("Lantern"), nullptr);
    }

    static std::string bar(const cSCROLLBAR& b) {
        char s[160];
        std::snprintf(s, sizeof s, "bar %d %d %d pos %d of %d/%d; ", b.m_iX, b.m_iY, b.m_iLength, b.m_iPosition,
                      b.m_iTotal, b.m_iVisible);
        return s;
    }
    static std::string group(const char* name, const cBUTTONGROUP& g) {
        std::string s = std::string(name) + ":";
        for (int i = 0; i < g.m_uCount; ++i) {
            const ButtonEntry& e = g.m_pEntries[i];
            char b[96];
            std::snprintf(b, sizeof b, " %d(%d,%d)%s%s", e.m_iId, e.m_iX, e.m_iY, e.m_bEnabled ? "" : " off",
                          (e.m_bVisible & 0xFF) ? "" : " hidden");
            s += b;
        }
        return s + "; ";
    }
    // Everything of the shared controls an open window shows and takes clicks through.
    static std::string controls() {
        char head[96];
        std::snprintf(head, sizeof head, "panel %d rect %d %d %d %d; ", s_currentPanel, s_panelRect[0], s_panelRect[1],
                      s_panelRect[2], s_panelRect[3]);
        return head + bar(s_panelScrollA) + bar(s_panelScrollB) + group("buttons", s_panelButtons) +
               group("list", s_panelListButtons) + group("items", s_itemPanelButtons) + group("tabs", s_panelTabGroup);
    }

    static void pet(int place) {
        testkit::MiniPetFields f{.level = 3, .kind = 1, .name = "Rex"};
        f.endYear = 30;
        f.endMonth = f.endDay = 1;
        const testkit::Bytes b = testkit::writeMiniPetRecord(f);
        std::memcpy(s_hero.m_miniPets[place], b.data(), b.size());
    }
    testkit::TestServer relay;

    static testkit::Frame petUpdate(uint16_t code, int level) {
        testkit::MiniPetFields f{.level = level, .kind = 1, .name = "Rex"};
        f.endYear = 30;
        f.endMonth = f.endDay = 1;
        const testkit::Bytes b = testkit::writeMiniPetRecord(f);
        return testkit::makeMiniPetRecord(b.data(), 0, code, 0, 16, 16, 0);
    }
};

TEST_F(SharedControls, AMessageForAnotherPanelLeavesTheOpenWindowsControlsAsTheyWere) {
    const auto level = [] {
        const MiniPetRecord* p = s_hero.getMiniPet(0);
        return p && p->isUsed() ? p->level() : 0;
    };
    const Row rows[] = {
        {"a friend added (0x11c9), the friend list's rows", Page::kMembersScrolled, [] {},
         [] { return testkit::makeFriendAdd(0, 2, "Quill"); }, [] { return s_hero.findFriend("Quill") != nullptr; }},
        {"a friend added back (0x11c9 code 4)", Page::kSkills, [] {},
         [] { return testkit::makeFriendAdd(4, 2, "Bramble"); },
         [] { return s_hero.findFriend("Bramble") != nullptr; }},
        {"a pet's update (0x1286), the tab's skill buttons", Page::kSkills, [] { pet(0); },
         [] { return petUpdate(3, 4); }, [&] { return level() == 4; }},
        {"the first pet (0x1286), the whole tab", Page::kSkills, [] {}, [] { return petUpdate(0, 2); },
         [&] { return level() == 2; }},
        {"the first pet (0x1286) on the member list", Page::kMembersScrolled, [] {}, [] { return petUpdate(5, 2); },
         [&] { return level() == 2; }},
        {"the partner's cancel (0x119a code 13), the trade window", Page::kMembersScrolled, [] {},
         [] { return testkit::makeTradeCode(0x119a, 13); }, [] { return true; }},
        {"a trade completed (0x1199), the inventory opened in the trade window's place", Page::kMembersScrolled,
         [] { s_hero.m_gold = 100; },
         [] {
             testkit::TradeCompletedWriter w;
             w.goldReceived = 50;
             return testkit::makeTradeCompleted(w);
         },
         [] { return s_hero.m_gold == 150u; }},
        {"a trade refused (0x119a code 16)", Page::kSkills, [] {}, [] { return testkit::makeTradeCode(0x119a, 16); },
         [] { return true; }},
        {"the price list's end (0x1218 code 123), the priced list", Page::kMembersScrolled, [] {},
         [] { return testkit::makeItemPriceListResult(123); }, [] { return true; }},
        {"a friend removed (0x1244), the friend list's rows", Page::kMembersScrolled, [&] { relayUp(); },
         [] { return testkit::makeFriendRemoved("Lantern"); }, [] { return s_hero.findFriend("Lantern") == nullptr; }},
        {"a guild member list (0x1202), the guild window's members", Page::kFriendsScrolled, [] {},
         [] {
             return testkit::makeGuildMemberChunk(
                 false, {testkit::makeGuildMember("Ada", 1, 20, 3), testkit::makeGuildMember("Bo", 1, 20, 3)});
         },
         [] { return g_guild.m_wMemberCount == 2; }},
        {"a guild skill raised (0x11ea), the guild window's raise buttons", Page::kFriendsScrolled, [] {},
         [] { return testkit::makeGuildSkillChange({1, 1, 4}); }, [] { return g_guild.m_bSkillLevel[1] == 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        resetPanelState();
        resetWindows();
        installPanelManager();
        installWorldNetServices();
        installMiniPetTab();
        s_netServices.printSystemMessage = [](const char*, uint32_t) {};
        std::memset(s_hero.m_miniPets, 0, sizeof s_hero.m_miniPets);
        s_hero.m_activePet = s_hero.m_activePet2 = 16;
        std::memset(&s_hero.m_userData.m_friends, 0, sizeof s_hero.m_userData.m_friends);
        s_hero.m_userData.m_bGroupOpen[0] = 0;
        joinGuild();
        row.before();
        openOn(row.page);
        const std::string was = controls();
        nettest::deliverFrame(row.frame());
        EXPECT_TRUE(row.applied());
        EXPECT_EQ(controls(), was);
        closeCurrentPanel();
    }
}

// The relay's copy of the user record (0x7008) brings the character's friends and groups. The
// open friend list shows them at once; while another window is open, that window's controls
// stay as they were, and the list counts its rows at its own opening.
TEST_F(SharedControls, TheRelaysRecordReachesTheOpenFriendListOnly) {
    // The group headers (frames 116 and 117) in a colour of their own, 10 pixels square.
    constexpr uint16_t kHeader = 0x7C1F;
    std::vector<testkit::SolidFrame> frames(300, testkit::SolidFrame{1, 1, 0});
    frames[116] = frames[117] = {10, 10, kHeader};
    s_interface2Sprite.Release();
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2_headers.sd"), frames));
    const auto headersShown = [&] {
        surface->clear(0);
        drawFriendList();
        return surface->count(0, 0, 800, 600, kHeader) / 100;
    };

    joinGuild();
    openOn(Page::kMembersScrolled);
    const std::string was = controls();
    ASSERT_NO_FATAL_FAILURE(relayUp());
    EXPECT_EQ(controls(), was);
    closeCurrentPanel();
    openFriendList();
    EXPECT_EQ(headersShown(), 2) << "Tessel's group and Lantern's";

    // The relay answers again with a friend in a third group.
    UserDataRecord record = testkit::demoRelayRecord();
    FriendEntry quill{};
    quill.m_wFlags = static_cast<uint16_t>((2u << 1) | (4u << 5));
    std::snprintf(quill.m_szName, sizeof quill.m_szName, "Quill");
    record.insertFriend(quill);
    testkit::Frame answer = testkit::makeFrame(0x7008, 12 + kUserDataRelaySize);
    writeU16LE(answer.data() + 6, 1);
    writeU16LE(answer.data() + 10, 12);
    const std::vector<uint8_t> bytes = testkit::relayBytes(record);
    std::memcpy(answer.data() + 12, bytes.data(), bytes.size());
    relay.send(0, answer);
    ASSERT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() >= 1; }));
    s_agent.dispatchPackets();
    ASSERT_NE(s_hero.findFriend("Quill"), nullptr);
    EXPECT_EQ(headersShown(), 3) << surface->savePng("friend_groups");
}

}  // namespace
}  // namespace skillwin
