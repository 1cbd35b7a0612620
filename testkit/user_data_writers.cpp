/*
 * Builds both account file formats in memory and can write the bytes where the client looks for
 * them. One key, made from the account name, scrambles the header's name and all the slot data, so
 * a file read under another account's key will not decode as written. Fields are always placed
 * first and scrambled afterwards, block by block. Magic and version stay in plain bytes.
 */
#include "testkit/user_data_writers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/hero/user_data_file.h"
#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"

namespace testkit {

namespace {

// Four bytes of magic, four of version and 18 of name make the 26-byte header.
constexpr size_t kHeader = 26;
constexpr size_t kRecord = 3720;
constexpr size_t kLegacy = 2842;

void header(std::vector<uint8_t>& out, uint32_t magic, uint32_t version, const std::string& name, uint32_t key) {
    out.assign(kHeader, 0);
    writeU32LE(out.data(), magic);
    writeU32LE(out.data() + 4, version);
    // A shorter name is followed by the zeros from assign; one of 18 bytes or more fills the field
    // without a terminator. The whole field is then scrambled, padding included.
    std::memcpy(out.data() + 8, name.data(), std::min<size_t>(name.size(), 18));
    scrambleBytes(key, out.data() + 8, 18);
}

}  // namespace

UserDataRecord emptyUserRecord() {
    UserDataRecord r;
    r.init();
    r.reset();
    return r;
}

std::vector<uint8_t> makeUserFile(const UserFileContents& contents) {
    const uint32_t key = makeUserDataKey(contents.account.c_str());
    std::vector<uint8_t> out;
    header(out, contents.magic, contents.version, contents.lastPlayed, key);
    for (const UserFileSlot& slot : contents.slots) {
        std::vector<uint8_t> bytes(kRecord, 0);
        // Raw bytes shorter than a record keep zeros behind them and longer ones are cut, so each
        // slot fills exactly 3720 bytes. Slot 1 therefore begins at 26 + 3720 = 3746 whatever slot
        // 0 holds.
        if (slot.raw.empty()) slot.record.write(bytes.data());
        else std::memcpy(bytes.data(), slot.raw.data(), std::min(slot.raw.size(), kRecord));
        scrambleBytes(key, bytes.data(), bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<uint8_t> makeLegacyUserFile(const LegacyFileContents& contents) {
    const uint32_t key = makeUserDataKey(contents.account.c_str());
    std::vector<uint8_t> out;
    header(out, contents.magic, contents.version, "", key);
    for (const LegacySlot& slot : contents.slots) {
        std::vector<uint8_t> first(18, 0), second(2824, 0);
        // These offsets count from the start of the second block; within the whole slot they lie
        // 18 bytes further on, so the page is at 434.
        writeU16LE(second.data() + 416, slot.page);
        writeU32LE(second.data() + 436, slot.moveMode);
        writeU32LE(second.data() + 440, slot.hudOption);
        // Unused entries are marked absent, so only the listed friends are present.
        for (size_t i = 0; i < 100; ++i) writeU16LE(second.data() + 442 + 22 * i, 1);
        // An entry is 22 bytes: state, job and 18 bytes of name. Entry 3 starts at 442 + 66 = 508,
        // and the hundredth ends at 2642, inside the 2824-byte block. Friends past the hundredth
        // are left out.
        for (size_t i = 0; i < slot.friends.size() && i < 100; ++i) {
            uint8_t* e = second.data() + 442 + 22 * i;
            writeU16LE(e, slot.friends[i].state);
            writeU16LE(e + 2, slot.friends[i].job);
            std::memcpy(e + 4, slot.friends[i].name.data(), std::min<size_t>(slot.friends[i].name.size(), 18));
        }
        // The two blocks are scrambled in separate calls, not as one run of 2842 bytes, and a
        // reader has to undo them the same way.
        scrambleBytes(key, first.data(), first.size());
        scrambleBytes(key, second.data(), second.size());
        out.insert(out.end(), first.begin(), first.end());
        out.insert(out.end(), second.begin(), second.end());
    }
    static_assert(18 + 2824 == kLegacy);
    return out;
}

std::string userFileNativePath(const std::string& installFolder, const std::string& loginId,
                               const std::string& account, const std::string& extension) {
    return installFolder + "/data/user/" + loginId + "/" + account + "." + extension;
}

void writeUserFile(const std::string& installFolder, const std::string& loginId, const std::string& account,
                   const std::string& extension, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = userFileNativePath(installFolder, loginId, account, extension);
    // Folders that already exist are left as they are. Opening the stream truncates, so an earlier
    // file at this path is replaced as a whole.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testkit
