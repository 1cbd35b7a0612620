// The trap skill table the loader requires: two demo traps whose hits show numbers with the
// hit sprite and play the trap sound.
#include "platform/fs.h"
#include "testkit/field_list_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildTrapSkills(const BuildContext& ctx) {
    const std::vector<uint8_t> bytes = testkit::makeTrapSkillFile({
        {0, 0, 0x0210, 12, "Trap_act.wav"},
        {1, 1, 0x0110, 12, "Lock Pick_hit.wav"},
    });
    plat::makeFolder(ctx.gameFolder + "/data");
    return plat::writeFileAtomically(ctx.gameFolder + "/data/trapSkill.dat", bytes.data(), bytes.size());
}

}  // namespace databuild
