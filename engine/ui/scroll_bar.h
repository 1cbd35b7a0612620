#pragma once
// The scroll bar: two arrow buttons, a track and a three-piece thumb for a range of total
// and visible units and a position. Arrows repeat after 500 ms, clicks on the track page,
// the thumb can be dragged.
#include <cstdint>

#include "engine/ui/button_group.h"

class cSPRITE;

constexpr int kScrollArrowUp = 10000;
constexpr int kScrollArrowDown = 10001;

class cSCROLLBAR {
public:
    cSCROLLBAR() = default;
    ~cSCROLLBAR() = default;

    // Frames: arrow 1 normal, hover, pressed, unused; arrow 2 the same; thumb head, body,
    // tail; thumb head, body, tail while hovered (0xFFFF keeps the normal one).
    void Init(cSPRITE* sprite, int horizontal, const int frames[14]);
    void SetPosition(int x, int y, int length);
    void SetRange(int total, int visible);
    void SetScroll(int position);
    void Draw();
    int Process(int mouseX, int mouseY, const uint8_t* keys, int pressedNow, int buttonDown);

    int ThumbLength() const;
    int ThumbOffset() const;

    uint32_t m_repeatStart = 0;
    cSPRITE* m_pSprite = nullptr;
    cBUTTONGROUP m_arrows;
    int32_t m_frames[14] = {};
    int32_t m_thumbHead = 0xFFFF, m_thumbBody = 0xFFFF, m_thumbTail = 0xFFFF;
    int32_t m_bDragging = 0, m_bArrowHeld = 0, m_bPagePress = 0;
    int32_t m_iDragStartPos = 0, m_iDragStartX = 0, m_iDragStartY = 0;
    int32_t m_iX = 0, m_iY = 0, m_iLength = 0;
    int32_t m_iArrowWidth = 0, m_iArrowHeight = 0;
    int32_t m_iTrackLength = 0;
    int32_t m_iCapSize = 0;
    int32_t m_iVisible = 0, m_iTotal = 0, m_iPosition = 0;
    int32_t m_iDragStartOffset = 0;
    int32_t m_bHorizontal = 0;
    // The launcher's older form: the thumb body image is stretched to the thumb length
    // instead of cut to it.
    int32_t m_bStretchBody = 0;

private:
    void Clamp();
    int TrackStart() const;  // along the bar, where the first cap begins
};
