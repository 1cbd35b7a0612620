#include "client/state/scene_context.h"

#include <cstring>

SceneContext s_sceneContext;
int s_worldCtrlHeld;

void resetSceneContext() {
    std::memset(&s_sceneContext, 0, sizeof s_sceneContext);
    SceneContext& c = s_sceneContext;
    c.menuSlot = c.targetUseSlot = c.questionSlot = 0xffff;
    s_worldCtrlHeld = 0;
}

namespace {
// Program start: the same state the reset gives.
struct SceneContextStart {
    SceneContextStart() { resetSceneContext(); }
} s_sceneContextStart;
}  // namespace
