// The second animation layer a release strike binds to the actor: it plays beside the body's
// own action, and its flagged frames are the moments the strike lets go.
#include "client/field/actor.h"

namespace {

constexpr uint8_t kReleaseFrame = 0x2;
constexpr uint16_t kLayerCueBit = 0x2;

}  // namespace

void cACTOR::stepReleaseLayer() {
    m_bReleaseFlags = static_cast<uint8_t>(m_bReleaseFlags & ~kReleaseFrame);
    if (m_releaseLayer.action == 0xffff) return;
    if (advanceAnimState(m_releaseLayer)) return;
    // As the body's own launch flag: raised in the tick the flagged frame is entered (or
    // stood on, for the frame the layer was bound on).
    if (m_releaseLayer.flags & kLayerCueBit) m_bReleaseFlags |= kReleaseFrame;
}
