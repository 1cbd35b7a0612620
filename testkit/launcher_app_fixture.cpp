/*
 * Puts on disk, and in the key store, what a launcher needs to start: sprite sets made of flat
 * colours, a version file, the install path entry and the server settings. Frames are built as
 * 16-bit pixels, run-length encoded by buildRleFrame16, gathered in a vector and written as one
 * sprite file, so a frame's number is its position in that vector. The write functions do not
 * depend on each other, and a test can call just those it needs.
 */
#include "testkit/launcher_app_fixture.h"

#include <filesystem>
#include <vector>

#include "platform/keystore.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {
Bytes solidFrame(int width, int height, uint16_t colour) {
    const std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, colour);
    return buildRleFrame16(width, height, 0, 0, pixels);
}

void writeText(const std::string& path, const std::string& text) { writeFile(path, Bytes(text.begin(), text.end())); }

void writeSet(const std::string& path, const std::vector<Bytes>& frames) {
    SpriteBody body;
    body.frames = frames;
    writeFile(path, buildSpriteFile(body));
}
}  // namespace

std::vector<Bytes> launcherScrollBarFrames() {
    const uint16_t arrow[3] = {0x2D6B, 0x3DEF, 0x1CE7}, thumb[2] = {0x5294, 0x6B5A};
    std::vector<Bytes> frames;
    for (int direction = 0; direction < 2; ++direction)
        for (uint16_t colour : arrow) {
            // The loop below sets nothing at y = 4, x 6..7 at y = 5 and x 2..11 at y = 9, so the
            // triangle is five rows high. 13 - y mirrors those rows inside the 14-pixel square for
            // the down arrow.
            std::vector<uint16_t> pixels(kScrollBarWidth * kScrollBarWidth, colour);
            // A white triangle pointing up (frames 0..2) or down (3..5).
            for (int y = 4; y < 10; ++y)
                for (int x = 7 - (y - 4); x <= 6 + (y - 4); ++x)
                    pixels[static_cast<size_t>(direction ? 13 - y : y) * kScrollBarWidth + x] = 0x7FFF;
            frames.push_back(buildRleFrame16(kScrollBarWidth, kScrollBarWidth, 0, 0, pixels));
        }
    for (uint16_t colour : thumb) {
        // Bit 0x0400 makes head and tail differ from the body: 0x5694 beside 0x5294 for the normal
        // thumb, 0x6F5A beside 0x6B5A for the hovered one.
        frames.push_back(solidFrame(kScrollBarWidth, kScrollThumbCap, colour | 0x0400));
        frames.push_back(solidFrame(kScrollBarWidth, kScrollThumbBody, colour));
        frames.push_back(solidFrame(kScrollBarWidth, kScrollThumbCap, colour | 0x0400));
    }
    return frames;
}

void writeLauncherSprites(const std::string& programFolder) {
    const std::string folder = programFolder + "/Launcher";
    std::filesystem::create_directories(folder);
    std::vector<Bytes> ui;
    ui.push_back(solidFrame(kLauncherWidth, kLauncherHeight, 0x0C63));
    for (int i = 1; i <= 20; ++i) {
        // For i = 1 the product is 0x0C63, the colour of frame 0; the added bit 0x0010 makes it
        // 0x0C73, so the bar can be told from the background.
        const uint16_t colour = static_cast<uint16_t>((i * 0x0421 * 3) & 0x7FFF) | 0x0010;
        ui.push_back(i <= 2 ? solidFrame(400, 6, colour) : solidFrame(56, 20, colour));
    }
    writeSet(folder + "/launcher_ui.sd", ui);
    std::vector<Bytes> bg;
    for (int i = 0; i < 10; ++i) bg.push_back(solidFrame(kLauncherWidth, kLauncherHeight, static_cast<uint16_t>(0x0841 * (i + 1))));
    writeSet(folder + "/launcher_bg.sd", bg);
    writeSet(folder + "/launcher_scrollbar.sd", launcherScrollBarFrames());
}

void writeInstallFolder(const std::string& installFolder, int version) {
    std::filesystem::create_directories(installFolder);
    // Version 0 only skips the write: a version.ini already in the folder stays.
    if (version) writeText(installFolder + "/version.ini", "[Version]\r\nValue=" + std::to_string(version) + "\r\n");
}

void registerInstallFolder(const std::string& key, const std::string& installFolder) {
    plat::writeString(plat::kRootCurrentUser, key, "Path", installFolder);
}

void writeLauncherIni(const std::string& programFolder, const std::string& host, int port) {
    // Does not create programFolder; writeLauncherSprites does so on its way to the Launcher
    // folder.
    writeText(programFolder + "/launcher.ini", "[Server]\r\nHost=" + host + "\r\nPort=" + std::to_string(port) + "\r\n");
}

}  // namespace testkit
