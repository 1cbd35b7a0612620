// dv_test_server: the login and game servers of the demo world on loopback, for manual
// runs of the client and the run script. A character deleted on the login server stays
// deleted until the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/net/agent.h"
#include "platform/clock.h"
#include "testkit/test_server.h"

namespace {

void usage() {
    std::printf(
        "Usage: dv_test_server [options]\n"
        "Serves the demo world on 127.0.0.1: a server list, login with the demo account, a\n"
        "list of four characters, character choice and deletion (login server), the join and\n"
        "the world entry with the hero, a few others around it and their positions (game\n"
        "server).\n"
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
        kLoginServerPort, kGameServerPort);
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
        show("login", login, shownLogin);
        show("game", game, shownGame);
    }
    return 0;
}
