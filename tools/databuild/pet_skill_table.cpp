// A pet skill is known by its pet kind and class (bits 12-16 and 18-22 of the flag word at
// 1708). The packed form cannot carry them: its expansion sets bits 15 and 16 (kind 24) in
// every record and moves nothing into the class bits. The raw form keeps whole records, so
// the demo table goes out raw: the packed records expanded exactly as the packed loader
// does, then the pet records laid over their places.
#include "tools/databuild/pet_skill_table.h"

#include <vector>

#include "client/data/packed_skill.h"
#include "engine/core/byte_order.h"
#include "testkit/demo_mini_pets.h"

namespace databuild {

testkit::Bytes demoSkillFileWithPets(const testkit::PackedSkillFile& packed, std::string& error) {
    const testkit::Bytes file = testkit::writePackedSkillFile(packed);
    std::vector<uint8_t> table(static_cast<size_t>(kSkillCapacity) * kSkillRecordSize);
    int loaded = 0;
    char message[128] = "";
    if (!loadPackedSkillTable(file.data(), file.size(), table.data(), table.size(), kSkillRecordSize, kSkillCapacity,
                              &loaded, nullptr, nullptr, message, sizeof message)) {
        error = message;
        return {};
    }
    testkit::RawSkillFile raw;
    raw.recordCount = static_cast<uint32_t>(loaded);
    for (int i = 0; i < kSkillCapacity; ++i) {
        const auto at = table.begin() + static_cast<ptrdiff_t>(i) * kSkillRecordSize;
        raw.records.emplace_back(at, at + kSkillRecordSize);
    }
    for (const testkit::Bytes& image : testkit::demoPetSkillImages()) {
        const uint16_t id = readU16LE(image.data());
        if (id >= kSkillCapacity) continue;
        if (readU16LE(raw.records[id].data()) == 0xffff) ++raw.recordCount;
        raw.records[id] = image;
        raw.records[id].resize(kSkillRecordSize, 0);
    }
    return testkit::writeRawSkillFile(raw);
}

}  // namespace databuild
