/*
 * Moves the client's settings between the config file and the globals that hold them, and takes
 * the login server's host from the launcher's ini file. Loading lays the file over the current
 * settings, repairs the result, then hands account, server and slot to their own globals; saving
 * collects those back first. Bytes past the known record wait in s_configTail and are written out
 * again behind it, so load before saving.
 */
#include "client/app/client_config.h"

#include <cstring>
#include <string>

#include "client/app/command_line.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/profile_reader.h"
#include "platform/system_info.h"

namespace {

constexpr const char* kConfigFile = "config.cfg";

}  // namespace

int loadConfig() {
    std::vector<uint8_t> file;
    if (!plat::readWholeFile(kConfigFile, file)) {
        s_clientConfig.flags |= kConfigWindowed;
        setScreenLayout(false);
        return 1;
    }
    // A short file is read as far as it goes; the repairs bound whatever it left as it was.
    uint8_t record[kConfigRecordSize];
    // Encoding the current settings first gives the buffer a value for every byte: a file 10 bytes
    // short of the record keeps its last 10 from here.
    encodeClientConfig(s_clientConfig, record);
    const size_t n = file.size() < sizeof record ? file.size() : sizeof record;
    if (n) std::memcpy(record, file.data(), n);
    decodeClientConfig(record, s_clientConfig);
    s_configTail.assign(file.begin() + static_cast<ptrdiff_t>(n), file.end());
    repairClientConfig(s_clientConfig);

    // A name that is already set wins over the saved one.
    if (!s_accountName[0]) std::memcpy(s_accountName, s_clientConfig.account, sizeof s_accountName);
    // Without the remember flag the name is cleared, wherever it came from, unless this is a
    // portal login.
    if (!(s_clientConfig.flags & kConfigRememberAccount) && !s_portalLogin)
        std::memset(s_accountName, 0, sizeof s_accountName);
    std::memcpy(s_lastServerName, s_clientConfig.lastServerName, sizeof s_lastServerName);
    s_lastCharacterSlot = s_clientConfig.lastCharacterSlot;
    setScreenLayout(s_clientConfig.flags & kConfigLargeLayout);
    return 1;
}

int saveConfig() {
    ClientConfig& c = s_clientConfig;
    // Zeroing first leaves no rest of a longer old name, and copying at most size - 1 characters
    // keeps the closing zero.
    std::memset(c.account, 0, sizeof c.account);
    if (c.flags & kConfigRememberAccount)
        std::memcpy(c.account, s_accountName, strnlen(s_accountName, sizeof c.account - 1));
    std::memset(c.lastServerName, 0, sizeof c.lastServerName);
    std::memcpy(c.lastServerName, s_lastServerName, strnlen(s_lastServerName, sizeof c.lastServerName - 1));
    c.lastCharacterSlot = s_lastCharacterSlot;
    c.magic = kConfigMagic;
    c.version = kConfigVersion;
    std::vector<uint8_t> out(kConfigRecordSize);
    encodeClientConfig(c, out.data());
    out.insert(out.end(), s_configTail.begin(), s_configTail.end());
    // kConfigFile is a relative name, so the current folder decides where it is written.
    plat::setCurrentFolder(s_startDir);
    return plat::writeFileAtomically(kConfigFile, out.data(), out.size()) ? 1 : 0;
}

int readLauncherIni() {
    const std::string exe = plat::executablePath();
    const size_t slash = exe.rfind('\\');
    char host[kServerHostSize] = {};
    if (slash != std::string::npos) {
        // Keeping the backslash turns "C:\game\client.exe" into "C:\game\launcher.ini".
        const std::string path = exe.substr(0, slash + 1) + "launcher.ini";
        plat::readProfileString(path, "Server", "Host", "", host, sizeof host);
    }
    if (!host[0]) std::strcpy(host, "127.0.0.1");
    std::memcpy(s_serverHost, host, sizeof s_serverHost);
    s_loginServerGroupCount = 1;
    LoginServerGroup& g = s_loginServerGroups[0];
    std::memset(&g, 0, sizeof g);
    g.name[0] = ' ';
    std::memcpy(g.connection, host, sizeof host);
    return 1;
}
