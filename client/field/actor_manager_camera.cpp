// The world camera: where it looks (glide, followed actor, player), the normal follow step
// with its spring, the scripted pan, and the view origin they give the map.
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"

namespace {

// The height the view is centred in: the whole screen or the play area above the HUD bar.
int viewHeight() { return s_fullViewHeight ? s_screenHeight : s_playfieldHeight; }

// The open panel covers the right edge: the view is centred in what is left of the screen.
int panelWidth() { return s_panelRect[2] - s_panelRect[0]; }

// The width the view centres the focus in: what the open panel leaves free, or the whole
// screen under the carrot shop's large window, which stands over the middle of it.
int followFreeWidth() {
    if (s_panelHooks.carrotShopLarge && s_panelHooks.carrotShopLarge()) return s_screenWidth;
    return s_screenWidth - panelWidth();
}

// The half-size view's origin: the centre given in half-size pixels, placed as the full view
// is, with the margins taken against half the map. Only viewHalfX/viewHalfY change.
void placeHalfView(int centreX, int centreY, int freeWidth) {
    const int h = viewHeight();
    int vx = centreX - freeWidth / 2;
    int vy = centreY - h * 7 / 13;
    clampInt(&vx, 64, s_field.pixelWidth / 2 - s_screenWidth - 65);
    clampInt(&vy, 32, s_field.pixelHeight / 2 - h - 33);
    s_field.viewHalfX = vx;
    s_field.viewHalfY = vy;
}

// The tile's point the running pan arrives at (set when a pan starts).
int s_panEndX = 0, s_panEndY = 0;

// Targets the spring; a spring never placed since the reset jumps there instead of easing.
void aimSpring(int x, int y) {
    float target[2];
    s_cameraSpring.getTarget(target);
    s_cameraSpring.setTarget(x, y);
    if (target[0] == -1.0f) s_cameraSpring.snapToTarget();
}

}  // namespace

int cActorManager::getFocusPoint(int32_t* x, int32_t* y) {
    int32_t point[2];
    if (m_cameraGlide.getPoint(point)) {
        *x = point[0];
        *y = point[1];
        return 1;
    }
    if (m_followedActor < kActorCount) {
        const cACTOR& a = s_actors[m_followedActor];
        if (a.m_wId == 0xffff || a.m_wState == kActorPlaceholder) {
            queueActorRequest(m_followedActor);
        } else {
            *x = a.m_iX;
            *y = a.m_iY;
            return 1;
        }
    }
    if (!s_pPlayerActor) return 0;
    *x = s_pPlayerActor->m_iX;
    *y = s_pPlayerActor->m_iY;
    return 1;
}

void cActorManager::followActor(int id) {
    m_followedActor = static_cast<uint16_t>(id);
    if (id >= 0 && id < kActorCount) {
        const cACTOR& a = s_actors[id];
        if (a.m_wId == 0xffff || a.m_wState == kActorPlaceholder) queueActorRequest(id);
    }
}

void cActorManager::clearCameraFocus() {
    m_followedActor = 0xffff;
    m_cameraGlide.stop();
}

void cActorManager::startCameraGlide(int x, int y, int tenths) {
    if (x == 0) {
        m_followedActor = 0xffff;
        m_cameraGlide.stop();
        return;
    }
    m_cameraGlide.start(m_lastFocus[0], m_lastFocus[1], x, y, tenths);
}

int cActorManager::startCameraPan(int on, int cellX, int cellY, int frames, int hold) {
    if (!s_pPlayerActor) {
        writeLog("camera pan to cell %d,%d without a player actor: ignored", cellX, cellY);
        return 0;
    }
    const int W = s_renderTarget.width, H = s_renderTarget.height;
    int x = s_pPlayerActor->m_iX;
    int y = s_pPlayerActor->m_iY;
    if (x < W / 2) {
        x = W / 2;
    } else if (x > s_field.pixelWidth - W / 2 - 64) {
        x = s_field.pixelWidth - W / 2 - 64;
    } else {
        clampInt(&y, H / 2, s_field.pixelHeight - H / 2 - 32);
    }
    m_pan.x = x;
    m_pan.y = y + 32;
    // The camera arrives at the tile's own point in the frames given: a drift of a 64th of
    // the way a frame would leave it far short of the tile while the pan holds.
    const int tx = cellX * 64;
    const int ty = cellY * 32;
    if (on) {
        m_pan.frames = frames;
        m_pan.hold = hold;
        s_panEndX = tx;
        s_panEndY = ty;
        // A pan of no frames never drifts; it stands at its end from the first update.
        m_pan.stepX = frames != 0 ? static_cast<float>(tx - m_pan.x) / static_cast<float>(frames) : 0.0f;
        m_pan.stepY = frames != 0 ? static_cast<float>(ty - m_pan.y) / static_cast<float>(frames) : 0.0f;
    } else {
        s_panEndX = m_pan.x;
        s_panEndY = m_pan.y;
    }
    return 1;
}

void cActorManager::countDownPan() {
    if (m_pan.hold != 0) {
        if (m_pan.frames != 0)
            --m_pan.frames;
        else
            --m_pan.hold;
    } else if (m_pan.frames != 0) {
        --m_pan.frames;
    }
}

void cActorManager::placeView(int centreX, int centreY, int freeWidth, int* onceX, int* onceY) {
    const int h = viewHeight();
    int vx = centreX - freeWidth / 2;
    int vy = centreY - h * 7 / 13;
    clampInt(&vx, 64, s_field.pixelWidth - s_screenWidth - 65);
    clampInt(&vy, 32, s_field.pixelHeight - h - 33);
    s_field.setViewOrigin(vx, vy);
    *onceX = vx;
    *onceY = vy;
}

void cActorManager::stepScriptedPan() {
    if (m_pan.frames != 0) {
        const float sx = m_pan.fracX + m_pan.stepX;
        const float sy = m_pan.fracY + m_pan.stepY;
        const int wholeX = static_cast<int>(sx);
        const int wholeY = static_cast<int>(sy);
        m_pan.x += wholeX;
        m_pan.y += wholeY;
        m_pan.fracX = sx - static_cast<float>(wholeX);
        m_pan.fracY = sy - static_cast<float>(wholeY);
    } else {
        // The frame count runs down before the drift, so the last frame lands here, on the
        // tile's point itself rather than where the fractions left the pan.
        m_pan.x = s_panEndX;
        m_pan.y = s_panEndY;
        if (m_pan.hold == 0) s_panActive = 0;  // the view is still placed in this update
    }
    int32_t fx = 0, fy = 0;
    if (getFocusPoint(&fx, &fy)) {
        m_lastFocus[0] = fx;
        m_lastFocus[1] = fy;
        aimSpring(fx, fy);
    }
    int onceX = 0, onceY = 0;
    placeView(m_pan.x, m_pan.y, s_screenWidth - panelWidth(), &onceX, &onceY);
    s_field.viewHalfX = onceX;
    s_field.viewHalfY = onceY;
    // The half-size view looks at the same pan point, halved, as the follow camera does.
    if (s_halfScaleView) placeHalfView(m_pan.x / 2, m_pan.y / 2, s_screenWidth - panelWidth());
    s_cameraSpring.step();
}

void cActorManager::updateFollowCamera() {
    // The hero's pending bit 3 holds the camera where it is, spring included.
    if (s_hero.m_pendingFlags & 8) return;
    if (m_cameraEaseFrames != 0) --m_cameraEaseFrames;

    int32_t fx = 0, fy = 0;
    if (getFocusPoint(&fx, &fy)) {
        m_lastFocus[0] = fx;
        m_lastFocus[1] = fy;
        aimSpring(fx, fy);
        float p[2];
        s_cameraSpring.getPosition(p);

        const int freeWidth = followFreeWidth();
        const int cx = m_cameraEaseFrames != 0 ? static_cast<int>(p[0]) : fx;
        const int cy = m_cameraEaseFrames != 0 ? static_cast<int>(p[1]) : fy;
        int onceX = 0, onceY = 0;
        placeView(cx, cy, freeWidth, &onceX, &onceY);
        s_field.viewHalfX = onceX;
        s_field.viewHalfY = onceY;

        if (s_halfScaleView) {
            const int hx = fx / 2, hy = fy / 2;
            s_cameraSpring.setTarget(hx, hy);
            const int ccx = m_cameraEaseFrames != 0 ? static_cast<int>(p[0]) : hx;
            const int ccy = m_cameraEaseFrames != 0 ? static_cast<int>(p[1]) : hy;
            placeHalfView(ccx, ccy, freeWidth);
        }
    }
    s_cameraSpring.step();
}

void cActorManager::setWideViewRect() {
    s_worldViewRect = {m_pan.x - 2000, m_pan.y - 2000, m_pan.x + s_renderTarget.width + 2000,
                       m_pan.y + s_renderTarget.height + 2000};
}
