// The party, friend and quest-end messages through the real handler table into the hero:
// the party result's notice by code (code 7 also drops the hero's party number), the party
// name's line, titles gained and lost, friend lines by kind, a friend added or refused, the invitation box and its
// answer to the server, and a friend removed on the server's word with the relay told -
// over loopback to the demo game server and relay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/map_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hero/party_links.h"
#include "client/hero/title_manager.h"
#include "client/net/messages/party_messages.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "testkit/chat_message_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/test_server_relay.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

// Sizes both the strings and the pointer table; the highest text number the tests expect is 1406,
// so each of them falls inside.
constexpr int kTexts = 2200;
constexpr uint16_t kHero = 1;

// Lives outside the fixture so the captureless lambda set in SetUp can append to it.
std::vector<std::string> s_lines;

// Runs the real handlers against a fake text table and a recorder for system lines. Messages are
// mostly handed straight to the handlers; the sockets carry the client's answers and the relay
// login.
class PartyLinksTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetCenterNotice();
        resetMessageBox();
        resetPartyServices();
        installWorldNetServices();
        registerPacketHandlers();
        // The full size is set before any pointer is taken: growing the vector later would move
        // the short strings' buffers and leave texts pointing at freed memory.
        store.assign(kTexts, "");
        for (int i = 0; i < kTexts; ++i) {
            // Each text spells its own number, so an expected "T247" proves that the handler
            // looked up text 247.
            store[i] = "T" + std::to_string(i);
            texts[i] = store[i].data();
        }
        // These entries need their %s, since the handlers fill names into them; a plain "T423"
        // would hide whether the name got through.
        setText(423, "Be friends with %s?");
        setText(1046, "%s is gone (%s)");
        setText(218, "Party %s");
        setText(1045, "%s joined");
        g_textTables[kMessageSlot] = texts;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        s_lines.clear();
        // Appends the colour as hex digits, so one string checks both: "Quill joined" in 0x00ff00
        // is kept as "Quill joined#00ff00".
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            char c[16];
            std::snprintf(c, sizeof c, "#%06x", colour);
            s_lines.push_back(std::string(text) + c);
        };
        s_actors[kHero].m_wId = kHero;
        s_hero.m_actorIndex = kHero;
        s_pPlayerActor = &s_actors[kHero];
        ASSERT_TRUE(connectTo(game));
    }
    // The global table points into this fixture, which is destroyed after each test, so the
    // pointer and its count are cleared here.
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetMessageBox();
        resetCenterNotice();
        resetPartyServices();
        resetHero();
        NetTest::TearDown();
    }
    // Assigning may move the string's buffer, so the pointer is taken again. n must be below
    // kTexts; nothing checks it.
    void setText(int n, const char* t) {
        store[n] = t;
        texts[n] = store[n].data();
    }
    // Picks the handler by the frame's own opcode and calls it directly, so its effects can be
    // checked on the next line without pumping. The opcode must have been registered in SetUp.
    static void deliver(const Frame& f) { packetHandler(packetOpcode(f.data()))(f.data()); }
    // The notice shown since the last call, "" for none.
    static std::string notice() {
        std::string text = s_centerNotice.shown ? s_centerNotice.text : "";
        resetCenterNotice();
        return text;
    }
    // Joins the lines printed since the last call, in order, and empties the list; an empty result
    // therefore proves that nothing was printed in between.
    static std::string lines() {
        std::string out;
        for (const std::string& l : s_lines) out += l + ";";
        s_lines.clear();
        return out;
    }
    // The body (from 6) of the last request of that opcode, once `count` arrived.
    Frame bodyOf(uint16_t opcode, int count = 1) {
        // The count runs over the whole test, so a second answer needs count 2, or the first one
        // would satisfy the wait. A timeout isn't reported here; the caller's comparison has to
        // catch it.
        pumpUntil(game, [&] { return game.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = game.lastOf(opcode);
        return r ? Frame(r->plain.begin() + 6, r->plain.end()) : Frame{};
    }
    // Builds an expected body: the name zero-padded to 18 bytes, with the words after it or, with
    // wordsFirst, before it. "Lantern" with {1} gives 7 letters, 11 zeros, then 01 00. A name over
    // 18 characters would overrun the field.
    static Frame nameBody(const std::string& name, std::initializer_list<uint16_t> after = {}, bool wordsFirst = false) {
        Frame words;
        for (uint16_t w : after) words.push_back(static_cast<uint8_t>(w)), words.push_back(static_cast<uint8_t>(w >> 8));
        Frame field(18, 0);
        std::copy(name.begin(), name.end(), field.begin());
        Frame out = wordsFirst ? words : field;
        const Frame& rest = wordsFirst ? field : words;
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    std::vector<std::string> store;
    char* texts[kTexts] = {};
    testkit::TestServer game, relay;
};

TEST_F(PartyLinksTest, PartyResultShowsItsNoticeAndCodeSevenDropsTheParty) {
    // Codes 0 to 14 in this table show text 241 + code, so 6 gives 247; from 15 on each has its
    // own number, and 20 and 0xffff show nothing.
    const struct {
        uint16_t code;
        const char* shown;
    } cases[] = {
        {0, "T241"}, {6, "T247"}, {8, "T249"}, {14, "T255"}, {15, "T420"}, {16, "T691"}, {17, "T1175"},
        {18, "T1182"}, {19, "T1271"}, {20, ""}, {0xffff, ""},
    };
    for (const auto& c : cases) {
        // Set again each round, so the check below proves for each code by itself that the party
        // number is left alone.
        s_hero.m_relayPartyId = 33;
        deliver(testkit::makePartyResult(c.code));
        EXPECT_EQ(notice(), c.shown) << c.code;
        EXPECT_EQ(s_hero.m_relayPartyId, 33) << c.code;
    }
    // The party number is still 33 from the loop, so 0xffff afterwards can only come from this
    // message.
    deliver(testkit::makePartyResult(7));
    EXPECT_EQ(notice(), "T248");
    EXPECT_EQ(s_hero.m_relayPartyId, 0xffff);
    EXPECT_EQ(std::make_unique<CHero>()->m_relayPartyId, 0xffff) << "a new hero is in no party";

    deliver(testkit::makePartyNotice(0));
    EXPECT_EQ(notice(), "T301");
    deliver(testkit::makePartyNotice(1));
    EXPECT_EQ(notice(), "");
    // The name sent has 22 characters and the printed line keeps 21 of them.
    deliver(testkit::makePartyName(std::string(22, 'P')));
    EXPECT_EQ(lines(), "Party " + std::string(21, 'P') + "#00ff00;");
}

// Kind 0 puts the name into its text, in green; kinds 1 and 2 print texts 1044 and 1043 in another
// colour, and kind 3 prints nothing, which is why four messages give three lines.
TEST_F(PartyLinksTest, FriendLinesByKind) {
    deliver(testkit::makeFriendLine("Quill", 0));
    deliver(testkit::makeFriendLine("Quill", 1));
    deliver(testkit::makeFriendLine("Quill", 2));
    deliver(testkit::makeFriendLine("Quill", 3));
    EXPECT_EQ(lines(), "Quill joined#00ff00;T1044#00ffff;T1043#00ffff;");
}

TEST_F(PartyLinksTest, FriendAddedOrRefusedByCode) {
    // The group word is 0x104: the low byte 4 ends up in the entry's flags from bit 5 up, and bit
    // 8 leaves flag bit 0 clear.
    deliver(testkit::makeFriendAdd(0, 4 | 0x100, "Quill"));
    const FriendEntry* quill = s_hero.findFriend("Quill");
    ASSERT_NE(quill, nullptr);
    EXPECT_EQ(quill->m_wFlags & 1, 0) << "bit 8 of the group word: offline";
    EXPECT_EQ((quill->m_wFlags >> 5) & 0xff, 4) << "the low byte is the job";
    EXPECT_EQ(lines(), "T1406#ffffff;");
    // Code 4 adds the friend as code 0 does but prints text 1385 instead of 1406; with bit 8
    // clear, flag bit 0 is set.
    deliver(testkit::makeFriendAdd(4, 2, "Bramble"));
    EXPECT_EQ(s_hero.findFriend("Bramble")->m_wFlags & 1, 1);
    EXPECT_EQ(lines(), "T1385#ffffff;");
    // Listed already: code 0 says so, code 4 shows nothing.
    deliver(testkit::makeFriendAdd(0, 0, "quill"));
    // "quill" is matched to the listed "Quill", so the lookup ignores case.
    EXPECT_EQ(notice(), "T387");
    deliver(testkit::makeFriendAdd(4, 0, "quill"));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(lines(), "");
    const struct {
        uint16_t code;
        const char* shown;
    } refusals[] = {{1, "T421"}, {2, "T422"}, {3, "T420"}, {5, ""}};
    for (const auto& r : refusals) {
        deliver(testkit::makeFriendAdd(r.code, 0, "Corvin"));
        EXPECT_EQ(notice(), r.shown) << r.code;
    }
    EXPECT_EQ(s_hero.findFriend("Corvin"), nullptr);
    deliver(testkit::makeQuestEnd(1, 1));
    EXPECT_EQ(lines(), "T439#ffffff;");
}

TEST_F(PartyLinksTest, InvitationBoxAnswersWithTheInvitersName) {
    // Eighteen letters are sent and 17 are kept, in the box's text and in the answer alike.
    deliver(testkit::makeFriendInvitation(std::string(18, 'I')));
    ASSERT_TRUE(s_messageBox.m_bActive);
    const std::string inviter(17, 'I');
    EXPECT_EQ(std::string(s_messageBox.m_text), "Be friends with " + inviter + "?");
    EXPECT_STREQ(s_messageBox.m_title, "T424");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerFriendInviteAccept);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerFriendInviteRefuse);
    // A second invitation while the box is up is dropped.
    deliver(testkit::makeFriendInvitation("Other"));
    EXPECT_EQ(std::string(pendingFriendInviter()), inviter);

    EXPECT_EQ(answerFriendInvitation(kAnswerFriendInviteRefuse), 1);
    // The answer puts its word before the name: 0 refuses, 1 accepts.
    EXPECT_EQ(bodyOf(0x1068), nameBody(inviter, {0}, true));
    EXPECT_EQ(answerFriendInvitation(kAnswerFriendInviteAccept), 0) << "answered once";

    // The box must be down first, or this invitation would be dropped like the second one above.
    resetMessageBox();
    deliver(testkit::makeFriendInvitation("Tessel"));
    EXPECT_EQ(answerFriendInvitation(kAnswerFriendInviteAccept), 1);
    EXPECT_EQ(bodyOf(0x1068, 2), nameBody("Tessel", {1}, true));
}

TEST_F(PartyLinksTest, FriendRemovedOnTheServersWordTellsTheRelay) {
    // Without the relay nothing is removed, and the server hears so.
    deliver(testkit::makeFriendRemoved("Lantern"));
    // Here the word follows the name: 1 reports that nothing was removed, 0 that the friend is
    // gone.
    EXPECT_EQ(bodyOf(0x10a7), nameBody("Lantern", {1}));
    EXPECT_FALSE(s_messageBox.m_bActive);

    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Wanderer");
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    s_agent.setRelayNames("demo", "Wanderer");
    // Must be set before the game server announces the relay, as the announcement below is given
    // only an address.
    s_relayServerPort = relay.port();
    game.send(0, testkit::makeRelayServer(12, "127.0.0.1"));
    // Two rounds are needed: the first dispatch handles the announcement and leads to the relay
    // connection, the second handles the relay's replies, after which the link is up and Lantern
    // is listed.
    ASSERT_TRUE(pumpUntil(game, [] { return s_agent.m_queue.count() >= 1; }));
    s_agent.dispatchPackets();
    ASSERT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() >= 2; }));
    s_agent.dispatchPackets();
    ASSERT_EQ(s_agent.m_relayUp, 1);
    ASSERT_NE(s_hero.findFriend("Lantern"), nullptr);

    deliver(testkit::makeFriendRemoved("lantern"));
    EXPECT_EQ(s_hero.findFriend("Lantern"), nullptr);
    // The reply repeats the name as the server spelled it, not as the friend list holds it.
    EXPECT_EQ(bodyOf(0x10a7, 2), nameBody("lantern", {0}));
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(std::string(s_messageBox.m_text), "lantern is gone (lantern)");
    EXPECT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7006) == 1; }));
}

}  // namespace

namespace {

TEST_F(PartyLinksTest, TitlesGainedAndLostOnlyForKnownTitlesInsideTheSlots) {
    setText(411, "got %d %s");
    setText(412, "lost %d %s");
    testkit::TitleDesc title;
    title.id = 7;
    title.name = "Marsh Warden";
    const testkit::Bytes file = testkit::writeTitleFile({title});
    ASSERT_EQ(s_titleManager.loadBytes(file.data(), file.size()), 1);

    // The rows run in order on the same slot, each starting from what the last one left: the first
    // two leave it empty, the third writes title 7 at level 2, the fourth names an unknown id and
    // changes nothing, the fifth empties it.
    struct Case {
        Frame frame;
        uint8_t id, level;  // slot 3 afterwards
        const char* line;
    } cases[] = {
        {testkit::makeTitleGained(3, 8, 1), 255, 0, ""},             // an id the table lacks
        {testkit::makeTitleGained(kHeroTitles, 7, 2), 255, 0, ""},   // a slot past the hero's
        {testkit::makeTitleGained(3, 7, 2), 7, 2, "got 2 Marsh Warden#ffffff;"},
        {testkit::makeTitleLost(3, 8, 2), 7, 2, ""},
        {testkit::makeTitleLost(3, 7, 2), 255, 0, "lost 2 Marsh Warden#ffffff;"},
    };
    // Id 255 with level 0 is the empty slot, the same state a lost title leaves behind.
    s_hero.m_titles[3] = TitleEntry{255, 0};
    for (const Case& c : cases) {
        deliver(c.frame);
        EXPECT_EQ(s_hero.m_titles[3].id, c.id) << c.line;
        EXPECT_EQ(s_hero.m_titles[3].level, c.level) << c.line;
        EXPECT_EQ(lines(), c.line);
    }
    // The title table is global and TearDown doesn't clear it, so title 7 would otherwise stay
    // loaded for later tests.
    s_titleManager.clear();
}

}  // namespace
