#pragma once
// The texts a panel's draw put on a test surface: where each landed, how tall it was, and how
// many of its pixels have a colour.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "testkit/ui_surface.h"

namespace paneltest {

class DrawnTexts {
public:
    DrawnTexts() {
        s_texts.clear();
        plat::observeDrawnText([](const plat::DrawnText& d) {
            s_texts.push_back({std::string(d.text, static_cast<size_t>(d.length)), d.left, d.top, d.right, d.bottom});
        });
    }
    ~DrawnTexts() { plat::observeDrawnText(nullptr); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    void clear() { s_texts.clear(); }
    // The height of the first text that holds the piece, -1 when none does.
    int height(const char* piece) const {
        for (const Text& t : s_texts)
            if (t.text.find(piece) != std::string::npos) return t.bottom - t.top;
        return -1;
    }
    // The heights of every text that holds the piece, in drawing order.
    std::vector<int> heights(const char* piece) const {
        std::vector<int> out;
        for (const Text& t : s_texts)
            if (t.text.find(piece) != std::string::npos) out.push_back(t.bottom - t.top);
        return out;
    }
    // The height of the text that holds the piece and starts at (left, top), -1 when none does.
    int heightAt(const char* piece, int left, int top) const {
        for (const Text& t : s_texts)
            if (t.text.find(piece) != std::string::npos && t.left == left && t.top == top) return t.bottom - t.top;
        return -1;
    }
    // The pixels of the colour (0x00BBGGRR) inside every text that holds the piece.
    int pixels(const testkit::UiSurface& surface, const char* piece, uint32_t colour) const {
        int n = 0;
        for (const Text& t : s_texts)
            if (t.text.find(piece) != std::string::npos)
                n += surface.count(t.left, t.top, t.right, t.bottom, testkit::uiPixel(colour));
        return n;
    }

private:
    struct Text {
        std::string text;
        int left, top, right, bottom;
    };
    static inline std::vector<Text> s_texts;
};

// The panels' grey and dark grey.
constexpr uint32_t kPanelGrey = 0xC8C8C8, kPanelDarkGrey = 0x808080;

}  // namespace paneltest
