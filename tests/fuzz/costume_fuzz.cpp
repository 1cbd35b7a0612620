// Arbitrary bytes as "costume.dat" (as stored, or as a plain body the target scrambles so
// the fuzzer reaches the records), as a costume palette file, and as each costume message:
// nothing is read outside the bytes, no record outside 0..599 is defined, no palette count
// passes 11, and the decoded counts stay within their lists and their frames.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/hud/costume_data.h"
#include "client/net/messages/costume_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/key_material.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void fuzzFile(const uint8_t* data, size_t size, bool scramble) {
    std::vector<uint8_t> bytes(data, data + size);
    if (scramble && bytes.size() > 16) applyCostumeKey(readI32LE(bytes.data() + 12), bytes.data() + 16, bytes.size() - 16);
    const std::string& path = fuzzinput::writeScratchFile("costume", ".dat", bytes.data(), bytes.size());
    if (path.empty()) return;
    if (!s_costumeManager.loadData(path.c_str())) return;
    if (s_costumeManager.recordCount() < 1 || s_costumeManager.recordCount() > kCostumeCapacity) __builtin_trap();
    for (int i = 0; i < kCostumeCapacity; ++i) {
        const CostumeRecord* r = s_costumeManager.getRecord(i);
        if (!r) continue;
        if (r->index != static_cast<uint32_t>(i)) __builtin_trap();
        // No sprite exists under the scratch install folder: every lookup fails cleanly.
        const int parts = s_costumeManager.getPartCount(i);
        if (parts < 0 || parts > kCostumePartCapacity) __builtin_trap();
        for (int n = 0; n < parts; ++n) {
            const CostumePart* p = s_costumeManager.getPart(i, n);
            if (!p || p->slot > 9 || p->kind > 22 || std::strlen(p->sprite) > kCostumeNameSize) __builtin_trap();
        }
        if (s_costumeManager.getBodyAnimation(i, 0)) __builtin_trap();
    }
}

void fuzzPalette(const uint8_t* data, size_t size) {
    const std::string& path = fuzzinput::writeScratchFile("costume_plt", ".plt", data, size);
    if (path.empty()) return;
    const int count = costumePaletteCount(static_cast<int64_t>(size));
    if (count < 0 || count > kCostumeMaxPalettes) __builtin_trap();
    for (int n = -1; n <= count; ++n) {
        uint16_t* p = loadCostumePalette(path.c_str(), n);
        if ((p != nullptr) != (n >= 0 && n < count)) __builtin_trap();
        std::free(p);
    }
}

void fuzzMessage(uint8_t which, const uint8_t* data, size_t size) {
    // A frame as the agent delivers it: its length field says how many bytes it holds.
    std::vector<uint8_t> frame(std::max<size_t>(size, 6), 0);
    if (size) std::memcpy(frame.data(), data, size);
    const size_t length = std::min<size_t>(frame.size(), 0xffff);
    writeU16LE(frame.data(), static_cast<uint16_t>(length));
    switch (which % 4) {
        case 0: {
            CostumeListMessage m;
            if (decodeCostumeList(frame.data(), m) &&
                (m.count > kCostumeShopListCapacity || 12 + 2u * m.count > length))
                __builtin_trap();
            break;
        }
        case 1: {
            CostumeBoughtMessage m;
            decodeCostumeBought(frame.data(), m);
            break;
        }
        case 2: {
            CostumeBagMessage m;
            if (decodeCostumeBag(frame.data(), m) && m.count > kCostumeBagSlots) __builtin_trap();
            break;
        }
        default: {
            CostumeWearMessage m;
            decodeCostumeWear(frame.data(), m);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        plat::setHeadless(true);
        std::snprintf(s_startDir, sizeof s_startDir, "/nonexistent-dv-fuzz");
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    if (mode < 0x40) fuzzFile(data + 1, size - 1, false);
    else if (mode < 0x80) fuzzFile(data + 1, size - 1, true);
    else if (mode < 0xA0) fuzzPalette(data + 1, size - 1);
    else fuzzMessage(mode, data + 1, size - 1);
    return 0;
}
