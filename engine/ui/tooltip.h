#pragma once
// Framed boxes (eight border pieces of a sprite set around a filled background) and the
// mouse tooltip that panels ask for every frame while the mouse rests on something; the
// shared s_frameBox is both. Also the in-game context menu: a framed list of texts that
// opens at the mouse and returns the id of the clicked item.
#include <cstdint>

#include "engine/ui/text.h"

class cSPRITE;

struct TooltipDesc {
    uint32_t textColour = 0xFFFFFF;
    int32_t maxWidth = 250;
    int32_t leftTop = -1, rightTop = -1, leftBottom = -1, rightBottom = -1;
    int32_t topBorder = -1, bottomBorder = -1, leftBorder = -1, rightBorder = -1;
    int32_t textBufferSize = 2096;
    int32_t placement = 0;
    cTEXT* text = nullptr;
    cSPRITE* sprite = nullptr;
};

constexpr uint32_t kNoTime = 0xFFFFFFFFu;

class CTooltip {
public:
    CTooltip() = default;
    ~CTooltip();
    CTooltip(const CTooltip&) = delete;
    CTooltip& operator=(const CTooltip&) = delete;

    int init(const TooltipDesc& desc);
    void DrawFrame(const TextRect& rect, uint16_t colour, int alpha, int outset, int margin);
    void DrawFrameOutset(const TextRect& rect, uint16_t colour, int alpha) { DrawFrame(rect, colour, alpha, 1, 0); }
    void DrawBorder(const TextRect& rect, int outset);
    void DrawBorderOutset(const TextRect& rect) { DrawBorder(rect, 1); }
    void DrawBox(const TextRect& rect, uint32_t textColour, uint16_t backgroundColour, const char* text, int shadow,
                 int alpha);
    void popupTip(const TextRect* anchor, int x, int y, cTEXT* text, uint32_t colour, const char* tip, int placement,
                  int keep);
    // Keeps the tooltip just asked for above `bottom` (its box ends there at the latest); a
    // new tooltip forgets it.
    void keepAbove(int bottom) { m_iBottomLimit = bottom; }
    void Update(int mouseX, int mouseY);
    void Draw();
    void Clear();
    void setImage(const uint16_t* image) { m_pImage = image; }
    void setEnable(int flag) { m_bEnabled = flag; }
    void Enable() { m_bEnabled = 1; }
    void Disable() { m_bEnabled = 0; }
    void Release();

    TooltipDesc m_desc;
    uint32_t m_hideTime = kNoTime;
    uint32_t m_keepTime = kNoTime;
    TextRect m_anchor{0, 0, 0, 0};
    int32_t m_iX = 0, m_iY = 0, m_iRight = 0, m_iBottom = 0;
    const uint16_t* m_pImage = nullptr;
    char* m_pszText = nullptr;
    int32_t m_iBoxWidth = 0, m_iBoxHeight = 0;
    int32_t m_iTextWidth = 0, m_iTextHeight = 0;
    int32_t m_bActive = 0;
    int32_t m_bEnabled = 0;
    int32_t m_iLeftWidth = 0, m_iRightWidth = 0, m_iTopHeight = 0, m_iBottomHeight = 0;
    int32_t m_iTopBand = 0, m_iBottomBand = 0, m_iLeftBand = 0, m_iRightBand = 0;
    int32_t m_iBottomLimit = 0;  // 0: the screen's bottom is the limit

private:
    void Layout();
};

extern CTooltip s_frameBox;
// The two other shared frame boxes, each with a look of its own.
extern CTooltip s_frameBox2, s_frameBox3;

struct PopupDesc {
    uint32_t normalColour = 0xFFFFFF;
    uint32_t highlightColour = 0xFFFFFF;
    int32_t capacity = 16;
    int32_t itemTextSize = 64;
    CTooltip* frame = nullptr;
    cTEXT* text = nullptr;
};

struct PopupEntry {
    int32_t id = -1;
    char* text = nullptr;
};

class cPOPUPMENU {
public:
    cPOPUPMENU() = default;
    ~cPOPUPMENU();
    cPOPUPMENU(const cPOPUPMENU&) = delete;
    cPOPUPMENU& operator=(const cPOPUPMENU&) = delete;

    int Init(const PopupDesc& desc);
    void Open(int x, int y);
    int AddItem(int id, const char* text);
    void Draw();
    void DrawItems();
    int Process(int mouseX, int mouseY, int click, int closeWhenOff, int close);
    // Keyboard: Up and Down move the highlight, Return picks (its id), Escape closes.
    int ProcessKey(int keyCode);
    void Close();
    void Release();
    int RowTop(int i) const;

    PopupDesc m_desc;
    int32_t m_bOpen = 0;
    PopupEntry* m_pItems = nullptr;
    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0;
    int32_t m_iCount = 0;
    int32_t m_iWidth = 0, m_iHeight = 0;
    int32_t m_iHighlight = -1;
};

extern cPOPUPMENU s_popupMenu;

// Tests: the shared frame box and menu back to their start state.
void resetFrameBox();
