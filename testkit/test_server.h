#pragma once
// A server on loopback that speaks the client's protocol from the other side, scripted
// from C++: it accepts connections, unscrambles and checks each request with the same
// key material as the client, records what it received, and answers with whole frames,
// frames cut at any byte, bundles, delayed bytes or a dropped connection. Optionally it
// runs the encrypted mode (handshake first, then records, then the 0x1ffe answer).
// Single-threaded: poll() does one round of work.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/net.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/net_frames.h"
#include "testkit/test_server_guild_show.h"
#include "testkit/test_server_hero.h"
#include "testkit/test_server_items.h"
#include "testkit/test_server_loot.h"
#include "testkit/test_server_shop.h"
// the hero's personal shop and the signs' purchases
#include "testkit/test_server_personal_shop.h"
#include "testkit/world_writers.h"

namespace plat {
struct SecureChannel;
}

namespace testkit {

struct ReceivedFrame {
    int connection;
    uint16_t opcode;
    Frame wire;     // as it arrived
    Frame plain;    // body unscrambled (key row or seeded scrambler removed)
    bool checkOk;   // keyed requests: the check word matched the expected sequence
};

struct MapPoint {
    uint16_t x = 0, y = 0;
    bool operator==(const MapPoint&) const = default;
};

// A walk (0x1023) or stand (0x1024) request of the hero as the server read it.
struct HeroWalkRequest {
    uint16_t opcode = 0;
    MapPoint at;            // where the hero stood
    MapPoint to;            // a walk's destination; a stand's is where it stands
    uint16_t direction = 0; // the facing a stand reports
};

// Where a connection of the demo world stands: the character it entered with and its map,
// the hero's walk and stand requests in order, and the world's other units where the
// server last put them (a walk counts as done once it is sent).
struct DemoSession {
    std::string character;
    uint16_t mapNumber = 0;
    bool entered = false;  // enter game (0x1022) answered
    uint32_t enteredAt = 0;  // tickCount of the last entry
    std::vector<HeroWalkRequest> walks;
    std::map<uint16_t, MapPoint> units;
    DemoHeroSession hero;
    DemoInventoryState inventory;  // sent after the join (test_server_items.h)
    DemoLootState loot;  // what lies around the hero (test_server_loot.h)
    DemoShopState shops;  // second storage, shop signs, record block (test_server_shop.h)
    // the hero's own personal shop and its purchases (test_server_personal_shop.h)
    DemoPersonalShopState personalShop;
};

class TestServer {
public:
    using Handler = std::function<void(TestServer&, const ReceivedFrame&)>;

    // Listens on 127.0.0.1 (port 0 = any free port).
    explicit TestServer(uint16_t port = 0, bool encrypted = false);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    uint16_t port() const { return m_port; }
    bool listening() const { return m_listener != plat::kNoSocket; }

    // One round: accept, read and answer, send what is due. Waits up to timeoutMs for
    // something to read. Returns the number of frames taken in this round.
    int poll(int timeoutMs = 0);

    void on(uint16_t opcode, Handler handler) { m_handlers[opcode] = std::move(handler); }
    // The handler registered for the opcode (empty when none), for a side that wraps it.
    Handler handlerFor(uint16_t opcode) const {
        const auto it = m_handlers.find(opcode);
        return it == m_handlers.end() ? Handler{} : it->second;
    }

    // Answers to a connection (encrypted when the mode is on).
    void send(int connection, const Frame& frame);
    // Raw bytes, sent as they are once tickCount has passed delayMs from now.
    void sendBytes(int connection, const uint8_t* data, size_t size, uint32_t delayMs = 0);
    void drop(int connection);
    int connectionCount() const;  // connections accepted so far
    bool isOpen(int connection) const;
    int lastConnection() const { return static_cast<int>(m_connections.size()) - 1; }

    const std::vector<ReceivedFrame>& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    int countOf(uint16_t opcode) const;
    const ReceivedFrame* lastOf(uint16_t opcode) const;

    // Scrambler state the server shares with a connection's client. sendWelcome and
    // sendKeyRefresh send the message and adopt its state.
    void setLoginSeed(int connection, uint16_t seed);
    uint16_t loginSeed(int connection) const;
    void sendWelcome(int connection, const Welcome& w);
    void sendKeyRefresh(int connection, uint16_t keyNumber, const std::vector<uint8_t>& keyRow);
    // The encrypted mode's answer 0x1ffe (result 1 accepts).
    void sendSecureAnswer(int connection, uint16_t result);
    bool handshakeDone(int connection) const;
    // Records refused by the encrypted mode (altered, replayed, malformed).
    int refusedRecords() const { return m_refusedRecords; }
    // Bytes of an encrypted data record for a frame without sending it (tests alter it).
    Frame sealRecord(int connection, const Frame& frame);
    // Encrypted mode: answer 0x1ffe with 1 as soon as the handshake is done.
    bool autoSecureAnswer = true;
    // The demo world's sessions by connection.
    std::map<int, DemoSession> demoSessions;

private:
    struct Pending {
        uint32_t due;
        Frame bytes;
    };
    struct Connection {
        plat::SocketHandle socket = plat::kNoSocket;
        Frame inbox;
        std::vector<Pending> outbox;
        uint16_t loginSeed = 0;
        uint16_t checkSeed = 0;
        uint32_t sequence = 0;
        uint32_t keyNumber = 0;
        uint8_t keyRow[93] = {};
        plat::SecureChannel* secure = nullptr;
        bool handshakeDone = false;
    };
    void accept();
    int readFrom(int index);
    void deliver(int index, const Frame& wire);
    void flush(int index);

    uint16_t m_port = 0;
    bool m_encrypted = false;
    plat::SocketHandle m_listener = plat::kNoSocket;
    std::vector<Connection> m_connections;
    std::vector<ReceivedFrame> m_received;
    std::map<uint16_t, Handler> m_handlers;
    int m_refusedRecords = 0;
};

// The glow row of the demo world's glowing weapon: blue, brightening to cyan.
constexpr uint16_t kDemoWeaponGlow = 7;

// The demo account and world the program and the end-to-end tests serve: a server list,
// login with the account below, a character list of four armed characters, character
// choice and deletion, the join and the world around the hero.
struct DemoWorld {
    std::string account = "demo";
    std::string password = "demo";
    std::vector<DemoServerRow> servers = {{"Dusk Vale", 1, 0, 0}, {"Ember Gate", 1, 1, 0}};
    // Looks are item templates: 100-103 weapons, 110 an off-hand. The first four slots are
    // filled, so that no row lies under character select's create button.
    std::vector<DemoCharacter> characters = {
        {0, "Wanderer", 0, "127.0.0.1", 12, {100, 110, 0xffff}, 1},
        {1, "Lantern", 2, "127.0.0.1", 7, {101, 0xffff, 0xffff}, 2},
        {2, "Bramble", 4, "127.0.0.1", 21, {102, 110, 0xffff}, 1},
        {3, "Quill", 6, "127.0.0.1", 3, {103, 0xffff, 0xffff}, 3},
    };
    // What the characters carry in their bags, by name: Lantern holds the key of the
    // warehouse gate on Oldharbor, so the gate opens for Lantern and stays shut for the rest.
    std::vector<std::pair<std::string, BagItem>> bags = {{"Lantern", {0, kDemoWarehouseKey, kDemoWarehouseKey}}};
    // What else they carry, wear and keep on the belt; sent after the join with the rest of
    // the inventory (0x113e, 0x1143). With refusePickUpOnJoin a pick-up result 98 (the bag
    // is full) follows once the hero stands in the world, which the client shows in its
    // message box.
    std::vector<DemoCarried> carried = demoCarriedItems();
    bool refusePickUpOnJoin = false;
    // Loot lies around the hero once it stands in the world (test_server_loot.h).
    bool dropLootOnEntry = false;
    // Personal shops' signs stand near the hero once it stands in the world
    // (test_server_shop.h).
    bool shopSignsOnEntry = false;
    // The demo placed traps, one flat and one standing, lie beside the hero once it stands in
    // the world (0x1237 after its 0x10a2, test_server_fights.h).
    bool trapsOnEntry = false;
    // Corvin buys the first listed row of the hero's personal shop as soon as it opens
    // (test_server_personal_shop.h).
    bool shopBuyer = false;
    // The character that keeps the demo mini-pets (testkit/demo_mini_pets.h), the first two
    // of them active.
    std::string petKeeper = "Wanderer";
    // Skill points every character starts with, for the skill window's raises.
    uint32_t heroSkillPoints = 0;
    // The character that keeps the demo guild, titles and hired companion
    // (testkit/test_server_guild_show.h).
    std::string guildKeeper = "Wanderer";
    uint16_t loginSeed = 0x3A51;
    uint32_t loginKey = 0x5EED1234;
    Welcome welcome;  // its result answers the join request (0 accepted)
    Join join;

    // The world side. A character enters the map of its last map number when the world
    // has it, else the first map; the welcome then names that map's file (unless a test
    // gave the welcome a map text of its own).
    struct Map {
        uint16_t number;
        std::string file;
    };
    // The snowing and the raining map follow the two towns, so that Quill (last seen on map 3)
    // enters the snow.
    std::vector<Map> maps = {
        {1, "[1]Oldharbor.rmd"}, {2, "[2]Grassland.rmd"}, {3, "[3]Frostfield.rmd"}, {4, "[4]Rainquay.rmd"}};
    // The hero stands at the centre of cell (20, 20), the middle of the 40 x 40 demo maps;
    // the others two cells or so around it, on cells that are free on every map.
    uint16_t heroX = 20 * 64 + 32;
    uint16_t heroY = 20 * 32 + 16;
    struct Other {
        uint16_t index;
        bool creature;
        std::string name;
        uint16_t job;    // a creature's kind
        uint16_t level;
        int16_t dx, dy;  // from the hero
        // A character's weapon: its look code (15 none) and the glow row it shines in
        // (255 none).
        uint16_t weaponLook = 15;
        uint16_t glow = 255;
    };
    // Tessel carries the wizard's staff in a blue glow.
    std::vector<Other> others = {
        {40, false, "Tessel", 2, 9, 128, 0, 0, kDemoWeaponGlow},
        {41, false, "Corvin", 4, 15, -128, 64},
        {300, true, "Marsh Rat", 1, 3, 192, -64},
    };
    // The guild keeper's hired companion, sent after the others (not one of them: it follows
    // its hero and is nobody else's to see).
    Other companion = {kDemoCompanionActor, true, kDemoCompanionName, 1, 5, -128, -64};
    // The relay the game server names after the entry (0x1270, served by test_server_relay.h);
    // empty: no relay.
    std::string relayAddress;
    uint16_t relayId = 12;
    // The hero's walk speed the server confirms with every walk (0: its body's own).
    uint16_t heroWalkSpeed = 0;
    // Character creation (0x1004, testkit/test_server_create.h): results the test wants,
    // taken in order by the requests; once they are used up the world decides.
    std::vector<uint16_t> createResults;
    // Told one line for each decision the server makes on the road into the world (the
    // server list sent, a login accepted or refused, a character chosen, the join, the entry
    // to a map, each walk and stand of the hero), for programs that keep a record.
    std::function<void(const std::string& line)> onEvent;
    // The quest slots the character data carries, by character name (none: all empty);
    // testkit/test_server_minimap.h fills them with the demo quests.
    std::vector<std::pair<std::string, std::array<uint32_t, 6>>> quests;
    // The rest of the quest state the character data carries, by character name (none: no
    // timers, outside the story, nothing done); testkit/test_server_journal.h fills it.
    struct QuestProgress {
        std::string character;
        std::array<uint16_t, 6> timers;  // seconds, 0xffff none
        uint16_t storyChapter, storyPart;  // 0-based, 0xffff none
        std::vector<std::pair<int, int>> done;  // table, index
    };
    std::vector<QuestProgress> questProgress;
    // The ferrywoman who talks stands beside the hero once it is in the world
    // (testkit/test_server_npc_talk.h); the leave countdown is served either way.
    bool talkingNpc = false;
    // A field marker bobs over the play view once the hero is in the world
    // (testkit/test_server_field_marker.h).
    bool fieldMarkerOnEntry = false;
};
// Login server side: 0x1007, 0x1001, 0x1005 (the character is gone from the lists sent
// after it), 0x1006 (result 0 for a listed name, 1 otherwise), 0x1004 (answered with
// 0x1104; a character made is in the lists sent after it). Game server side: 0x1021,
// answered with the welcome and, when the welcome accepts, the join result. A wrong
// account or password gets login result 2. World side (game server): 0x1022 (enter game)
// answered with the hero entry 0x1121, the character data 0x123d of the character named
// in 0x1021, the others (0x1122, 0x112e) and their positions (0x1177), then the join
// completion 0x123e. The hero's walk 0x1023 is answered with its speed, HP and MP (0x1129),
// its stand 0x1024 with a stop that names no unit (0x1124 with bit 11); both are kept in
// the session. An actor-info request 0x1099 is answered with the record of each listed
// other at the point the server last put it. The hero's attack 0x1025 is answered with a
// scripted fight, trap and duel (test_server_fights.h).
void serveDemoWorld(TestServer& server, const DemoWorld& world);
// The session of a connection that entered the world (null before the entry), for the
// world's other serving files.
DemoSession* enteredDemoSession(TestServer& server, int connection);
// Answers each attack request (0x1025) of a connection with that connection's next stage:
// `stage` (server, connection, stage number) sends it and says whether one was sent.
void serveStagePerAttack(TestServer& server, std::function<bool(TestServer&, int, int)> stage);
// The lives of the world's other units on a connection that entered: a walk 0x1123 from one
// point to another, a stop 0x1124 on a point facing a direction (0..7), and the door object
// kept open for the player 0x125b. Each keeps the unit's new point in the session. False
// when the connection has not entered or the index is not one of the world's others.
bool sendUnitMove(TestServer& server, int connection, uint16_t index, MapPoint from, MapPoint to, uint16_t speed);
bool sendUnitStop(TestServer& server, int connection, uint16_t index, MapPoint at, uint8_t direction, bool snap = false);
bool sendKeptDoor(TestServer& server, int connection, uint16_t objectSlot);
// Where the world's other unit stands when the hero enters.
MapPoint demoHome(const DemoWorld& world, const DemoWorld::Other& other);
// The hero's point as the server last heard it: the last walk's end or stand, else where it
// entered. The join's stand announcement names no point (0, 0) and is passed over.
MapPoint lastHeroPoint(const DemoSession& session, const DemoWorld& world);
// Moves a connection that entered the world to another demo map: 0x1155 naming the map's
// file with an empty host (same server), then 0x11e4. False when the map is not one of the
// world's or the connection has not entered.
bool sendDemoMapChange(TestServer& server, int connection, const DemoWorld& world, uint16_t mapNumber);
// The character data the world sends for a character of its list.
HeroData demoHeroData(const DemoWorld& world, const DemoCharacter& c, uint16_t mapNumber);

// The login fields of a received 0x1001, unscrambled.
struct LoginFields {
    uint16_t clientVersion;
    std::string account, password, serverName, address, runDigits, longPassword;
    uint16_t flags, loginSeed, passwordSeed;
};
LoginFields readLoginFields(const Frame& plain);

}  // namespace testkit
