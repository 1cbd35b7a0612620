/*
 * Shows a 16-bit back buffer through a layer placed over the window, or by drawing into the window
 * itself while child windows are visible. A frame runs beginFrame, lock(1), drawing, then present,
 * which fades the buffer, waits for the refresh, converts the picture to 32 bits, shows it and
 * unlocks. The refresh prediction and the child list are globals, so every presenter shares them.
 * Measured work per frame feeds a divisor by which beginFrame marks frames to leave out.
 */
#include "engine/display/layer_presenter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/display/fade_blend.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"

// Held by reference to a heap object that is not deleted, so it stays usable while other statics
// are destroyed at exit. Entries may be 0 and are skipped.
std::vector<plat::WindowId>& s_childWindows = *new std::vector<plat::WindowId>;
// In performance counter ticks, like s_nextVblank; 0 means not known yet.
int64_t s_vblankPeriod = 0;
int64_t s_nextVblank = 0;

namespace {

int64_t counterNow() { return static_cast<int64_t>(plat::perfCounter()); }
int64_t counterFrequency() { return static_cast<int64_t>(plat::perfFrequency()); }

bool anyChildVisible() {
    return std::any_of(s_childWindows.begin(), s_childWindows.end(),
                       [](plat::WindowId w) { return w && plat::isWindowVisible(w); });
}

}  // namespace

void resetLayerPacing() {
    s_childWindows.clear();
    s_vblankPeriod = 0;
    s_nextVblank = 0;
}

CLayerPresenter::CLayerPresenter() = default;

CLayerPresenter::CLayerPresenter(plat::WindowId window, int minWidth, int minHeight) {
    create(window, minWidth, minHeight);
}

CLayerPresenter::~CLayerPresenter() { release(); }

// Returns 0 with no buffers when the window is dead or a side comes out as zero. A minimum of 0
// means no minimum.
int CLayerPresenter::create(plat::WindowId window, int minWidth, int minHeight) {
    selectPixelFormat(PIXFMT_RGB555);
    release();
    if (!plat::isWindow(window)) return 0;
    m_hWnd = window;
    m_clientRect = plat::clientRect(window);
    int width = m_clientRect.width(), height = m_clientRect.height();
    if (minWidth) width = std::max(width, minWidth);
    if (minHeight) height = std::max(height, minHeight);
    if (width <= 0 || height <= 0) {
        m_hWnd = 0;
        return 0;
    }
    // Rounds up to a multiple of 4, so 801 becomes 804. Rows have no padding beyond this, and
    // m_iWidth serves as the pitch everywhere below.
    width = (width + 3) & ~3;
    m_iWidth = width;
    m_iHeight = height;
    m_backBuffer.assign(static_cast<size_t>(width) * height, 0);
    m_pBits = m_backBuffer.data();
    m_layerBits.assign(static_cast<size_t>(width) * height, 0);
    // The result may be ignored: without a layer, present() draws into the window.
    createLayerWindow();
    plat::fillWindowRect(m_hWnd, m_clientRect, 0);
    return 1;
}

int CLayerPresenter::createLayerWindow() {
    if (!plat::isWindow(m_hWnd) || m_iWidth <= 0 || m_iHeight <= 0) return 0;
    // Replaces an existing layer, so this may be called again for the same window.
    if (m_layer) plat::destroyLayer(m_layer);
    m_layer = plat::createLayer(m_hWnd, m_iWidth, m_iHeight);
    if (m_layer) syncPosition();
    return m_layer ? 1 : 0;
}

void CLayerPresenter::release() {
    // Must come before the buffer and window are cleared, because lock() refuses to work without
    // them.
    if (m_bLocked) lock(0);
    if (m_layer) plat::destroyLayer(m_layer);
    m_layer = 0;
    m_layerBits.clear();
    m_layerBits.shrink_to_fit();
    m_backBuffer.clear();
    m_backBuffer.shrink_to_fit();
    m_pBits = nullptr;
    m_pMemDC = nullptr;
    m_hWnd = 0;
    m_iWidth = m_iHeight = 0;
    m_bHideToggle = 0;
}

int CLayerPresenter::lock(int on) {
    if (!plat::isWindow(m_hWnd) || !m_pBits) return 0;
    // Locks do not nest: asking for the state already held returns 0 and changes nothing.
    if ((on != 0) == (m_bLocked != 0)) return 0;
    if (on) {
        // Drawing code gets the buffer's address here, and it holds until release() frees the
        // buffer.
        setRenderTarget(m_pBits, m_iWidth, m_iHeight);
        m_dc = {m_pBits, m_iWidth, m_iHeight};
        m_pMemDC = &m_dc;
        m_bLocked = 1;
    } else {
        m_pMemDC = nullptr;
        m_bLocked = 0;
    }
    return 1;
}

// fadeStep() moves the level, but the done flags are raised by applyFade() inside present(), so a
// finished fade is not reported before the next present of a locked frame.
void CLayerPresenter::fadeIn(uint16_t colour, int step) { m_fade.fadeIn(colour, step); }
void CLayerPresenter::fadeOut(uint16_t colour, int step) { m_fade.fadeOut(colour, step); }
void CLayerPresenter::stopFade() { m_fade.stop(); }
void CLayerPresenter::setFadeLevel(uint16_t colour, int percent) { m_fade.setLevel(colour, percent); }
void CLayerPresenter::fadeStep() { m_fade.advance(); }
int CLayerPresenter::isFadeInDone() { return m_fade.takeFadeInDone(); }
int CLayerPresenter::isFadeOutDone() { return m_fade.takeFadeOutDone(); }

// Lasts for one present, which clears it; a longer shake needs a call per frame.
void CLayerPresenter::shake(int dx, int dy) {
    m_bShake = 1;
    m_iShakeX = dx;
    m_iShakeY = dy;
}

// Blends the back buffer in place. The 555 flag matches the pixel format chosen in create().
void CLayerPresenter::applyFade() { m_fade.apply(m_pBits, m_iWidth * m_iHeight, true); }

// Moves the layer to the client area's screen position; its size stays as created.
void CLayerPresenter::syncPosition() {
    if (!m_layer || !plat::isWindow(m_hWnd)) return;
    const plat::Rect screen = plat::clientRectOnScreen(m_hWnd);
    plat::moveLayer(m_layer, screen.left, screen.top);
}

// Sleeps until shortly after the next predicted refresh. Returns 1 when it paced itself and 0 when
// it had to leave the wait to the compositor.
int CLayerPresenter::waitForVblank() {
    const int64_t freq = counterFrequency();
    const int64_t now = counterNow();
    // The prediction is trusted only within one period of now; after a longer pause it is queried
    // afresh.
    const bool cached = s_vblankPeriod > 0 && s_nextVblank > 0 && std::llabs(now - s_nextVblank) <= s_vblankPeriod;
    if (!cached) {
        // Only periods of 4 to 50 ms are accepted, so an implausible answer leaves the old values
        // in place.
        plat::RefreshTiming t{};
        if (plat::queryRefreshTiming(m_hWnd, t) && t.period >= freq * 4 / 1000 && t.period <= freq * 50 / 1000 &&
            t.lastRefresh > 0) {
            // Counts periods to the first refresh after now: with last = 100, period = 16 and now
            // = 140, k is 40 / 16 + 1 = 3, giving 148.
            const int64_t k = now <= t.lastRefresh ? 1 : (now - t.lastRefresh) / t.period + 1;
            s_vblankPeriod = t.period;
            s_nextVblank = t.lastRefresh + k * t.period;
        }
    }
    if (s_vblankPeriod <= 0 || s_nextVblank <= 0) {
        plat::waitForCompositor(m_hWnd);
        return 0;
    }
    // Aim a third of a refresh after it, so the compositor takes the frame at the next one.
    int64_t target = s_nextVblank + s_vblankPeriod / 3;
    // Both values move together, which keeps the target a third of a period behind the predicted
    // refresh.
    while (target <= now) {
        target += s_vblankPeriod;
        s_nextVblank += s_vblankPeriod;
    }
    // Whole milliseconds first, then the rest in one short sleep; never a busy wait.
    while ((target - counterNow()) * 1000000 / freq > 2000) plat::sleepMs(1);
    plat::sleepUntilCounter(static_cast<uint64_t>(target));
    // Moves on to the following refresh, so the next call does not wait for this one again.
    s_nextVblank += s_vblankPeriod;
    return 1;
}

// Returns 1 for a frame the divisor leaves out: with a divisor of 3, two of three counts. A dead
// window gives 0.
int CLayerPresenter::beginFrame() {
    if (!plat::isWindow(m_hWnd)) return 0;
    // Still set when the last frame was never presented; waiting here keeps such frames at the
    // refresh rate.
    if (m_bFramePending) waitForVblank();
    m_bFramePending = 1;
    ++m_uFrameCount;
    if (m_iSkipDivisor > 1 && m_uFrameCount % static_cast<uint32_t>(m_iSkipDivisor) != 0) return 1;
    // Taken after the wait, so that time is not counted as work.
    m_frameStart = counterNow();
    return 0;
}

// Draws the picture into the window, leaving out the given client rectangles so that visible
// children are not painted over.
void CLayerPresenter::windowBlit(const std::vector<plat::Rect>& excluded) {
    const plat::Rect client = plat::clientRect(m_hWnd);
    const plat::Rect* ex = excluded.empty() ? nullptr : excluded.data();
    const int n = static_cast<int>(excluded.size());
    if (!m_layerBits.empty()) {
        // The layer picture already carries the shake offset.
        plat::blitToWindow(m_hWnd, 0, 0, client.width(), client.height(), m_layerBits.data(), m_iWidth, m_iWidth,
                           m_iHeight, ex, n);
    } else {
        plat::blitToWindow555(m_hWnd, m_iShakeX, m_iShakeY, client.width(), client.height(), m_pBits, m_iWidth,
                              m_iWidth, m_iHeight, ex, n);
    }
}

void CLayerPresenter::evaluateSkipDivisor(int64_t now) {
    const int64_t freq = counterFrequency();
    // Needs at least 30 samples and 3 seconds since the last decision, so short spikes do not
    // change the rate.
    if (m_iTimingCount < 30 || now - m_lastEvaluation < 3 * freq) return;
    const double average = static_cast<double>(m_timingSum) * 1000.0 / static_cast<double>(freq) / m_iTimingCount;
    const double period = static_cast<double>(s_vblankPeriod) * 1000.0 / static_cast<double>(freq);
    if (s_vblankPeriod > 0) {
        // The lower share makes going back harder than slowing down. With a 16 ms period and a 12
        // ms average, divisor 1 stays (limit 13.6), but divisor 2 also stays, since returning to 1
        // needs 8.8 or less.
        const double share = m_iSkipDivisor == 1 ? 0.85 : 0.55;
        int divisor = 3;
        for (int i = 1; i <= 3; ++i) {
            if (average <= period * share * i) {
                divisor = i;
                break;
            }
        }
        m_iSkipDivisor = divisor;
    }
    m_lastEvaluation = now;
    m_timingSum = 0;
    m_iTimingCount = 0;
}

int CLayerPresenter::present() {
    if (!plat::isWindow(m_hWnd) || !m_bLocked) return 0;
    // Done before conversion and blitting, so both ways of showing the picture carry the fade.
    applyFade();

    const plat::Rect client = plat::clientRect(m_hWnd);
    const plat::Rect origin = plat::clientRectOnScreen(m_hWnd);
    std::vector<plat::Rect> excluded;
    for (plat::WindowId child : s_childWindows) {
        if (!child || !plat::isWindowVisible(child)) continue;
        plat::Rect r = plat::clientRectOnScreen(child);
        // Screen coordinates become client coordinates, which the fills and blits use.
        r = {r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
        if (r.width() > 0 && r.height() > 0) excluded.push_back(r);
    }
    const plat::Rect* ex = excluded.empty() ? nullptr : excluded.data();
    const int exCount = static_cast<int>(excluded.size());
    bool painted = false;

    const int dx = m_bShake ? m_iShakeX : 0, dy = m_bShake ? m_iShakeY : 0;
    if (m_bShake) {
        const int w = client.width(), h = client.height();
        // Blacks out the strip the shifted picture uncovers: dx = 5 clears the left 5 columns, dx
        // = -5 the right 5.
        if (dx > 0) plat::fillWindowRect(m_hWnd, {0, 0, dx, h}, 0, ex, exCount);
        if (dx < 0) plat::fillWindowRect(m_hWnd, {w + dx, 0, w, h}, 0, ex, exCount);
        if (dy > 0) plat::fillWindowRect(m_hWnd, {0, 0, w, dy}, 0, ex, exCount);
        if (dy < 0) plat::fillWindowRect(m_hWnd, {0, h + dy, w, h}, 0, ex, exCount);
        painted = dx || dy;
    }

    const int64_t beforeWait = counterNow();
    waitForVblank();
    // Kept apart so that the wait can be taken off the frame's work time below.
    const int64_t waited = counterNow() - beforeWait;

    if (!m_layerBits.empty()) {
        if (dx || dy) {
            std::fill(m_layerBits.begin(), m_layerBits.end(), 0u);
            // Copies only the overlap. With width 804 and dx = 5, columns 5 to 803 receive source
            // columns 0 to 798; a shift as large as the picture leaves it black.
            const int x0 = std::max(0, dx), y0 = std::max(0, dy);
            const int x1 = std::min(m_iWidth, m_iWidth + dx), y1 = std::min(m_iHeight, m_iHeight + dy);
            if (x1 > x0 && y1 > y0) {
                plat::convertRgb555ToXrgb(m_pBits + static_cast<size_t>(y0 - dy) * m_iWidth + (x0 - dx), m_iWidth,
                                          m_layerBits.data() + static_cast<size_t>(y0) * m_iWidth + x0, m_iWidth,
                                          x1 - x0, y1 - y0);
            }
        } else {
            plat::convertRgb555ToXrgb(m_pBits, m_iWidth, m_layerBits.data(), m_iWidth, m_iWidth, m_iHeight);
        }
    }

    const bool childVisible = anyChildVisible();
    // Handing over from layer to window takes two presents: the first draws the window under the
    // still visible layer, the second draws again, flushes and then hides the layer, so no gap
    // shows.
    if (m_layer && childVisible && plat::isLayerVisible(m_layer)) {
        const int wasSet = m_bHideToggle;
        m_bHideToggle ^= 1;
        windowBlit(excluded);
        painted = true;
        if (wasSet) {
            plat::flushWindow(m_hWnd);
            plat::showLayer(m_layer, false);
            painted = false;
        }
    } else {
        m_bHideToggle = 0;
        bool shown = false;
        if (!childVisible && m_layer && !m_layerBits.empty() && !plat::isMinimised(m_hWnd)) {
            // The layer gets its new picture before it is shown, so it never appears with an old
            // one. If the update fails, the window is drawn instead.
            if (plat::updateLayer(m_layer, origin.left, origin.top, m_layerBits.data())) {
                shown = true;
                if (!plat::isLayerVisible(m_layer)) {
                    plat::fillWindowRect(m_hWnd, client, 0);
                    plat::showLayer(m_layer, true);
                }
                painted = false;
            }
        }
        if (!shown) {
            windowBlit(excluded);
            painted = true;
        }
    }
    if (painted) plat::flushWindow(m_hWnd);

    const int64_t end = counterNow();
    m_bFramePending = 0;
    if (m_frameStart > 0 && end > m_frameStart) {
        // Work excludes the refresh wait: 20 ms from start to end with 8 ms waited counts as 12.
        const int64_t work = (end - m_frameStart) - waited;
        if (work > 0) {
            m_timingSum += work;
            ++m_iTimingCount;
        }
    }
    evaluateSkipDivisor(end);

    // Every presented frame ends unlocked, so the next one must call lock(1) before drawing, or
    // present() returns 0.
    lock(0);
    m_bShake = 0;
    m_iShakeX = m_iShakeY = 0;
    return 1;
}
