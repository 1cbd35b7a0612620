#pragma once
// Puts the hero's steps for the skill status, form switch, pinned-skill and refusal
// messages into s_combatServices (client/net/messages/combat_services.h); called with the
// world's links at start-up and by tests.
void installHeroNoticeServices();
// Message n of the table as the notice over the player's actor (nothing without one).
void showPlayerNotice(int number);
// The same notice with message n formatted with a name.
void showPlayerNotice(int number, const char* name);
