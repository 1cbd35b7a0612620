#pragma once
// The field's extras around the hero of the demo world, sent when the hero first attacks
// (0x1025) after entering: a chest within the chest menu's reach, a floating label below the
// hero, a passage marker to Frostfield on the left and a guardian post on the right. Later
// requests get nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

struct FieldExtrasOffset {
    int16_t dx, dy;  // from the hero's point
};
constexpr uint16_t kExtrasChest = 7;
constexpr FieldExtrasOffset kExtrasChestAt{-40, 60};
constexpr uint16_t kExtrasLabel = 5;
constexpr FieldExtrasOffset kExtrasLabelAt{40, 130};
constexpr char kExtrasLabelTitle[] = "Harbour Notices";
constexpr char kExtrasLabelText[] = "The ferry leaves at dusk.";
constexpr uint16_t kExtrasMarker = 1;
constexpr FieldExtrasOffset kExtrasMarkerAt{-300, -40};
constexpr uint16_t kExtrasMarkerMap = 3;  // Frostfield
constexpr uint16_t kExtrasPostKey = 9;
constexpr FieldExtrasOffset kExtrasPostAt{300, 60};

// Sends the extras on a connection that entered; false when it has not.
bool sendFieldExtras(TestServer& server, int connection, const DemoWorld& world);
// Answers the first 0x1025 of each connection with the extras, and each label request
// (0x10BD) for the label with its text.
void serveFieldExtras(TestServer& server, const DemoWorld& world);

}  // namespace testkit
