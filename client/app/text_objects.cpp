/*
 * Gives the client's global text objects their fonts and returns them to a fontless start.
 * resetTextObjects also undoes setUpTextObjects, so after a reset the set-up has to run again
 * before the slots, fonts and shadows are back.
 */
#include "client/app/text_objects.h"

#include <initializer_list>

cTEXT s_mainText;
cTEXT s_secondText;
cTEXT s_thirdText;
cTEXT s_fontTexts[kFontTextCount];

namespace {
// Used as indexes into kFaceNameIndex, so a style's face must stay within 0 to 2.
constexpr int kFaceA = 0, kFaceB = 1, kFaceC = 2;
// Which of the text data's four face names each face letter takes.
constexpr int kFaceNameIndex[3] = {0, 3, 2};
constexpr int kCharsetShiftJis = 1;

void toStart(cTEXT& t) {
    // The font is destroyed before its handle is cleared, or the handle would be lost.
    if (t.m_hOwnFont) plat::destroyFont(t.m_hOwnFont);
    t.m_hOwnFont = 0;
    t.m_iSlot = 0;
    t.m_iFontHeight = 0;
    t.m_iAveWidth = 0;
    t.m_iShadowX = t.m_iShadowY = 2;
    t.SetClip(0, 0, 10000, 10000);
}
}  // namespace

// A row's position picks its object in s_fontTexts, so reordering rows changes the fonts of
// existing users.
const FontTextStyle kFontTextStyles[kFontTextCount] = {
    {32, kFaceA, 700, 1, 0, 0},   {16, kFaceB, 700, 0, 0, 0},   {14, kFaceB, 700, 0, 0, 0},
    {14, kFaceA, 400, 0, 0, 0},   {13, kFaceB, 700, 0, 0, 0},   {13, kFaceB, 400, 0, 0, 0},
    {30, kFaceC, 700, 0, 0, 2},   {18, kFaceC, 700, 0, 0, 0},   {50, kFaceC, 700, 0, 0, 4},
    {13, kFaceC, 400, 0, 0, 0},   {13, kFaceC, 400, 0, 900, 0}, {13, kFaceC, 700, 0, 0, 0},
    {14, kFaceC, 700, 0, 0, 0},   {16, kFaceC, 700, 0, 0, 0},   {18, kFaceC, 700, 0, 0, 0},
    {24, kFaceC, 700, 0, 0, 0},   {12, kFaceC, 400, 0, 0, 0},   {12, kFaceC, 400, 0, 0, 0},
    {12, kFaceC, 400, 0, 0, 0},
};

void setUpTextObjects(const char (*faces)[64]) {
    s_mainText.SetFont(0, 1);
    s_secondText.SetFont(2, 1);
    s_thirdText.SetFont(1, 1);
    for (int i = 0; i < kFontTextCount; ++i) {
        const FontTextStyle& style = kFontTextStyles[i];
        // A kFaceB row takes faces[3]; a null table gives every row the empty name.
        const char* face = faces ? faces[kFaceNameIndex[style.face]] : "";
        s_fontTexts[i].CreateFont(style.height, face, style.weight, style.italic, 0, style.escapement, kCharsetShiftJis);
        // Entry 8 gets its shadow at (4, 4); a row with 0 is left alone here.
        if (style.shadow) s_fontTexts[i].m_iShadowX = s_fontTexts[i].m_iShadowY = style.shadow;
    }
    s_secondText.m_iShadowX = s_secondText.m_iShadowY = 1;
}

void resetTextObjects() {
    for (cTEXT* t : {&s_mainText, &s_secondText, &s_thirdText}) toStart(*t);
    for (cTEXT& t : s_fontTexts) toStart(t);
}
