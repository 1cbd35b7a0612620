/*
 * Gives each shared tooltip box the same font, colour and size limits but its own row of border
 * frames.
 */
#include "client/app/shared_tooltips.h"

#include "client/app/text_objects.h"
#include "client/data/sprite_registry.h"
#include "engine/ui/tooltip.h"

int setUpSharedTooltips() {
    CTooltip* const boxes[kSharedTooltipCount] = {&s_frameBox, &s_frameBox2, &s_frameBox3};
    int ok = 1;
    for (int i = 0; i < kSharedTooltipCount; ++i) {
        // The column order of kTooltipBorderFrames must match the assignments below.
        const int* f = kTooltipBorderFrames[i];
        TooltipDesc d;
        d.sprite = &s_interfaceSprite;
        d.text = &s_mainText;
        d.textColour = 0xFFFFFF;
        d.maxWidth = kTooltipWidthLimit;
        d.textBufferSize = kTooltipTextBuffer;
        d.leftTop = f[0];
        d.rightTop = f[1];
        d.leftBottom = f[2];
        d.rightBottom = f[3];
        d.topBorder = f[4];
        d.bottomBorder = f[5];
        d.leftBorder = f[6];
        d.rightBorder = f[7];
        // A failed init clears the result but does not keep the remaining boxes from being set up.
        ok &= boxes[i]->init(d) ? 1 : 0;
    }
    return ok;
}
