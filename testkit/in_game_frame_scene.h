#pragma once
// The in-game frame's scene that the frame benchmark times and the frame-hash test pictures:
// a 64 x 64 map read by the map loader, with buildings standing and lying on every fourth
// cell and a decoration between each four of them, 200 actors with a weapon and an off-hand
// in a crowd around the player, the game mode in play, drawn into a back buffer of the
// client's size in RGB555. The clock is the caller's: the benchmark runs on the system's,
// a test on the manual one.
#include <cstdint>
#include <vector>

#include "testkit/temp_dir.h"

namespace testkit {

struct InGameFrameScene {
    static constexpr int kActors = 200;
    static constexpr int kMapCells = 64;

    TempDir dir;
    std::vector<uint16_t> screen;
    // Set when a step of the set-up failed; the scene is then not to be drawn.
    const char* error = nullptr;

    // mapFlags go into the map file as its header carries them (the half-size flag, say).
    explicit InGameFrameScene(uint32_t mapFlags = 0);
};

// One frame as the game runs it: the frame count, the play update and the scene's draw.
void playInGameFrame();
// A picture's hash (FNV-1a over its bytes, low byte first), for holding whole frames.
uint64_t pictureHash(const std::vector<uint16_t>& pixels);

}  // namespace testkit
