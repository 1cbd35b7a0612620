/*
 * Paths are resolved below s_startDir, stored palettes are adapted to the active pixel format, and
 * one atomic counter carries the loading progress between threads, stored with release and loaded
 * with acquire.
 */
#include "client/data/registry_files.h"

#include <string>

#include "client/data/body_palettes.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/render/pixel_blend.h"
#include "engine/sprite/pixel_convert.h"
#include "platform/fs.h"

namespace {
std::atomic<uint32_t> s_loadProgressBytes{0};
}

std::string installFile(const char* relative) { return std::string(s_startDir) + "\\" + relative; }

bool readInstallFile(const char* relative, std::vector<uint8_t>& out) {
    return plat::readWholeFile(plat::nativePath(installFile(relative)), out);
}

bool readExactFile(const char* relative, void* out, size_t size) {
    cFILE f;
    if (!f.Open(installFile(relative).c_str(), "rb")) return false;
    return f.Read(out, size, 1) != 0;
}

bool gameFileExists(const char* relative) { return plat::fileExists(plat::nativePath(installFile(relative))); }

void convertPalette565(uint16_t* palette, int count) {
    // Outside the 555 format the entries stay as they are. The conversion happens in place and
    // leaves no mark, so a palette must pass through here only once: a second pass would take 555
    // values for 565 ones.
    if (!formatIs555()) return;
    for (int i = 0; i < count; ++i) palette[i] = rgb565To555(palette[i]);
}

void publishLoadProgress() { s_loadProgressBytes.store(s_mcuStatic.getUsedSize(), std::memory_order_release); }
uint32_t loadProgressBytes() { return s_loadProgressBytes.load(std::memory_order_acquire); }
void resetLoadProgress() { s_loadProgressBytes.store(0, std::memory_order_release); }

// The palette sets never stop the registry load: a body without one keeps its own colours.
void loadBodyPalettesStep() { loadBodyPalettes(); }
