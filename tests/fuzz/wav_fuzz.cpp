// Sound files as the effects and the music read them: the header, the data read whole and
// after a seek, and the load into an effect slot of the device (dummy driver, mixed by hand).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "engine/sound/sound_file.h"
#include "platform/audio.h"
#include "tests/fuzz/fuzz_input.h"

namespace {
// Loads into a slot are made for sounds up to this size; the reader itself sees every input.
constexpr uint32_t kLoadLimit = 4u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::useManualMixing(true);
        return s_sound.Init(0, 2, 44100, 16) == 0;
    }();
    const std::string& path = fuzzinput::writeScratchFile("wav", ".wav", data, size);
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;

    SoundFileInfo info;
    if (parseSoundHeader(f, info) == 0 && info.format.blockAlign && info.dataBytes <= kLoadLimit) {
        std::vector<uint8_t> buffer(info.dataBytes + 16);
        readSoundData(info, buffer.data(), uint32_t(buffer.size()));
        if (seekSound(info, 1) == 0) readSoundData(info, buffer.data(), uint32_t(buffer.size()));
    }
    closeSoundInfo(info);

    if (ready && parseSoundHeader((std::rewind(f), f), info) == 0 && info.dataBytes <= kLoadLimit) {
        closeSoundInfo(info);
        std::rewind(f);
        const int slot = s_sound.LoadIntoSlot(f, 0);
        if (slot >= 0) {
            s_sound.PlaySlot(slot, 0, 0, -300, -600);
            int16_t out[2 * 256];
            plat::mixAudio(out, 256);
            s_sound.ReleaseSlot(slot);
        }
    }
    closeSoundInfo(info);
    std::fclose(f);
    return 0;
}
