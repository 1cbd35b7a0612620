// Every numbered text the player is told goes to one of three surfaces: the notice over the
// hero, a line of the system log, or the message box. Each row runs the real entry that
// shows it (a server message handed to its handler, a pop-up menu choice, a click with a
// pending target action, a box answer, the relay's socket) with the client's own services
// installed as its start-up installs them, and finds the text on its surface and on neither
// of the other two. Every message-table entry reads "<n>", so a text shows which number it
// came from; the few rows that check formatting carry their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/app/target_action.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/event_channel_actions.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/messages/world_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_info.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/party_record.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "testkit/net_frames.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

// The highest text number in the rows is 10003, and numbers start at 0, so the table needs 10004
// entries. A row with a larger number needs a larger count here.
constexpr int kMessageCount = 10004;
// The ids also serve as indexes into s_actors. Several rows write them as plain numbers, such as 5
// for a marked hero and 77 for an unmarked one in the 0x11fe rows, so a change here must be made
// in those rows too.
constexpr uint16_t kHeroActor = 5, kOtherPlayer = 77;

// A row names one of these surfaces. The loop at the end of the test compares it with what was
// found on each of the three, so a text on the wrong surface fails twice: once where it is absent
// and once where it turned up.
enum Surface { kNotice, kLog, kBox };

// What the hero is doing when the row runs.
enum Scene { kPlain, kWaiting, kInParty, kFriend, kOnMap };

// A server message: the words from offset 6 on, then an optional 18-byte name, then zeros
// up to `length` when the handler reads further.
Frame message(uint16_t opcode, std::initializer_list<uint16_t> words, const char* name = nullptr,
              uint16_t length = 0) {
    // Each word becomes two bytes, low byte first. The word 257 therefore gives the bytes 1 and 1,
    // which sets two byte fields at once in the 0x11f9 row for channel 1, and the pair 65531,
    // 65535 gives FB FF FF FF, which is -5 read as a 32-bit number, in the 0x125c row with a
    // negative value.
    Frame body = testkit::wordsLE(words);
    if (name) body = testkit::withNameField(body, name);
    // Six header bytes come before the body. A name alone makes 6 + 18 = 24 bytes, and two words
    // followed by a name make 6 + 4 + 18 = 28, with the name starting at offset 10.
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::copy(body.begin(), body.end(), f.begin() + 6);
    // Padding only lengthens a frame. With one word and a length of 35, the 8 bytes built so far
    // grow to 35 with zeros behind them; the default length of 0, or one smaller than the frame,
    // leaves it as it is and cuts nothing off.
    if (f.size() < length) f.resize(length, 0);
    // The first two bytes hold the frame's total length. They are written again after the padding,
    // because the size given to makeFrame counted only the header and body: 8 instead of 35 in the
    // example of a one-word frame padded to 35.
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

// Sets one word in a finished frame, for fields that lie behind the name or deep in the padding,
// where a word list would be awkward. The frame is taken by value, so the caller's copy keeps its
// old bytes and the result can be passed straight to deliver.
Frame withWordAt(Frame f, size_t offset, uint16_t value) {
    // The offset counts from the start of the frame, header included, and the frame must already
    // reach to offset + 2. In the 0x1245 rows the name fills bytes 6 to 23 and the frame is padded
    // to 26, so the word at 24 takes exactly the last two bytes.
    writeU16LE(f.data() + offset, value);
    return f;
}

// The hero's level-up record: one level above the hero's (or the same), experience 1 and
// the skill points given.
Frame levelUp(uint32_t levels, uint16_t skillPoints) {
    // The level is read from the hero at the moment of the call. The rows that use this function
    // therefore call it inside their own lambda; passing the result to deliver would fix the level
    // while the table is being built, before earlier rows have run.
    const uint32_t level = s_hero.m_level + levels;
    // The four words land at offsets 6, 8, 10 and 12: the level, the experience as a low and a
    // high word, and the skill points. They fill 14 bytes, and the frame is then padded to 32.
    // With levels 1 the row expects the level text, and with levels 0 and 5 points the skill point
    // text.
    return message(0x1148, {static_cast<uint16_t>(level), 1, 0, skillPoints}, nullptr, 32);
}

// Prepares a connected client with a hero, a second character and a message table whose entries
// name their own numbers. Most of what it touches is global, so SetUp first resets that state,
// then installs the services, fills the table, places the characters and connects. The static
// helpers arrange, undo and inspect that state for the row loop, while the members own the memory
// the globals point to.
class TextSurfaces : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        testkit::useCellFontSlots();
        logText.SetFont(0, 1);
        // These globals outlive a single test, so whatever an earlier test left in the hero, the
        // actors, the surfaces or the input would otherwise leak into the rows. The resets come
        // before the install calls and the set-up below, which build on a blank state.
        resetHero();
        resetActorTable();
        resetCenterNotice();
        resetMessageBox();
        resetSystemLog();
        resetInputDevice();
        resetPlayFrame();
        resetHoverState();
        resetViewGlobals();
        resetWorldMessageState();
        s_clientConfig = ClientConfig{};
        // The client's own surfaces and services, as its start-up installs them.
        installWorldNetServices();
        // The installers connect the message handlers to the real notice, log, box and panels.
        // Without them a handler could run and yet show its text nowhere the checks look.
        installCombatServices();
        installMapNumberService();
        installFieldNetServices();
        installHeroHooks();
        installEventChannelActions();
        installNoticeBanner();
        installSystemLog();
        registerInGameSceneHandlers();
        installPanelManager();
        // Points the text lookup of the network services at messageText, so that the texts the
        // handlers ask for by number come from the table filled below.
        s_netServices.messageText = messageText;
        // The log receives the address of logText, a member of the fixture. That member must stay
        // alive while the log is in use, which is why TearDown resets the log before the fixture
        // is destroyed.
        setUpSystemLog(0, &logText);

        storage.reserve(kMessageCount);
        // Entry n reads "<n>", so the text on a surface tells which number was asked for. The
        // brackets matter because the checks search for a part of a line: "<121>" is not found
        // inside "<1213>", whereas a bare 121 would be.
        for (int n = 0; n < kMessageCount; ++n) storage.push_back("<" + std::to_string(n) + ">");
        // These entries lose their "<n>" form, so a row that uses one of these numbers must also
        // give its expected text in shown. The number is used as an index without a further check
        // and must stay below kMessageCount.
        for (const auto& [n, t] : formatted) storage[static_cast<size_t>(n)] = t;
        // The pointers are collected only after the strings have their final contents. Short
        // strings keep their characters inside the string object, so growing the vector, or
        // assigning a longer text as the line above does, could move the characters and leave an
        // earlier pointer dangling.
        for (std::string& s : storage) messages.push_back(s.data());
        // The global table now points into the fixture's own vectors. It does not own them, so
        // neither vector may be changed until TearDown has taken the pointer out again.
        g_textTables[kMessageSlot] = messages.data();
        // The count belongs to the table pointer set just above. The two are set together here and
        // cleared together in TearDown, so that the count does not describe a table that is gone.
        s_loadTextData.m_counts[kMessageSlot] = kMessageCount;

        // The hero exists in two places, as an actor in s_actors and as s_hero. Both get the same
        // index and the same name, so that code which compares the hero with an actor, or looks
        // for its name, meets one character.
        live(kHeroActor, 0, "Wanderer");
        s_pPlayerActor = &s_actors[kHeroActor];
        s_hero.m_actorIndex = kHeroActor;
        std::strcpy(s_hero.m_name, "Wanderer");
        live(kOtherPlayer, 0, "Ash");
        // The list is rebuilt after both characters have been marked active, so that it is built
        // from their final state. An actor made live after this point would need another rebuild.
        s_actorManager.rebuildActiveList();
        // A fatal assertion in SetUp makes the test framework skip the test body but still run
        // TearDown. The rows therefore do not run without a connection, and the globals are
        // cleaned up in either case.
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        ASSERT_EQ(setUpPopupMenu(), 1);
        // The menu rows find their target through this name, which is why "invited %s" is expected
        // as "invited Ash". It matches the name of actor 77, so the menu rows and the click rows
        // expect the same texts.
        std::strcpy(s_sceneContext.targetName, "Ash");
    }
    // Undoes SetUp, and above all removes the pointers from globals into this fixture before its
    // members are destroyed: the player actor, the message table and the log's text object. The
    // base class is torn down last, in the reverse of the order in SetUp.
    void TearDown() override {
        resetPanelWidgets();
        resetPanelManager();
        resetGuildServices();
        s_popupMenu.Close();
        resetInputDevice();
        resetPlayFrame();
        // Cleared before the actor table is reset, so that the pointer does not refer to an actor
        // that has just been wiped.
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetCenterNotice();
        resetMessageBox();
        resetSystemLog();
        resetWorldMessageState();
        resetCombatServices();
        resetHero();
        g_party.m_memberCount = 0;
        s_field.mapNumber = 0;
        s_clientConfig = ClientConfig{};
        // The strings behind this pointer are freed with the fixture, so a text lookup in a later
        // test must not find the old address here.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        testkit::resetUiState();
        NetTest::TearDown();
    }
    // Makes one actor active in the slot given by its id, so that the index into s_actors and
    // m_wId agree. The name is copied without a length check, so it has to fit in m_szName with
    // its closing zero. A caller must rebuild the active list afterwards, as SetUp does.
    static void live(uint16_t id, uint16_t kind, const char* name) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wState = kActorActive;
        a.m_wKind = kind;
        std::strcpy(a.m_szName, name);
    }
    // Brings the hero into the state a row asks for. The counter, the party size and the map
    // number are written for each scene, either to their special value or to zero, so a value left
    // by an earlier row does not carry over. Only the friend entry is added conditionally, and
    // undo removes it.
    static void arrange(Scene setup) {
        // The 5 set here is the number the waiting rows expect in their texts: "wait %d s" becomes
        // "wait 5 s", and "travel in %d s" becomes "travel in 5 s". Changing it means changing
        // those rows.
        s_hero.m_hitCounter2 = setup == kWaiting ? 5 : 0;
        // In a party that another character leads.
        g_party.m_memberCount = setup == kInParty ? 2 : 0;
        // The members are filled in whatever the scene; it is the count of 0 or 2 that decides
        // whether there is a party. The other player comes first and the hero second, so the hero
        // is not the leader and the invitation rows get "only the leader".
        g_party.m_members[0].m_actorId = kOtherPlayer;
        g_party.m_members[1].m_actorId = kHeroActor;
        // The friend bears the name of the menu's target and of the clicked actor, which makes the
        // friend rows answer "Ash is a friend" instead of sending a request.
        if (setup == kFriend) s_hero.addFriendEntry("Ash", 0, 1);
        // The row for menu 76 prints this number, so "map %d" is expected as "map 3". The value 0
        // is used for the rows that are not on a numbered map.
        s_field.mapNumber = setup == kOnMap ? 3 : 0;
    }
    // Takes back what arrange set, once the row has been checked. It resets only those fields;
    // other changes a row makes, such as the bag, the guild or a pending request, stay in place
    // for the rows that follow.
    static void undo(Scene setup) {
        // In the 0x1244 row the message itself has already removed this friend, so the call here
        // may be given a name that is no longer on the list.
        if (setup == kFriend) s_hero.m_userData.removeFriendByName("Ash");
        s_hero.m_hitCounter2 = 0;
        g_party.m_memberCount = 0;
        s_field.mapNumber = 0;
    }
    // The notice text counts only while the notice is shown, so text still in the buffer of a
    // hidden notice is not a match. The search accepts a part of the text, because some messages
    // put a name or an amount around the entry from the table.
    static bool inNotice(const std::string& t) {
        return s_centerNotice.shown && std::strstr(s_centerNotice.text, t.c_str()) != nullptr;
    }
    // Searches the whole log and not just its newest line, because one trigger may write several
    // lines. Code 2 of 0x11df, for example, is expected to write both 541 and 539, and each has
    // its own row.
    static bool inLog(const std::string& t) {
        for (int i = 0; i < s_systemLog.m_iCount; ++i) {
            const char* line = s_systemLog.GetColumn(i, 0);
            // GetColumn may give a null pointer, and strstr must not be called with one, so such a
            // line is skipped.
            if (line && std::strstr(line, t.c_str())) return true;
        }
        return false;
    }
    // As with the notice, the text counts only while the box is open. A box closed by
    // clearSurfaces therefore does not match, whatever its text buffer still holds.
    static bool inBox(const std::string& t) {
        return s_messageBox.m_bActive && std::strstr(s_messageBox.m_text, t.c_str()) != nullptr;
    }
    // Describes the contents of all three surfaces for a failure message, so that a text which
    // went to the wrong place can be seen at once. It is streamed into the expectations, and the
    // test framework evaluates that part only when a check fails, so rows that pass do not pay for
    // it.
    static std::string seen() {
        std::string s = "notice '" + std::string(s_centerNotice.shown ? s_centerNotice.text : "") + "' box '" +
                        (s_messageBox.m_bActive ? s_messageBox.m_text : "") + "' log";
        for (int i = 0; i < s_systemLog.m_iCount; ++i) {
            // The null check matters here as well, because building a std::string from a null
            // pointer is undefined; such a line is shown as an empty pair of quotes.
            const char* line = s_systemLog.GetColumn(i, 0);
            s += " '" + std::string(line ? line : "") + "'";
        }
        return s;
    }
    // Empties the three surfaces before a row. Without this, a text shown by an earlier row could
    // satisfy the check of a later one that expects the same number, or make it fail by appearing
    // on a second surface. Number 121, for example, is expected in the log by some rows and as a
    // notice by another.
    void clearSurfaces() {
        resetCenterNotice();
        s_messageBox.close();
        // Setting the log up again gives it a fresh start with the same text object, as SetUp did,
        // so the next row begins without old lines.
        setUpSystemLog(0, &logText);
    }

    // The texts whose rows check the formatted text as well.
    const std::vector<std::pair<int, std::string>> formatted = {
        {236, "invited %s"}, {245, "only the leader"}, {315, "asked %s to trade"}, {387, "%s is a friend"},
        {565, "respawn here?"}, {597, "wait %d s"}, {1249, "not on the world map"}, {1250, "map %d"},
        {1329, "travel in %d s"}, {2138, "option A?"}, {2140, "option B?"}};
    // Owns the characters of the message table, while messages holds plain pointers into it and
    // the global table points to messages. All three stages have to stay unchanged while rows run.
    std::vector<std::string> storage;
    std::vector<char*> messages;
    cTEXT logText;
    // Plays the game server to which SetUp connects. The relay is a second, separate server that
    // the test creates for itself.
    testkit::TestServer server;
};

// One row: a short name of its trigger, the text number (or the formatted text, for the rows
// that carry one), the surface, what the hero is doing, and the entry to run.
struct Row {
    // Appears only in the trace of a failing check. Rows with the same trigger may share a name,
    // and the text number printed beside it tells them apart.
    const char* name;
    // The expected text is built from this number as "<n>" unless shown is given; in that case the
    // number serves only to identify the row in a failure message.
    int text;
    Surface surface;
    // Called once, after the scene has been arranged. It must finish its work before it returns,
    // because the surfaces are checked straight afterwards.
    std::function<void()> run;
    // This member and the next come last and have defaults, so most rows can stop after the entry
    // to run. A row that gives shown must also spell out its scene, which is why some name kPlain.
    Scene setup = kPlain;
    // Needed for numbers listed in formatted, whose entry is no longer "<n>". It may be just a
    // part of the line: the 0x11c9 row for an existing friend looks for "is a friend" only.
    const char* shown = nullptr;
};

// Splits building a frame from handing it over. The frame is complete when the table is built, and
// the returned function passes it to its handler when the row runs. A frame that depends on the
// state at that moment has to be built in the row's own lambda instead.
std::function<void()> deliver(Frame f) {
    // The frame is moved into the closure, which then owns it. Capturing the parameter by
    // reference would leave the row with a frame that was gone as soon as deliver returned.
    return [f = std::move(f)] { nettest::deliverFrame(f); };
}
// Unit events take 32-bit arguments, unlike the 16-bit words of message. The list is turned into a
// frame at once, which is necessary because the values behind an initializer list do not last
// until the row runs.
std::function<void()> unitEvent(uint16_t subCode, std::initializer_list<uint32_t> args) {
    return deliver(testkit::makeUnitEvent(subCode, args));
}
// The entry number is copied into the closure, so the choice is made when the row runs and sees
// the state that arrange has just set, such as the waiting time or the party.
std::function<void()> menu(int entry) {
    return [entry] { runPopupMenuChoice(entry); };
}

// All rows run in one test, on one connection and with one hero. The checks inside the loop do not
// stop it, so one run reports each row that fails. It also means that a row can rely on, or be
// disturbed by, what the rows before it changed.
TEST_F(TextSurfaces, EachNumberedTextShowsOnItsSurfaceOnly) {
    // Clicks made through this object reach runPendingTargetAction. It is declared before the rows
    // because the click entries keep a reference to it.
    hudtest::RealMouse hand(runPendingTargetAction);
    ASSERT_TRUE(hand.ok());
    // Declared outside the rows because two of them share it: one logs in and a later one loses
    // the connection. Both refer to it, so it has to outlive the table and the loop.
    testkit::TestServer relay;
    // A click on the other player with these bits of the pending target action.
    auto click = [&hand](int bits) {
        // The returned closure copies bits, since the parameter ends with this call, but refers to
        // the mouse object, which lives until the end of the test.
        return [&hand, bits] {
            // Set immediately before the click and not in the table, because the pending action is
            // a single global: if it were set while the rows were built, the last one would win.
            s_pendingTargetAction = bits;
            // The target is given as the hovered actor, whose name "Ash" is the one expected in
            // the texts. The rows thus do not need the character to be drawn under the mouse.
            s_hoveredActor = kOtherPlayer;
            hand.click(300, 200);
        };
    };
    // The order of the rows matters. The relay must log in before the friend is removed and before
    // it is dropped, and the bag item row comes before the one that empties slot 3. The two 0x1146
    // rows send 100 and then 200, so the second can be a gain. A trigger that shows several texts
    // has a row for each, as unit event 160 does with 1645, 1647 and 1648; it is then run again
    // for each of them. New rows are best placed with these links in mind.
    const Row rows[] = {
        // The pop-up menu's entries.
        {"menu 2 while waiting", 1329, kNotice, menu(2), kWaiting, "travel in 5 s"},
        {"menu 6 while waiting", 597, kNotice, menu(6), kWaiting, "wait 5 s"},
        {"menu 10 while waiting", 597, kNotice, menu(10), kWaiting, "wait 5 s"},
        {"menu 6", 565, kBox, menu(6), kPlain, "respawn here?"},
        {"menu 11 while waiting", 597, kNotice, menu(11), kWaiting, "wait 5 s"},
        {"menu 79 while waiting", 597, kNotice, menu(79), kWaiting, "wait 5 s"},
        {"menu 56", 236, kNotice, menu(56), kPlain, "invited Ash"},
        {"menu 56 in a party", 245, kNotice, menu(56), kInParty, "only the leader"},
        {"menu 54 on a friend", 387, kNotice, menu(54), kFriend, "Ash is a friend"},
        {"menu 41 without a board comment", 1487, kNotice, [] {
             // A comment made of a single space counts as no comment: the menu entry answers with
             // text 1487 instead of going on.
             storeBoardComment(" ");
             runPopupMenuChoice(41);
             // The stored comment is not among the things undo restores, so the row puts it back
             // itself before later rows run.
             storeBoardComment("");
         }},
        {"answer 1101 while waiting", 1329, kNotice, [] { runSceneAnswer(1101); }, kWaiting, "travel in 5 s"},
        {"menu 22", 315, kNotice, menu(22), kPlain, "asked Ash to trade"},
        {"menu 23", 236, kNotice, menu(23), kPlain, "invited Ash"},
        {"menu 23 in a party", 245, kNotice, menu(23), kInParty, "only the leader"},
        {"menu 77", 236, kNotice, menu(77), kPlain, "invited Ash"},
        {"menu 25 on a friend", 387, kNotice, menu(25), kFriend, "Ash is a friend"},
        {"menu 76 on a map", 1249, kLog, menu(76), kOnMap, "not on the world map"},
        {"menu 76 on a map", 1250, kLog, menu(76), kOnMap, "map 3"},
        {"menu 81", 2138, kBox, menu(81), kPlain, "option A?"},
        {"menu 82", 2140, kBox, menu(82), kPlain, "option B?"},
        // A click on a character with a pending target action.
        {"party invite click", 236, kNotice, click(kTargetPartyInvite), kPlain, "invited Ash"},
        {"party invite click in a party", 245, kNotice, click(kTargetPartyInvite), kInParty, "only the leader"},
        {"leader invite click", 245, kNotice, click(kTargetLeaderInvite), kPlain, "only the leader"},
        {"friend click on a friend", 387, kNotice, click(kTargetFriend), kFriend, "Ash is a friend"},
        {"trade click", 315, kNotice, click(kTargetTrade), kPlain, "asked Ash to trade"},
        // The relay's login answer, a friend removed, which needs the relay, and the relay lost.
        {"0x7008 relay login accepted", 1398, kLog, [&] {
             // The names are set before connecting, because nothing in this row asks for the
             // 0x7001 message separately: it follows from the connection as the two sides are
             // pumped.
             s_agent.setRelayNames("demo", "Wanderer");
             // An assertion that fails inside this lambda leaves only the lambda. The loop goes on
             // to check the surfaces, so the row then also reports its text as not found.
             ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
             // Waiting for the 0x7001 message shows that the connection is up on the relay's side
             // too, so the answer below has a client to go to.
             ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
             relay.send(0, message(0x7008, {2, 0, 0}));
             // The answer crosses a real socket and does not arrive at once. Pumping goes on until
             // a packet waits in the client's queue; dispatching earlier could find the queue
             // empty.
             ASSERT_TRUE(pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; }));
             // Receiving only puts the packet in the queue. This call runs its handler, which
             // writes text 1398, so without it the row would look at an empty log.
             s_agent.dispatchPackets();
         }},
        {"0x1244 friend removed", 1046, kBox, deliver(message(0x1244, {}, "Ash")), kFriend},
        {"relay closed by its server", 1399, kLog, [&] {
             // Closes the connection from the relay's end, so the client has to notice the loss
             // itself. It needs the connection made by the login row above.
             relay.drop(0);
             // The result is not checked here. If the loss is not noticed in time, text 1399 does
             // not appear in the log and the row fails on that.
             pumpUntil(relay, [] { return s_agent.m_relayUp == 0; });
         }},
        // Server messages handed to their handlers.
        {"0x119a code 9", 1245, kNotice, deliver(message(0x119a, {9}))},
        {"0x119a code 11", 656, kBox, deliver(message(0x119a, {11}))},
        {"0x119a code 12", 657, kBox, deliver(message(0x119a, {12}))},
        {"0x119a code 13", 328, kNotice, deliver(message(0x119a, {13}))},
        {"0x119a code 14", 328, kNotice, deliver(message(0x119a, {14}))},
        {"0x119a code 15", 332, kNotice, deliver(message(0x119a, {15}))},
        {"0x119a code 16", 333, kNotice, deliver(message(0x119a, {16}))},
        {"0x119a code 17", 1214, kNotice, deliver(message(0x119a, {17}))},
        {"0x119a code 18", 2141, kNotice, deliver(message(0x119a, {18}))},
        {"0x1161 code 0", 162, kLog, deliver(message(0x1161, {0, 0, 0, 0}))},
        {"0x1161 code 3", 162, kLog, deliver(message(0x1161, {0, 0, 0, 3}))},
        {"0x1161 code 8", 162, kLog, deliver(message(0x1161, {0, 0, 0, 8}))},
        {"0x1161 code 4", 156, kLog, deliver(message(0x1161, {0, 0, 0, 4}))},
        {"0x1161 code 5", 157, kLog, deliver(message(0x1161, {0, 0, 0, 5}))},
        {"0x1161 code 6", 656, kBox, deliver(message(0x1161, {0, 0, 0, 6}))},
        {"0x1161 code 7", 657, kBox, deliver(message(0x1161, {0, 0, 0, 7}))},
        {"0x1161 code 9", 1955, kLog, deliver(message(0x1161, {0, 0, 0, 9}))},
        {"0x11df code 0", 539, kLog, deliver(message(0x11df, {0}))},
        {"0x11df code 1", 540, kLog, deliver(message(0x11df, {1}))},
        {"0x11df code 2", 541, kLog, deliver(message(0x11df, {2}))},
        {"0x11df code 2", 539, kLog, deliver(message(0x11df, {2}))},
        {"0x11df code 4", 542, kLog, deliver(message(0x11df, {4}))},
        {"0x11df code 5", 543, kLog, deliver(message(0x11df, {5}))},
        {"0x11df code 6", 544, kLog, deliver(message(0x11df, {6}))},
        {"0x11df code 7", 548, kLog, deliver(message(0x11df, {7}))},
        {"0x11df code 8", 545, kLog, deliver(message(0x11df, {8}))},
        {"0x11df code 9", 546, kLog, deliver(message(0x11df, {9}))},
        {"0x11df code 10", 547, kLog, deliver(message(0x11df, {10}))},
        {"0x11df code 11", 566, kLog, deliver(message(0x11df, {11}))},
        {"0x11df code 12", 576, kLog, deliver(message(0x11df, {12}))},
        {"0x11df code 13", 578, kLog, deliver(message(0x11df, {13}))},
        {"0x11df code 14", 585, kLog, deliver(message(0x11df, {14}))},
        {"0x11df code 15", 584, kLog, deliver(message(0x11df, {15}))},
        {"0x11df code 16", 587, kLog, deliver(message(0x11df, {16}))},
        {"0x11df code 17", 656, kBox, deliver(message(0x11df, {17}))},
        {"0x11df code 18", 657, kBox, deliver(message(0x11df, {18}))},
        {"0x11df code 19", 977, kLog, deliver(message(0x11df, {19}))},
        {"0x11df code 20", 1020, kBox, deliver(message(0x11df, {20}))},
        {"0x11df code 21", 1248, kLog, deliver(message(0x11df, {21}))},
        {"0x11df code 22", 1642, kLog, deliver(message(0x11df, {22}))},
        {"0x11de list", 553, kLog, deliver(message(0x11de, {1, 0}))},
        {"0x11e1 bag item", 549, kLog, deliver(message(0x11e1, {3}, nullptr, 35))},
        {"0x11e8 code 2", 592, kBox, deliver(message(0x11e8, {2, 0}))},
        {"0x11a8 code 0", 395, kLog, deliver(message(0x11a8, {0}))},
        {"0x11a8 code 1", 399, kLog, deliver(message(0x11a8, {1}))},
        {"0x11a8 code 3", 401, kLog, deliver(message(0x11a8, {3}))},
        {"0x11a8 code 4", 402, kLog, deliver(message(0x11a8, {4}))},
        {"0x11a8 code 5", 403, kLog, deliver(message(0x11a8, {5}))},
        {"0x11a8 code 6", 419, kLog, deliver(message(0x11a8, {6}))},
        {"0x11a8 code 7", 588, kLog, deliver(message(0x11a8, {7}))},
        {"0x11a8 code 8", 656, kBox, deliver(message(0x11a8, {8}))},
        {"0x11a8 code 9", 657, kBox, deliver(message(0x11a8, {9}))},
        {"0x11a8 code 10", 776, kLog, deliver(message(0x11a8, {10}))},
        {"0x11a8 code 13", 2132, kBox, deliver(message(0x11a8, {13}))},
        {"0x11a8 code 14", 397, kLog, deliver(message(0x11a8, {14}))},
        {"0x11a8 code 15", 398, kLog, deliver(message(0x11a8, {15}))},
        {"0x11d8 code 0", 510, kLog, deliver(message(0x11d8, {0, 0, 0}, "Ash"))},
        {"0x11d8 code 1", 511, kLog, deliver(message(0x11d8, {1, 0, 0}, "Ash"))},
        {"0x11d8 code 2", 512, kLog, deliver(message(0x11d8, {2, 0, 0}, "Ash"))},
        {"0x11d8 code 3", 866, kLog, deliver(message(0x11d8, {3, 0, 0}, "Ash"))},
        {"0x11d8 code 4", 513, kLog, deliver(message(0x11d8, {4, 0, 0}, "Ash"))},
        {"0x11d8 code 5", 785, kLog, deliver(message(0x11d8, {5, 0, 0}, "Ash"))},
        {"0x11d8 code 6", 786, kLog, deliver(message(0x11d8, {6, 0, 0}, "Ash"))},
        {"0x11d8 code 7", 514, kLog, deliver(message(0x11d8, {7, 0, 0}, "Ash"))},
        {"0x11d8 code 8", 515, kLog, deliver(message(0x11d8, {8, 0, 0}, "Ash"))},
        {"0x11d8 code 9", 516, kLog, deliver(message(0x11d8, {9, 0, 0}, "Ash"))},
        {"0x11d8 code 10", 884, kLog, deliver(message(0x11d8, {10, 0, 0}, "Ash"))},
        {"0x11d8 code 11", 902, kLog, deliver(message(0x11d8, {11, 0, 0}, "Ash"))},
        {"0x11d8 code 12", 517, kLog, deliver(message(0x11d8, {12, 0, 0}, "Ash"))},
        {"0x11d8 code 13", 783, kLog, deliver(message(0x11d8, {13, 0, 0}, "Ash"))},
        {"0x11d8 code 14", 784, kLog, deliver(message(0x11d8, {14, 0, 0}, "Ash"))},
        {"0x11d8 code 15", 521, kLog, deliver(message(0x11d8, {15, 0, 0}, "Ash"))},
        {"0x11d8 code 16", 525, kLog, deliver(message(0x11d8, {16, 0, 0}, "Ash"))},
        {"0x11d8 code 17", 531, kLog, deliver(message(0x11d8, {17, 0, 0}, "Ash"))},
        {"0x11d8 code 18", 532, kLog, deliver(message(0x11d8, {18, 0, 0}, "Ash"))},
        {"0x11d8 code 20", 666, kLog, deliver(message(0x11d8, {20, 0, 0}, "Ash"))},
        {"0x11d8 code 21", 667, kLog, deliver(message(0x11d8, {21, 0, 0}, "Ash"))},
        {"0x11d8 code 22", 668, kLog, deliver(message(0x11d8, {22, 0, 0}, "Ash"))},
        {"0x11d8 code 23", 669, kLog, deliver(message(0x11d8, {23, 0, 0}, "Ash"))},
        {"0x11d8 code 24", 700, kLog, deliver(message(0x11d8, {24, 0, 0}, "Ash"))},
        {"0x11d8 code 25", 476, kLog, deliver(message(0x11d8, {25, 0, 0}, "Ash"))},
        {"0x11d8 code 19", 535, kBox, deliver(message(0x11d8, {19, 0, 0}, "Ash"))},
        {"0x11d8 code 26", 725, kBox, deliver(message(0x11d8, {26, 0, 0}, "Ash"))},
        {"0x11d8 code 27", 903, kLog, deliver(message(0x11d8, {27, 0, 0}, "Ash"))},
        {"0x11d8 code 28", 1284, kLog, deliver(message(0x11d8, {28, 0, 0}, "Ash"))},
        {"0x11d8 code 29", 1285, kLog, deliver(message(0x11d8, {29, 0, 0}, "Ash"))},
        {"0x11d8 code 30", 1286, kLog, deliver(message(0x11d8, {30, 0, 0}, "Ash"))},
        {"0x11d8 code 34", 1673, kLog, deliver(message(0x11d8, {34, 0, 0}, "Ash"))},
        {"0x11cd code 0", 473, kLog, deliver(message(0x11cd, {0}, "Harbour"))},
        {"0x11cd code 1", 490, kLog, deliver(message(0x11cd, {1}, "Harbour"))},
        {"0x11cd code 2", 491, kLog, deliver(message(0x11cd, {2}, "Harbour"))},
        {"0x11cd code 3", 492, kLog, deliver(message(0x11cd, {3}, "Harbour"))},
        {"0x11cd code 4", 493, kLog, deliver(message(0x11cd, {4}, "Harbour"))},
        {"0x11cd code 5", 494, kLog, deliver(message(0x11cd, {5}, "Harbour"))},
        {"0x11cd code 6", 495, kLog, deliver(message(0x11cd, {6}, "Harbour"))},
        {"0x11d2 disbanded", 470, kLog, deliver(message(0x11d2, {}))},
        {"0x11d3 joined", 471, kLog, deliver(message(0x11d3, {4}, "Harbour"))},
        {"0x11d4 left", 472, kLog, deliver(message(0x11d4, {0, 0}, "Harbour"))},
        {"0x11db guild notice", 523, kLog, deliver(message(0x11db, {0}, "hello"))},
        {"0x11da rate", 522, kLog, deliver(message(0x11da, {0, 250}))},
        {"0x11d7 grade", 483, kLog, deliver(message(0x11d7, {0, 1, 0, 0, 0, 5, 0}))},
        {"0x114c code 3", 456, kNotice, deliver(message(0x114c, {3, 0}))},
        {"0x114c code 4", 174, kNotice, deliver(message(0x114c, {4, 0}))},
        {"0x114c code 8", 1244, kNotice, deliver(message(0x114c, {8, 0}))},
        {"0x114c code 15", 773, kNotice, deliver(message(0x114c, {15, 0}))},
        {"0x114c code 19", 1120, kNotice, deliver(message(0x114c, {19, 0}))},
        {"0x114c code 20", 1124, kNotice, deliver(message(0x114c, {20, 0}))},
        {"0x114c code 22", 1134, kNotice, deliver(message(0x114c, {22, 0}))},
        {"0x114c code 23", 1213, kNotice, deliver(message(0x114c, {23, 0}))},
        {"0x114c code 24", 271, kNotice, deliver(message(0x114c, {24, 0}))},
        {"0x114c code 29", 178, kNotice, deliver(message(0x114c, {29, 0}))},
        {"0x114c code 30", 1359, kNotice, deliver(message(0x114c, {30, 0}))},
        {"0x114c code 41", 1947, kNotice, deliver(message(0x114c, {41, 0}))},
        {"0x1164 sub-code 1", 170, kNotice, deliver(message(0x1164, {1, 0, 0}))},
        {"0x1164 sub-code 2", 169, kNotice, deliver(message(0x1164, {2, 0, 0}))},
        {"0x1164 sub-code 3", 2130, kNotice, deliver(message(0x1164, {3, 0, 0}))},
        {"0x113b code 2", 289, kNotice, deliver(message(0x113b, {2, 0, 0}))},
        {"0x113b code 142", 2159, kNotice, deliver(message(0x113b, {142, 0, 0}))},
        {"0x113b code 143", 690, kNotice, deliver(message(0x113b, {143, 0, 0}))},
        {"0x113b code 11", 286, kNotice, deliver(message(0x113b, {11, 0, 0}))},
        {"0x113b code 17", 286, kNotice, deliver(message(0x113b, {17, 0, 0}))},
        {"0x113b code 19", 335, kNotice, deliver(message(0x113b, {19, 0, 0}))},
        {"0x113b code 21", 557, kNotice, deliver(message(0x113b, {21, 0, 0}))},
        {"0x113b code 22", 558, kNotice, deliver(message(0x113b, {22, 0, 0}))},
        {"0x113b code 23", 2065, kNotice, deliver(message(0x113b, {23, 0, 0}))},
        {"0x113b code 24", 690, kNotice, deliver(message(0x113b, {24, 0, 0}))},
        {"0x113b code 25", 561, kNotice, deliver(message(0x113b, {25, 0, 0}))},
        {"0x113b code 27", 288, kNotice, deliver(message(0x113b, {27, 0, 0}))},
        {"0x113b code 29", 287, kNotice, deliver(message(0x113b, {29, 0, 0}))},
        {"0x113b code 31", 882, kNotice, deliver(message(0x113b, {31, 0, 0}))},
        {"0x11e9 code 120", 595, kNotice, deliver(message(0x11e9, {120, 0}))},
        {"0x11e9 code 121", 121, kNotice, deliver(message(0x11e9, {121, 0}))},
        {"0x1144 code 124", 197, kNotice, deliver(message(0x1144, {124}))},
        {"0x1189 code 28", 121, kLog, deliver(message(0x1189, {0, 28}))},
        {"0x1189 code 63", 370, kLog, deliver(message(0x1189, {0, 63}))},
        {"0x1189 code 110", 371, kLog, deliver(message(0x1189, {0, 110}))},
        {"0x1189 code 112", 1215, kLog, deliver(message(0x1189, {0, 112}))},
        {"0x1189 code 113", 1216, kLog, deliver(message(0x1189, {0, 113}))},
        {"0x1189 code 114", 1217, kLog, deliver(message(0x1189, {0, 114}))},
        {"0x1189 code 115", 1218, kLog, deliver(message(0x1189, {0, 115}))},
        {"0x1189 code 111", 466, kNotice, deliver(message(0x1189, {0, 111}))},
        {"0x1141 code 116", 460, kNotice, deliver(message(0x1141, {116, 0, 0, 0, 0}))},
        {"0x1141 code 117", 1039, kNotice, deliver(message(0x1141, {117, 0, 0, 0, 0}))},
        {"0x1141 code 119", 466, kNotice, deliver(message(0x1141, {119, 0, 0, 0, 0}))},
        {"0x1141 code 118", 371, kLog, deliver(message(0x1141, {118, 0, 0, 0, 0}))},
        {"0x115d code 1", 150, kNotice, deliver(message(0x115d, {0, 1}))},
        {"0x118d code 0", 301, kNotice, deliver(message(0x118d, {0}))},
        {"0x1242 code 1", 1030, kNotice, deliver(message(0x1242, {1, 0, 0}))},
        {"0x1242 code 2", 1031, kNotice, deliver(message(0x1242, {2, 0, 0}))},
        {"0x1242 code 3", 157, kNotice, deliver(message(0x1242, {3, 0, 0}))},
        {"0x11ff channel 0", 769, kBox, deliver(message(0x11ff, {0}))},
        {"0x11ff channel 1", 1372, kBox, deliver(message(0x11ff, {1}))},
        {"0x1183 party named", 218, kLog, deliver(message(0x1183, {}, "Ravens", 28))},
        {"0x11c9 code 1", 421, kNotice, deliver(message(0x11c9, {1, 0}, "Ash"))},
        {"0x11c9 code 2", 422, kNotice, deliver(message(0x11c9, {2, 0}, "Ash"))},
        {"0x11c9 code 3", 420, kNotice, deliver(message(0x11c9, {3, 0}, "Ash"))},
        {"0x11c9 code 0 a new friend", 1406, kLog, deliver(message(0x11c9, {0, 0}, "Ash"))},
        {"0x11c9 code 4 a new friend", 1385, kLog, deliver(message(0x11c9, {4, 0}, "Birch"))},
        {"0x11c9 code 0 a friend already", 387, kNotice, deliver(message(0x11c9, {0, 0}, "Ash")), kFriend, "is a friend"},
        {"0x11cc code 1", 439, kLog, deliver(message(0x11cc, {0, 1}))},
        {"0x1146 kind bit", 336, kLog, deliver(message(0x1146, {0, 100, 0, 0, 16384}))},
        {"0x1146 experience gain", 126, kLog, deliver(message(0x1146, {0, 200, 0, 0, 0}))},
        {"0x1146 skill points up", 167, kLog, deliver(message(0x1146, {0, 0, 0, 3, 0}))},
        {"0x1157 kind 1", 120, kLog, deliver(message(0x1157, {1, 0, 0, 0}))},
        {"0x1225 no timed state", 889, kLog, deliver(message(0x1225, {60, 100, 0}))},
        {"0x1211 announced", 854, kLog, deliver(message(0x1211, {1, 16444}))},
        {"0x1211 flag", 887, kLog, deliver(message(0x1211, {1, 32828}))},
        {"0x1225 short of gold", 890, kBox, deliver(message(0x1225, {60, 100, 0}))},
        {"0x1225 gold enough", 888, kBox, deliver(message(0x1225, {60, 0, 0}))},
        {"0x11ab value 1", 373, kLog, deliver(message(0x11ab, {0, 1}))},
        {"0x11b7 kind 0", 375, kLog, deliver(message(0x11b7, {0, 0, 0}, "Ash"))},
        {"0x11b7 kind 2", 1318, kLog, deliver(message(0x11b7, {2, 0, 0}, "Ash"))},
        {"0x1226 notice bit", 908, kLog, deliver(message(0x1226, {16}, nullptr, 44))},
        {"0x122b row 0", 910, kLog, deliver(message(0x122b, {0}))},
        {"0x118f gold", 302, kLog, deliver(message(0x118f, {0, 50, 0}))},
        {"0x1182 code 7", 248, kNotice, deliver(message(0x1182, {7}))},
        {"0x11c4 code 11", 286, kNotice, deliver(message(0x11c4, {11, 0}))},
        {"0x11c4 code 18", 408, kNotice, deliver(message(0x11c4, {18, 0}))},
        {"0x11c4 code 19", 335, kNotice, deliver(message(0x11c4, {19, 0}))},
        {"0x11c4 code 27", 288, kNotice, deliver(message(0x11c4, {27, 0}))},
        {"0x11c4 code 30", 410, kNotice, deliver(message(0x11c4, {30, 0}))},
        {"0x11c4 code 6", 1861, kLog, deliver(message(0x11c4, {6, 0}))},
        {"0x11c4 code 8", 2048, kLog, deliver(message(0x11c4, {8, 0}))},
        {"0x11c4 code 33", 598, kLog, deliver(message(0x11c4, {33, 0}))},
        {"0x11c4 code 45", 608, kLog, deliver(message(0x11c4, {45, 0}))},
        {"0x11c4 code 34", 599, kLog, deliver(message(0x11c4, {34, 0}))},
        {"0x11c4 code 46", 609, kLog, deliver(message(0x11c4, {46, 0}))},
        {"0x11c4 code 35", 600, kLog, deliver(message(0x11c4, {35, 0}))},
        {"0x11c4 code 47", 610, kLog, deliver(message(0x11c4, {47, 0}))},
        {"0x11c4 code 36", 601, kLog, deliver(message(0x11c4, {36, 0}))},
        {"0x11c4 code 37", 602, kLog, deliver(message(0x11c4, {37, 0}))},
        {"0x11c4 code 38", 603, kLog, deliver(message(0x11c4, {38, 0}))},
        {"0x11c4 code 39", 604, kLog, deliver(message(0x11c4, {39, 0}))},
        {"0x11c4 code 40", 624, kLog, deliver(message(0x11c4, {40, 0}))},
        {"0x11c4 code 41", 605, kLog, deliver(message(0x11c4, {41, 0}))},
        {"0x11c4 code 42", 606, kLog, deliver(message(0x11c4, {42, 0}))},
        {"0x11c4 code 43", 607, kLog, deliver(message(0x11c4, {43, 0}))},
        {"0x11c4 code 44", 631, kLog, deliver(message(0x11c4, {44, 0}))},
        {"0x11c4 code 48", 611, kLog, deliver(message(0x11c4, {48, 0}))},
        {"0x11c4 code 49", 612, kLog, deliver(message(0x11c4, {49, 0}))},
        {"0x11c4 code 50", 613, kLog, deliver(message(0x11c4, {50, 0}))},
        {"0x11c4 code 51", 614, kLog, deliver(message(0x11c4, {51, 0}))},
        {"0x11c4 code 52", 623, kLog, deliver(message(0x11c4, {52, 0}))},
        {"0x11c4 code 53", 615, kLog, deliver(message(0x11c4, {53, 0}))},
        {"0x11c4 code 54", 616, kLog, deliver(message(0x11c4, {54, 0}))},
        {"0x11c4 code 55", 632, kLog, deliver(message(0x11c4, {55, 0}))},
        {"0x11c4 code 56", 617, kLog, deliver(message(0x11c4, {56, 0}))},
        {"0x11c4 code 57", 618, kLog, deliver(message(0x11c4, {57, 0}))},
        {"0x11c4 code 58", 619, kLog, deliver(message(0x11c4, {58, 0}))},
        {"0x11c4 code 59", 633, kLog, deliver(message(0x11c4, {59, 0}))},
        {"0x11c4 code 60", 620, kLog, deliver(message(0x11c4, {60, 0}))},
        {"0x11c4 code 61", 621, kLog, deliver(message(0x11c4, {61, 0}))},
        {"0x11c4 code 62", 622, kLog, deliver(message(0x11c4, {62, 0}))},
        {"0x11c4 code 75", 973, kLog, deliver(message(0x11c4, {75, 0}))},
        {"0x11c4 code 77", 974, kLog, deliver(message(0x11c4, {77, 0}))},
        {"0x11c4 code 78", 975, kLog, deliver(message(0x11c4, {78, 0}))},
        {"0x11c4 code 79", 976, kLog, deliver(message(0x11c4, {79, 0}))},
        {"0x11c4 code 81", 1339, kLog, deliver(message(0x11c4, {81, 0}))},
        {"0x11c4 code 82", 1340, kLog, deliver(message(0x11c4, {82, 0}))},
        {"0x11c4 code 87", 1341, kLog, deliver(message(0x11c4, {87, 0}))},
        {"0x11c4 code 88", 1022, kLog, deliver(message(0x11c4, {88, 0}))},
        {"0x11c4 code 89", 1023, kLog, deliver(message(0x11c4, {89, 0}))},
        {"0x11c4 code 90", 1024, kLog, deliver(message(0x11c4, {90, 0}))},
        {"0x11c4 code 91", 1025, kLog, deliver(message(0x11c4, {91, 0}))},
        {"0x11c4 code 95", 1220, kLog, deliver(message(0x11c4, {95, 0}))},
        {"0x11c4 code 96", 1221, kLog, deliver(message(0x11c4, {96, 0}))},
        {"0x11c4 code 97", 1222, kLog, deliver(message(0x11c4, {97, 0}))},
        {"0x11c4 code 129", 598, kLog, deliver(message(0x11c4, {129, 0}))},
        {"0x11c4 code 131", 2143, kLog, deliver(message(0x11c4, {131, 0}))},
        {"0x11c4 code 132", 603, kLog, deliver(message(0x11c4, {132, 0}))},
        {"0x11c4 code 133", 623, kLog, deliver(message(0x11c4, {133, 0}))},
        {"0x11c4 code 134", 602, kLog, deliver(message(0x11c4, {134, 0}))},
        {"0x11c4 code 135", 612, kLog, deliver(message(0x11c4, {135, 0}))},
        {"0x11c4 code 136", 121, kLog, deliver(message(0x11c4, {136, 0}))},
        {"0x11c4 code 138", 1288, kLog, deliver(message(0x11c4, {138, 0}))},
        {"0x11c4 code 141", 121, kLog, deliver(message(0x11c4, {141, 0}))},
        {"0x11c4 code 144", 408, kBox, deliver(message(0x11c4, {144, 0}))},
        {"0x11c4 code 145", 2090, kBox, deliver(message(0x11c4, {145, 0}))},
        {"0x11c4 code 130", 600, kBox, deliver(message(0x11c4, {130, 0}))},
        {"0x11c4 code 140", 600, kBox, deliver(message(0x11c4, {140, 0}))},
        {"0x1139 code 100", 371, kNotice, deliver(message(0x1139, {100, 0, 0}))},
        {"0x1139 code 110", 371, kNotice, deliver(message(0x1139, {110, 0, 0}))},
        {"0x1139 code 101", 283, kNotice, deliver(message(0x1139, {101, 0, 0}))},
        {"0x1139 code 102", 284, kNotice, deliver(message(0x1139, {102, 0, 0}))},
        {"0x1139 code 103", 282, kNotice, deliver(message(0x1139, {103, 0, 0}))},
        {"0x1139 code 105", 202, kNotice, deliver(message(0x1139, {105, 0, 0}))},
        {"0x1139 code 106", 157, kNotice, deliver(message(0x1139, {106, 0, 0}))},
        {"0x1139 code 107", 466, kNotice, deliver(message(0x1139, {107, 0, 0}))},
        {"0x1139 code 108", 1489, kNotice, deliver(message(0x1139, {108, 0, 0}))},
        {"0x1139 code 128", 2075, kNotice, deliver(message(0x1139, {128, 0, 0}))},
        {"0x1139 code 114", 1217, kLog, deliver(message(0x1139, {114, 0, 0}))},
        {"0x1139 code 115", 1218, kLog, deliver(message(0x1139, {115, 0, 0}))},
        {"0x1138 code 28", 121, kLog, deliver(message(0x1138, {28}, nullptr, 35))},
        {"0x1138 code 63", 457, kLog, deliver(message(0x1138, {63}, nullptr, 35))},
        {"0x1138 code 64", 125, kLog, deliver(message(0x1138, {64}, nullptr, 35))},
        {"0x1138 code 65", 1246, kLog, deliver(message(0x1138, {65}, nullptr, 35))},
        {"0x1138 code 66", 124, kLog, deliver(message(0x1138, {66}, nullptr, 35))},
        {"0x1138 code 70", 123, kLog, deliver(message(0x1138, {70}, nullptr, 35))},
        {"0x1138 code 71", 999, kLog, deliver(message(0x1138, {71}, nullptr, 35))},
        {"0x1138 code 72", 458, kLog, deliver(message(0x1138, {72}, nullptr, 35))},
        {"0x1138 code 74", 1118, kLog, deliver(message(0x1138, {74}, nullptr, 35))},
        {"0x1138 code 67", 372, kLog, deliver(message(0x1138, {67}, nullptr, 35))},
        {"0x1138 code 68", 372, kLog, deliver(message(0x1138, {68}, nullptr, 35))},
        {"0x1138 code 98", 656, kBox, deliver(message(0x1138, {98}, nullptr, 35))},
        {"0x1138 code 99", 657, kBox, deliver(message(0x1138, {99}, nullptr, 35))},
        {"0x13f0 code 28", 121, kLog, deliver(message(0x13f0, {28, 0, 0}))},
        {"0x13f0 code 74", 1118, kLog, deliver(message(0x13f0, {74, 0, 0}))},
        {"0x1217 quality", 876, kLog, deliver(message(0x1217, {0, 10, 0}))},
        {"0x1191 code 0", 322, kLog, deliver(message(0x1191, {0}))},
        {"0x1191 code 1", 323, kLog, deliver(message(0x1191, {1}))},
        {"0x1191 code 2", 324, kLog, deliver(message(0x1191, {2}))},
        {"0x1191 code 3", 325, kLog, deliver(message(0x1191, {3}))},
        {"0x1191 code 4", 326, kLog, deliver(message(0x1191, {4}))},
        {"0x1191 code 5", 327, kLog, deliver(message(0x1191, {5}))},
        {"0x1191 code 6", 349, kLog, deliver(message(0x1191, {6}))},
        {"0x1191 code 7", 420, kLog, deliver(message(0x1191, {7}))},
        {"0x1191 code 9", 1640, kLog, deliver(message(0x1191, {9}))},
        {"0x1191 code 8", 745, kBox, deliver(message(0x1191, {8}))},
        {"0x1245 kind 0", 1045, kLog, deliver(withWordAt(message(0x1245, {}, "Ash", 26), 24, 0))},
        {"0x1245 kind 1", 1044, kLog, deliver(withWordAt(message(0x1245, {}, "Ash", 26), 24, 1))},
        {"0x1245 kind 2", 1043, kLog, deliver(withWordAt(message(0x1245, {}, "Ash", 26), 24, 2))},
        {"0x11c8 friend invitation", 423, kBox, deliver(message(0x11c8, {}, "Ash"))},
        {"0x11d5 code 0", 476, kLog, deliver(message(0x11d5, {0}))},
        {"0x11d5 code 1", 477, kLog, deliver(message(0x11d5, {1}))},
        {"0x11d5 code 2", 478, kLog, deliver(message(0x11d5, {2}))},
        {"0x11d5 code 4", 420, kLog, deliver(message(0x11d5, {4}))},
        {"0x11d5 code 7", 420, kLog, deliver(message(0x11d5, {7}))},
        {"0x11d5 code 8", 481, kLog, deliver(message(0x11d5, {8}))},
        {"0x11d5 code 9", 751, kLog, deliver(message(0x11d5, {9}))},
        {"0x11d5 code 11", 482, kLog, deliver(message(0x11d5, {11}))},
        {"0x11d5 code 10", 2213, kBox, deliver(message(0x11d5, {10}))},
        {"0x129c flag set", 2198, kBox, deliver(message(0x129c, {0, 1}, "notice"))},
        {"0x129c flag clear", 2199, kBox, deliver(message(0x129c, {0, 0}, "notice"))},
        {"0x120e code 2", 801, kLog, deliver(message(0x120e, {2}))},
        {"0x120e code 3", 802, kLog, deliver(message(0x120e, {3}))},
        {"0x120e code 4", 803, kLog, deliver(message(0x120e, {4}))},
        {"0x120e code 12", 810, kLog, deliver(message(0x120e, {12}))},
        {"0x120e code 13", 830, kLog, deliver(message(0x120e, {13}))},
        {"0x120e code 14", 831, kLog, deliver(message(0x120e, {14}))},
        {"0x120e code 15", 811, kLog, deliver(message(0x120e, {15}))},
        {"0x120e code 17", 1040, kLog, deliver(message(0x120e, {17}))},
        {"0x120e code 19", 1331, kLog, deliver(message(0x120e, {19}))},
        {"0x120e code 20", 2085, kLog, deliver(message(0x120e, {20}))},
        {"0x120e code 21", 2086, kLog, deliver(message(0x120e, {21}))},
        {"0x120e code 22", 398, kLog, deliver(message(0x120e, {22}))},
        {"0x120e code 23", 2203, kLog, deliver(message(0x120e, {23}))},
        {"0x120e code 5", 804, kLog, deliver(message(0x120e, {5}))},
        {"0x120e code 6", 805, kLog, deliver(message(0x120e, {6}))},
        {"0x120e code 7", 806, kLog, deliver(message(0x120e, {7}))},
        {"0x120e code 8", 808, kLog, deliver(message(0x120e, {8}))},
        {"0x120e code 10", 808, kLog, deliver(message(0x120e, {10}))},
        {"0x120e code 9", 807, kLog, deliver(message(0x120e, {9}))},
        {"0x120e code 11", 809, kLog, deliver(message(0x120e, {11}))},
        {"0x11f6 outcome", 743, kBox, deliver(message(0x11f6, {0, 1, 2}))},
        {"0x11f8 channel 0", 744, kBox, deliver(message(0x11f8, {0, 1, 2, 0}))},
        {"0x11f8 channel 1", 1381, kBox, deliver(message(0x11f8, {0, 1, 2, 1}))},
        {"0x126f list", 1376, kNotice, deliver(message(0x126f, {0, 1, 0}, nullptr, 48))},
        {"0x11fe hero not marked", 768, kBox, deliver(message(0x11fe, {1, 77}))},
        {"0x11fe hero marked", 763, kBox, deliver(message(0x11fe, {1, 5}))},
        {"0x11f9 channel 0 with the hero", 749, kBox, deliver(message(0x11f9, {1, 0, 5}))},
        {"0x11f9 channel 1 without the hero", 1375, kNotice, deliver(message(0x11f9, {257, 0, 77}))},
        {"0x11dc rank", 524, kLog, deliver(message(0x11dc, {2}))},
        {"0x1250 first word 0x7fff", 1279, kLog, deliver(message(0x1250, {32767}, nullptr, 64))},
        {"0x1166 form on", 172, kNotice, deliver(message(0x1166, {1, 0, 0}))},
        {"0x1166 form off", 173, kNotice, deliver(message(0x1166, {0, 0, 0}))},
        {"0x1148 level up", 126, kLog, [] { nettest::deliverFrame(levelUp(1, 0)); }},
        {"0x1148 skill points up", 167, kLog, [] { nettest::deliverFrame(levelUp(0, 5)); }},
        {"0x11dd member removed by the master", 1287, kLog, [] {
             // The hero gets a guild and a rank before the frame is delivered, since the handler
             // looks at the hero's state when it runs. Neither value is taken back by undo, so
             // both remain for the rows below until TearDown resets the hero.
             s_hero.m_guildId = 1;
             s_hero.m_guildRank = 6;
             // One word and the name make 6 + 2 + 18 = 26 bytes, and the frame is padded to the 29
             // given here.
             nettest::deliverFrame(message(0x11dd, {0}, "Ash", 29));
         }},
        {"0x1041 while a shop request waits", 158, kLog, [] {
             // With a request already waiting, the purchase is turned down in the client and text
             // 158 is logged. No server message takes part in this row: the text comes from the
             // sending function itself.
             s_agent.m_npcRequestPending = 1;
             s_agent.sendNpcShopBuy(0, 0, 0, 0, 1, 0, 0);
         }},
        {"0x1042 while a shop request waits", 160, kLog, [] {
             // Set again although the row above set it too, so that this row does not depend on
             // the one before it. Selling has its own text, 160, for the same situation.
             s_agent.m_npcRequestPending = 1;
             s_agent.sendNpcShopSell(0, 0, 0, 0, 0, 1, 0);
         }},
        {"0x1252 chest 4", 1123, kNotice, deliver(message(0x1252, {4, 1, 5}, "Ash"))},
        {"0x1252 chest 10", 1143, kLog, deliver(message(0x1252, {10, 1, 5}, "Ash"))},
        {"0x1252 chest 20", 1113, kLog, deliver(message(0x1252, {20, 1, 5}, "Ash"))},
        {"0x1252 chest 23", 1115, kLog, deliver(message(0x1252, {23, 1, 5}, "Ash"))},
        {"0x1252 chest 34", 1074, kLog, deliver(message(0x1252, {34, 1, 5}, "Ash"))},
        {"0x1252 chest 28", 1138, kLog, deliver(message(0x1252, {28, 1, 5}, "Ash"))},
        {"0x1252 chest 6", 1116, kLog, deliver(message(0x1252, {6, 1, 5}, "Ash"))},
        {"0x1252 chest 7", 1117, kLog, deliver(message(0x1252, {7, 1, 5}, "Ash"))},
        {"0x1252 chest 9", 1109, kLog, deliver(message(0x1252, {9, 1, 5}, "Ash"))},
        {"0x1252 chest 14", 1147, kLog, deliver(message(0x1252, {14, 1, 5}, "Ash"))},
        {"0x1252 chest 15", 1112, kLog, deliver(message(0x1252, {15, 1, 5}, "Ash"))},
        {"0x1252 chest 24", 1112, kLog, deliver(message(0x1252, {24, 1, 5}, "Ash"))},
        {"0x1252 chest 16", 1144, kLog, deliver(message(0x1252, {16, 1, 5}, "Ash"))},
        {"0x1252 chest 17", 1145, kLog, deliver(message(0x1252, {17, 1, 5}, "Ash"))},
        {"0x1252 chest 21", 1114, kLog, deliver(message(0x1252, {21, 1, 5}, "Ash"))},
        {"0x1252 chest 25", 1118, kLog, deliver(message(0x1252, {25, 1, 5}, "Ash"))},
        {"0x1252 chest 26", 1146, kLog, deliver(message(0x1252, {26, 1, 5}, "Ash"))},
        {"0x1252 chest 27", 1137, kLog, deliver(message(0x1252, {27, 1, 5}, "Ash"))},
        {"0x1252 chest 29", 1141, kLog, deliver(message(0x1252, {29, 1, 5}, "Ash"))},
        {"0x1252 chest 31", 1140, kLog, deliver(message(0x1252, {31, 1, 5}, "Ash"))},
        {"0x1252 chest 32", 1136, kLog, deliver(message(0x1252, {32, 1, 5}, "Ash"))},
        {"0x1252 chest 33", 1139, kLog, deliver(message(0x1252, {33, 1, 5}, "Ash"))},
        {"0x1252 chest 36", 1162, kLog, deliver(message(0x1252, {36, 1, 5}, "Ash"))},
        {"0x1248 map object 0", 1072, kLog, deliver(message(0x1248, {1, 0, 0, 0}, "Ash"))},
        {"0x1248 map object 1", 1073, kLog, deliver(message(0x1248, {1, 0, 0, 1}, "Ash"))},
        {"0x1248 map object 5", 1074, kLog, deliver(message(0x1248, {1, 0, 0, 5}, "Ash"))},
        {"0x1248 map object 7", 1138, kLog, deliver(message(0x1248, {1, 0, 0, 7}, "Ash"))},
        {"0x1248 map object 15", 1148, kBox, deliver(message(0x1248, {1, 0, 0, 15}, "Ash"))},
        {"0x1248 map object 24", 1149, kLog, deliver(message(0x1248, {1, 0, 0, 24}, "Ash"))},
        {"0x1248 map object 25", 1149, kLog, deliver(message(0x1248, {1, 0, 0, 25}, "Ash"))},
        {"0x1248 map object 26", 1140, kLog, deliver(message(0x1248, {1, 0, 0, 26}, "Ash"))},
        {"0x1248 map object 27", 1643, kLog, deliver(message(0x1248, {1, 0, 0, 27}, "Ash"))},
        {"0x1248 map object 2", 1147, kLog, deliver(message(0x1248, {1, 0, 0, 2}, "Ash"))},
        {"0x1248 map object 3", 1115, kLog, deliver(message(0x1248, {1, 0, 0, 3}, "Ash"))},
        {"0x1248 map object 6", 1139, kLog, deliver(message(0x1248, {1, 0, 0, 6}, "Ash"))},
        {"0x1248 map object 17", 1075, kLog, deliver(message(0x1248, {1, 0, 0, 17}, "Ash"))},
        {"0x1248 map object 18", 1150, kLog, deliver(message(0x1248, {1, 0, 0, 18}, "Ash"))},
        {"0x1248 map object 19", 1144, kLog, deliver(message(0x1248, {1, 0, 0, 19}, "Ash"))},
        {"0x1248 map object 20", 1127, kLog, deliver(message(0x1248, {1, 0, 0, 20}, "Ash"))},
        {"0x1248 map object 22", 1136, kLog, deliver(message(0x1248, {1, 0, 0, 22}, "Ash"))},
        {"0x1248 map object 23", 1128, kLog, deliver(message(0x1248, {1, 0, 0, 23}, "Ash"))},
        {"0x1248 map object 28", 1145, kLog, deliver(message(0x1248, {1, 0, 0, 28}, "Ash"))},
        {"0x1248 map object 31", 1163, kLog, deliver(message(0x1248, {1, 0, 0, 31}, "Ash"))},
        {"0x1248 map object 32", 1164, kLog, deliver(message(0x1248, {1, 0, 0, 32}, "Ash"))},
        {"0x1248 map object 34", 1173, kLog, deliver(message(0x1248, {1, 0, 0, 34}, "Ash"))},
        {"0x1248 map object 37", 1211, kLog, deliver(message(0x1248, {1, 0, 0, 37}, "Ash"))},
        {"0x1256 trap 0", 1125, kBox, deliver(message(0x1256, {0, 1, 0}, "Ash"))},
        {"0x1256 trap 2", 1126, kBox, deliver(message(0x1256, {2, 1, 0}, "Ash"))},
        {"0x1256 trap 14", 1074, kLog, deliver(message(0x1256, {14, 1, 0}, "Ash"))},
        {"0x1256 trap 12", 1138, kLog, deliver(message(0x1256, {12, 1, 0}, "Ash"))},
        {"0x1256 trap 5", 1118, kLog, deliver(message(0x1256, {5, 1, 0}, "Ash"))},
        {"0x1256 trap 7", 1135, kLog, deliver(message(0x1256, {7, 1, 0}, "Ash"))},
        {"0x1256 trap 10", 1136, kLog, deliver(message(0x1256, {10, 1, 0}, "Ash"))},
        {"0x1256 trap 11", 1137, kLog, deliver(message(0x1256, {11, 1, 0}, "Ash"))},
        {"0x1256 trap 13", 1139, kLog, deliver(message(0x1256, {13, 1, 0}, "Ash"))},
        {"0x1256 trap 15", 1140, kLog, deliver(message(0x1256, {15, 1, 0}, "Ash"))},
        {"0x1256 trap 16", 1141, kLog, deliver(message(0x1256, {16, 1, 0}, "Ash"))},
        {"0x125c field control 9 b 0", 1180, kNotice, deliver(message(0x125c, {9, 5, 0, 0, 0}))},
        {"0x125c field control 9 b 1", 1638, kNotice, deliver(message(0x125c, {9, 5, 0, 1, 0}))},
        {"0x125c field control 10", 1179, kNotice, deliver(message(0x125c, {10, 5, 0, 0, 0}))},
        {"0x125c field control 11 a negative", 1650, kLog, deliver(message(0x125c, {11, 65531, 65535, 0, 0}))},
        {"0x125c field control 12 b 0", 2006, kNotice, deliver(message(0x125c, {12, 5, 0, 0, 0}))},
        {"0x125c field control 12 b 1", 2007, kNotice, deliver(message(0x125c, {12, 5, 0, 1, 0}))},
        {"0x1280 event notice 4", 1597, kBox, deliver(message(0x1280, {4, 1}))},
        {"0x1280 event notice 6", 1599, kBox, deliver(message(0x1280, {6, 1}))},
        {"0x1280 event notice 7", 1598, kBox, deliver(message(0x1280, {7, 1}))},
        {"0x1111 kind 1 variant 1", 378, kBox, deliver(message(0x1111, {1, 1, 0}))},
        {"0x1111 kind 1", 1910, kBox, deliver(message(0x1111, {1, 0, 0}))},
        {"0x1111 kind 3 variant 1", 1900, kBox, deliver(message(0x1111, {3, 1, 0}))},
        {"0x1111 kind 3", 1911, kBox, deliver(message(0x1111, {3, 0, 0}))},
        {"0x118a kind 6", 1119, kNotice, deliver(message(0x118a, {12288, 1, 1}))},
        {"0x124a seconds", 1083, kNotice, deliver(message(0x124a, {0, 90, 0}))},
        {"0x128d kind 0 shown as a line", 1959, kLog, deliver(message(0x128d, {0, 0}, "Ash"))},
        {"0x128d kind 1 shown in a box", 1958, kBox, deliver(message(0x128d, {1, 3}, "Ash"))},
        {"0x128d kind 2 shown as a notice", 1963, kNotice, deliver(message(0x128d, {2, 4}, "Ash"))},
        {"0x1218 result 122", 121, kLog, deliver(message(0x1218, {122}))},
        {"0x11ea code 0xfffe", 1674, kLog, deliver(message(0x11ea, {0, 65534, 0, 0}))},
        {"0x11f3 mark bytes 0-7 changed", 722, kLog, deliver(message(0x11f3, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}))},
        {"0x11f3 mark bytes 8-11 changed", 885, kLog, deliver(message(0x11f3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}))},
        // Gold handed to the hero (template 0): its amount is the instance's first word.
        {"0x118e gold received", 127, kLog, deliver(withWordAt(message(0x118e, {50, 0, 0}, nullptr, 36), 34, kHeroActor))},
        {"0x11a2 gold given, reason 0", 428, kLog, deliver(message(0x11a2, {50, 0, 0}, nullptr, 36))},
        {"0x11a2 gold given, reason 1", 1573, kLog, deliver(withWordAt(message(0x11a2, {50, 0, 0}, nullptr, 36), 34, 1))},
        {"0x11a2 gold given, reason 2", 1862, kLog, deliver(withWordAt(message(0x11a2, {50, 0, 0}, nullptr, 36), 34, 2))},
        {"0x113d drop effect with its line", 2039, kLog,
         deliver(withWordAt(message(0x113d, {kHeroActor, 50, 0, 0}, nullptr, 50), 30, 2))},
        {"0x11a7 storage opened to a new player", 589, kLog, deliver(message(0x11a7, {}, nullptr, 2638))},
        // Slot 3 took the bag item above; emptied, whatever bag size the rows before left.
        {"0x1162 an empty bag slot sold", 165, kLog, [] {
             s_hero.m_bag[3].clear();
             // The first word is the slot, the same 3 that was cleared on the line above. The six
             // words make 18 bytes with the header, and the frame is padded to 20.
             nettest::deliverFrame(message(0x1162, {3, 1, 0, 0, 0, 0}, nullptr, 20));
         }},
        // One bought entry: gold (template 0) of amount 5.
        {"0x1160 bought for gold", 155, kLog,
         deliver(message(0x1160, {0, 10, 0, 0, 0, 0xffff, 0, 100, 0, 1, 5, 0, 0}, nullptr, 53))},
        {"0x1160 bought for the second currency", 1956, kLog,
         deliver(message(0x1160, {0, 10, 0, 2, 0, 0, 0, 100, 0, 1, 5, 0, 0}, nullptr, 53))},
        {"0x11c9 code 0 with the friend list full", 388, kNotice, [] {
             // The names are kept in a list because they are needed twice: once to fill the friend
             // list and once to empty it again.
             std::vector<std::string> names;
             // The bound is inclusive, which gives one name more than the list can hold. Even if
             // the list starts empty, the last name is refused; friends left by earlier rows only
             // make the refusal come sooner.
             for (int i = 0; i <= kFriendEntries; ++i) names.push_back("Friend" + std::to_string(i));
             // Code 0 is the answer that adds a new friend and logs 1406, as an earlier row shows.
             // Once the list is full the same message gives notice 388, and since the refused name
             // comes last, that notice is still showing when the surfaces are checked.
             for (const std::string& n : names) nettest::deliverFrame(message(0x11c9, {0, 0}, n.c_str()));
             // Removes the names again so that the list is not left full. The name that was
             // refused is passed as well, although it has no entry.
             for (const std::string& n : names) s_hero.m_userData.removeFriendByName(n.c_str());
         }},
        // Unit events.
        {"unit event 90", 1361, kNotice, unitEvent(90, {1})},
        {"unit event 98", 1408, kNotice, unitEvent(98, {1})},
        {"unit event 102", 1409, kNotice, unitEvent(102, {1})},
        {"unit event 111", 1412, kNotice, unitEvent(111, {1})},
        {"unit event 164", 1696, kNotice, unitEvent(164, {1})},
        {"unit event 202", 485, kNotice, unitEvent(202, {1})},
        {"unit event 79", 1327, kNotice, unitEvent(79, {1})},
        {"unit event 81", 1329, kNotice, unitEvent(81, {1}), kPlain, "travel in 1 s"},
        {"unit event 80", 1328, kNotice, unitEvent(80, {1})},
        {"unit event 49", 1276, kNotice, unitEvent(49, {1})},
        {"unit event 50", 1276, kNotice, unitEvent(50, {1})},
        {"unit event 41", 1266, kLog, unitEvent(41, {1})},
        {"unit event 42", 1267, kLog, unitEvent(42, {1})},
        {"unit event 45", 1269, kLog, unitEvent(45, {1})},
        {"unit event 46", 1270, kLog, unitEvent(46, {1})},
        {"unit event 47", 1272, kLog, unitEvent(47, {1})},
        {"unit event 54", 1277, kLog, unitEvent(54, {1})},
        {"unit event 55", 1280, kLog, unitEvent(55, {1})},
        {"unit event 56", 1281, kLog, unitEvent(56, {1})},
        {"unit event 57", 1282, kLog, unitEvent(57, {1})},
        {"unit event 70", 1302, kLog, unitEvent(70, {1})},
        {"unit event 71", 1304, kLog, unitEvent(71, {1})},
        {"unit event 112", 1413, kLog, unitEvent(112, {1})},
        {"unit event 123", 1135, kLog, unitEvent(123, {1})},
        {"unit event 125", 1641, kLog, unitEvent(125, {1})},
        {"unit event 127", 1140, kLog, unitEvent(127, {1})},
        {"unit event 128", 1141, kLog, unitEvent(128, {1})},
        {"unit event 130", 1136, kLog, unitEvent(130, {1})},
        {"unit event 131", 1139, kLog, unitEvent(131, {1})},
        {"unit event 148", 1600, kLog, unitEvent(148, {1})},
        {"unit event 149", 1601, kLog, unitEvent(149, {1})},
        {"unit event 150", 1602, kLog, unitEvent(150, {1})},
        {"unit event 151", 1603, kLog, unitEvent(151, {1})},
        {"unit event 153", 1618, kLog, unitEvent(153, {1})},
        {"unit event 159", 1644, kLog, unitEvent(159, {1})},
        {"unit event 189", 1890, kLog, unitEvent(189, {1})},
        {"unit event 191", 1891, kLog, unitEvent(191, {1})},
        {"unit event 198", 1941, kLog, unitEvent(198, {1})},
        {"unit event 203", 1969, kLog, unitEvent(203, {1})},
        {"unit event 208", 2014, kLog, unitEvent(208, {1})},
        {"unit event 93", 1368, kLog, unitEvent(93, {1})},
        {"unit event 145", 1579, kLog, unitEvent(145, {1})},
        {"unit event 181", 1847, kLog, unitEvent(181, {1})},
        {"unit event 154", 1619, kLog, unitEvent(154, {1, 3})},
        {"unit event 154", 1621, kLog, unitEvent(154, {1, 3})},
        {"unit event 146", 1590, kBox, unitEvent(146, {1, 1})},
        {"unit event 194", 1914, kBox, unitEvent(194, {1, 1})},
        {"unit event 199", 1946, kBox, unitEvent(199, {1, 1})},
        {"unit event 206", 1991, kBox, unitEvent(206, {1, 1})},
        {"unit event 213", 2063, kBox, unitEvent(213, {1, 1})},
        {"unit event 214", 2064, kBox, unitEvent(214, {1, 1})},
        {"unit event 219", 2080, kBox, unitEvent(219, {1, 1})},
        {"unit event 222", 2090, kBox, unitEvent(222, {1, 1})},
        {"unit event 83", 1343, kBox, unitEvent(83, {1, 1})},
        {"unit event 29", 1212, kLog, unitEvent(29, {1})},
        {"unit event 31", 1249, kLog, unitEvent(31, {1}), kPlain, "not on the world map"},
        {"unit event 43", 1268, kLog, unitEvent(43, {0})},
        {"unit event 48", 1274, kLog, unitEvent(48, {})},
        {"unit event 53", 1278, kLog, unitEvent(53, {})},
        {"unit event 58", 1283, kLog, unitEvent(58, {1})},
        {"unit event 92 p0 0xffff", 1365, kLog, unitEvent(92, {65535})},
        {"unit event 92 p0 0xfffe", 1366, kLog, unitEvent(92, {65534})},
        {"unit event 92", 1367, kLog, unitEvent(92, {3})},
        {"unit event 160", 1645, kLog, unitEvent(160, {0})},
        {"unit event 160", 1647, kLog, unitEvent(160, {0})},
        {"unit event 160", 1648, kLog, unitEvent(160, {0})},
        {"unit event 190", 1889, kLog, unitEvent(190, {})},
        {"unit event 195 p0 3", 1916, kLog, unitEvent(195, {3})},
        {"unit event 255 p0 set", 10003, kLog, unitEvent(255, {1})},
        {"unit event 255 p1 positive", 10001, kLog, unitEvent(255, {0, 1, 2, 0})},
        {"unit event 255", 10002, kLog, unitEvent(255, {0, 0, 0, 0})},
        {"unit event 35 without items", 1228, kLog, unitEvent(35, {1})},
        {"unit event 34 with nothing marked", 1231, kLog, unitEvent(34, {1})},
        {"unit event 22", 1181, kBox, unitEvent(22, {1, 2})},
        {"unit event 24 p2 set", 2005, kNotice, unitEvent(24, {5, 5, 1})},
        {"unit event 24", 1184, kNotice, unitEvent(24, {5, 5, 0})},
        {"unit event 25", 461, kNotice, unitEvent(25, {5})},
        {"unit event 26", 1185, kNotice, unitEvent(26, {})},
        {"unit event 38", 1254, kBox, unitEvent(38, {})},
        {"unit event 96 p0 set", 1374, kNotice, unitEvent(96, {2})},
        {"unit event 96", 1373, kNotice, unitEvent(96, {0})},
        {"unit event 161 p0 set", 1652, kBox, unitEvent(161, {1, 0, 0, 0, 0})},
        {"unit event 161", 1651, kBox, unitEvent(161, {0, 0, 0, 0, 0})},
        {"unit event 163", 1691, kBox, unitEvent(163, {0, 0, 1})},
        {"unit event 195 p0 2", 1920, kNotice, unitEvent(195, {2})},
        {"unit event 210 p1 set", 2062, kBox, unitEvent(210, {60, 1})},
        {"unit event 210", 2038, kBox, unitEvent(210, {60, 0})},
        {"unit event 218", 2079, kBox, unitEvent(218, {1, 10})},
        {"unit event 248 kind 1", 2200, kBox, unitEvent(248, {1})},
        {"unit event 248 kind 7", 2196, kBox, unitEvent(248, {7})},
        {"unit event 248 kind 8", 2204, kBox, unitEvent(248, {8})},
        {"unit event 248 kind 9", 2214, kBox, unitEvent(248, {9})},
        {"unit event 248 kind 10", 2215, kBox, unitEvent(248, {10})},
        {"unit event 249 kind 1", 2201, kBox, unitEvent(249, {1})},
        {"unit event 249 kind 7", 2197, kBox, unitEvent(249, {7})},
        {"unit event 249 kind 8", 2205, kBox, unitEvent(249, {8})},
        {"unit event 249 kind 9", 2202, kBox, unitEvent(249, {9})},
        {"unit event 249 kind 12", 2206, kBox, unitEvent(249, {12})},
        {"unit event 250 kind 0", 2231, kLog, unitEvent(250, {0})},
        {"unit event 250 kind 3", 2233, kBox, unitEvent(250, {3})},
        {"unit event 250 kind 2", 2234, kBox, unitEvent(250, {2})},
    };
    // Each row goes through the same steps: clear the surfaces, arrange the scene, run the entry,
    // check the three surfaces and undo the scene. The order is important, since the entry must
    // see the arranged scene and the checks must see only what this entry showed.
    for (const Row& r : rows) {
        // The rows share the same three checks, so the source position of a failure does not tell
        // which row it was. The trace adds the row's name and number to each message until the end
        // of this pass.
        SCOPED_TRACE(testing::Message() << r.name << ", text " << r.text);
        clearSurfaces();
        arrange(r.setup);
        r.run();
        // For most rows this gives the entry's own marker: 656 becomes "<656>". A row with shown
        // is checked against the formatted text, such as "wait 5 s", which also proves that the
        // value was put in.
        const std::string t = r.shown ? r.shown : "<" + std::to_string(r.text) + ">";
        // Each check compares two truth values, so it fails both when the text is absent from its
        // own surface and when it appears on another. For the 0x119a row with code 11, which
        // expects the box, this check and the next must find nothing, and the last must find
        // "<656>".
        EXPECT_EQ(inNotice(t), r.surface == kNotice) << seen();
        EXPECT_EQ(inLog(t), r.surface == kLog) << seen();
        EXPECT_EQ(inBox(t), r.surface == kBox) << seen();
        // Comes after the checks, so that the scene is still in place while the surfaces are read,
        // and before the next row arranges its own.
        undo(r.setup);
    }
    // The agent is global, whereas the relay server ends with this test. Closing the client's side
    // here keeps the agent from holding on to a connection whose other end is gone.
    s_agent.closeRelay();
    s_messageBox.close();
}

}  // namespace
