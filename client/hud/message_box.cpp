// The message box's pictures and input: its frame, text, items and buttons, and the
// answer a click leaves for the mode's answer handler.
#include "client/state/message_box.h"

#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kShadowColour = 0;
constexpr int kFullAlpha = 32;
constexpr int kNormalEffect = 7;
constexpr int kIconTextGap = 6;

}  // namespace

// Fails before touching any member when the sprite set is missing or empty. Text and sprite set
// are kept as pointers, so both must outlive the box.
int CMessageBox::setUp(cTEXT* text, cSPRITE* spriteSet, const MessageBoxStyle& boxStyle, const TextRect& boxRect) {
    if (!spriteSet || spriteSet->m_iCount <= 0) return 0;
    style = boxStyle;
    // CreateFont reads the face as a string, so a name that fills the whole array is cut at its
    // last byte.
    style.titleFontFace[sizeof style.titleFontFace - 1] = '\0';
    mainText = text;
    sprites = spriteSet;
    TooltipDesc d;
    d.sprite = spriteSet;
    d.text = text;
    // Border frames come corners first (left top, right top, left bottom, right bottom), then the
    // top, bottom, left and right edges.
    d.leftTop = style.borderFrames[0];
    d.rightTop = style.borderFrames[1];
    d.leftBottom = style.borderFrames[2];
    d.rightBottom = style.borderFrames[3];
    d.topBorder = style.borderFrames[4];
    d.bottomBorder = style.borderFrames[5];
    d.leftBorder = style.borderFrames[6];
    d.rightBorder = style.borderFrames[7];
    frameBox.init(d);
    titleFont.CreateFont(style.titleFontHeight, style.titleFontFace, static_cast<int>(style.titleFontWeight), 0, 0, 0,
                         1);
    titleFont.m_iLineSpacing = titleFont.m_iDefaultLineSpacing = style.titleLineSpacing;
    defaultRect = boxRect;
    rect = boxRect;
    return 1;
}

// Returns 0 while the box is closed or unanswered. A forced result closes the box and is returned
// without looking at the mouse or keys.
int CMessageBox::update(int mouseX, int mouseY, const unsigned char* keyStates, int buttonWentDown, int buttonIsDown,
                        int forcedResult) {
    if (!m_bActive) return 0;
    if (forcedResult != kMessageBoxNoForcedResult) {
        close();
        return forcedResult;
    }
    // The click that opened the box cannot answer it.
    if (firstFrame) {
        firstFrame = 0;
        buttonWentDown = buttonIsDown = 0;
    }
    const int chosen = buttons.Process(mouseX, mouseY, keyStates, buttonWentDown, buttonIsDown, 0);
    // Process gives -1 when no button was chosen; any other id closes the box and becomes the
    // answer, stored after close() so that it is what m_iResult keeps.
    if (chosen == -1) {
        m_iResult = 0;
    } else {
        close();
        m_iResult = chosen;
    }
    return m_iResult;
}

// Changes r: the caller gets back the rectangle grown by the frame outsets. draw() passes a local
// copy, so the text area stays put.
void CMessageBox::drawWindowFrame(TextRect& r, int withShadow, const char* windowTitle) {
    const CTooltip& f = frameBox;
    if (withShadow) {
        const int outerLeft = r.left - f.m_iLeftWidth, outerRight = r.right + f.m_iRightWidth;
        const int outerTop = r.top - f.m_iTopHeight, outerBottom = r.bottom + f.m_iBottomHeight;
        const int s = style.shadowSize;
        // The right strip alone takes the bottom right corner, so no pixel is filled twice. With
        // size 10 and outerRight 500 it starts at 501, while the bottom strip ends at 500.
        halfFillRect(kShadowColour, outerRight + 1, outerTop + s, outerRight + s, outerBottom + s);
        halfFillRect(kShadowColour, outerLeft + s, outerBottom + 1, outerRight, outerBottom + s);
    }
    frameBox.DrawFrame(r, 0, kFullAlpha, 1, 0);
    // Bands and corners sit on a slightly larger rectangle than the border. Outsets of 1 and 1
    // turn 100..400 into 99..401, a width of 303.
    r.left -= style.frameOutset[0];
    r.right += style.frameOutset[1];
    r.top -= style.frameOutset[2];
    r.bottom += style.frameOutset[3];
    if (!sprites) return;
    const int width = r.right - r.left + 1;
    const int bottomBand = frameHeight(style.bandFrames[1]);
    sprites->PutClipWidth(r.left, r.top, style.bandFrames[0], width, 100, 100, kNormalEffect, kFullAlpha, 0);
    sprites->PutClipWidth(r.left, r.bottom - bottomBand, style.bandFrames[1], width, 100, 100, kNormalEffect,
                          kFullAlpha, 0);
    const int cornerWidth = frameWidth(style.cornerFrames[0]);
    // The right edge is inclusive, hence the +1: a 20 pixel corner ending at 401 starts at 382.
    // Both right corners use the first corner's width.
    const int rightX = r.right - cornerWidth + 1;
    sprites->Put(r.left, r.top, style.cornerFrames[0], 100, 100, kNormalEffect, kFullAlpha);
    sprites->Put(rightX, r.top, style.cornerFrames[1], 100, 100, kNormalEffect, kFullAlpha);
    sprites->Put(r.left, r.bottom - bottomBand, style.cornerFrames[2], 100, 100, kNormalEffect, kFullAlpha);
    sprites->Put(rightX, r.bottom - bottomBand, style.cornerFrames[3], 100, 100, kNormalEffect, kFullAlpha);
    if (windowTitle && *windowTitle) {
        const int topBand = frameHeight(style.bandFrames[0]);
        // Centred in the top band: top 100, band 24, font 16 and offset 0 give y 104.
        titleFont.PrintCenter(r.left + width / 2, r.top + style.titleOffsetY + topBand / 2 - titleFont.m_iFontHeight / 2,
                              kWhite, "%s", windowTitle);
    }
}

void CMessageBox::draw() {
    if (!m_bActive) return;
    TextRect f{rect.left - style.textPadding, rect.top - frameHeight(style.bandFrames[0]),
               rect.right + style.textPadding, rect.bottom + frameHeight(style.bandFrames[1])};
    drawWindowFrame(f, 1, m_title);
    cTEXT* font = textFontOverride ? textFontOverride : mainText;
    // Placed items replace both the plain text and its icon; their positions count from the text
    // area's top left.
    if (font && itemCount > 0) {
        for (int i = 0; i < itemCount; ++i) {
            const MessageBoxItem& item = textItems[i];
            // Alignment 0 is left, 4 is right and 1 to 3 are centred; larger values are skipped.
            if (item.alignment > 4 || !item.text) continue;
            const int x = rect.left + item.x, y = rect.top + item.y;
            if (item.alignment == 0) font->Print(x, y, item.colour, "%s", item.text);
            else if (item.alignment == 4) font->PrintRight(x, y, item.colour, "%s", item.text);
            else font->PrintCenter(x, y, item.colour, "%s", item.text);
        }
    } else if (font) {
        int left = rect.left;
        if (iconKind != 0) {
            // Text starts right of the icon, measured by the first icon frame for every kind. Kind
            // 2 keeps this indent but draws no icon.
            left = rect.left + frameWidth(style.iconFrames[0]) + kIconTextGap;
            const int cy = rect.top + (rect.bottom - rect.top + 1) / 2;
            const int iconY = cy - frameHeight(style.iconFrames[0]) / 2;
            if (iconKind == 1 && sprites)
                sprites->Put(rect.left, iconY, style.iconFrames[0], 100, 100, kNormalEffect, kFullAlpha);
            else if (iconKind != 2 && sprites)
                sprites->Put(rect.left, iconY, style.iconFrames[1], 100, 100, kNormalEffect, kFullAlpha);
        }
        const int width = rect.right - left + 1, height = rect.bottom - rect.top + 1;
        // Nonzero flags choose PrintBox, which receives them; otherwise PrintClip gets the same
        // area.
        if (textFlags) font->PrintBox(left, rect.top, width, height, 0, kWhite, textFlags, "%s", m_text);
        else font->PrintClip(left, rect.top, width, height, 0, kWhite, "%s", m_text);
    }
    buttons.Draw();
}
