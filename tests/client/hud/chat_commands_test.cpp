// The '@' commands as typed into the chat line: each command word (message-table texts,
// any case), its condition, what reaches the server byte for byte, and each refusal's text.
// A line no command takes goes out as ordinary chat.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/hero/mini_pet.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/state/view_switches.h"
#include "client/state/guild_info.h"
#include "testkit/net_frames.h"
#include "tests/client/hud/chat_line_fixture.h"

namespace {

using chattest::Bytes;
using chattest::chatFrame;
using chattest::ChatLineTest;

// The frame's length stands at 0, its type at 2, the command's code at 6 and the arguments from 8
// on. Twenty bytes leave room for six arguments; more would write past the buffer.
Bytes commandFrame(uint16_t code, std::vector<uint16_t> args) {
    Bytes b(20, 0);
    writeU16LE(b.data(), 20);
    writeU16LE(b.data() + 2, 0x10bf);
    writeU16LE(b.data() + 6, code);
    for (size_t i = 0; i < args.size(); ++i) writeU16LE(b.data() + 8 + 2 * i, args[i]);
    return b;
}

// The name starts at 10 in a 22-byte frame, so at most 12 bytes fit. The rest stays zero, which
// also ends a shorter name.
Bytes unitNameFrame(uint16_t index, uint16_t kind, const char* name) {
    Bytes b(22, 0);
    writeU16LE(b.data(), 22);
    writeU16LE(b.data() + 2, 0x109e);
    writeU16LE(b.data() + 6, index);
    writeU16LE(b.data() + 8, kind);
    std::memcpy(b.data() + 10, name, std::strlen(name));
    return b;
}

// The name has the 18 bytes from offset 6 to the end of the frame.
Bytes nameQueryFrame(const char* name) {
    Bytes b(24, 0);
    writeU16LE(b.data(), 24);
    writeU16LE(b.data() + 2, 0x10a6);
    std::memcpy(b.data() + 6, name, std::strlen(name));
    return b;
}

// Sets the guild id along with the rank, because the command test puts the id back to 0xffff, no
// guild, before each case.
void guildRank(int rank) {
    s_hero.m_guildId = 7;
    s_hero.m_guildRank = static_cast<uint16_t>(rank);
}

// A guild master of a guild with 40 usable storage slots.
void masterOfFortySlots() {
    guildRank(6);
    g_guild.m_wLimit5 = 40;
}

// Pet 3 of level 5, active in the second place when `active`.
void petThree(bool active) {
    s_hero.getMiniPet(3)->setWord0(5);
    s_hero.m_activePet = kNoMiniPet;
    s_hero.m_activePet2 = active ? 3 : kNoMiniPet;
}

// The hero's privilege and the player actor's copy of it.
void operatorCopies(uint16_t hero, uint16_t actor) {
    // The two copies are set apart so that the tests can make them disagree: with 3 and 4, either
    // way round, "@double" is not taken as a command and goes out as chat.
    s_hero.m_privilege = hero;
    s_actors[chattest::kHeroActor].m_wDisplayGrade = actor;
}

// Each row is typed into the chat line and gives the frames sent, the notice and the box expected.
// All three are compared in every row, so a command that is refused but still sends something
// fails.
TEST_F(ChatLineTest, CommandsSendTheirRequestsOrSayWhyNot) {
    struct Case {
        const char* line;
        std::function<void()> arrange;
        std::vector<Bytes> sent;
        std::string notice;
        std::string box;  // the message box's text ("" none)
    };
    // Money goes out as two words, the high one first: 300000 = 0x493E0 becomes 0x0004, 0x93E0.
    // Rows also stand at the limits: 2000000000 passes and 2000000001 doesn't, a unit name of 9
    // letters passes and one of 10 doesn't. For "@right" the first word sent is the row chosen in
    // the panel, here 3, not a typed number.
    const std::vector<Case> cases = {
        {"@split 10 10 10 10", masterOfFortySlots, {commandFrame(16, {10, 10, 10, 10})}, "", ""},
        {"@split 10 10 10 9", masterOfFortySlots, {}, "sections add up to 40", ""},
        {"@split -5 20 10 10", masterOfFortySlots, {}, "sections add up to 40", ""},
        {"@split 10 10 10 10", [] { masterOfFortySlots(); guildRank(4); }, {}, "sections add up to 40", ""},
        {"@petname 3 Fluffy", [] { petThree(true); }, {unitNameFrame(3, 1, "Fluffy")}, "", ""},
        {"@petname 3 Fluffy", [] { petThree(false); }, {}, "", ""},
        {"@petname 4 Fluffy", [] { petThree(true); }, {}, "", ""},
        {"@petname 3 ABCDEFGHIJK", [] { petThree(true); }, {}, "", "bad name"},
        {"@limit 2 300000", [] {}, {commandFrame(15, {2, 0x0004, 0x93E0})}, "", ""},
        {"@LIMIT 4 2000000000", [] {}, {commandFrame(15, {4, 0x7735, 0x9400})}, "", ""},
        {"@limit 5 1", [] {}, {}, "limit use", ""},
        {"@limit 0 2000000001", [] {}, {}, "limit use", ""},
        {"@limit 0 -3", [] {}, {}, "limit use", ""},
        {"@right 1 200", [] { guildRank(6); s_panel25Choice = 3; }, {commandFrame(14, {3, 1, 200})}, "", ""},
        {"@right 1 256", [] { guildRank(6); }, {}, "right use", ""},
        {"@right 1 20", [] { guildRank(4); }, {}, "right use", ""},
        {"@notice Hello all", [] { guildRank(4); }, {}, "", "post Hello all?"},
        {"@notice Hello all", [] { guildRank(2); }, {}, "notice rank", ""},
        {"@notice Hello all", [] {}, {}, "notice rank", ""},
        {"@fee 12.5", [] { guildRank(6); }, {}, "", "fee 12.50?"},
        {"@fee 12.5", [] { guildRank(4); }, {}, "fee master", ""},
        {"@partynotice our plan", [] {}, {}, "", "party notice use"},
        {"@unitname 1 Rex", [] {}, {unitNameFrame(1, 0, "Rex")}, "", ""},
        {"@unitname 0 ABCDEFGHI", [] {}, {unitNameFrame(0, 0, "ABCDEFGHI")}, "", ""},
        {"@unitname 0 ABCDEFGHIJ", [] {}, {}, "", "bad name"},
        {"@unitname 2 Rex", [] {}, {}, "", ""},
        {"@unitname 12 Rex", [] {}, {}, "", ""},
        {"@whois Rowena", [] {}, {nameQueryFrame("Rowena")}, "", ""},
        {"@WhoIs Rowena", [] {}, {nameQueryFrame("Rowena")}, "", ""},
        {"@whois Bob", [] {}, {}, "", ""},
        {"@double", [] { operatorCopies(4, 4); }, {}, "Half Size Screen", ""},
        // Lines no command takes are ordinary chat.
        {"@double", [] { operatorCopies(3, 4); }, {chatFrame(0, "", "@double")}, "", ""},
        {"@double", [] { operatorCopies(4, 3); }, {chatFrame(0, "", "@double")}, "", ""},
        {"@hello there", [] {}, {chatFrame(0, "", "@hello there")}, "", ""},
        {"@abc", [] {}, {chatFrame(0, "", "@abc")}, "", ""},
        {"@group", [] {}, {chatFrame(0, "", "@group")}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The globals are put back before arrange runs, so a case depends only on its own setup
        // and not on the rows above it.
        resetHero();
        g_guild.clear();
        s_hero.m_guildId = 0xffff;
        s_halfSizeScreenSwitch = 0;
        resetCenterNotice();
        // A box left open by the case before would otherwise be read as this one's.
        s_messageBox.close();
        c.arrange();
        advance(2000);
        type(c.line);
        enter();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(s_messageBox.m_bActive ? boxText() : "", c.box);
    }
}

// "@notice" and "@fee" send nothing by themselves. They store the value and open a box whose first
// button carries the answer's id, so the stored value must still be right when the answer comes.
TEST_F(ChatLineTest, GuildBoxesKeepWhatTheirAnswerSends) {
    guildRank(6);
    type("@notice Meet at the hall");
    enter();
    EXPECT_STREQ(s_pendingGuildNotice, "Meet at the hall");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerGuildNotice);
    // The fee is a percentage in hundredths, 100.00 at most.
    const struct {
        // 3.07 is stored as 307 with no hundredth lost, and 250 is cut to 10000. The box shows the
        // stored value, so the player confirms what will be sent.
        const char* line;
        uint16_t fee;
        const char* box;
    } fees[] = {{"@fee 3.07", 307, "fee 3.07?"}, {"@fee 250", 10000, "fee 100.00?"}, {"@fee 12.5", 1250, "fee 12.50?"}};
    for (const auto& f : fees) {
        advance(2000);
        type(f.line);
        enter();
        EXPECT_EQ(s_pendingGuildFee, f.fee) << f.line;
        EXPECT_EQ(boxText(), f.box) << f.line;
        EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerGuildFee);
    }
}

// The relay is told the name the group keeps: a longer copy would come back from it too
// long at the next load, and the group would lose its name.
TEST_F(ChatLineTest, TheGroupCommandRenamesTheShownFriendGroup) {
    // Plays the relay's side locally. The agent needs its names before it connects, since the
    // login is the first thing the relay waits for.
    testkit::TestServer relay;
    s_agent.setRelayNames("demo", "Lantern");
    ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
    // The relay's reply to the login. The agent counts as connected only once this frame has been
    // dispatched, which the wait below does on every round; the rename is typed after that.
    testkit::Frame up = testkit::makeFrame(0x7008, 12);
    writeU16LE(up.data() + 6, 2);
    relay.send(0, up);
    ASSERT_TRUE(pumpUntil(relay, [] {
        s_agent.dispatchPackets();
        return s_agent.m_relayUp == 1;
    }));
    s_shownFriendGroup = 2;
    type("@group Harbour friends and more");
    enter();
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[2], "Harbour friends ");  // the 16 a group name keeps
    EXPECT_TRUE(sentChat().empty());
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7004) == 1; }));
    // The group's index is at 6 and its name from 8 on. The name is read as a C string, so it must
    // arrive terminated as well as cut.
    const testkit::ReceivedFrame* notice = relay.lastOf(0x7004);
    EXPECT_EQ(readU16LE(notice->plain.data() + 6), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notice->plain.data() + 8)), "Harbour friends ");
    // The shown group is a global and would otherwise carry over into later tests.
    s_shownFriendGroup = 0;
}

// The same command, typed in capitals, switches on and then off again, so the switch ends at 0
// where it began.
TEST_F(ChatLineTest, TheHalfSizeSwitchTogglesForOperatorsOnly) {
    operatorCopies(4, 4);
    for (const char* expected : {"Half Size Screen", "Normal Size Screen"}) {
        advance(2000);
        type("@DOUBLE");
        enter();
        EXPECT_EQ(notice(), expected);
    }
    EXPECT_EQ(s_halfSizeScreenSwitch, 0);
}

}  // namespace
