#pragma once
// The camera's timed straight move and the spring follower that smooths a point toward its
// target (the world camera, and each actor's follower image).
#include <cstdint>

// A pair of floats; the spring's positions, targets and outputs are kept as these.
struct FloatVector {
    float x = 0.0f;
    float y = 0.0f;

    void set(float nx, float ny);
    void zero();
    // a - b.
    static FloatVector difference(const FloatVector& a, const FloatVector& b);
};

struct CameraGlide {
    int32_t startX = -1;  // -1 = inactive
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    int32_t currentX = 0;
    int32_t currentY = 0;
    uint32_t startTime = 0;  // ms
    uint32_t duration = 0;   // ms

    void start(int sx, int sy, int ex, int ey, int tenths);
    void update();
    // 0 when inactive, else 1 and the current point.
    int getPoint(int32_t* out) const;
    void stop();
};
static_assert(sizeof(CameraGlide) == 32);

class cCameraSpring {
public:
    cCameraSpring();

    void setTarget(int x, int y);
    void getTarget(float* out) const;
    void snapToTarget();
    void step();
    // The output, plus the sway offset in sway modes 1 and 2.
    void getPosition(float* out) const;
    void setAngle(int degrees);

    void setMode(int mode);
    void setMass(int mass);
    void setDamping(float damping);
    void setStiffness(float stiffness);
    void setAngleDivisor(float divisor);
    void setAngleDamping(float damping);
    void setAngleStiffness(float stiffness);

    // Angle spring.
    float m_angleDivisor = 0.0f;
    float m_angleDamping = 0.0f;
    float m_angleStiffness = 0.0f;
    float m_angle = 0.0f;        // radians
    float m_targetAngle = 0.0f;  // radians
    float m_radius = 0.0f;
    // Body.
    int32_t m_mass = 100;
    float m_stiffness = 1.0f;
    float m_damping = 1.0f;
    float m_decay = 1.0f;
    FloatVector m_impulse;
    FloatVector m_acceleration;
    FloatVector m_step;
    FloatVector m_velocity;
    FloatVector m_drift;
    FloatVector m_position;
    FloatVector m_bodyTarget;
    FloatVector m_target;
    FloatVector m_output;
    FloatVector m_swayOffset;
    float m_angleDegrees = 0.0f;
    int32_t m_swayMode = 0;  // 0 none; 1 and 2 add the sway offset to the output

private:
    void updateBody();
};
