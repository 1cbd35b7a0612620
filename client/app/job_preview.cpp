/*
 * Plays one job's animation in a loop, holding a single loaded picture at a time. drawJobPreview
 * loads on demand when the requested job changes, and the two job numbers record whether that load
 * worked, so later draws neither reload a good file nor retry a bad one.
 */
#include "client/app/job_preview.h"

#include <cstdio>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "engine/core/timer.h"
#include "engine/sprite/animation.h"

// Indexed by job number, so the order of the names must not change.
const char* const kJobPreviewFiles[kPreviewJobCount] = {
    "Knight.sad",      "Warrior.sad",        "Wizard.sad",      "Werewolf.sad",    "Priest.sad",
    "FallenAngel.sad", "Rogue.sad",          "Fighter.sad",     "MagicLancer.sad", "MagicArcher.sad",
    "BeastTamer.sad",  "summoner.sad",       "Princess.sad",    "MagicalGirl.sad", "NecroMancer.sad",
    "Devil.sad",       "SoulBringer.sad",    "Champion.sad",    "Opticalist.sad",  "BeastMan.sad",
    "Maid.sad",        "DemonSorceress.sad", "Musketeer.sad",   "Alchemist.sad",   "Captain.sad",
    "Cannoneer.sad",
};
int s_previewJob = -1;
int s_previewFailedJob = -1;

namespace {

// No job has a second layer; the picture is one animation.
cANM s_previewAnimation;

void loadPreview(int job) {
    // Asking for a different job forgets the earlier failure, so the failed one gets another try
    // when it is next requested.
    s_previewFailedJob = -1;
    char path[128];
    std::snprintf(path, sizeof path, "data/interface/heros/%s", kJobPreviewFiles[job]);
    // The old job's picture goes with the object it lived in.
    s_previewAnimation.Release();
    s_previewJob = -1;
    if (!s_previewAnimation.Load(path, 1)) {
        s_previewFailedJob = job;
        return;
    }
    s_previewJob = job;
    s_frameTimer.restart();
}

}  // namespace

void drawJobPreview(int job) {
    if (job < 0 || job >= kPreviewJobCount) return;
    if (job != s_previewJob && job != s_previewFailedJob) loadPreview(job);
    if (job != s_previewJob) return;
    const cANM_ACTION* action = s_previewAnimation.action(0);
    if (!action || action->m_iSteps <= 0) return;
    // The step advances by speed/64 per counter unit and wraps at the end: speed 32, counter 30
    // and 10 steps give 960 / 64 = 15, then step 5. The product is widened to 64 bits so that a
    // large counter does not overflow it.
    const int step = static_cast<int>(static_cast<int64_t>(action->m_iSpeed) * s_frameCounter / 64 % action->m_iSteps);
    s_previewAnimation.Put(s_layoutOffsetX / 2 + 230, s_layoutOffsetY / 2 + 470, 0, 0, step, 100, 100, 7, 32);
}

void resetJobPreview() {
    s_previewAnimation.Release();
    s_previewJob = -1;
    s_previewFailedJob = -1;
}
