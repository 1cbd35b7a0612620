/*
 * Turns mouse input into a clamped scroll position and draws the bar that shows it. Init must come
 * first, since it measures the arrows and caps that SetPosition subtracts from the bar's length to
 * get the track; SetRange then supplies the units that size the thumb. Draw and Process both
 * derive the thumb afresh from track, range and position, so the clickable place follows the
 * painted one. Process works through arrows, track and thumb in that order, keeping its held,
 * paging and dragging flags between calls until the button is up.
 */
#include "engine/ui/scroll_bar.h"

#include <algorithm>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"

namespace {
constexpr uint32_t kArrowRepeatMs = 500;
}

void cSCROLLBAR::Init(cSPRITE* sprite, int horizontal, const int frames[14]) {
    m_pSprite = sprite;
    m_bHorizontal = horizontal;
    for (int i = 0; i < 14; ++i) m_frames[i] = frames[i];
    m_iPosition = 0;
    m_thumbHead = frames[8];
    m_thumbBody = frames[9];
    m_thumbTail = frames[10];
    int arrowFrame = frames[0];
    // Frame 0xFFFF means no image. The arrow is measured from the first of its normal, hover and
    // pressed frames that exists; with none of them, or no sprite, its size is 0.
    if (arrowFrame == 0xFFFF) arrowFrame = frames[1];
    if (arrowFrame == 0xFFFF) arrowFrame = frames[2];
    m_iArrowWidth = sprite && arrowFrame != 0xFFFF ? sprite->getFrameWidth(arrowFrame) : 0;
    m_iArrowHeight = sprite && arrowFrame != 0xFFFF ? sprite->getFrameHeight(arrowFrame) : 0;
    m_iCapSize = 0;
    if (sprite && frames[8] != 0xFFFF)
        m_iCapSize = horizontal ? sprite->getFrameWidth(frames[8]) : sprite->getFrameHeight(frames[8]);
    m_arrows.Init(sprite, 2, 0, 0, 0);
    m_arrows.AddButton(nullptr, kScrollArrowUp, 0, 0, frames[0], frames[1], frames[2], 0xFFFF, 0xFFFF, nullptr);
    if (horizontal) {
        // The second arrow's place is split in two: both caps and the first arrow go in here, the
        // bar's origin and track length in SetPosition.
        m_arrows.AddButton(nullptr, kScrollArrowDown, 2 * m_iCapSize + m_iArrowWidth, 0, frames[4], frames[5],
                           frames[6], 0xFFFF, 0xFFFF, nullptr);
    } else {
        m_arrows.AddButton(nullptr, kScrollArrowDown, 0, 2 * m_iCapSize + m_iArrowHeight, frames[4], frames[5],
                           frames[6], 0xFFFF, 0xFFFF, nullptr);
    }
}

void cSCROLLBAR::SetPosition(int x, int y, int length) {
    m_iX = x;
    m_iY = y;
    m_iLength = length;
    const int arrow = m_bHorizontal ? m_iArrowWidth : m_iArrowHeight;
    // The track excludes both arrows and both caps: length 250 with 12-pixel arrows and 5-pixel
    // caps leaves 250 - 2 * 17 - 1 = 215. A bar too short for its parts gets 0.
    m_iTrackLength = std::max(0, length - 2 * (m_iCapSize + arrow) - 1);
    m_arrows.SetButtonOffset(kScrollArrowUp, x, y);
    if (m_bHorizontal) m_arrows.SetButtonOffset(kScrollArrowDown, x + m_iTrackLength, y);
    else m_arrows.SetButtonOffset(kScrollArrowDown, x, y + m_iTrackLength);
}

void cSCROLLBAR::SetRange(int total, int visible) {
    m_iTotal = total;
    m_iVisible = visible;
    // A shrinking range pulls the position back to the last full page: position 35 in a range of
    // 40 with 10 visible becomes 30.
    if (m_iPosition > total - visible) m_iPosition = total - visible;
    if (visible >= total || m_iPosition < 0) m_iPosition = 0;
}

void cSCROLLBAR::Clamp() { m_iPosition = std::clamp(m_iPosition, 0, std::max(0, m_iTotal - m_iVisible)); }

void cSCROLLBAR::SetScroll(int position) {
    m_iPosition = position;
    Clamp();
}

int cSCROLLBAR::ThumbLength() const {
    if (m_iTotal <= 0) return m_iTrackLength;
    // The thumb takes the visible share of the track: track 200 with 10 of 50 units visible gives
    // 40. The 64-bit product avoids overflow, and the minimum matters when more is visible than
    // exists.
    return static_cast<int>(std::min<int64_t>(m_iTrackLength, static_cast<int64_t>(m_iTrackLength) * m_iVisible / m_iTotal));
}

int cSCROLLBAR::ThumbOffset() const {
    if (m_iTotal - m_iVisible <= 0) return 0;
    // Scales the position over the free part of the track: with track 200, thumb 40 and 10 of 50
    // visible, position 20 gives 160 * 20 / 40 = 80, and the last position, 40, gives 160.
    return static_cast<int>(static_cast<int64_t>(m_iTrackLength - ThumbLength()) * m_iPosition / (m_iTotal - m_iVisible));
}

int cSCROLLBAR::TrackStart() const { return (m_bHorizontal ? m_iX + m_iArrowWidth : m_iY + m_iArrowHeight); }

void cSCROLLBAR::Draw() {
    if (!m_pSprite) return;
    FrameRect arrow{0, 0, 0, 0};
    m_pSprite->GetFrameRect(m_frames[0] != 0xFFFF ? m_frames[0] : m_frames[1], &arrow, 100);
    const uint16_t fill = static_cast<uint16_t>(s_packPixel(168, 122, 51));
    const int start = TrackStart(), end = start + m_iTrackLength + 2 * m_iCapSize - 1;
    if (m_bHorizontal) halfFillRect(fill, start, m_iY + arrow.top, end, m_iY + arrow.top + m_iArrowHeight - 1);
    else halfFillRect(fill, m_iX + arrow.left, start, m_iX + arrow.left + m_iArrowWidth - 1, end);
    m_arrows.Draw();
    // A range that fits shows the track and arrows but no thumb; Process ignores the mouse in the
    // same case.
    if (m_iVisible >= m_iTotal) return;
    const int length = ThumbLength();
    const int thumb = start + ThumbOffset();
    const int across = m_bHorizontal ? m_iY : m_iX;
    auto put = [&](int along, int frame) {
        if (m_bHorizontal) m_pSprite->Put(along, across, frame, 100, 100, 7, 32, 0);
        else m_pSprite->Put(across, along, frame, 100, 100, 7, 32, 0);
    };
    if (m_thumbHead != 0xFFFF) {
        put(thumb, m_thumbHead);
        put(thumb + m_iCapSize + length, m_thumbTail);
    }
    if (m_thumbBody != 0xFFFF && length > 0 && m_bStretchBody) {
        const int image = m_bHorizontal ? m_pSprite->getFrameWidth(m_thumbBody) : m_pSprite->getFrameHeight(m_thumbBody);
        const int scale = image > 0 ? std::max(1, length * 100 / image) : 100;
        if (m_bHorizontal) m_pSprite->Put(thumb + m_iCapSize, across, m_thumbBody, scale, 100, 7, 32, 0);
        else m_pSprite->Put(across, thumb + m_iCapSize, m_thumbBody, 100, scale, 7, 32, 0);
    } else if (m_thumbBody != 0xFFFF && length > 0) {
        if (m_bHorizontal)
            m_pSprite->PutClipRect(thumb + m_iCapSize, across, m_thumbBody, length, m_pSprite->getFrameHeight(m_thumbBody));
        else
            m_pSprite->PutClipRect(across, thumb + m_iCapSize, m_thumbBody, m_pSprite->getFrameWidth(m_thumbBody), length);
    }
}

int cSCROLLBAR::Process(int mouseX, int mouseY, const uint8_t* keys, int pressedNow, int buttonDown) {
    if (m_iVisible >= m_iTotal) {
        m_iPosition = 0;
        return 0;
    }
    const uint32_t now = plat::tickCount();
    if (!m_bDragging) {
        const int id = m_arrows.ProcessHover(mouseX, mouseY, keys, buttonDown);
        if (id == kScrollArrowUp || id == kScrollArrowDown) {
            const int step = id == kScrollArrowUp ? -1 : 1;
            m_bArrowHeld = 1;
            if (pressedNow) {
                // The press steps once; after 500 ms on the arrow each further call steps again,
                // so the repeat speed follows the call rate. Leaving the arrow clears the start
                // time, and repeating then needs a new press.
                m_repeatStart = now;
                m_iPosition += step;
                Clamp();
            } else if (m_repeatStart && now - m_repeatStart >= kArrowRepeatMs) {
                m_iPosition += step;
                Clamp();
            }
        } else {
            m_repeatStart = 0;
        }
    } else {
        m_repeatStart = 0;
    }
    // Comes before the thumb code so that a release ends the drag in this same call, before any
    // further movement is applied.
    if (!buttonDown) {
        m_bArrowHeld = 0;
        m_bDragging = 0;
        m_bPagePress = 0;
    }
    if (m_bArrowHeld) return 1;

    const int length = ThumbLength();
    const int offset = ThumbOffset();
    const int start = TrackStart();
    const int along = m_bHorizontal ? mouseX : mouseY;
    const int across = m_bHorizontal ? mouseY : mouseX;
    const int acrossStart = m_bHorizontal ? m_iY : m_iX;
    const int acrossSize = m_bHorizontal ? m_iArrowHeight : m_iArrowWidth;
    const bool acrossIn = across >= acrossStart && across < acrossStart + acrossSize;
    const bool onThumb = acrossIn && along >= start + offset && along <= start + 2 * m_iCapSize + length + offset;

    if (!onThumb && !m_bDragging) {
        m_thumbHead = m_frames[8];
        m_thumbBody = m_frames[9];
        m_thumbTail = m_frames[10];
        const bool inTrack = acrossIn && along >= start && along < start + m_iTrackLength + 2 * m_iCapSize;
        if (pressedNow && inTrack) {
            // Pages overlap by one unit: from position 20 with 10 visible, a click before the
            // thumb goes to 11, one after it to 29.
            if (along < start + offset) m_iPosition = m_iPosition - m_iVisible + 1;
            else m_iPosition = m_iPosition + m_iVisible - 1;
            Clamp();
            m_bPagePress = 1;
        }
        return m_bPagePress;
    }
    if (onThumb) {
        m_thumbHead = m_frames[11] != 0xFFFF ? m_frames[11] : m_frames[8];
        m_thumbBody = m_frames[12] != 0xFFFF ? m_frames[12] : m_frames[9];
        m_thumbTail = m_frames[13] != 0xFFFF ? m_frames[13] : m_frames[10];
        if (buttonDown && !m_bDragging) {
            m_bDragging = 1;
            m_iDragStartX = mouseX;
            m_iDragStartY = mouseY;
            m_iDragStartPos = m_iPosition;
            m_iDragStartOffset = offset;
        }
    }
    if (!m_bDragging) return 0;
    const int d = along - (m_bHorizontal ? m_iDragStartX : m_iDragStartY);
    // Working from the drag's start keeps rounding from building up. Starting at position 20,
    // offset 80, with 10 of 50 visible, track 200 and thumb 40: 20 pixels back gives 20 - 20 * 20
    // / 80 = 15, and 40 forward gives 20 + 20 * 40 / 80 = 30.
    if (d < 0) {
        m_iPosition = m_iDragStartOffset < 1
                          ? 0
                          : m_iDragStartPos - static_cast<int>(static_cast<int64_t>(std::min(-d, m_iDragStartOffset)) *
                                                               m_iDragStartPos / m_iDragStartOffset);
    } else {
        const int room = m_iTrackLength - m_iDragStartOffset - length;
        m_iPosition = room < 1 ? m_iTotal
                               : m_iDragStartPos + static_cast<int>(static_cast<int64_t>(m_iTotal - m_iVisible - m_iDragStartPos) *
                                                                    std::min(d, room) / room);
    }
    Clamp();
    return 1;
}
