/*
 * Draws bordered boxes from eight sprite frames and builds a mouse tooltip and a popup menu on
 * them. A tooltip is requested with popupTip, ended by Update and painted by Draw; a menu is
 * opened, filled item by item, painted, and then asked for a choice by mouse or keyboard. Both put
 * off measuring until Draw: a box or menu width of 0 means "not laid out yet", and whatever
 * changes the content sets it back to 0. The text object belongs to the caller and is shared, so
 * its drawing settings are changed just around each print.
 */
#include "engine/ui/tooltip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_box.h"
#include "engine/display/canvas.h"
#include "engine/render/image_blit.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"

CTooltip s_frameBox;
CTooltip s_frameBox2, s_frameBox3;
cPOPUPMENU s_popupMenu;

namespace {

// Every box and menu of the game has the one look: a black background at half strength,
// 2 pixels between border and content; the menu's rows 4 pixels apart with shadowed text
// and a half-strength black bar under the highlighted row.
constexpr uint16_t kBoxBackground = 0;
constexpr int kBoxBackgroundAlpha = 16;
constexpr int kBoxMarginX = 2, kBoxMarginY = 2;
constexpr int kMenuLineSpacing = 4;
constexpr int kMenuTextShadow = 1;
constexpr uint16_t kMenuHighlight = 0;

// Until the display is initialised, the render target's size stands in for the canvas size.
int screenWidth() { return s_canvas.m_bDisplayInit ? s_canvas.m_iWidth : s_renderTarget.width; }
int screenHeight() { return s_canvas.m_bDisplayInit ? s_canvas.m_iHeight : s_renderTarget.height; }

// Alpha runs up to 32, which is a solid fill; 32 and 16 go to their own fill routines and the rest
// are blended.
void fillByAlpha(uint16_t colour, int alpha, int x1, int y1, int x2, int y2) {
    if (alpha == 32) fillRect(colour, x1, y1, x2, y2);
    else if (alpha == 16) halfFillRect(colour, x1, y1, x2, y2);
    else blendFillRect(colour, x1, y1, x2, y2, alpha);
}

}  // namespace

// ---- frames --------------------------------------------------------------------------

CTooltip::~CTooltip() { std::free(m_pszText); }

// Needs all eight frame numbers; the first one left at -1 is reported by name. A text buffer size
// of 0 or less gives no buffer, and then popupTip and Draw do nothing while the frame methods
// still work.
int CTooltip::init(const TooltipDesc& desc) {
    static const char* const kPieces[8] = {"m_iLeftTop",     "m_iRightTop",    "m_iLeftBottom", "m_iRightBottom",
                                           "m_iTopBorder",   "m_iBottomBorder", "m_iLeftBorder", "m_iRightBorder"};
    // Same order as kPieces, so that index i names the right piece in the message.
    const int32_t frames[8] = {desc.leftTop,   desc.rightTop,     desc.leftBottom, desc.rightBottom,
                               desc.topBorder, desc.bottomBorder, desc.leftBorder, desc.rightBorder};
    m_desc = desc;
    for (int i = 0; i < 8; ++i) {
        if (frames[i] == -1) return showErrorMessage("error!! in CTooltip::init", "%s image not setting", kPieces[i]);
    }
    std::free(m_pszText);
    m_pszText = desc.textBufferSize > 0 ? static_cast<char*>(std::calloc(static_cast<size_t>(desc.textBufferSize), 1))
                                        : nullptr;
    cSPRITE* s = desc.sprite;
    if (s) {
        // One corner is measured for each side: both left corners are placed by the left-top
        // width, and both bottom corners by the right-bottom height. Corners that share a side
        // therefore need the same size there.
        m_iLeftWidth = s->getFrameWidth(desc.leftTop);
        m_iRightWidth = s->getFrameWidth(desc.rightTop);
        m_iTopHeight = s->getFrameHeight(desc.leftTop);
        m_iBottomHeight = s->getFrameHeight(desc.rightBottom);
        m_iTopBand = s->getFrameHeight(desc.topBorder);
        m_iBottomBand = s->getFrameHeight(desc.bottomBorder);
        m_iLeftBand = s->getFrameWidth(desc.leftBorder);
        m_iRightBand = s->getFrameWidth(desc.rightBorder);
    }
    m_iBoxWidth = desc.maxWidth;
    m_bEnabled = 1;
    return 1;
}

// The rectangle's right and bottom are inclusive, hence the + 1 when a piece is aligned to them.
// With outset the rectangle is taken as the content and grown by the corner sizes; without it the
// border lies inside the rectangle.
void CTooltip::DrawBorder(const TextRect& rect, int outset) {
    cSPRITE* s = m_desc.sprite;
    if (!s) return;
    TextRect r = rect;
    if (outset) {
        r.left -= m_iLeftWidth;
        r.top -= m_iTopHeight;
        r.right += m_iRightWidth;
        r.bottom += m_iBottomHeight;
    }
    s->Put(r.left, r.top, m_desc.leftTop, 100, 100, 7, 32, 0);
    s->Put(r.right - m_iRightWidth + 1, r.top, m_desc.rightTop, 100, 100, 7, 32, 0);
    s->Put(r.left, r.bottom - m_iBottomHeight + 1, m_desc.leftBottom, 100, 100, 7, 32, 0);
    s->Put(r.right - m_iRightWidth + 1, r.bottom - m_iBottomHeight + 1, m_desc.rightBottom, 100, 100, 7, 32, 0);
    const int across = std::abs(r.right - r.left) - m_iLeftWidth - m_iRightWidth + 2;
    const int down = std::abs(r.bottom - r.top) - m_iBottomHeight - m_iTopHeight + 2;
    // A box narrower or lower than its two corners leaves nothing to bridge, so the edge strips
    // are skipped. With 8-pixel corners and right - left = 14, across is 14 - 16 + 2 = 0.
    if (across > 0) {
        s->PutClipRect(r.left + m_iLeftWidth, r.top, m_desc.topBorder, across, m_iTopBand);
        s->PutClipRect(r.left + m_iLeftWidth, r.bottom - m_iBottomBand + 1, m_desc.bottomBorder, across, m_iBottomBand);
    }
    if (down > 0) {
        s->PutClipRect(r.left, r.top + m_iTopHeight, m_desc.leftBorder, m_iLeftBand, down);
        s->PutClipRect(r.right - m_iRightBand + 1, r.top + m_iTopHeight, m_desc.rightBorder, m_iRightBand, down);
    }
}

void CTooltip::DrawFrame(const TextRect& rect, uint16_t colour, int alpha, int outset, int margin) {
    TextRect r = rect;
    if (outset) {
        r.left -= m_iLeftWidth;
        r.top -= m_iTopHeight;
        r.right += m_iRightWidth;
        r.bottom += m_iBottomHeight;
    }
    if (margin) {
        r.left -= kBoxMarginX;
        r.top -= kBoxMarginY;
        r.right += kBoxMarginX;
        r.bottom += kBoxMarginY;
    }
    // The fill stops at the border bands so that a translucent background does not show under
    // them. It goes first because corners may be larger than the bands and must lie on top of it.
    fillByAlpha(colour, alpha, r.left + m_iLeftBand, r.top + m_iTopBand, r.right - m_iRightBand,
                r.bottom - m_iBottomBand);
    // The rectangle has been grown already; passing outset again would add the corners twice.
    DrawBorder(r, 0);
}

void CTooltip::DrawBox(const TextRect& rect, uint32_t textColour, uint16_t backgroundColour, const char* text,
                       int shadow, int alpha) {
    blendFillRect(backgroundColour, rect.left + m_iLeftBand, rect.top + m_iTopBand, rect.right - m_iRightBand,
                  rect.bottom - m_iBottomBand, alpha);
    DrawBorder(rect, 0);
    cTEXT* t = m_desc.text;
    if (!t || !text) return;
    t->SuspendShadow(shadow);
    t->m_bJustify = 0;
    const int x = rect.left + m_iLeftWidth + kBoxMarginX, y = rect.top + m_iTopHeight + kBoxMarginY;
    // From the inclusive right edge back to x. For left 0, right 99 and 8-pixel corners, x is 10
    // and the width 99 - 8 - 2 - 10 + 1 = 80, which leaves 2 pixels free before the right corner.
    const int width = rect.right - m_iRightWidth - kBoxMarginX - x + 1;
    const int height = rect.bottom - m_iBottomHeight - kBoxMarginY - y + 1;
    t->PrintClip(x, y, width, height, 0, textColour, "%s", text);
    t->m_bJustify = 1;
    t->ResumeShadow();
}

// ---- the tooltip ---------------------------------------------------------------------

void CTooltip::Clear() {
    if (m_pszText) m_pszText[0] = 0;
    m_iBoxWidth = 0;
    m_hideTime = kNoTime;
    m_bActive = 0;
}

// Switches the tooltip off but keeps its text buffer, which init replaces and the destructor
// frees.
void CTooltip::Release() {
    m_desc.sprite = nullptr;
    m_iBoxWidth = 0;
    m_bEnabled = 0;
    if (m_pszText) m_pszText[0] = 0;
}

// Meant to be called again and again while the tip is wanted. The image is dropped on every call,
// so setImage has to follow each one. A keep of -1 ties the tip to the mouse and to repeated
// calls; other values show it for that many ticks wherever the mouse is.
void CTooltip::popupTip(const TextRect* anchor, int x, int y, cTEXT* text, uint32_t colour, const char* tip,
                        int placement, int keep) {
    m_pImage = nullptr;
    if (!m_bEnabled || !m_pszText) {
        m_bActive = 0;
        return;
    }
    const uint32_t now = plat::tickCount();
    m_keepTime = kNoTime;
    auto renewKeep = [&] {
        if (keep == -1) m_keepTime = now + 200;
        else m_hideTime = now + static_cast<uint32_t>(keep);
    };
    // Without an anchor the area is the single point x, y, and a tip with keep -1 ends once the
    // mouse is off that point.
    const TextRect place = anchor ? *anchor : TextRect{x, y, x, y};
    // An unchanged tip just gets its time renewed. Going on would reset the position and force a
    // new layout on each call. Colour and placement are not compared, so a change in those alone
    // is not taken over.
    if (m_bActive && std::memcmp(&place, &m_anchor, sizeof place) == 0 && tip && std::strcmp(tip, m_pszText) == 0) {
        renewKeep();
        return;
    }
    Clear();
    // Has to come after Clear, which wipes m_hideTime.
    renewKeep();
    m_iBottomLimit = 0;
    m_anchor = place;
    // Only -1 in both coordinates means "use the anchor's corner"; a single -1 is taken as a real
    // position.
    if (x != -1 || y != -1) {
        m_iX = x;
        m_iY = y;
    } else if (anchor) {
        m_iX = anchor->left;
        m_iY = anchor->top;
    } else {
        showErrorMessage("error!!", "error in CTooltip::popupTip - position not setting");
    }
    m_desc.textColour = colour;
    m_desc.placement = placement;
    // Tooltip texts come from data and servers: cut to the buffer, never past it.
    copyTextDbcs(m_pszText, tip ? tip : "", static_cast<size_t>(m_desc.textBufferSize));
    if (text) m_desc.text = text;
    m_bActive = 1;
    m_iBoxWidth = 0;
}

void CTooltip::Update(int mouseX, int mouseY) {
    if (!m_bActive) return;
    const uint32_t now = plat::tickCount();
    // A set hide time decides alone, and the mouse is ignored. Otherwise the tip ends when the
    // mouse leaves the anchor or when popupTip has not renewed it in time. The signed difference
    // survives the tick counter's wrap: now 5 against 0xFFFFFFF0 gives 21, so the time has passed.
    bool end;
    if (m_hideTime == kNoTime) {
        const bool inside = mouseX >= m_anchor.left && mouseX <= m_anchor.right && mouseY >= m_anchor.top &&
                            mouseY <= m_anchor.bottom;
        end = !inside || (m_keepTime != kNoTime && static_cast<int32_t>(now - m_keepTime) >= 0);
    } else {
        end = static_cast<int32_t>(now - m_hideTime) >= 0;
    }
    if (end) {
        if (m_pszText) m_pszText[0] = 0;
        m_iBoxWidth = 0;
        m_hideTime = kNoTime;
        m_bActive = 0;
    }
}

// Must run once per tip, since the placement moves m_iX and m_iY from where popupTip put them and
// a second run would move them again. Draw ensures this by calling it while m_iBoxWidth is 0.
void CTooltip::Layout() {
    cTEXT* t = m_desc.text;
    const int imageW = m_pImage ? m_pImage[0] : 0, imageH = m_pImage ? m_pImage[1] : 0;
    const int imageMinWidth = m_pImage ? imageW + m_iLeftWidth + 8 : 0;
    const int imageBlock = m_pImage ? imageH + m_iTopHeight + 8 : 0;
    int box = t->GetMaxLineWidth(m_pszText) + m_iRightWidth + m_iLeftWidth + 2 * kBoxMarginX;
    // The maximum width is applied last and so wins over the image too. Text 300 wide with 8-pixel
    // corners asks for 320; capped at 250, it leaves 230 for the text, which GetHeight then
    // measures at that width.
    box = std::min(std::max(box, imageMinWidth), m_desc.maxWidth);
    m_iBoxWidth = box;
    m_iTextWidth = box - (m_iRightWidth + 2 * kBoxMarginX + m_iLeftWidth);
    const int textHeight = t->GetHeight(m_iTextWidth, m_pszText);
    // One line spacing is taken off the text height here; Draw adds it back to the clip height.
    m_iBoxHeight = 2 * kBoxMarginY + m_iBottomHeight + m_iTopHeight + textHeight + imageBlock - t->m_iLineSpacing;
    m_iTextHeight = imageBlock + textHeight - t->m_iLineSpacing;
    switch (m_desc.placement) {
    case 3: m_iY -= m_iBoxHeight; break;
    case 1: m_iX -= m_iBoxWidth; break;
    case 2: m_iX += m_iBoxWidth; break;
    default: break;
    }
    const int w = screenWidth(), h = screenHeight();
    if (m_iX + m_iBoxWidth >= w - 5) m_iX = w - m_iBoxWidth - 5;
    // Placement 5 flips the box above its position instead of pushing it up. On a 600-pixel
    // screen, a 50-pixel box at y 580 goes to 530 with placement 5 and to 545 with the others.
    if (m_iY + m_iBoxHeight >= h - 5) m_iY = m_desc.placement == 5 ? m_iY - m_iBoxHeight : h - m_iBoxHeight - 5;
    // The order sets the priority: the bottom limit overrides the screen margin, and the clamps to
    // 0 come last, so a box too big for its space keeps its top left corner visible.
    if (m_iBottomLimit > 0 && m_iY + m_iBoxHeight > m_iBottomLimit) m_iY = m_iBottomLimit - m_iBoxHeight;
    if (m_iX < 0) m_iX = 0;
    if (m_iY < 0) m_iY = 0;
    m_iRight = m_iX + m_iBoxWidth;
    m_iBottom = m_iY + m_iBoxHeight;
}

void CTooltip::Draw() {
    if (!m_bActive || !m_desc.text || !m_pszText) return;
    cTEXT* t = m_desc.text;
    // Set before Layout so that the text is measured with the same settings it is printed with;
    // both are put back at the end.
    t->m_iEmptyLineHeight = 6;
    t->m_bJustify = 0;
    if (m_iBoxWidth == 0) Layout();
    const int imageBlock = m_pImage ? m_pImage[1] + m_iTopHeight + 8 : 0;
    DrawFrame({m_iX, m_iY, m_iRight, m_iBottom}, kBoxBackground, kBoxBackgroundAlpha, 0, 0);
    if (m_pImage) cDRAW::PutImage(m_iX + m_iLeftWidth + 4, m_iY + m_iTopHeight + 4, m_pImage);
    t->PrintClip(m_iX + kBoxMarginX + m_iLeftWidth, m_iY + kBoxMarginY + m_iTopHeight + imageBlock, m_iTextWidth,
                 t->m_iLineSpacing + m_iTextHeight, 0, m_desc.textColour, "%s", m_pszText);
    t->m_bJustify = 1;
    t->m_iEmptyLineHeight = t->Pitch();
}

// ---- the popup menu ------------------------------------------------------------------

cPOPUPMENU::~cPOPUPMENU() { Release(); }

// Frees by m_desc.capacity, so it must run before m_desc is replaced, as Init and resetFrameBox
// do.
void cPOPUPMENU::Release() {
    if (m_pItems) {
        for (int i = 0; i < m_desc.capacity; ++i) std::free(m_pItems[i].text);
        delete[] m_pItems;
    }
    m_pItems = nullptr;
    m_iCount = 0;
    m_bOpen = 0;
}

// Without a frame it returns 0 and leaves the present menu as it was. A capacity below 0 becomes
// 0, and each text buffer has at least one byte for the terminator.
int cPOPUPMENU::Init(const PopupDesc& desc) {
    if (!desc.frame) return 0;
    Release();
    m_desc = desc;
    m_desc.capacity = std::max(0, desc.capacity);
    m_desc.itemTextSize = std::max(1, desc.itemTextSize);
    m_pItems = new PopupEntry[static_cast<size_t>(m_desc.capacity)];
    for (int i = 0; i < m_desc.capacity; ++i) {
        m_pItems[i].text = static_cast<char*>(std::calloc(static_cast<size_t>(m_desc.itemTextSize), 1));
        m_pItems[i].id = -1;
    }
    return 1;
}

// Empties the list, so items are added after it. The position is that of the content; the frame is
// drawn around it.
void cPOPUPMENU::Open(int x, int y) {
    m_iLeft = x;
    m_iTop = y;
    m_iCount = 0;
    m_iWidth = m_iHeight = 0;
    m_bOpen = 1;
    m_iHighlight = -1;
}

// Returns 0 when the menu is full or not initialised. Clearing the width makes the next Draw
// measure again.
int cPOPUPMENU::AddItem(int id, const char* text) {
    if (!m_pItems || m_iCount >= m_desc.capacity) return 0;
    m_pItems[m_iCount].id = id;
    copyTextDbcs(m_pItems[m_iCount].text, text ? text : "", static_cast<size_t>(m_desc.itemTextSize));
    m_iWidth = 0;
    ++m_iCount;
    return 1;
}

// Drawing and hit testing both take row positions from here, which keeps them in step. With a
// 12-pixel font rows are 16 apart, so row 2 starts 32 below the top.
int cPOPUPMENU::RowTop(int i) const {
    return m_iTop + i * (kMenuLineSpacing + (m_desc.text ? m_desc.text->m_iFontHeight : 0));
}

void cPOPUPMENU::Draw() {
    if (m_iCount < 1 || !m_desc.text || !m_desc.frame) return;
    cTEXT* t = m_desc.text;
    const CTooltip& f = *m_desc.frame;
    if (m_iWidth == 0) {
        int widest = 0;
        for (int i = 0; i < m_iCount; ++i) widest = std::max(widest, t->GetWidth(m_pItems[i].text));
        m_iWidth = widest;
        // Spacing lies between rows only: three 12-pixel rows take 16 * 3 - 4 = 44.
        m_iHeight = (kMenuLineSpacing + t->m_iFontHeight) * m_iCount - kMenuLineSpacing;
        m_iRight = m_iLeft + m_iWidth;
        m_iBottom = m_iTop + m_iHeight;
        // The limit is for the content and leaves room for the frame outside it. On an 800-pixel
        // screen with 8-pixel corners it is 782, and the frame, with its 2-pixel margin, ends at
        // 792.
        const int maxRight = screenWidth() - (f.m_iRightWidth + f.m_iLeftWidth + 2);
        if (m_iRight >= maxRight) {
            m_iRight = maxRight;
            m_iLeft = m_iRight - m_iWidth;
        }
        const int maxBottom = screenHeight() - (f.m_iBottomHeight + f.m_iTopHeight + 2);
        if (m_iBottom >= maxBottom) {
            m_iBottom = maxBottom;
            m_iTop = m_iBottom - m_iHeight;
        }
    }
    DrawItems();
}

void cPOPUPMENU::DrawItems() {
    cTEXT* t = m_desc.text;
    CTooltip& f = *m_desc.frame;
    f.DrawFrame({m_iLeft, m_iTop, m_iRight, m_iBottom}, kBoxBackground, kBoxBackgroundAlpha, 1, 1);
    const int sp = kMenuLineSpacing, fh = t->m_iFontHeight;
    for (int i = 0; i < m_iCount; ++i) {
        const int top = RowTop(i);
        const bool lit = i == m_iHighlight;
        if (lit) {
            const int x1 = m_iLeft - kBoxMarginY, x2 = m_iRight + kBoxMarginY - 1;
            // Half the spacing on either side makes the bars of neighbouring rows meet without
            // overlap: for a 12-pixel row at 100 the bar covers 98 to 113, and the next would
            // start at 114.
            const int y1 = top - sp / 2, y2 = top + fh + sp / 2 - 1;
            halfFillRect(kMenuHighlight, x1, y1, x2, y2);
        }
        t->SuspendShadow(kMenuTextShadow);
        t->Print(m_iLeft, top, lit ? m_desc.highlightColour : m_desc.normalColour, "%s", m_pItems[i].text);
        t->ResumeShadow();
    }
}

void cPOPUPMENU::Close() {
    m_bOpen = 0;
    m_iCount = 0;
    m_iWidth = m_iHeight = 0;
}

// Returns the clicked item's id, or -1 for no choice, so -1 is of no use as an item id. Until Draw
// has measured the menu nothing is hit or closed, and a click handled before that first Draw
// cannot shut it.
int cPOPUPMENU::Process(int mouseX, int mouseY, int click, int closeWhenOff, int close) {
    if (m_iWidth == 0 || !m_desc.text) return -1;
    const int sp = kMenuLineSpacing, fh = m_desc.text->m_iFontHeight;
    m_iHighlight = -1;
    for (int i = 0; i < m_iCount; ++i) {
        const int top = RowTop(i);
        // Both ends are inclusive, so neighbouring rows share a pixel line, and the upper row gets
        // it because the loop stops at the first match.
        if (mouseX >= m_iLeft && mouseX <= m_iRight && mouseY >= top - sp / 2 && mouseY <= top + fh + sp / 2) {
            m_iHighlight = i;
            if (click) {
                const int id = m_pItems[i].id;
                Close();
                return id;
            }
            break;
        }
    }
    // A click that reaches this point hit no row and closes the menu without a choice.
    if (click || close || (closeWhenOff && m_iHighlight == -1)) Close();
    return -1;
}

int cPOPUPMENU::ProcessKey(int keyCode) {
    if (!m_bOpen || m_iCount < 1) return -1;
    switch (keyCode) {
    // With nothing highlighted (-1), Up starts at the last row and Down at the first; both wrap
    // around at the ends.
    case 0xC8: m_iHighlight = m_iHighlight <= 0 ? m_iCount - 1 : m_iHighlight - 1; break;  // Up
    case 0xD0: m_iHighlight = m_iHighlight + 1 >= m_iCount ? 0 : m_iHighlight + 1; break;   // Down
    case 0x1C:  // Return
    case 0x9C:  // keypad Enter, which the chat line would otherwise take under the menu
        // Return without a highlighted row leaves the menu open.
        if (m_iHighlight >= 0 && m_iHighlight < m_iCount) {
            const int id = m_pItems[m_iHighlight].id;
            Close();
            return id;
        }
        break;
    case 0x01: Close(); break;  // Escape
    default: break;
    }
    return -1;
}

// The boxes stay disabled and the menu takes no items until they are initialised again.
void resetFrameBox() {
    for (CTooltip* box : {&s_frameBox, &s_frameBox2, &s_frameBox3}) {
        box->Release();
        box->Clear();
        box->m_desc = TooltipDesc{};
    }
    s_popupMenu.Release();
    s_popupMenu.m_desc = PopupDesc{};
}
