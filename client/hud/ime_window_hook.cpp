/*
 * Cancels the composition and stops the message for composition changes and input-method notices;
 * others pass.
 */
#include "client/hud/ime_window_hook.h"

#include "platform/text_input.h"

int imeWindowHook(plat::WindowId, uint32_t message, uintptr_t, intptr_t) {
    if (message != plat::kMsgImeComposition && message != plat::kMsgImeNotify) return 1;
    plat::cancelComposition();
    return 0;
}
