// Drives the cutscene script compiler with hostile text: the tokenizer must stay inside the
// text, and whatever compiles must be a script the loader takes back unchanged (the compiler
// never writes what the reader refuses).
#include <cstdint>
#include <cstdlib>

#include "client/effects/cutscene_player.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    const std::string& path = fuzzinput::writeScratchFile("cutscene_text", ".txt", data, size);
    if (path.empty()) return 0;
    CutscenePlayer player;
    if (player.compileScript(path.c_str(), 64)) {
        const std::vector<uint8_t> bytes = serializeCutscene(player.m_steps, player.m_timeScale);
        std::vector<CutsceneStep> again;
        int32_t scale = 0;
        const char* error = nullptr;
        if (!parseCutscene(bytes.data(), bytes.size(), again, scale, &error)) std::abort();
        if (serializeCutscene(again, scale) != bytes) std::abort();
    }
    player.release();
    return 0;
}
