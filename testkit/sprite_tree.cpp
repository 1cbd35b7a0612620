/*
 * Builds small picture, palette and table files in memory and writes them as a folder tree the
 * game can load. writeSpriteTree makes a few shared byte images once and passes them, path by
 * path, to a TreeWriter, which leaves out the omitted paths, settles the spelling of each folder
 * and records what it wrote. The order of the puts matters, because the first spelling of a folder
 * wins for the rest of the run. Figure-job bodies, job icons and equipment are either the shared
 * placeholder or drawn figures, as the options ask.
 */
#include "testkit/sprite_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "client/data/body_names.h"
#include "client/data/equipment_sprites.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "testkit/field_list_writers.h"
#include "testkit/hero_figures.h"
#include "testkit/picture_writers.h"
#include "testkit/pigeon_post_writer.h"
#include "testkit/job_data_writer.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {

constexpr int kHeaderSize = 2956;
// 32 bytes for the entry's name, 64 for the file name and 2 for the kind, as effectDataFile fills
// them.
constexpr int kEntrySize = 98;
constexpr int kJobIconFrames = 6;
constexpr int kHeroPalettes = 5;

bool isFigureJob(int job) {
    return std::find(std::begin(kFigureJobs), std::end(kFigureJobs), job) != std::end(kFigureJobs);
}

// Each column of an equipment row a tint of its own, so that the looks can be told apart.
uint16_t columnTint(int column) {
    // 0x4210 is 16 in each 5-bit channel and each term adds 0 to 15, so a channel stays within
    // 16..31 and cannot carry into its neighbour. Column 1 gives 23, 19 and 27, which is 0x5E7B.
    // The factors are odd, so any 16 columns in a row differ.
    return static_cast<uint16_t>(0x4210 + ((column * 7) % 16 << 10) + ((column * 3) % 16 << 5) + (column * 11) % 16);
}

Bytes solidFrame(int w, int h, int ox, int oy, uint16_t colour) {
    return buildRleFrame16(w, h, ox, oy, std::vector<uint16_t>(static_cast<size_t>(w) * h, colour));
}

std::string lower(std::string s) {
    // The separator is folded along with the case, so a path gives the same key with either one.
    for (char& c : s) {
        if (c == '\\') c = '/';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Writes files keeping one spelling per folder: the first spelling a folder was written
// with is used for every later path that names it in another case.
class TreeWriter {
public:
    // The options are kept by reference and must outlive the writer.
    TreeWriter(const std::string& root, const SpriteTreeOptions& options) : root_(root), options_(options) {}

    void put(const std::string& relative, const Bytes& bytes) {
        const std::string key = lower(relative);
        // Tested before any folder is looked up, so an omitted path neither fixes a folder's
        // spelling nor shows up in written().
        for (const std::string& o : options_.omit)
            if (lower(o) == key) return;
        std::string path, keyPath;
        size_t start = 0;
        std::string rel = relative;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        // Walks the folders from the root down. Once "data/effects/" has been used,
        // "data/Effects/effect_000.sad" finds that same key and goes into data/effects/. The file
        // name after the last slash keeps its own case.
        for (;;) {
            const size_t slash = rel.find('/', start);
            if (slash == std::string::npos) break;
            const std::string part = rel.substr(start, slash - start);
            keyPath += lower(part) + "/";
            auto it = folders_.find(keyPath);
            // A new folder is stored as its parent's settled spelling plus this part as given, so
            // one entry holds the whole path down to it.
            if (it == folders_.end()) it = folders_.emplace(keyPath, path + part + "/").first;
            path = it->second;
            start = slash + 1;
        }
        path += rel.substr(start);
        writeDataFile(root_, path, bytes);
        written_.push_back(path);
    }
    std::vector<std::string> written() const { return written_; }

private:
    std::string root_;
    const SpriteTreeOptions& options_;
    std::map<std::string, std::string> folders_;
    std::vector<std::string> written_;
};

}  // namespace

Bytes tinySpriteFile(int frames, uint16_t colour) {
    SpriteBody body;
    // Each frame is one pixel wider than the one before (8, 9, 10 for three frames), which tells
    // them apart by size.
    for (int i = 0; i < frames; ++i) body.frames.push_back(solidFrame(8 + i, 6, 4, 3, colour));
    return buildSpriteFile(body);
}

Bytes tinyAnimationFile(uint16_t colour) {
    AnimationSpec desc;
    desc.body.frames = {solidFrame(6, 8, 3, 8, colour), solidFrame(6, 9, 3, 9, colour)};
    ActionSpec a;
    a.steps = 2;
    a.directions = 1;
    a.stepFlags = {0, 0};
    a.frames = {0, 1};
    a.stepValues = {0, 0};
    desc.actions = {a};
    return buildAnimationFile(desc);
}

Bytes loadingPictureFile() {
    SpriteBody body;
    std::vector<uint16_t> sky(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Slow steps of shade in 5-bit channels: the last pixel (799, 599) has r = 4 + 14 =
            // 18, g = 6 + 11 = 17 and b = 12 + 11 = 23. The min calls below come into play only if
            // the slopes are made steeper.
            const int r = 4 + y / 40, g = 6 + y / 50, b = 12 + (x + y) / 120;
            sky[y * 800 + x] = static_cast<uint16_t>((std::min(r, 31) << 10) | (std::min(g, 31) << 5) | std::min(b, 31));
        }
    body.frames.push_back(buildRleFrame16(800, 600, 0, 300, sky));
    std::vector<uint16_t> bar(800 * 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 800; ++x) bar[y * 800 + x] = static_cast<uint16_t>((31 << 10) | ((12 + y) << 5) | 4);
    body.frames.push_back(buildRleFrame16(800, 14, 0, -230, bar));
    // The colour goes down by one for each marker frame, so no two are equal.
    for (int f = 0; f < 15; ++f) body.frames.push_back(solidFrame(10, 10, 5, 5, static_cast<uint16_t>(0x7FE0 - f)));
    return buildSpriteFile(body);
}

Bytes effectDataFile(const std::vector<EffectFileEntry>& entries, std::optional<int32_t> storedCount) {
    // Four leading bytes stay zero, then come the header and the entries: two entries make 4 +
    // 2956 + 196 = 3156 bytes.
    Bytes out(4 + kHeaderSize + entries.size() * kEntrySize, 0);
    // The count is the header's first field. A storedCount changes this number alone, not the
    // entries written, so a file can claim more or fewer than it holds.
    writeI32LE(&out[4], storedCount.value_or(static_cast<int32_t>(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = &out[4 + kHeaderSize + i * kEntrySize];
        std::snprintf(reinterpret_cast<char*>(p), 32, "effect %zu", i);
        // At most 63 bytes, so the last byte of the 64-byte field stays zero and ends the string;
        // a longer name is cut.
        std::memcpy(p + 32, entries[i].fileName.data(), std::min<size_t>(entries[i].fileName.size(), 63));
        writeU16LE(p + 96, entries[i].kind);
    }
    return out;
}

Bytes paletteFile(int count, int stride) {
    // stride must be at least 512, the size of 256 two-byte colours; a larger one leaves zero
    // padding after each palette.
    Bytes out(static_cast<size_t>(count) * stride, 0);
    // Colour i of palette p is i * 257 + p cut to 16 bits: colour 1 of palette 2 is 259, and
    // colour 255 of palette 1 wraps from 65536 to 0.
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 256; ++i) writeU16LE(&out[p * stride + 2 * i], static_cast<uint16_t>(i * 257 + p));
    return out;
}

std::string effectFileName(int index) {
    char name[32];
    // Padded to three digits, so index 7 gives "effect_007.sad".
    std::snprintf(name, sizeof name, "effect_%03d.sad", index);
    return name;
}

std::vector<std::string> writeSpriteTree(const std::string& root, const SpriteTreeOptions& options) {
    TreeWriter w(root, options);
    const Bytes anim = tinyAnimationFile(0x03E0);
    const Bytes sprite = tinySpriteFile(3, 0x7C00);
    SmiSpec smi;
    smi.images.push_back({4, 4, std::vector<uint16_t>(16, 0x001F), {}});
    const Bytes images = buildImageSetFile(smi);

    w.put("data/interface/loadingDuskvale.sd", loadingPictureFile());
    w.put("data/interface/loading.sd", tinySpriteFile(8, 0x7FFF));
    w.put("data/interface/loading2.sd", tinySpriteFile(8, 0x7FFF));
    for (const char* f : {"data/interface/game/interface.sd", "data/interface/game/interface2.sd",
                          "data/interface/dropclean.sd", "data/interface/game/Itemlock.sd",
                          "data/interface/game/interface_japan.sd"})
        w.put(f, sprite);

    for (const char* f : {"data/npc/obitian.sad", "data/npc/dash_blade.sad", "data/npc/astro_bow.sad",
                          "data/npc/cristal_water.sad"})
        w.put(f, anim);
    for (const char* name : kMiniPetNames) w.put(std::string("data/miniPet/") + name, anim);
    for (const char* e : {"fire", "water", "wind", "earth"}) {
        w.put(std::string("data/effects/duel_buff_") + e + ".sad", anim);
        w.put(std::string("data/effects/GGG_skillbuff_active_") + e + ".sad", anim);
    }
    for (const char* f : {"etc_anm.sad", "help.sad", "gateAnm.sad", "shopIcon.sad", "questNpcMark.sad", "jewel.sad",
                          "guide_effect.sad", "itemType.sad", "guild_flag.sad", "guild_mark_glow.sad",
                          "effect_rain1.sad", "effect_rain2.sad", "effect_rain3.sad", "magic_carpet00.sad",
                          "magic_carpet01.sad", "portal_guild_battle.sad", "effect_game_manager.sad"})
        w.put(std::string("data/interface/game/") + f, anim);
    w.put("data/effects/magical_shield.sad", anim);
    for (const char* f :
         {"data/interface/game/name_bar.sd", "data/interface/game/bottom.sd", "data/interface/game/TriggerGauge.sd",
          "data/interface/popupBox.sd", "data/interface/game/book.sd", "data/misc/ItemFieldShape.sd",
          "data/interface/hitText.sd", "data/interface/game/designation_icon.sd",
          "data/interface/game/guild_icon_shape00.sd", "data/interface/game/guild_icon_shape01.sd",
          "data/interface/game/guild_icon_shape02.sd", "data/interface/game/guild_hall_level.sd",
          "data/interface/game/guild_icon_outline.sd", "data/interface/game/guild_icon_base_shape.sd",
          "data/interface/game/monsterDiscerner.sd", "data/interface/game/worldMap.sd", "data/misc/arca.sd",
          "data/misc/banner.sd", "data/interface/game/miniPetIcon.sd", "data/interface/game/loading.sd",
          "data/interface/game/main_quest_ending.sd"})
        w.put(f, sprite);
    for (int i = 0; i < 6; ++i) {
        char f[64];
        std::snprintf(f, sizeof f, "data/interface/game/personal_shop_%.2d.sd", i);
        w.put(f, sprite);
    }
    for (const char* f : {"data/misc/iconItem.smi", "data/misc/iconSkill.smi", "data/misc/iconGuildSkill.smi",
                          "data/misc/iconGGG.smi", "data/misc/loading.smi",
                          "data/interface/game/guild_icon_base_color_partition.smi"})
        w.put(f, images);

    w.put("data/interface/game/guild_mark_palette.plt", paletteFile(1));
    w.put("data/interface/game/guild_mark_base_color.plt", paletteFile(1));
    w.put("data/interface/game/red_drake.plt", paletteFile(1));
    w.put("data/pigeionPostShop.dat", pigeonPostShopFile({}));
    // The job data: every job may be created.
    w.put("data/jobDataForJapan.dat", jobDataForJapanFile({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    w.put("data/trapSkill.dat", makeTrapSkillFile({{0, 0, 0x0210, 12, "Trap_act.wav"}}));
    w.put("data/fireCrackerSound.dat", fireCrackerSoundFile({{10, 0, 0, "rocket.wav"}}));
    for (int n = 1; n <= 5; ++n) {
        char a[64], b[64];
        std::snprintf(a, sizeof a, "data/effects/rebirth%.2d.plt", n);
        std::snprintf(b, sizeof b, "data/effects/rebirth_ball_%.2d.plt", n);
        w.put(a, paletteFile(1));
        w.put(b, paletteFile(1));
    }
    // Three palettes 1280 bytes apart, 3840 bytes in all; the other paletteFile calls here write a
    // single one of 512.
    w.put("data/effects/effect.plt", paletteFile(3, 1280));

    std::vector<EffectFileEntry> effects;
    for (int i = 0; i < options.effectCount; ++i) {
        // The kinds alternate 0, 1, 0, 1, so the table has both as soon as it has two effects. The
        // names listed are those of the files written beside them.
        effects.push_back({effectFileName(i), static_cast<uint16_t>(i % 2)});
        w.put("data/Effects/" + effectFileName(i), anim);
    }
    w.put("data/effect_data.dat", effectDataFile(effects));

    for (int n = kHeroNameBase; n < kHeroNameBase + kHeroBodyCount; ++n) {
        // The name list marks its gaps with "null"; no file is written for them.
        if (std::strcmp(bodyFileName(n), "null") == 0) continue;
        const std::string stem = std::string("data/Heros/") + bodyFileName(n);
        // Three name slots for each job: slot 6 is the first body of job 2, slots 7 and 8 its
        // others. Only the first body of a figure job is drawn, and it gets a palette file beside
        // it.
        const int slot = n - kHeroNameBase, job = slot / 3;
        if (!options.heroFigures || slot % 3 != 0 || !isFigureJob(job)) {
            w.put(stem + ".sad", anim);
            continue;
        }
        w.put(stem + ".sad", heroFigureFile(heroLookOfJob(job)));
        w.put(stem + ".plt", heroPaletteFile(heroLookOfJob(job), kHeroPalettes));
    }
    for (const char* f : {"summon_beast_01_01.sad", "summon_beast_01_02.sad", "summon_beast_01_03.sad",
                          "summon_beast_02_01.sad", "summon_beast_02_02.sad", "summon_beast_02_03.sad",
                          "summon_beast_03_01.sad", "summon_beast_03_02.sad", "summon_beast_03_03.sad",
                          "summon_beast_04_01.sad", "summon_beast_04_02.sad", "summon_beast_04_03.sad",
                          "Alchemist_Humunculus_01.sad", "Alchemist_Humunculus_02.sad", "Alchemist_Humunculus_03.sad",
                          "Cannoneer_Turret.sad"})
        w.put(std::string("data/Heros/") + f, anim);
    for (const char* f : {"fat_girl.sad", "frog.sad", "rabbit.sad", "operator_man.sad", "operator_woman.sad"})
        w.put(std::string("data/NPC/") + f, anim);
    for (int job = 0; job < kJobIconCount; ++job)
        w.put(std::string("data/interface/game/") + kJobIconNames[job],
              options.heroFigures ? jobIconFile(job, kJobIconFrames) : anim);
    for (int b = kFirstNpcBody; b < kFirstNpcBody + kNpcBodyCount; ++b)
        w.put(std::string("data/NPC/") + bodyFileName(b + kNpcNameBase), anim);
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        const std::string name = bodyFileName(b);
        if (monsterLoadMode(b) == kLoadPerMap && !options.perMapMonsters) continue;
        w.put("data/Monsters/" + name, anim);
        // The name up to its first dot plus _01, so "x.sad" gets "x_01.sad" beside it.
        if (monsterLoadMode(b) == kLoadPerMap) w.put("data/Monsters/" + name.substr(0, name.find('.')) + "_01.sad", anim);
    }
    w.put("data/Monsters/sage_stone.sad", anim);

    if (options.equipment) {
        std::map<CarriedKind, CarriedFrames> carried;
        // Draws each kind of carried item once and keeps the frames, as only the tint changes from
        // file to file.
        auto carriedFile = [&](CarriedKind kind, uint16_t tint) {
            auto it = carried.find(kind);
            if (it == carried.end()) it = carried.emplace(kind, drawCarriedItem(kind)).first;
            return carriedItemFile(it->second, tint);
        };
        for (int row = 0; row < kEquipmentRows; ++row)
            for (const char* const* names : {kWeaponFileNames[row], kOffHandFileNames[row]}) {
                // The two lists are told apart by address, so this compares pointers and not
                // names.
                const bool offHand = names == kOffHandFileNames[row];
                // A row may stop early with the name "end"; nothing after it is read.
                for (int col = 0; col < kEquipmentColumns && std::strcmp(names[col], "end") != 0; ++col) {
                    if (isSharedWeaponName(names[col])) continue;
                    const std::string path = std::string("data/equipment/") + names[col];
                    // The row number serves as the job number, here and for weaponKindOfJob.
                    if (!options.heroFigures || !isFigureJob(row)) {
                        w.put(path, anim);
                        continue;
                    }
                    w.put(path, carriedFile(offHand ? CarriedKind::Shield : weaponKindOfJob(row), columnTint(col)));
                }
            }
        for (const char* f : kWingFileNames) w.put(std::string("data/equipment/") + f, anim);
    }
    return w.written();
}

}  // namespace testkit
