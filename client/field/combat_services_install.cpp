/*
 * Runs the installers of the field's message steps one after another; a further family of steps
 * needs its own call here.
 */
#include "client/field/combat_services_install.h"

#include "client/field/field_list_links.h"
#include "client/field/sprite_effect_pool.h"

void installCombatServices() {
    installCastServices();
    installDuelTrapServices();
    installHealServices();
    installSpriteEffectServices();
    installFieldEventServices();
    installMultiHitServices();
    installActorStateServices();
    installUnitEventServices();
    installFieldListServices();
}
