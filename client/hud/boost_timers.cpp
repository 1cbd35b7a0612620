/*
 * Draws the remaining time of two boosts and a line of timed bonuses, left to right. Each boost
 * adds the hero's own seconds to a shared counter, and a part with no time left takes no room. The
 * two text objects must be set before drawing; until then, and after a reset, the draw call does
 * nothing.
 */
#include "client/hud/boost_timers.h"

#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/state/boost_seconds.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kTextBonusB = 1697, kTextBonusA = 1698;
constexpr uint32_t kTimerColour = 0xFFFFFF, kBonusColour = 0x000000;
constexpr int kIconY = 2, kTextY = 7;
constexpr int kFirstTextX = 46, kTextOffset = 40;
constexpr int kBonusGap = 6;
constexpr int kBonusBoxTop = 8, kBonusBoxBottom = 17;

cTEXT* s_timerText = nullptr;
cTEXT* s_bonusText = nullptr;

// Appends message n with the bonus's value, keeping the whole line within its size.
void appendBonus(char* out, size_t size, int number, const StatModifier& bonus) {
    if (bonus.timeLeft == 0) return;
    char part[kBonusLineSize];
    formatMessage(part, sizeof part, number, "d", bonus.value());
    // The new part goes after what is already there, so out must hold a terminated string; the
    // room passed on shrinks by that length.
    const size_t used = std::strlen(out);
    copyTextDbcs(out + used, part, size - used);
}

}  // namespace

int boostSecondsLeft(int boost) {
    const int own = boost == kBoost200 ? s_hero.m_boost200Seconds : s_hero.m_boost400Seconds;
    return own + s_boostSeconds[boost];
}

bool boostTimersShowing() {
    const CHero& h = s_hero;
    return boostSecondsLeft(kBoost200) + boostSecondsLeft(kBoost400) + h.m_modTimedBonusA.timeLeft +
               h.m_modTimedBonusB.timeLeft !=
           0;
}

void formatBoostTimer(char* out, size_t size, int percent, int seconds) {
    // Minutes are not split into hours: 3725 seconds prints as 62:05.
    std::snprintf(out, size, "%d%% %.2d:%.2d", percent, seconds / 60, seconds % 60);
}

// Leaves an empty string when neither bonus is running, which drawBoostTimers takes as nothing to
// draw. Bonus B comes before A.
void buildBoostBonusLine(char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    appendBonus(out, size, kTextBonusB, s_hero.m_modTimedBonusB);
    appendBonus(out, size, kTextBonusA, s_hero.m_modTimedBonusA);
}

// The pointers are kept, so both objects must outlive their use here or be dropped with
// resetBoostTimers.
void setUpBoostTimers(cTEXT* text, cTEXT* boldText) {
    s_timerText = text;
    s_bonusText = boldText;
}

void drawBoostTimers() {
    if (!s_timerText || !s_bonusText) return;
    cSPRITE& icons = s_interface2Sprite;
    char line[32];
    int x = 2;
    if (const int left = boostSecondsLeft(kBoost200)) {
        icons.Put(x, kIconY, kBoost200Icon);
        formatBoostTimer(line, sizeof line, 200, left);
        s_timerText->Print(kFirstTextX, kTextY, kTimerColour, "%s", line);
        // x moves past this icon, so the next one starts 4 pixels after its width; without this
        // boost x stays at 2.
        x = icons.getFrameWidth(kBoost200Icon) + 4;
    }
    if (const int left = boostSecondsLeft(kBoost400)) {
        icons.Put(x, kIconY, kBoost400Icon);
        formatBoostTimer(line, sizeof line, 400, left);
        // This text is placed relative to its icon: at x = 2 it starts at 42, whereas the first
        // boost's text sits at a fixed 46.
        s_timerText->Print(x + kTextOffset, kTextY, kTimerColour, "%s", line);
        x += icons.getFrameWidth(kBoost400Icon) + 2;
    }
    char bonus[kBonusLineSize];
    buildBoostBonusLine(bonus, sizeof bonus);
    if (bonus[0] == '\0') return;
    const int left = x + kBonusGap;
    // The box is as wide as the measured text and has to be drawn first, as the text is printed
    // over it.
    const TextRect box{left, kBonusBoxTop, left + s_bonusText->GetWidth(bonus), kBonusBoxBottom};
    s_frameBox2.DrawFrame(box, packRGB(255, 255, 255), 32, 1, 0);
    s_bonusText->Print(left, kTextY, kBonusColour, "%s", bonus);
}

void resetBoostTimers() { s_timerText = s_bonusText = nullptr; }
