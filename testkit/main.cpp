// dv_test_server: the login and game servers of the demo world on loopback, for manual
// runs of the client and the run script, and with --patches the patch server that the
// launcher asks (its version query) and the web server (nginx) that hands out the patches.
// A character deleted on the login server stays deleted until the program ends. The Marsh
// Rat lives on its own: it walks out of the player's view and comes back, again and again.
//
// Besides the raw requests (unless --quiet) it prints one line for each thing the servers
// decide on the road into the world ("login: ...", "game: ..."), each version query it
// answers ("patch: ...") and each file the web server hands out ("web: GET /0101.nux 200"):
// the record the run script reads.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "client/net/agent.h"
#include "platform/clock.h"
#include "testkit/http_servers.h"
#include "testkit/patch_server.h"
#include "testkit/demo_plate_creatures.h"
#include "testkit/test_server.h"
#include "testkit/test_server_actions.h"
#include "testkit/test_server_boss.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_journal.h"
#include "testkit/test_server_panels.h"
#include "testkit/test_server_party.h"
#include "testkit/test_server_guild_friends.h"
#include "testkit/test_server_guild_halls.h"
// the guild timetable and the emblem editor
#include "testkit/test_server_guild_booking.h"
#include "testkit/test_server_item_services.h"
#include "testkit/test_server_carrot_shop.h"
#include "testkit/test_server_chapters.h"
#include "testkit/test_server_minimap.h"
#include "testkit/test_server_relay.h"
#include "testkit/test_server_status.h"
// the storekeepers
#include "testkit/test_server_storage.h"
// the guild level tracks and the guild storage
#include "testkit/test_server_guild_storage.h"
// the trade partner and the shop NPC
#include "testkit/test_server_npc_shop.h"
#include "testkit/test_server_trade.h"

namespace {

// Set by SIGTERM and SIGINT: the loop ends and the servers close, nginx with them.
volatile std::sig_atomic_t g_stop = 0;
void requestStop(int) { g_stop = 1; }

// The Marsh Rat's round, in milliseconds after the player entered the world (then again
// every kRoundMs). It walks far to the east, out of the view; then the server sends it back
// from a point inside the view, so that the client wakes the parked rat, asks for it and
// gets its record; then it walks home and stops there.
constexpr uint16_t kMarshRat = 300;
constexpr uint32_t kRoundMs = 24000;
struct RatStep {
    uint32_t atMs;
    int fromDx, toDx;  // from the rat's home, along its row
    uint16_t speed;    // 0: a stop on the destination
};
constexpr RatStep kRatRound[] = {
    {4000, 0, 900, 256},   // out of the view (about four seconds)
    {12000, 300, 240, 256},  // seen again inside the view
    {15000, 240, 0, 128},  // home
    {19000, 0, 0, 0},      // and stands there
};

// Sends the steps of the round whose time has come since the last call.
struct RatLife {
    uint32_t enteredAt = 0;
    size_t next = 0;
    uint32_t round = 0;
};

void stepRatLife(testkit::TestServer& game, const testkit::DemoWorld& world, std::map<int, RatLife>& lives,
                 bool quiet) {
    const testkit::DemoWorld::Other* rat = nullptr;
    for (const testkit::DemoWorld::Other& o : world.others)
        if (o.index == kMarshRat) rat = &o;
    if (!rat) return;
    const testkit::MapPoint home = testkit::demoHome(world, *rat);
    const uint32_t now = plat::tickCount();
    for (const auto& [connection, session] : game.demoSessions) {
        if (!session.entered || !game.isOpen(connection)) continue;
        RatLife& life = lives[connection];
        if (life.enteredAt != session.enteredAt) life = {session.enteredAt, 0, 0};
        const uint32_t elapsed = now - life.enteredAt;
        while (elapsed >= life.round * kRoundMs + kRatRound[life.next].atMs) {
            const RatStep& step = kRatRound[life.next];
            const testkit::MapPoint from{static_cast<uint16_t>(home.x + step.fromDx), home.y};
            const testkit::MapPoint to{static_cast<uint16_t>(home.x + step.toDx), home.y};
            if (step.speed)
                testkit::sendUnitMove(game, connection, kMarshRat, from, to, step.speed);
            else
                testkit::sendUnitStop(game, connection, kMarshRat, to, 2);
            if (!quiet)
                std::printf("game: connection %d: %s %s to (%u, %u)\n", connection, rat->name.c_str(),
                            step.speed ? "walks" : "stops", unsigned{to.x}, unsigned{to.y});
            if (++life.next == std::size(kRatRound)) {
                life.next = 0;
                ++life.round;
            }
        }
    }
}

void usage() {
    std::printf(
        "Usage: dv_test_server [options]\n"
        "Serves the demo world on 127.0.0.1: a server list, login with the demo account, a\n"
        "list of four characters, character choice and deletion (login server), the join and\n"
        "the world entry with the hero, a few others around it and their positions, the\n"
        "hero's walks, and the Marsh Rat walking out of the view and back every %u seconds\n"
        "(game server), and the relay that keeps the characters' user records on port %u\n"
        "(left out when that port is taken).\n"
        "\n"
        "  --login-port N   port of the login server (default %u; 0 picks a free port)\n"
        "  --game-port N    port of the game server (default %u; 0 picks a free port)\n"
        "  --account NAME   account id accepted at login (default \"demo\")\n"
        "  --password TEXT  password accepted at login (default \"demo\")\n"
        "  --seconds N      stop after N seconds (default 0: run until interrupted)\n"
        "  --map-change N   every N seconds, move each player in the world to the other\n"
        "                   demo town (default 0: never)\n"
        "  --boss-event N   N seconds after each entry, announce the Sage's boss event\n"
        "                   (unit event 135; default 0: never)\n"
        "  --open-panel N   after the hero's entry report, the server opens panel N by type\n"
        "                   (unit event 0xf4; 1 inventory .. 8 game menu)\n"
        "  --quests         after each entry send the demo quests, their NPCs and the field\n"
        "                   markers around the hero; answer marker use and guide teleports\n"
        "  --journal        the hero stands in the story with six quest slots, one timed;\n"
        "                   after each entry the slots are sent again, and a give-up empties\n"
        "                   its slot and hands it the next waiting quest\n"
        "  --patches FOLDER serve the patches published in FOLDER (\"manifest.txt\" and the\n"
        "                   archives it names) with nginx on 127.0.0.1, and answer the\n"
        "                   launcher's version query with the newest version of the\n"
        "                   manifest and nginx's address\n"
        "  --patch-port N   port of the version query (default %u; 0 picks a free port)\n"
        "  --patch-rate N   send the patches at N bytes a second (default 0: at once)\n"
        "  --patch-message TEXT  the server's message the launcher shows (default none)\n"
        "  --full-bags      add Thistle (an odd job) and Sorrel (an even job), each with a\n"
        "                   full bag and extra bag: stacks, locked, new and wrapped items\n"
        "  --party          after each entry the demo party's leader invites the hero; the\n"
        "                   party (whose lead passes to the hero), its rules, leaving and the\n"
        "                   relay's recruitment board follow\n"
        "  --storekeeper    Storekeeper Maren and Quartermaster Odo stand near the hero:\n"
        "                   talking to Maren opens the storage, to Odo the second storage\n"
        "  --trade          after each entry Tessel asks the hero to trade and offers a crown,\n"
        "                   a lantern and 250 gold; the trade's requests are answered\n"
        "  --npc-shop       Ysolde the merchant stands near the hero; her wares open after\n"
        "                   each entry, an attack on her opens the next mode (the template\n"
        "                   list, then the pigeon post); buys and sales are answered\n"
        "  --shop-buyer     Corvin buys the first listed row of the hero's personal shop as\n"
        "                   soon as it opens for business\n"
        "  --guild-friends  after each entry a guild invitation, then a friend invitation and\n"
        "                   a friend leaving follow the answers; guild skill raises and\n"
        "                   member commands are answered\n"
        "  --guild-booking  after each entry the guild timetable opens; tables, bookings and\n"
        "                   withdrawals are answered; closing it opens the emblem editor,\n"
        "                   whose emblem is answered\n"
        "  --item-services  Wanderer carries the item-service items; after the entry the server\n"
        "                   opens the item pickers, option panels, upgrade shop and select\n"
        "                   list one after another, the next after each confirmation\n"
        "  --carrot-shop    after each entry the carrot shop opens (its lists sent the first\n"
        "                   time) and purchases are answered\n"
        "  --guild-halls    after the entry the guild hall list, then (each after the last one's\n"
        "                   request) the map choice, travel list, name form, duel ranking and\n"
        "                   guild ranking; Wanderer carries courier letters for the text form\n"
        "  --guild-storage  after each entry the guild level tracks open; feeding a track\n"
        "                   opens the guild storage, whose deposits, withdrawals and moves\n"
        "                   are answered with the change each made\n"
        "  --chapters       after the entry the first chapter's scene opens, its end is\n"
        "                   answered with the chapter's ending; Wanderer carries a book\n"
        "  --quiet          do not print the requests received\n"
        "  --help           this text\n"
        "It stops (and nginx with it) on SIGTERM or SIGINT.\n",
        kRoundMs / 1000, kRelayServerPort, kLoginServerPort, kGameServerPort, testkit::kDemoPatchPort);
}

bool number(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// The newest version a manifest names ("<version> <size> <sha256>" lines); 0 when none.
int newestPublishedVersion(const std::string& folder) {
    std::ifstream manifest(folder + "/manifest.txt");
    int newest = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int version = 0;
        if (fields >> version && version > newest) newest = version;
    }
    return newest;
}

// The patch half: nginx over the published folder and the version query's server.
struct PatchSide {
    std::unique_ptr<testkit::WebServer> web;
    std::unique_ptr<testkit::TestServer> query;
    size_t shownQueries = 0, shownRequests = 0;
    uint32_t lastLogRead = 0;

    // Prints the queries answered and the files served since the last call.
    void report() {
        for (; shownQueries < query->received().size(); ++shownQueries) {
            const testkit::ReceivedFrame& r = query->received()[shownQueries];
            if (r.opcode == 0x1007) std::printf("patch: version query of connection %d answered\n", r.connection);
        }
        const uint32_t now = plat::tickCount();
        if (now - lastLogRead < 200) return;
        lastLogRead = now;
        const std::vector<std::string> served = web->requests();
        for (; shownRequests < served.size(); ++shownRequests) std::printf("web: %s\n", served[shownRequests].c_str());
    }
};

bool startPatchSide(PatchSide& side, const std::string& folder, long port, long rate, const std::string& message) {
    const int newest = newestPublishedVersion(folder);
    if (newest <= 0) {
        std::fprintf(stderr, "dv_test_server: no patch named in %s/manifest.txt\n", folder.c_str());
        return false;
    }
    side.web = std::make_unique<testkit::WebServer>(folder, static_cast<int>(rate));
    if (!side.web->ready()) {
        std::fprintf(stderr, "dv_test_server: %s\n", side.web->missing().c_str());
        return false;
    }
    side.query = std::make_unique<testkit::TestServer>(static_cast<uint16_t>(port));
    if (!side.query->listening()) {
        std::fprintf(stderr, "dv_test_server: cannot listen on 127.0.0.1 port %ld\n", port);
        return false;
    }
    testkit::servePatchQuery(*side.query,
                             testkit::buildPatchReply(static_cast<uint16_t>(newest), 0, side.web->httpUrl(), message));
    std::printf("dv_test_server: patch server on 127.0.0.1:%u answers version %d, patches on %s\n", side.query->port(),
                newest, side.web->httpUrl().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long loginPort = kLoginServerPort, gamePort = kGameServerPort, seconds = 0, mapChange = 0;
    long bossEventSeconds = 0;  // the boss event's timer (0: never)
    long openPanel = 0;         // the panel the server opens by type after the entry (0: none)
    bool quests = false;  // the minimap's quests, NPCs and field markers
    bool journal = false;  // the quest journal's story, slots and give-ups
    bool fullBags = false;  // the two full-bag heroes join the character list
    bool party = false;   // the demo party's invitation, party and recruitment board
    bool storekeeper = false;  // the storage and the second storage, opened by talking
    bool trade = false;   // Tessel's trade after the entry
    bool npcShop = false;  // Ysolde's shop in its three modes
    bool guildFriends = false;  // the guild window's and the friend list's script
    bool guildHalls = false;    // the guild list panels, the forms and the duel ranking in turn
    bool itemServices = false;  // the item-service panels opened in turn on the keeper's items
    bool carrotShop = false;    // the carrot shop opened after each entry, its purchases answered
    bool guildStorage = false;  // the guild level tracks and the guild storage
    bool guildBooking = false;  // the guild timetable and the emblem editor
    bool chapters = false;      // the chapter scenes after the entry, the book in Wanderer's bag
    long patchPort = testkit::kDemoPatchPort, patchRate = 0;
    std::string patches, patchMessage;
    bool quiet = false;
    testkit::DemoWorld world;
    // loot lies around the hero once it stands in the world
    world.dropLootOnEntry = true;
    // personal shops' signs stand near the hero
    world.shopSignsOnEntry = true;
    // a flat and a standing trap lie beside the hero
    world.trapsOnEntry = true;
    // the ferrywoman who talks stands beside the hero
    world.talkingNpc = true;
    // a field marker bobs over the play view
    world.fieldMarkerOnEntry = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--login-port" && hasValue && number(argv[i + 1], 0, 65535, &loginPort)) {
            ++i;
        } else if (a == "--game-port" && hasValue && number(argv[i + 1], 0, 65535, &gamePort)) {
            ++i;
        } else if (a == "--seconds" && hasValue && number(argv[i + 1], 0, 86400 * 365, &seconds)) {
            ++i;
        } else if (a == "--map-change" && hasValue && number(argv[i + 1], 0, 86400, &mapChange)) {
            ++i;
        } else if (a == "--open-panel" && hasValue && number(argv[i + 1], 1, 8, &openPanel)) {
            ++i;
        // the boss event's timer
        } else if (a == "--boss-event" && hasValue && number(argv[i + 1], 0, 86400, &bossEventSeconds)) {
            ++i;
        // the minimap's quests, NPCs and field markers
        } else if (a == "--quests") {
            quests = true;
        } else if (a == "--journal") {
            journal = true;
        // the full-bag heroes
        } else if (a == "--full-bags") {
            fullBags = true;
        // Corvin buys from the hero's personal shop once it opens
        } else if (a == "--shop-buyer") {
            world.shopBuyer = true;
        // the demo party and the relay's recruitment board
        } else if (a == "--party") {
            party = true;
        // the storekeepers of the storage and the second storage
        } else if (a == "--storekeeper") {
            storekeeper = true;
        // the trade partner and the shop NPC
        } else if (a == "--trade") {
            trade = true;
        } else if (a == "--npc-shop") {
            npcShop = true;
        // the guild window's and the friend list's script
        } else if (a == "--guild-friends") {
            guildFriends = true;
        // the guild timetable and the emblem editor
        } else if (a == "--guild-booking") {
            guildBooking = true;
        // the item-service panels and their items
        } else if (a == "--item-services") {
            itemServices = true;
        // the carrot shop's lists, opening and purchases
        } else if (a == "--carrot-shop") {
            carrotShop = true;
        // the guild list panels, the forms and the duel ranking
        } else if (a == "--guild-halls") {
            guildHalls = true;
        // the guild level tracks and the guild storage
        } else if (a == "--guild-storage") {
            guildStorage = true;
        // the chapter scenes and the demo book
        } else if (a == "--chapters") {
            chapters = true;
        } else if (a == "--patch-port" && hasValue && number(argv[i + 1], 0, 65535, &patchPort)) {
            ++i;
        } else if (a == "--patch-rate" && hasValue && number(argv[i + 1], 0, 1L << 30, &patchRate)) {
            ++i;
        } else if (a == "--patches" && hasValue) {
            patches = argv[++i];
        } else if (a == "--patch-message" && hasValue && std::strlen(argv[i + 1]) < 1000) {
            patchMessage = argv[++i];
        } else if (a == "--account" && hasValue && std::strlen(argv[i + 1]) < 20) {
            world.account = argv[++i];
        } else if (a == "--password" && hasValue && std::strlen(argv[i + 1]) < 64) {
            world.password = argv[++i];
        } else {
            std::fprintf(stderr, "dv_test_server: bad argument \"%s\" (see --help)\n", argv[i]);
            return 2;
        }
    }
    testkit::TestServer login(static_cast<uint16_t>(loginPort));
    testkit::TestServer game(static_cast<uint16_t>(gamePort));
    if (!login.listening() || !game.listening()) {
        std::fprintf(stderr, "dv_test_server: cannot listen on 127.0.0.1 ports %ld and %ld\n", loginPort, gamePort);
        return 1;
    }
    // the full-bag heroes, on both servers' lists
    if (fullBags) testkit::addFullBagHeroes(world);
    // the item-service items in the keeper's bag, on both servers' copies
    if (itemServices) testkit::addDemoItemServiceBag(world);
    // the courier letters the text form is opened on
    if (guildHalls) testkit::addDemoCourierLetters(world);
    // the demo book in Wanderer's bag, on both servers' copies
    if (chapters) testkit::addDemoBook(world);
    testkit::DemoWorld loginWorld = world, gameWorld = world;
    loginWorld.onEvent = [](const std::string& line) { std::printf("login: %s\n", line.c_str()); };
    gameWorld.onEvent = [](const std::string& line) { std::printf("game: %s\n", line.c_str()); };
    // The client always asks the relay on its fixed port, so the relay has no option.
    testkit::TestServer relay(kRelayServerPort);
    if (relay.listening()) {
        testkit::serveDemoRelay(relay, testkit::demoRelay());
        gameWorld.relayAddress = "127.0.0.1";
    } else {
        std::fprintf(stderr, "dv_test_server: port %u is taken, the world runs without its relay\n", kRelayServerPort);
    }
    // the demo quests in the character data
    if (quests) testkit::addDemoQuests(gameWorld);
    // the journal's story, slots, timers and quests done in the character data
    const testkit::DemoJournalScript journalScript;
    if (journal) testkit::addDemoJournal(gameWorld, journalScript);
    // the merchant among the others
    const testkit::DemoNpcShop shop = testkit::demoNpcShop();
    if (npcShop) testkit::addDemoMerchant(gameWorld, shop);
    // a boss and a creature whose class the hero's title reads, for their name plates
    testkit::addDemoPlateCreatures(gameWorld);
    testkit::serveDemoWorld(login, loginWorld);
    testkit::serveDemoWorld(game, gameWorld);
    testkit::serveDemoActions(game, gameWorld, std::make_shared<testkit::DemoActionLog>());
    // the status window: free points and detail values after the entry, stat point requests
    testkit::serveDemoStatus(game, std::make_shared<testkit::DemoStatusLog>());
    // the panel the server opens by type after the entry
    if (openPanel > 0) {
        auto script = std::make_shared<testkit::DemoPanelScript>();
        script->events.push_back({static_cast<uint32_t>(openPanel), 0, 0});
        testkit::serveDemoPanels(game, script);
    }
    // the minimap's quests, NPCs and field markers, marker use and guide teleports
    if (quests) testkit::serveDemoMinimap(game, gameWorld, testkit::DemoMinimapScript{}, std::make_shared<testkit::DemoMinimapLog>());
    // the journal's slots after each entry and its give-ups
    if (journal) testkit::serveDemoJournal(game, journalScript, std::make_shared<testkit::DemoJournalLog>());
    // the demo party: the leader's invitation after the entry, the party, its rules and leaving;
    // the recruitment board on the relay
    if (party) {
        auto script = std::make_shared<testkit::DemoPartyScript>();
        script->heroActor = gameWorld.join.actorIndex;
        // the leader hands the hero the lead, so the party window's rules can be tried
        script->handOverLead = true;
        auto log = std::make_shared<testkit::DemoPartyLog>();
        testkit::serveDemoParty(game, script, log);
        if (relay.listening()) testkit::serveDemoPartyRelay(relay, script, log);
    }
    // the storekeepers: the storage's visits and the second storage's list
    if (storekeeper) {
        auto script = std::make_shared<testkit::DemoStorekeeperScript>();
        script->storage.record = testkit::demoStorageRecord();
        testkit::serveDemoStorekeeper(game, gameWorld, script, std::make_shared<testkit::DemoStorekeeperLog>());
    }
    // Tessel's trade after each entry; Ysolde's shop
    if (trade) {
        auto partner = testkit::demoTradePartner(gameWorld);
        testkit::serveTradePartner(game, partner);
        testkit::inviteOnEntry(game, partner);
    }
    if (npcShop) testkit::serveDemoNpcShop(game, shop, std::make_shared<testkit::DemoNpcShopLog>(), true);
    // the guild invitation, the friend invitation and the friend leaving after the entry; the
    // guild skill raises and member commands answered
    if (guildFriends)
        testkit::serveDemoGuildFriends(game, gameWorld, std::make_shared<testkit::DemoGuildFriendsScript>(),
                                       std::make_shared<testkit::DemoGuildFriendsLog>());
    // the guild timetable after the entry, then the emblem editor once it closes
    if (guildBooking)
        testkit::serveDemoGuildBooking(game, gameWorld, std::make_shared<testkit::DemoGuildBookingScript>(),
                                       std::make_shared<testkit::DemoGuildBookingLog>());
    // the item-service panels, one after each confirmation
    if (itemServices) testkit::serveItemServices(game, testkit::demoItemServiceScript());
    // the carrot shop after each entry, its purchases answered
    if (carrotShop) {
        auto script = testkit::demoCarrotShopScript();
        script->onEvent = [](const std::string& line) { std::printf("game: %s\n", line.c_str()); };
        testkit::serveCarrotShop(game, script);
    }
    // the guild list panels, the forms and the duel ranking, each after the last one's request
    if (guildHalls) testkit::serveGuildHalls(game, testkit::demoGuildHallScript());
    // the guild level tracks after the entry, the guild storage after a track is fed
    if (guildStorage)
        testkit::serveDemoGuildStorage(game, gameWorld, testkit::demoGuildStorageScript(),
                                       std::make_shared<testkit::DemoGuildStorageLog>());
    if (chapters) testkit::serveDemoChapters(game);
    PatchSide patchSide;
    if (!patches.empty() && !startPatchSide(patchSide, patches, patchPort, patchRate, patchMessage)) return 1;
    std::printf("dv_test_server: login server on 127.0.0.1:%u, game server on 127.0.0.1:%u, account \"%s\"\n",
                login.port(), game.port(), world.account.c_str());
    std::fflush(stdout);
    const uint32_t start = plat::tickCount();
    size_t shownLogin = 0, shownGame = 0, shownRelay = 0;
    auto show = [quiet](const char* side, testkit::TestServer& s, size_t& shown) {
        for (; shown < s.received().size(); ++shown) {
            const testkit::ReceivedFrame& r = s.received()[shown];
            if (!quiet) std::printf("%s: connection %d request 0x%04x, %zu bytes\n", side, r.connection, r.opcode, r.wire.size());
        }
        if (s.received().size() > 10000) {
            s.clearReceived();
            shown = 0;
        }
        std::fflush(stdout);
    };
    uint32_t lastChange = start;
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::map<int, RatLife> ratLives;
    testkit::BossEventTimer bossEvents{static_cast<uint32_t>(bossEventSeconds) * 1000u, {}};
    while (!g_stop && (seconds == 0 || plat::tickCount() - start < static_cast<uint32_t>(seconds) * 1000u)) {
        login.poll(patchSide.query ? 10 : 20);
        game.poll(patchSide.query ? 10 : 20);
        if (relay.listening()) relay.poll(0);
        if (patchSide.query) {
            patchSide.query->poll(0);
            patchSide.report();
        }
        if (mapChange > 0 && plat::tickCount() - lastChange >= static_cast<uint32_t>(mapChange) * 1000u) {
            lastChange = plat::tickCount();
            for (const auto& [connection, session] : game.demoSessions) {
                if (!game.isOpen(connection) || world.maps.size() < 2) continue;
                const uint16_t next = session.mapNumber == world.maps[0].number ? world.maps[1].number : world.maps[0].number;
                if (testkit::sendDemoMapChange(game, connection, world, next) && !quiet)
                    std::printf("game: connection %d moved to map %u\n", connection, next);
            }
        }
        stepRatLife(game, world, ratLives, quiet);
        // the boss event, once per entry
        if (bossEventSeconds > 0 && bossEvents.step(game) > 0) std::printf("game: boss event 135 sent\n");
        show("login", login, shownLogin);
        show("game", game, shownGame);
        if (relay.listening()) show("relay", relay, shownRelay);
    }
    return 0;
}
