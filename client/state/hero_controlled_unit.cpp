// The unit the hero holds, let go. It sits with the hero's record, below the field, because
// the server's cast messages let go of it as the hero's own walk does (the line to a target
// is blocked) and they are applied on the field floor.
#include "client/net/agent.h"
#include "client/state/hero.h"

int CHero::releaseControlledUnit() {
    const uint16_t unit = m_controlledUnit;
    if (unit == 0xffff) return 0xffff;
    m_controlledUnit = 0xffff;
    s_agent.sendReleaseControlledUnit();
    return unit;
}
