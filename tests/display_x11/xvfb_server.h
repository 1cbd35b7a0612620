#pragma once
// An Xvfb on a display number of its own, stopped with the object, for
// tests that need a real X display. Tests skip themselves when the program is missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window.h"
#include "testkit/png_writer.h"

namespace x11test {

inline bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The display number is chosen here rather than by Xvfb's own search for the lowest free one:
// with tests starting and stopping servers side by side, a client was seen to reach a server
// that was shutting down on the number just handed to it, and to lose its display at once.
// Numbers start from a place of this process's own, so side-by-side tests rarely meet on one.
class XvfbServer {
public:
    XvfbServer(int width, int height) {
        const int first = static_cast<int>(getpid() % kDisplays);
        for (int tried = 0; tried < kTries && display_.empty(); ++tried)
            start(kFirstDisplay + (first + tried * 7) % kDisplays, width, height);
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    const std::string& display() const { return display_; }

private:
    static constexpr int kFirstDisplay = 20, kDisplays = 900, kTries = 40;

    // Xvfb on display n; it writes the number to the pipe once clients can connect, and exits
    // at once when the number is taken.
    void start(int n, int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string display = ":" + std::to_string(n);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        char buf[32] = {};
        size_t got = 0;
        while (got < sizeof buf - 1) {
            const ssize_t r = read(fds[0], buf + got, sizeof buf - 1 - got);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
            if (std::memchr(buf, '\n', got)) break;
        }
        close(fds[0]);
        if (got == 0) {
            waitpid(pid, nullptr, 0);
            return;
        }
        pid_ = pid;
        display_ = ":" + std::string(buf, std::strcspn(buf, "\n"));
    }

    pid_t pid_ = -1;
    std::string display_;
};

// The X root window as 8-bit RGB, read through ImageMagick's import.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // 0xRRGGBB; 0xFFFFFFFF outside the picture.
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

// Takes the screenshot through the PPM file at path; false when import failed or the
// file is not a whole 8-bit PPM.
inline bool takeScreenshot(const std::string& display, const std::string& path, Screenshot& out) {
    const std::string cmd = "import -display " + display + " -window root -depth 8 ppm:" + path + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> out.width >> out.height >> maxval;
    f.get();
    if (magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    f.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
    return static_cast<size_t>(f.gcount()) == out.rgb.size();
}

// The window's part of the screen as a 16-bit PNG for a person to look at; false when no
// screenshot could be taken.
inline bool saveWindowShot(const std::string& display, plat::WindowId window, const std::string& folder,
                           const std::string& png) {
    Screenshot shot;
    if (!takeScreenshot(display, folder + "/shot.ppm", shot)) return false;
    const plat::Rect r = plat::clientRectOnScreen(window);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    std::vector<uint16_t> view(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = shot.at(r.left + x, r.top + y);
            if (c == 0xFFFFFFFF) continue;
            view[static_cast<size_t>(y) * w + x] =
                static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
        }
    return testkit::writePng16(png, view.data(), w, h, w, 1);
}

}  // namespace x11test
