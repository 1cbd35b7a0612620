// The client's sixteen cursors, drawn by code: a white arrow with a black edge, its tip the
// hot spot, and for every cursor but the normal one a badge of its own colour at the lower
// right, so that each can be told apart on the screen.
#include <cstdint>
#include <filesystem>
#include <string>

#include "client/app/client_cursors.h"
#include "engine/sprite/cursor_file.h"
#include "platform/fs.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kSide = 32;
constexpr uint32_t kClear = 0x00000000, kEdge = 0xFF000000, kFill = 0xFFFFFFFF;

// Badge colours, one per cursor after the normal one.
constexpr uint32_t kBadges[kClientCursorCount] = {
    0,          0xFFE0A000, 0xFF00A0E0, 0xFF8B5A2B, 0xFFE00000, 0xFFFF4040, 0xFF808080, 0xFF40C040,
    0xFFF0F000, 0xFFFFD700, 0xFF0000E0, 0xFFA05000, 0xFF00C0C0, 0xFFC000C0, 0xFF60A0FF, 0xFFFF8000,
};

// Inside the arrow: a triangle down to row 16 and a tail below its middle.
bool inArrow(int x, int y) {
    if (y < 17) return x <= y * 2 / 3;
    return y < 24 && x >= 4 + (y - 17) / 3 && x <= 7 + (y - 17) / 3;
}

CursorPictureData drawCursor(int index) {
    CursorPictureData c;
    c.width = c.height = kSide;
    c.argb.assign(kSide * kSide, kClear);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!inArrow(x, y)) continue;
            const bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) || !inArrow(x, y + 1);
            c.argb[y * kSide + x] = edge ? kEdge : kFill;
        }
    if (kBadges[index])
        for (int y = 20; y < 31; ++y)
            for (int x = 18; x < 29; ++x)
                c.argb[y * kSide + x] = (x == 18 || x == 28 || y == 20 || y == 30) ? kEdge : kBadges[index];
    return c;
}

}  // namespace

bool buildCursors(const BuildContext& ctx) {
    std::error_code error;
    std::filesystem::create_directories(ctx.gameFolder + "/data/cursor", error);
    for (int i = 0; i < kClientCursorCount; ++i) {
        const std::vector<uint8_t> bytes = writeCursorFile(drawCursor(i));
        const std::string path = ctx.gameFolder + "/data/cursor/" + kClientCursorNames[i] + ".cur";
        if (!plat::writeFileAtomically(path, bytes.data(), bytes.size())) return false;
    }
    return true;
}

}  // namespace databuild
