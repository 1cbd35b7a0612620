#pragma once
// The unit events that convert the hero's items (32, 33, 75, 77, 182), for the field's unit
// events through s_heroHooks.itemUnitEvent: values are the event's five words. 1 when the
// event is one of them.
#include <cstdint>

int runItemUnitEvent(int subCode, const uint32_t* values);
