/*
 * Moves a fixed set of lights along their own wander paths and paints them as small marks in one
 * shared colour. A start gives them random animation places and fresh paths, each step then
 * advances path and frame together, and clearing puts back the default values.
 */
#include "client/app/wander_lights.h"

#include "client/state/config_record.h"
#include "engine/core/random.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"

void WanderLights::start(const cANM& animation) {
    const int actions = animation.m_iActionCount > 0 ? animation.m_iActionCount : 1;
    for (WanderLight& l : lights) {
        l.action = randomInt(actions);
        const cANM_ACTION* a = animation.action(l.action);
        // At least 1 even for a missing or empty action, because step() divides by it.
        l.frameCount = a && a->m_iSteps > 0 ? a->m_iSteps : 1;
        l.frame = randomInt(l.frameCount);
        l.path.init(-200, -200, s_screenWidth + 200, s_screenHeight + 200, 0.002f);
        l.path.step();
    }
}

void WanderLights::step() {
    for (WanderLight& l : lights) {
        l.path.step();
        // Wraps to the first frame: a count of 3 runs 0, 1, 2, 0.
        l.frame = (l.frame + 1) % l.frameCount;
    }
}

void WanderLights::draw() const {
    const uint32_t colour = s_packPixel(0xFF, 0xF0, 0xC0);
    for (const WanderLight& l : lights) fillRect(colour, l.path.x, l.path.y, l.path.x + 1, l.path.y + 1);
}

void WanderLights::clear() {
    for (WanderLight& l : lights) l = WanderLight{};
}
