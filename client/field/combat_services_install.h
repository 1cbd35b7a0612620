#pragma once
// Fills s_combatServices (client/net/messages/combat_services.h) with the field's steps for
// the cast, hit, duel and trap messages; called at start-up and by tests.
void installCombatServices();

// The steps themselves, one set per family of messages.
void installCastServices();
void installDuelTrapServices();
void installActorStateServices();
void installFieldEventServices();  // client/field/field_messages.h
void installMultiHitServices();
