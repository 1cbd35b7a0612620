// New- and old-form item files, for the section readers and (choice 7) the whole loader.
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {
// Adds the choice as one byte ahead of an untouched copy of the file, which lets the same new-form
// bytes serve both the section readers and the loader.
std::vector<uint8_t> behind(uint8_t choice, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
}  // namespace

DV_FUZZ_SEEDS(item_file) {
    testkit::NewItemFile f;
    // Must equal the length of the record vectors made below, which are 540 bytes each.
    f.recordSize = 540;
    for (uint32_t id = 0; id < 3; ++id) {
        std::vector<uint8_t> r(540, 0);
        writeU32LE(r.data(), id);
        // Copies the nine letters without a terminator; the zero fill of the record ends the name
        // at byte 13.
        std::memcpy(r.data() + 4, "Seed item", 9);
        f.records.push_back(r);
        f.descriptions.push_back("A short text.");
    }
    std::vector<uint8_t> prefix(128, 0);
    writeU16LE(prefix.data(), 1);
    f.prefixes = {prefix};
    std::vector<uint8_t> listing(68, 0);
    // Sets the word at bytes 4 and 5 to 1 and leaves the rest of the 68-byte entry zero.
    writeU16LE(listing.data() + 4, 1);
    f.listing = {listing};
    f.pieces = {std::vector<uint8_t>(210, 0)};
    const std::vector<uint8_t> newForm = testkit::writeNewItemFile(f);
    out.push_back({"new_readers", behind(0, newForm)});
    out.push_back({"new_loader", behind(7, newForm)});

    testkit::OldItemFile old;
    // Each record repeats one byte value, so a 16-bit field reads 0x0101 (257) in the first and
    // 0x0202 (514) in the second.
    old.records = {std::vector<uint8_t>(426, 1), std::vector<uint8_t>(426, 2)};
    old.prefixes = {std::vector<uint8_t>(160, 0)};
    old.listing = {std::vector<uint8_t>(68, 0)};
    old.sets = {std::vector<uint8_t>(1938, 0)};
    old.pieces = {std::vector<uint8_t>(210, 0)};
    out.push_back({"old_loader", behind(7, testkit::writeOldItemFile(old))});
}
