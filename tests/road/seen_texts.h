#pragma once
// What the programs of the road draw as text and as pictures, screen by screen, and what is
// wrong with it: a table entry that is missing (the client's "message N" stand-in), a text
// outside the window's picture or cut by its own clip, two texts that overlap, an interface
// picture that runs off the screen, a picture drawn over a text, a button outside the screen
// or over another, and a label picture wider than the button it is drawn on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sprite/drawn_sprites.h"
#include "engine/sprite/sprite.h"
#include "platform/font.h"

namespace roadtest {

struct SeenText {
    std::string screen;
    int frame;
    std::string text;
    plat::DrawnText at;  // its text pointer is not kept
    int order = 0;       // when it was drawn, among the texts and pictures of the road
};

struct SeenSprite {
    std::string screen;
    int frame;
    DrawnSprite at;  // its set and frame pointers are compared, never read
    int order;
    std::string name;  // the set and frame number, as they were when it was drawn
};

// A picture set the test names in its reports.
struct NamedSet {
    const cSPRITE* set;
    const char* name;
};

// A box on the screen that a test knows by name (a button's place).
struct NamedBox {
    std::string name;
    int left, top, right, bottom;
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

inline std::vector<SeenSprite>& seenSprites() {
    static std::vector<SeenSprite> seen;
    return seen;
}

inline int nextDrawOrder() {
    static int order = 0;
    return ++order;
}

// The observer for plat::observeDrawnText: each text once per frame and place.
inline void recordDrawnText(const plat::DrawnText& d) {
    if (currentScreen().empty() || d.length <= 0) return;
    const std::string text(d.text, static_cast<size_t>(d.length));
    std::vector<SeenText>& seen = seenTexts();
    for (size_t i = seen.size(); i-- > 0 && seen[i].frame == currentFrame();)
        if (seen[i].text == text && seen[i].at.left == d.left && seen[i].at.top == d.top) return;
    SeenText s{currentScreen(), currentFrame(), text, d, nextDrawOrder()};
    s.at.text = nullptr;
    seenTexts().push_back(s);
}

// The name of a drawn frame: its set's, when the set is among those named, and its number.
inline std::string nameOf(const DrawnSprite& d, const std::vector<NamedSet>& sets) {
    for (const NamedSet& n : sets)
        if (n.set == d.set) {
            for (int f = 0; f < n.set->m_iCount; ++f)
                if (n.set->frameData(f) == d.frame) return std::string(n.name) + " frame " + std::to_string(f);
            return n.name;
        }
    return "a picture";
}

// For an observer of observeDrawnSprites: each frame of a set once per picture and place.
inline void recordDrawnSprite(const DrawnSprite& d, const std::vector<NamedSet>& sets) {
    if (currentScreen().empty()) return;
    std::vector<SeenSprite>& seen = seenSprites();
    for (size_t i = seen.size(); i-- > 0 && seen[i].frame == currentFrame();)
        if (seen[i].at.frame == d.frame && seen[i].at.left == d.left && seen[i].at.top == d.top) return;
    seen.push_back({currentScreen(), currentFrame(), d, nextDrawOrder(), nameOf(d, sets)});
}

inline std::string boxText(int left, int top, int right, int bottom) {
    char place[64];
    std::snprintf(place, sizeof place, "(%d, %d)-(%d, %d)", left, top, right, bottom);
    return place;
}

inline std::string describe(const SeenSprite& s) {
    char size[32];
    std::snprintf(size, sizeof size, " on %d x %d", s.at.targetWidth, s.at.targetHeight);
    return s.screen + ": " + s.name + " at " + boxText(s.at.left, s.at.top, s.at.right, s.at.bottom) + size;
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

inline bool isOneOf(const cSPRITE* set, const std::vector<NamedSet>& sets) {
    for (const NamedSet& n : sets)
        if (n.set == set) return true;
    return false;
}

// Frames of the interface's sets that the screen's edge cuts: an interface picture lies on
// the screen whole (the world's ground and actors may run past its edges).
inline std::vector<std::string> spritesOffThePicture(const std::vector<SeenSprite>& seen,
                                                     const std::vector<NamedSet>& interfaceSets) {
    std::vector<std::string> problems;
    for (const SeenSprite& s : seen) {
        if (!isOneOf(s.at.set, interfaceSets)) continue;
        const DrawnSprite& d = s.at;
        if (d.right <= d.left || d.bottom <= d.top) continue;
        if (d.right <= 0 || d.bottom <= 0 || d.left >= d.targetWidth || d.top >= d.targetHeight) continue;
        // A side cut by a clip inside the picture is cut on purpose (a bar drawn to a width).
        if ((d.left < 0 && d.clipLeft <= 0) || (d.top < 0 && d.clipTop <= 0) ||
            (d.right > d.targetWidth && d.clipRight >= d.targetWidth) ||
            (d.bottom > d.targetHeight && d.clipBottom >= d.targetHeight))
            addOnce(problems, "runs off the picture: " + describe(s));
    }
    return problems;
}

inline int overlapOf(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0); }

// Texts that a picture drawn after them in the same frame covers by more than `margin` pixels
// each way: the text is hidden under it.
inline std::vector<std::string> textsCoveredByPictures(const std::vector<SeenText>& texts,
                                                       const std::vector<SeenSprite>& sprites, int margin = 2) {
    std::vector<std::string> problems;
    for (const SeenText& t : texts)
        for (const SeenSprite& s : sprites) {
            if (s.frame != t.frame || s.screen != t.screen || s.order < t.order || s.at.target != t.at.target) continue;
            if (overlapOf(t.at.left, t.at.right, s.at.left, s.at.right) > margin &&
                overlapOf(t.at.top, t.at.bottom, s.at.top, s.at.bottom) > margin)
                addOnce(problems, "covered: " + describe(t) + " under " + describe(s));
        }
    return problems;
}

// Buttons outside the picture of width x height, or over one another.
inline std::vector<std::string> misplacedButtons(const std::vector<NamedBox>& buttons, int width, int height) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const NamedBox& a = buttons[i];
        if (a.left < 0 || a.top < 0 || a.right > width || a.bottom > height)
            addOnce(problems, "button " + a.name + " at " + boxText(a.left, a.top, a.right, a.bottom) +
                                  " runs off the " + std::to_string(width) + " x " + std::to_string(height) + " screen");
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const NamedBox& b = buttons[j];
            if (overlapOf(a.left, a.right, b.left, b.right) > 0 && overlapOf(a.top, a.bottom, b.top, b.bottom) > 0)
                addOnce(problems, "button " + a.name + " at " + boxText(a.left, a.top, a.right, a.bottom) +
                                      " lies over button " + b.name + " at " +
                                      boxText(b.left, b.top, b.right, b.bottom));
        }
    }
    return problems;
}

// Label pictures (frames of the label sets) drawn on a button that do not fit inside it.
inline std::vector<std::string> labelsWiderThanTheirButtons(const std::vector<SeenSprite>& seen,
                                                            const std::vector<NamedSet>& labelSets,
                                                            const std::vector<NamedBox>& buttons) {
    std::vector<std::string> problems;
    for (const SeenSprite& s : seen) {
        if (!isOneOf(s.at.set, labelSets)) continue;
        for (const NamedBox& b : buttons) {
            const DrawnSprite& d = s.at;
            if (overlapOf(d.left, d.right, b.left, b.right) <= 0 || overlapOf(d.top, d.bottom, b.top, b.bottom) <= 0)
                continue;
            if (d.left < b.left || d.top < b.top || d.right > b.right || d.bottom > b.bottom)
                addOnce(problems, "label " + describe(s) + " is larger than button " + b.name + " at " +
                                      boxText(b.left, b.top, b.right, b.bottom));
        }
    }
    return problems;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace roadtest
