#pragma once
// The client's global text objects: three on the shared font slots (the main one, the
// second and the third) and nineteen with fonts of their own, made from the text data's
// faces once the window and the font slots exist.
#include "engine/ui/text.h"

constexpr int kFontTextCount = 19;

// One row of the font-owning text objects' table.
struct FontTextStyle {
    int height;
    int face;  // 0, 1 or 2: the first, fourth or third face name of the text data
    int weight;
    int italic;
    int escapement;  // tenths of a degree; 900 draws upwards
    int shadow;      // the shadow offset set after the font, 0 to keep the default
};
extern const FontTextStyle kFontTextStyles[kFontTextCount];

extern cTEXT s_mainText;    // slot 0
extern cTEXT s_secondText;  // slot 2, shadow at (1, 1)
extern cTEXT s_thirdText;   // slot 1
// Entry i is the table's row i + 1.
extern cTEXT s_fontTexts[kFontTextCount];

// Binds the three slot text objects and makes the nineteen fonts. faces: the four font face
// names of the text data (empty names fall back to the platform's default face).
void setUpTextObjects(const char (*faces)[64]);
// Static construction and tests: every text object back to its start state (no font, clip
// 0..10000, shadow at (2, 2)).
void resetTextObjects();
