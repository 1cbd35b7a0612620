#pragma once
// A game folder with every picture and palette the loading mode and the sprite registry
// read: the loading screen, interface sets, effect table and effect files, palettes, hero,
// NPC and monster bodies, job icons and equipment. Small pictures drawn by code; one
// spelling per folder, so that the game's mixed-case paths all find the same folder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

struct SpriteTreeOptions {
    int effectCount = 6;
    // Game-relative paths (any case, either separator) not to write.
    std::vector<std::string> omit;
    // Writes the per-map monster bodies (load mode 0) and a first variation of each.
    bool perMapMonsters = true;
    bool equipment = true;
    // The first bodies of jobs 0, 2, 4 and 6, every weapon and off-hand of those jobs and all
    // job icons drawn as figures that animate (testkit/hero_figures.h) instead of as tiny
    // placeholders.
    bool heroFigures = false;
};

// A sprite set of `frames` solid frames, and a one-action animation of two steps.
Bytes tinySpriteFile(int frames, uint16_t colour);
Bytes tinyAnimationFile(uint16_t colour);
// The loading screen's set: frame 0 the 800 x 600 background, frame 1 the bar, frames
// 2-16 the marker.
Bytes loadingPictureFile();
// "data/effect_data.dat": each file name with its kind (0 file-backed, 1 whole).
struct EffectFileEntry {
    std::string fileName;
    uint16_t kind = 1;
};
// storedCount replaces the entry count written in the header.
Bytes effectDataFile(const std::vector<EffectFileEntry>& entries, std::optional<int32_t> storedCount = std::nullopt);
// n palettes of 256 colours, each padded to stride bytes.
Bytes paletteFile(int count, int stride = 512);

// Writes the tree below root; returns the game-relative paths written.
std::vector<std::string> writeSpriteTree(const std::string& root, const SpriteTreeOptions& options = {});
// Effect file names of the tree's effect table.
std::string effectFileName(int index);

}  // namespace testkit
