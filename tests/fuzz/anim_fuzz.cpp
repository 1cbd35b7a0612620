// Animation files: both loaders, then every action, direction and step drawn every way.

#include <cstdint>
#include <string>

#include "engine/sprite/animation.h"
#include "platform/msgbox.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Actions run from -1 through m_iActionCount inclusive, one index beyond each end: a file with 3
// actions is drawn with -1 to 3. The limit of 8 keeps a huge claimed count from stalling the run.
void play(cANM_BASE& anm) {
    for (int a = -1; a <= anm.m_iActionCount && a < 8; ++a)
        for (int d = 0; d < 9; ++d)
            for (int s = 0; s < 4; ++s) {
                anm.Put(40, 30, a, d, s, 100, 100, 7, 32);
                anm.Put(40, 30, a, d, s, -120, 80, 10, 16);
                anm.PutAlpha(40, 30, a, d, s, 100, 100, 20);
                anm.PutShadow(40, 30, a, d, s, 100, 100, 8);
                anm.PutLayer(40, 30, a, d, s, 0x7FFF, 100, 100, 7, 32);
                anm.PutAction(40, 30, a, d, s, 100, 100);
                anm.getFrameWidth(a, d, s);
                anm.getFrameOriginY(a, d, s);
            }
    // PutFrame takes a bare frame index, so -1 to 3 is tried whatever the file holds.
    for (int f = -1; f < 4; ++f) anm.PutFrame(40, 30, f, 100, 100, 7, 32);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    const std::string& path = fuzzinput::writeScratchFile("anim", ".sad", data, size);
    if (path.empty()) return 0;
    cANM anm;
    if (anm.Load(path.c_str(), 1)) play(anm);
    cANMQ anmQ;
    // Runs whether or not the first loader accepted the file, which is still unchanged on disk.
    if (anmQ.Load(path.c_str(), 1)) play(anmQ);
    plat::clearRecordedMessageBoxes();
    return 0;
}
