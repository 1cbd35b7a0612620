// "config.cfg" as the client and the settings program write it, old and with a tail.
#include <cstring>

#include "testkit/app_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(config) {
    ClientConfig client;
    client.magic = kConfigMagic;
    client.version = 5;
    client.flags = kConfigRememberAccount | kConfigWindowed | kConfigLargeLayout;
    std::strcpy(client.account, "player");
    std::strcpy(client.lastServerName, "Amber");
    out.push_back({"client_v5", testkit::writeConfigFile(client)});
    ClientConfig settings = client;
    settings.version = 4;
    out.push_back({"settings_v4_tail", testkit::writeConfigFile(settings, {1, 2, 3, 4})});
    ClientConfig old;
    old.version = 1;
    out.push_back({"old_v1", testkit::writeConfigFile(old)});
}
