/*
 * Moves a screen point in two independent ways: CameraGlide interpolates along a straight line by
 * clock time, while cCameraSpring advances a damped body by one fixed increment per step() call,
 * whatever time has passed. For the spring, setTarget only stores a point; step() then computes
 * the output from the body's position and lets the body chase the truncated target. getPosition
 * reads that stored output, so a new target or a snap shows only after a later step().
 */
#include "client/field/camera_spring.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Results this small are noise of the float steps; keeping them would let the spring creep.
float settle(float v) { return std::fabs(v) < 0.0001f ? 0.0f : v; }

}  // namespace

void FloatVector::set(float nx, float ny) {
    x = nx;
    y = ny;
}

void FloatVector::zero() { x = y = 0.0f; }

FloatVector FloatVector::difference(const FloatVector& a, const FloatVector& b) {
    FloatVector d;
    d.x = settle(a.x - b.x);
    d.y = settle(a.y - b.y);
    return d;
}

// ---- CameraGlide ----

void CameraGlide::start(int sx, int sy, int ex, int ey, int tenths) {
    startX = sx;
    startY = sy;
    endX = ex;
    endY = ey;
    // The argument counts units of ten ticks, so 5 gives a duration of 50. Zero or less gives 0,
    // and the point then starts out at the end.
    duration = tenths > 0 ? static_cast<uint32_t>(tenths) * 10u : 0u;
    if (duration == 0) {
        currentX = ex;
        currentY = ey;
    } else {
        currentX = sx;
        currentY = sy;
    }
    startTime = plat::tickCount();
}

void CameraGlide::update() {
    // The zero test also guards the division below; start() has already put the point at its end
    // in that case.
    if (startX == -1 || duration == 0) return;
    const uint64_t elapsed = plat::tickCount() - startTime;
    // Progress is a whole percentage held at 100, so the point rests on the end until stop(). With
    // a duration of 50 and 20 elapsed, p is 40 and a move from 100 to 200 stands at 140.
    const int64_t p = static_cast<int64_t>(std::min<uint64_t>(elapsed * 100 / duration, 100));
    currentX = static_cast<int32_t>(startX + (static_cast<int64_t>(endX) - startX) * p / 100);
    currentY = static_cast<int32_t>(startY + (static_cast<int64_t>(endY) - startY) * p / 100);
}

int CameraGlide::getPoint(int32_t* out) const {
    if (startX == -1) return 0;
    out[0] = currentX;
    out[1] = currentY;
    return 1;
}

void CameraGlide::stop() { startX = -1; }

// ---- cCameraSpring ----

cCameraSpring::cCameraSpring() = default;

void cCameraSpring::setTarget(int x, int y) { m_target.set(static_cast<float>(x), static_cast<float>(y)); }

void cCameraSpring::getTarget(float* out) const {
    out[0] = m_target.x;
    out[1] = m_target.y;
}

void cCameraSpring::snapToTarget() {
    m_position.set(std::trunc(m_target.x), std::trunc(m_target.y));
}

void cCameraSpring::step() {
    const float angle = m_angleDegrees * kPi / 180.0f + m_angle;
    // This uses the body's position from before updateBody(), so the output trails the body by one
    // step.
    m_output.set(settle(std::cos(angle) * m_radius + m_position.x), settle(std::sin(angle) * m_radius + m_position.y));
    m_bodyTarget.set(std::trunc(m_target.x), std::trunc(m_target.y));
    updateBody();
}

void cCameraSpring::updateBody() {
    // A body at rest on its target (the follower of every actor that nothing moves) would get
    // back the values it holds: no step is taken.
    const auto still = [](const FloatVector& v) { return v.x == 0.0f && v.y == 0.0f; };
    if (m_position.x == m_bodyTarget.x && m_position.y == m_bodyTarget.y && still(m_acceleration) &&
        still(m_velocity) && still(m_drift) && still(m_impulse) && still(m_step))
        return;
    // The order matters: velocity takes the acceleration just computed, and drift takes the
    // impulse before it decays. With mass 100, stiffness and damping 1, no drift and a target 100
    // away, the first step moves 1 and the second 1.99.
    auto axis = [this](float target, float& position, float& acceleration, float& velocity, float& drift,
                       float& impulse, float& stepValue) {
        acceleration = (target - position) * m_stiffness;
        // A mass of 0 means no division, so the pull is the stiffness alone.
        if (m_mass != 0) acceleration /= static_cast<float>(m_mass);
        acceleration = settle(acceleration);
        velocity = settle((velocity + acceleration) * m_damping);
        drift = settle((drift + impulse) * m_decay);
        impulse = settle(impulse * m_decay);
        stepValue = settle(drift + velocity);
        position = settle(position + stepValue);
    };
    axis(m_bodyTarget.x, m_position.x, m_acceleration.x, m_velocity.x, m_drift.x, m_impulse.x, m_step.x);
    axis(m_bodyTarget.y, m_position.y, m_acceleration.y, m_velocity.y, m_drift.y, m_impulse.y, m_step.y);
}

void cCameraSpring::getPosition(float* out) const {
    out[0] = m_output.x;
    out[1] = m_output.y;
    if (m_swayMode == 1 || m_swayMode == 2) {
        out[0] += m_swayOffset.x;
        out[1] += m_swayOffset.y;
    }
}

void cCameraSpring::setAngle(int degrees) {
    if (degrees > 360 || degrees < -360) degrees %= 360;
    m_targetAngle = settle(static_cast<float>(degrees) * kPi / 180.0f);
    const float targetDegrees = m_targetAngle * 57.295776f;
    const float currentDegrees = m_angle * 57.295776f;
    // From 10 degrees to 350 the gap is 340, so the target becomes -10 and the turn is 20 instead.
    // Taking a full turn off m_angle leaves its sine and cosine, and so the output, where they
    // were.
    if (std::fabs(targetDegrees - currentDegrees) >= 180.0f) {
        // The short way round: the larger one comes down by a full turn.
        if (m_targetAngle > m_angle)
            m_targetAngle -= 2.0f * kPi;
        else
            m_angle -= 2.0f * kPi;
    }
}

void cCameraSpring::setMode(int mode) { m_swayMode = mode; }
void cCameraSpring::setMass(int mass) { m_mass = mass; }
void cCameraSpring::setDamping(float damping) { m_damping = damping; }
void cCameraSpring::setStiffness(float stiffness) { m_stiffness = stiffness; }
void cCameraSpring::setAngleDivisor(float divisor) { m_angleDivisor = divisor; }
void cCameraSpring::setAngleDamping(float damping) { m_angleDamping = damping; }
void cCameraSpring::setAngleStiffness(float stiffness) { m_angleStiffness = stiffness; }
