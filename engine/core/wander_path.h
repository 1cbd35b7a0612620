#pragma once
// A point that drifts smoothly and endlessly inside a rectangle: a uniform cubic B-spline
// through random control points, with a new point drawn whenever a segment is used up.
// Points come from the C runtime generator, or from a row of s_randomTable so that the
// course repeats every run.
#include <cstdint>

constexpr uint16_t kWanderNoRow = 0xFFFF;

struct WanderPoint {
    float x;
    float y;
};

struct WanderPath {
    int x = 0, y = 0;  // the current point
    int left = 0, top = 0, right = 0, bottom = 0;
    float speed = 0.0f;  // parameter step per call; 1.0 = one segment per call
    float t = 1.0f;      // remaining parameter of the current segment
    WanderPoint points[4] = {};  // oldest first
    uint16_t row = kWanderNoRow;
    uint16_t column = 0;

    // Stores the area and speed and draws all four control points. Returns 0xFFFF.
    int init(int left, int top, int right, int bottom, float speed);
    // Draws the following points from this row of s_randomTable, from column 0. Returns 0.
    int setRow(uint16_t row);
    // Moves along the curve; sets x and y and returns y.
    int step();
    void clearArea();

private:
    WanderPoint drawPoint();
    int draw(int n);
};
