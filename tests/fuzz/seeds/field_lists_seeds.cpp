// One frame of every field-list message with values near their edges, from the writers.
#include "testkit/field_list_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(field_lists) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleFieldListMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}

DV_FUZZ_SEEDS(trap_skills) {
    out.push_back({"two_traps", testkit::makeTrapSkillFile({{0, 0, 0x0210, 12, "Trap_act.wav"},
                                                            {99, 99, 0xffff, 0xffff, std::string(32, 's')}})});
    out.push_back({"empty_table", testkit::makeTrapSkillFile({})});
}
