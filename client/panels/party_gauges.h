#pragma once
// The stack of small name gauges at the right edge of the play screen while no panel is open:
// the hero's companions, the hero's summons and every other party member, each with a health
// bar and the name; the one under the mouse is drawn green and a click on the world then
// targets it (getSelectedMemberActorId). In a field battle the same place shows gauges of all
// characters of both sides instead. Main thread only.
#include <cstdint>

class cTEXT;

// The HUD's name text and its outlined text, given once at start-up.
void setUpPartyGauges(cTEXT* nameText, cTEXT* outlinedText);

// After the world: nothing while a panel is open, outside a field battle.
void drawPartyGauges();
// Every frame: the members' actor levels kept, then the gauge (or group row) under the mouse.
void updatePartyGaugeHover();
// One member gauge: bar frames 0 away, 12 on another map (actor 0xffff), else 6.
void drawMemberGauge(int x, int y, const char* name, int hpPercent, uint16_t actorId, int away, uint32_t colour);
// A job's icon (0..25; others draw nothing): its animation stepped by the frame counter while
// `animated` is set, else its first step; from a grey copy of its palette when `grey` is set.
// Every list that shows a job draws it here (the party gauges and window, the friend and guild
// lists: those two still and grey for a player who is offline).
void drawJobIcon(int job, int x, int y, int animated, int grey);
// One field-battle gauge; mirrored is the right side's look.
void drawTeamGauge(int x, int y, int width, int percent, int frameBase, const char* text, int mirrored);

// The widths the companion and summon gauges were last drawn with (0: not drawn), which the
// hover test reads.
extern uint16_t s_companionGaugeWidth[2];
extern uint16_t s_summonGaugeWidth[2];

// Tests: nothing drawn, no text objects.
void resetPartyGauges();
// The gauge widths back to none drawn: the hover test of the next character's first frame
// runs before its first draw. The text objects the start-up gave stay.
void resetPartyGaugeWidths();
