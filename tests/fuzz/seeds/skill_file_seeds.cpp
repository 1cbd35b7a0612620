// A packed skill file and a raw one, as the skill table loader reads them.
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(skill_file) {
    testkit::PackedSkillFile packed;
    packed.recordSize = 400;
    for (uint16_t i : {1, 2, 40}) {
        std::vector<uint8_t> r(400, 0);
        writeU16LE(r.data() + 16, i);
        packed.records.push_back(r);
    }
    out.push_back({"packed", testkit::writePackedSkillFile(packed)});
    testkit::RawSkillFile raw;
    raw.modeWord = 1;
    raw.recordCount = 1;
    raw.extras = {std::vector<uint8_t>(44, 0)};
    out.push_back({"raw", testkit::writeRawSkillFile(raw)});
}
