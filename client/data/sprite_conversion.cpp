// The first-run conversion of the picture files: older animation headers are rewritten in
// place; enciphered containers are only decoded and tried, never rewritten.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/equipment_sprites.h"
#include "client/data/registry_files.h"
#include "client/data/sprite_registry.h"
#include "engine/core/cipher_container.h"
#include "engine/core/file.h"
#include "platform/fs.h"

namespace {

// A container is read whole and decoded; a decoded one is loaded from its image but never
// rewritten. Any other file is converted in place.
bool convertOne(const std::string& path) {
    uint8_t head[4] = {};
    FILE* f = plat::openFile(path.c_str(), "rb");
    const bool headRead = f != nullptr && std::fread(head, 1, sizeof head, f) == sizeof head;
    if (f != nullptr) std::fclose(f);
    if (headRead && isContainer(head)) {
        std::vector<uint8_t> bytes;
        if (!plat::readWholeFile(path, bytes)) return false;
        size_t length = 0;
        uint8_t* image = decodeContainer(bytes.data(), bytes.size(), &length);
        if (!image) return false;
        std::free(image);
        // The loader reads it through the file object, which serves the decoded image.
        cANM probe;
        return probe.Load(path.c_str(), 1, nullptr, nullptr) != 0;
    }
    return cANM::UpgradeFile(path.c_str());
}

bool convertOrBox(const char* folder, const char* name) {
    if (convertOne(installFile(folder) + "\\" + name)) return true;
    showEffectDataBox(name);
    return false;
}

}  // namespace

int EffectSpriteTable::convertSpriteFiles() {
    for (int i = 0; i < 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "magic_carpet%.2d.sad", i);
        if (convertOne(installFile("data/interface/game") + "\\" + name)) break;
    }
    if (!convertOrBox("data/interface/game", "gateAnm.sad") ||
        !convertOrBox("data/interface/game", "effect_game_manager.sad"))
        return 0;

    static EffectDataFile file;
    if (!readEffectDataFile(file)) return 0;
    std::memcpy(m_header, file.header, kEffectHeaderSize);
    const std::string effects = installFile("data/Effects");
    for (int i = 0; i < file.count; ++i) {
        std::string path;
        if (!plat::joinInside(effects, file.entries[i].fileName, path) || !convertOne(path)) {
            appendEffectError(file.entries[i].fileName);
            s_effectUnloadable[i] = 1;
        }
    }

    const std::string equipment = installFile("data/equipment");
    for (int row = 0; row < kEquipmentRows; ++row)
        for (const char* const* names : {kWeaponFileNames[row], kOffHandFileNames[row]})
            for (int col = 0; col < kEquipmentColumns && std::strcmp(names[col], "end") != 0; ++col)
                if (!isSharedWeaponName(names[col])) convertOne(equipment + "\\" + names[col]);

    for (int n = kHeroNameBase; n < kHeroNameBase + kHeroBodyCount; ++n) {
        const char* name = bodyFileName(n);
        if (std::strcmp(name, "null") == 0) continue;
        if (!convertOrBox("data/heros", (std::string(name) + ".sad").c_str())) return 0;
    }
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b)
        if (!convertOrBox("data/Monsters", bodyFileName(b))) return 0;
    for (int b = kFirstNpcBody; b < kFirstNpcBody + kNpcBodyCount; ++b)
        if (!convertOrBox("data/NPC", bodyFileName(b + kNpcNameBase))) return 0;
    return 1;
}
