// The per-character user data from outside: the first byte picks the kind, the rest is the
// input. 0: the account's ".ud8" file, loaded into the slot the second byte picks (mod 6)
// and read for its last played name; 1: the older ".ud7" file imported; 2: a stream of relay
// frames (0x7008, 0x7009) and game frames (0x11b7) through the real receive path and
// dispatch. No reader may leave its bytes; afterwards every used friend name is terminated
// within its field, the group names within 17 bytes after a load, the page below 10 after an
// import, and a save of what was read loads back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

// Never destroyed, so the exit handler that removes the folder can still read its name.
const std::string& installFolder() {
    static const std::string& folder = *new std::string([] {
        plat::setHeadless(true);
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/user-data-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        for (const char* sub : {"/data", "/data/user", "/data/user/fuzz"}) plat::makeFolder(templ + sub);
        std::atexit([] { plat::removeTree(installFolder()); });
        return templ;
    }());
    return folder;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (!plat::writeFileAtomically(path, data, size)) std::abort();
}

void checkRecord(const UserDataRecord& u, bool loaded) {
    for (int i = 0; i < u.countFriends(); ++i)
        if (!std::memchr(u.m_friends[i].m_szName, 0, 18)) std::abort();
    if (loaded) {
        for (const auto& name : u.m_szGroupNames)
            if (!std::memchr(name, 0, 17)) std::abort();
    }
}

void setUp() {
    static const bool once = [] {
        installWorldNetServices();
        return true;
    }();
    (void)once;
    resetTextLogs();
    resetHero();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", installFolder().c_str());
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "fuzz");
    std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "fuzz");
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Wanderer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    setUp();
    const uint8_t* body = data + 2;
    const size_t length = size - 2;
    s_lastCharacterSlot = data[1] % 6;
    const std::string folder = installFolder() + "/data/user/fuzz/";
    switch (data[0] % 3) {
    case 0: {
        writeFile(folder + "fuzz.ud8", body, length);
        char name[18];
        std::memcpy(name, "0", 2);
        s_hero.loadUserFile(name);
        if (!std::memchr(name, 0, sizeof name)) std::abort();
        writeFile(folder + "fuzz.ud8", body, length);
        if (!s_hero.loadUserData()) break;
        checkRecord(s_hero.m_userData, true);
        // What was loaded is saved and loads back as it was.
        uint8_t before[kUserDataRecordSize], after[kUserDataRecordSize];
        s_hero.m_userData.write(before);
        if (!s_hero.saveUserData() || !s_hero.loadUserData()) std::abort();
        s_hero.m_userData.write(after);
        if (std::memcmp(before, after, sizeof before) != 0) std::abort();
        break;
    }
    case 1:
        writeFile(folder + "fuzz.ud7", body, length);
        s_hero.importLegacyUserData();
        checkRecord(s_hero.m_userData, false);
        if (s_hero.m_userData.m_wQuickSlotPage > 9) std::abort();
        plat::removeFile(folder + "fuzz.ud7");
        break;
    default:
        resetAgent();
        s_agent.takeReceived(body, static_cast<uint32_t>(length));
        for (int pass = 0; pass < 64 && s_agent.m_queue.count() > 0; ++pass) s_agent.dispatchPackets();
        checkRecord(s_hero.m_userData, false);
        break;
    }
    return 0;
}
