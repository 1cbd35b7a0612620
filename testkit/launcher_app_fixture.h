#pragma once
// A launcher's world on disk for tests: its three sprite sets under "Launcher/", an install
// folder with "version.ini", the key-store entry that names it, and "launcher.ini".
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

constexpr int kLauncherWidth = 720, kLauncherHeight = 400;

// The notice scroll bar's twelve frames in the order the launcher page takes them: arrows
// kScrollBarWidth square (up, then down: normal, hover, pressed), then thumb head, body and
// tail, normal and hovered, kScrollBarWidth wide.
constexpr int kScrollBarWidth = 14, kScrollThumbCap = 4, kScrollThumbBody = 8;
std::vector<std::vector<uint8_t>> launcherScrollBarFrames();
// Writes "<programFolder>/Launcher/launcher_{ui,bg,scrollbar}.sd": frame 0 of the interface
// set is kLauncherWidth x kLauncherHeight, frames 1..20 are small buttons and bars in
// distinct colours; the background set has ten frames; the scroll bar set is the frames
// above.
void writeLauncherSprites(const std::string& programFolder);
// "version.ini" with the version (0: no file).
void writeInstallFolder(const std::string& installFolder, int version);
// The key under the current-user root with "Path" = installFolder.
void registerInstallFolder(const std::string& key, const std::string& installFolder);
void writeLauncherIni(const std::string& programFolder, const std::string& host, int port);

}  // namespace testkit
