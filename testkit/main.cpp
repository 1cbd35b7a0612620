// dv_test_server: the login and game servers of the demo world on loopback, for manual
// runs of the client and the run script. A character deleted on the login server stays
// deleted until the program ends. The Marsh Rat lives on its own: it walks out of the
// player's view and comes back, again and again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "client/net/agent.h"
#include "platform/clock.h"
#include "testkit/test_server.h"

namespace {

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
        "(game server).\n"
        "\n"
        "  --login-port N   port of the login server (default %u; 0 picks a free port)\n"
        "  --game-port N    port of the game server (default %u; 0 picks a free port)\n"
        "  --account NAME   account id accepted at login (default \"demo\")\n"
        "  --password TEXT  password accepted at login (default \"demo\")\n"
        "  --seconds N      stop after N seconds (default 0: run until interrupted)\n"
        "  --map-change N   every N seconds, move each player in the world to the other\n"
        "                   demo map (default 0: never)\n"
        "  --quiet          do not print the requests received\n"
        "  --help           this text\n",
        kRoundMs / 1000, kLoginServerPort, kGameServerPort);
}

bool number(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long loginPort = kLoginServerPort, gamePort = kGameServerPort, seconds = 0, mapChange = 0;
    bool quiet = false;
    testkit::DemoWorld world;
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
    testkit::serveDemoWorld(login, world);
    testkit::serveDemoWorld(game, world);
    std::printf("dv_test_server: login server on 127.0.0.1:%u, game server on 127.0.0.1:%u, account \"%s\"\n",
                login.port(), game.port(), world.account.c_str());
    std::fflush(stdout);
    const uint32_t start = plat::tickCount();
    size_t shownLogin = 0, shownGame = 0;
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
    std::map<int, RatLife> ratLives;
    while (seconds == 0 || plat::tickCount() - start < static_cast<uint32_t>(seconds) * 1000u) {
        login.poll(20);
        game.poll(20);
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
        show("login", login, shownLogin);
        show("game", game, shownGame);
    }
    return 0;
}
