#pragma once
// Integer geometry for a 2D world drawn with screen y pointing down. Directions are 1024
// steps or 360 degrees per turn, counter-clockwise on screen: 0 right, a quarter turn up,
// half a turn left, three quarters down. Sine and cosine are 16.16 table values, movement
// is 8.8 fixed point. The sine, arctangent and step tables are computed once with floating
// point at their first use; every answer after that is integer arithmetic on them.
#include <array>
#include <cstdint>

struct IntPoint {
    int x;
    int y;
    // Copies source into this point and into dest; returns dest.
    IntPoint* assignPoint(IntPoint* dest, const IntPoint& source);
    IntPoint* addPoint(IntPoint* dest, const IntPoint& source);
    IntPoint* subtractPoint(IntPoint* dest, const IntPoint& source);
};

struct IntRect {
    int left;
    int top;
    int right;
    int bottom;
};

// Directions.
int wrapDirection1024(int d);  // one turn only
int turnSign(int current, int target);
int oppositeDirection1024(int d);
int quarterTurn1024(int d);
int cos1024(int d);  // 16.16
int sin1024(int d);
int calcDirection1024(int x0, int y0, int x1, int y1, int verticalWeight);
int calcDirection360(int x0, int y0, int x1, int y1, int verticalWeight);
// Table entries, for the code that builds on them.
int arctan1024(int index);  // index -1024..1024
IntPoint stepVector360(int degrees);  // (cos, -sin) x 256, rounded

// Sine and cosine of the whole degrees 0..359 times 256, truncated toward zero (not rounded,
// unlike stepVector360); the sine is positive from 1 to 179. Filled at compile time, so they
// can be read from any static initialiser.
extern const std::array<int, 360> s_sinTable256;
extern const std::array<int, 360> s_cosTable256;

// Movement (8.8, truncated by arithmetic shift).
void moveByDirection(IntPoint* point, int degrees, int distance);
void moveByDirectionIso(IntPoint* point, int degrees, int distance);  // vertical halved
int moveTowardPoint(IntPoint* point, int targetX, int targetY, int distance);
int moveTowardPointIso(IntPoint* point, int targetX, int targetY, int distance);
void moveTowardPointScaled(IntPoint* point, const IntPoint& target, int distance, int verticalWeight);
// n per-step increments (vertical halved) that sum exactly to the whole move.
void splitMove(IntPoint* steps, int distance, int degrees, int n);

IntPoint ellipsePoint(int cx, int cy, int rx, int ry, int d);
IntPoint ellipsePointOpposite(int cx, int cy, int rx, int ry, int d);
int offsetByCos(int a, int b, int d);
int offsetByCosOpposite(int a, int b, int d);
int offsetBySinNeg(int a, int b, int d);
int offsetBySinOpposite(int a, int b, int d);

// Lines: the number of points stored, or -1 when the capacity was reached.
int buildLinePoints(int x0, int y0, int x1, int y1, IntPoint* points, int capacity);
int buildSparseLinePoints(int x0, int y0, int x1, int y1, IntPoint* points, int every, int capacity);

// A value that eases from a start to an end value (sliding banners).
struct EaseMotion {
    int m_iMode = 0;  // 1: speed grows toward the top speed; else falls from it
    int m_iStart = 0;
    int m_iEnd = 0;
    int m_iCurrent = 0;
    int m_iHold = 0;  // the speed is held until the value passes this; 0 = none
    int m_iSpeed = 0;
    int m_iTopSpeed = 0;
    int m_iElapsed = 0;
    int m_iDuration = 0;
    int m_iStrength = 0;  // curve strength index 0..255
    int m_iNormaliser = 0;

    void start(int startValue, int endValue, int duration, int topSpeed, int mode, int strength);
    void startSpeed(int mode, int topSpeed, int duration, int strength);
    int step(int ticks);  // 1 once the end value is reached
    void updateSpeed(int ticks);
};

// Small helpers.
void clampInt(int* value, int low, int high);
int isPointInRect(const IntRect& rect, int x, int y);  // edges inside
int inRange(int value, int low, int high);
int resetIfAbove(int* value, int limit);
int pointDistanceSqToRect(const IntRect& rect, int x, int y, int verticalDoubled);
int compareInts(const void* a, const void* b);  // qsort comparator
uint32_t fillWords16(uint16_t* dest, uint16_t value, int count);
