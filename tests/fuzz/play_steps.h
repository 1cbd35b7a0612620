#pragma once
// The step language of the play fuzzer (play_fuzz.cpp), shared with its seeds: an input is a
// row of steps, each a kind byte and the bytes its kind reads. The kind byte's value modulo
// kPlayKindSpan chooses the kind, so that each kind's weight is the count of values it owns.
#include <cstdint>

namespace playfuzz {

constexpr int kPlayKindSpan = 32;

enum PlayKind : uint8_t {
    // 8 of 32: the pointer moved (region byte: 0 the world, 1 the HUD, 2 the open panel; then x
    // and y as two-byte fractions of the region).
    kStepMove = 0,
    // 4 of 32: a press and its release where the pointer stands (byte: bit 0 right, bits 1-3
    // frames held, bits 4-5 moves while held, each a region, x and y as for kStepMove).
    kStepPress = 8,
    // 3 of 32: a key pressed and released (byte: index into the key table; bit 7 with Control
    // held, bit 6 with Shift held).
    kStepKey = 12,
    // 3 of 32: a panel opened by its own opener, through openPanel (byte: the panel's id when
    // it has an opener, else an index among the panels that have one).
    kStepPanel = 15,
    // 7 of 32: a server frame through the real receive path and dispatch (two bytes: the
    // number when it has a handler, else an index among those that do; a length mode byte, then
    // the bytes the mode takes: for kLengthFree two bytes of length past the head and the
    // bytes from offset 4).
    kStepFrame = 18,
    // 4 of 32: ticks of the frame with the server served (byte: 1 + byte % 16 frames).
    kStepTicks = 25,
    // 1 of 32: the server drops the connection, and the way back leads to the next character.
    kStepLost = 29,
    // 2 of 32: a row of pointer moves alone (byte: 1 + byte % 4 moves, each as kStepMove).
    kStepMoves = 30,
};

// Length modes of kStepFrame (mode byte % 4): the frame's real length as the test server sent
// it, one byte short of it, a length from two more bytes, and a real frame with bytes of the
// input laid over it.
enum FrameLength : uint8_t { kLengthReal = 0, kLengthShort = 1, kLengthFree = 2, kLengthOverlay = 3 };

}  // namespace playfuzz
