#pragma once
// The demo world's field marker: once the hero stands in the world (its record sum 0x10a2
// has come), the game server places one marker over the play view with unit event 240. Its
// frame names the effect the demo set draws for it; it bobs up and down and stays.
#include <cstdint>

namespace testkit {

class TestServer;
struct DemoWorld;

// The sprite tree's last placeholder effect (the demo set has 24 of them before the combat
// effects), which the demo builder redraws as the marker: a golden arrow pointing down.
constexpr uint16_t kDemoFieldMarkerEffect = 23;
// Its place on the screen (above and right of the hero, who stands at the centre), its bob in
// pixels and its lifetime (0: it stays).
constexpr uint32_t kDemoFieldMarkerX = 470, kDemoFieldMarkerY = 200;
constexpr uint32_t kDemoFieldMarkerAmplitude = 12;

// Wraps the record sum's handler: after it, the marker (0x125d, sub-code 240).
void serveDemoFieldMarker(TestServer& server);

}  // namespace testkit
