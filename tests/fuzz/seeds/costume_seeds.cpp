// The demo costume file as stored and as a plain body, palette files of the three forms and
// the costume messages, each behind the fuzz target's mode byte.
#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"
#include "testkit/costume_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Takes the bytes by value, so inserting the mode byte leaves the caller's vector as it was.
std::vector<uint8_t> behind(uint8_t mode, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), mode);
    return bytes;
}

}  // namespace

DV_FUZZ_SEEDS(costume) {
    using testkit::solidPalette;
    const std::vector<uint8_t> file = testkit::costumeFile(testkit::demoCostumeRecords());
    out.push_back({"file_demo", behind(0x00, file)});
    std::vector<uint8_t> plain = file;
    // The key value is read from offset 12, and only the bytes from 16 on are changed, so the
    // first 16 stay as stored. This works on a copy, and a file under 16 bytes would make the
    // length wrap.
    applyCostumeKey(readI32LE(plain.data() + 12), plain.data() + 16, plain.size() - 16);
    out.push_back({"plain_demo", behind(0x40, plain)});
    // Keeps the first 16 bytes and just 24 bytes of the body.
    out.push_back({"plain_short", behind(0x40, std::vector<uint8_t>(plain.begin(), plain.begin() + 40))});
    // The three palette forms share mode 0x80, so only their bytes tell them apart.
    out.push_back({"plt_counted", behind(0x80, testkit::countedPltFile({solidPalette(1), solidPalette(2)}))});
    out.push_back({"plt_strided", behind(0x80, testkit::strided1280PltFile({solidPalette(3), solidPalette(4)}))});
    out.push_back({"plt_plain", behind(0x80, testkit::legacyPltFile({solidPalette(5)}))});
    out.push_back({"list", behind(0xA0, testkit::makeCostumeList(2500, {140, 141, 142}))});
    out.push_back({"bought", behind(0xA1, testkit::makeCostumeBought(1, 1500))});
    testkit::CostumeBagContent bag;
    bag.count = 2;
    bag.items = {140, 141};
    out.push_back({"bag", behind(0xA2, testkit::makeCostumeBag(bag))});
    out.push_back({"wear", behind(0xA3, testkit::makeCostumeWear(1, 0, 140, 0))});
}
