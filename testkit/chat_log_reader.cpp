/*
 * Reads a chat log file into a ChatLog and undoes the scrambling of its rows. The size is checked
 * first, then header and trailer are read, because the trailer's seed and the header's time set
 * the random sequence that the rows need. The result is true once the shape is right; whether seed
 * and check sum agree is told only by the two match flags.
 */
#include "testkit/chat_log_reader.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"
#include "platform/crt_random.h"
#include "platform/fs.h"

namespace testkit {

namespace {

constexpr size_t kHeader = 32, kRow = 148, kScrambled = 146, kTrailer = 20 + 18 + 18 + 4 + 4;

std::string field(const uint8_t* p, size_t size) {
    const size_t n = strnlen(reinterpret_cast<const char*>(p), size);
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Bytes count as signed, so 0xff adds -1 modulo 2^32. The seed sum in readChatLog takes its bytes
// as unsigned, where 0xff adds 255.
uint32_t signedSum(const uint8_t* p, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[i])));
    return sum;
}

}  // namespace

bool readChatLog(const std::string& path, ChatLog& log, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    // The first test keeps the subtraction in the second from wrapping below zero. Two rows make
    // 32 + 64 + 2 * 148 = 392 bytes.
    if (bytes.size() < kHeader + kTrailer || (bytes.size() - kHeader - kTrailer) % kRow != 0) {
        error = "not a whole log: " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    const uint8_t* p = bytes.data();
    uint32_t* header[8] = {&log.magic, &log.version, &log.year, &log.month,
                           &log.day,   &log.hour,    &log.minute, &log.second};
    for (int i = 0; i < 8; ++i) *header[i] = readU32LE(p + 4 * i);

    const uint8_t* trailer = p + bytes.size() - kTrailer;
    log.account = field(trailer, 20);
    log.character = field(trailer + 20, 18);
    log.login = field(trailer + 38, 18);
    log.checksum = readU32LE(trailer + 56);
    log.seed = readU32LE(trailer + 60);

    uint32_t seed = kChatLogSeedAddend;
    for (size_t i = 0; i < 56; ++i) seed += trailer[i];
    log.seedMatches = seed == log.seed;

    plat::crtSrand(log.seed);
    // The time fields, without the year, say how many draws to discard: month 5, day 12, 09:30:15
    // skips 71.
    const uint32_t skip = log.month + log.day + log.hour + log.minute + log.second;
    for (uint32_t i = 0; i < skip; ++i) plat::crtRand();
    uint32_t sum = signedSum(trailer, 56);
    log.rows.clear();
    for (const uint8_t* row = p + kHeader; row < trailer; row += kRow) {
        // The sum covers the bytes as stored, still scrambled, and leaves out the kind.
        sum += signedSum(row, kScrambled);
        uint8_t plain[kRow];
        // One draw per byte, running on from row to row, so no byte may be skipped or read out of
        // order. The kind is stored plain and uses no draw.
        for (size_t i = 0; i < kScrambled; ++i)
            plain[i] = static_cast<uint8_t>(row[i] - plat::crtRand() % kChatLogAddBound);
        ChatLogRow r;
        r.name = field(plain, 18);
        r.text = field(plain + 18, 128);
        r.kind = readU16LE(row + kScrambled);
        log.rows.push_back(r);
    }
    log.checksumMatches = sum == log.checksum;
    return true;
}

}  // namespace testkit
