#pragma once
// What the programs of the road draw as text, screen by screen, and what is wrong with it:
// a table entry that is missing (the client's "message N" stand-in), a text outside the
// window's picture or cut by its own clip, and two texts that overlap.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/font.h"

namespace roadtest {

struct SeenText {
    std::string screen;
    int frame;
    std::string text;
    plat::DrawnText at;  // its text pointer is not kept
};

// The screen the texts drawn now belong to; empty: texts are not recorded.
inline std::string& currentScreen() {
    static std::string screen;
    return screen;
}

// The picture the texts drawn now belong to; texts of one frame are seen together.
inline int& currentFrame() {
    static int frame = 0;
    return frame;
}

inline std::vector<SeenText>& seenTexts() {
    static std::vector<SeenText> seen;
    return seen;
}

// The observer for plat::observeDrawnText: each text once per frame and place.
inline void recordDrawnText(const plat::DrawnText& d) {
    if (currentScreen().empty() || d.length <= 0) return;
    const std::string text(d.text, static_cast<size_t>(d.length));
    std::vector<SeenText>& seen = seenTexts();
    for (size_t i = seen.size(); i-- > 0 && seen[i].frame == currentFrame();)
        if (seen[i].text == text && seen[i].at.left == d.left && seen[i].at.top == d.top) return;
    SeenText s{currentScreen(), currentFrame(), text, d};
    s.at.text = nullptr;
    seenTexts().push_back(s);
}

inline std::string describe(const SeenText& s) {
    char place[96];
    std::snprintf(place, sizeof place, " at (%d, %d)-(%d, %d) on %d x %d", s.at.left, s.at.top, s.at.right, s.at.bottom,
                  s.at.targetWidth, s.at.targetHeight);
    return s.screen + ": \"" + s.text + "\"" + place;
}

// "message N": the client draws it for a text its table lacks.
inline bool isStandIn(const std::string& text) {
    for (size_t at = text.find("message "); at != std::string::npos; at = text.find("message ", at + 1)) {
        const char next = at + 8 < text.size() ? text[at + 8] : 0;
        if (next >= '0' && next <= '9') return true;
    }
    return false;
}

// A text wholly outside its picture (a control parked off the window) is not shown at all.
inline bool hidden(const plat::DrawnText& d) {
    return d.right <= 0 || d.bottom <= 0 || d.left >= d.targetWidth || d.top >= d.targetHeight;
}

inline bool outsideThePicture(const plat::DrawnText& d) {
    return d.left < 0 || d.top < 0 || d.right > d.targetWidth || d.bottom > d.targetHeight;
}

inline bool cutByItsClip(const plat::DrawnText& d) {
    return d.left < d.clipLeft || d.right > d.clipRight || d.top < d.clipTop || d.bottom > d.clipBottom;
}

// Adds a problem once, however many frames showed it.
inline void addOnce(std::vector<std::string>& problems, const std::string& problem) {
    for (const std::string& p : problems)
        if (p == problem) return;
    problems.push_back(problem);
}

// Texts of the screens that stand in for a missing entry, leave the picture or are cut.
inline std::vector<std::string> misplacedTexts(const std::vector<SeenText>& seen) {
    std::vector<std::string> problems;
    for (const SeenText& s : seen) {
        if (isStandIn(s.text)) addOnce(problems, "stand-in text " + describe(s));
        else if (hidden(s.at)) continue;
        else if (outsideThePicture(s.at)) addOnce(problems, "outside the picture " + describe(s));
        else if (cutByItsClip(s.at)) addOnce(problems, "cut by its clip " + describe(s));
    }
    return problems;
}

// Pairs of different texts of one frame whose cells overlap by more than a shadow's two
// pixels each way (a text drawn again a pixel or two off is its shadow; the shadow of one
// piece of a line touches the next piece). A text drawn again from the same point replaced
// the first (a line being typed). A screen that strikes a text twice, the second a pixel
// lower, passes a shadow of three.
inline std::vector<std::string> overlappingTexts(const std::vector<SeenText>& seen, int shadow = 2) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size() && seen[j].frame == seen[i].frame; ++j) {
            const SeenText &a = seen[i], &b = seen[j];
            if (a.screen != b.screen || a.at.target != b.at.target) continue;
            if (a.at.left == b.at.left && a.at.top == b.at.top) continue;
            if (a.text == b.text && std::abs(a.at.left - b.at.left) <= shadow &&
                std::abs(a.at.top - b.at.top) <= shadow)
                continue;
            const int wide = std::min(a.at.right, b.at.right) - std::max(a.at.left, b.at.left);
            const int high = std::min(a.at.bottom, b.at.bottom) - std::max(a.at.top, b.at.top);
            if (wide > shadow && high > shadow) addOnce(problems, "overlap: " + describe(a) + " and " + describe(b));
        }
    return problems;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace roadtest
