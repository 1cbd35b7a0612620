#pragma once
// The three shared frame boxes (the game's tooltip s_frameBox first) get their look from
// the interface set: each its own eight border frames.

// Border frames of the interface set, per box: left-top, right-top, left-bottom,
// right-bottom, top, bottom, left, right.
constexpr int kSharedTooltipCount = 3;
constexpr int kTooltipBorderFrames[kSharedTooltipCount][8] = {
    {400, 401, 402, 403, 404, 405, 406, 407},
    {408, 409, 410, 411, 412, 413, 414, 415},
    {416, 417, 418, 419, 420, 421, 422, 423},
};
constexpr int kTooltipWidthLimit = 300;
constexpr int kTooltipTextBuffer = 2096;

// The loader's "tooltips" step: the interface set, the main text object, white text, the
// width limit, the text buffer and the borders. 1 when all three took their description.
int setUpSharedTooltips();
