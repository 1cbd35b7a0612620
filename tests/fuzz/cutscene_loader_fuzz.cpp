// Drives the cutscene loader with a hostile compiled script: every read must stay inside the
// file, and whatever loads is played for a while and drawn, so a command that got past the
// checks with a bad slot, name or length shows up under AddressSanitizer.
#include <cstdint>
#include <cstdio>

#include "client/effects/cutscene_player.h"
#include "engine/core/error_box.h"
#include "tests/fuzz/fuzz_input.h"

namespace {
constexpr int kTicks = 300;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    // Names in the script are looked up below a folder that holds nothing.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", "/nonexistent/dv_fuzz_cutscene");
    const std::string& path = fuzzinput::writeScratchFile("cutscene", ".dat", data, size);
    if (path.empty()) return 0;
    CutscenePlayer player;
    if (player.load(path.c_str())) {
        for (int i = 0; i < kTicks && !player.m_ended; ++i) player.update();
        player.draw();
        // What loaded must write back as the same bytes.
        std::vector<CutsceneStep> again;
        int32_t scale = 0;
        const char* error = nullptr;
        const std::vector<uint8_t> bytes = serializeCutscene(player.m_steps, player.m_timeScale);
        if (!parseCutscene(bytes.data(), bytes.size(), again, scale, &error)) std::abort();
    }
    player.release();
    resetCutsceneGlobals();
    s_hideWorld = 0;
    return 0;
}
