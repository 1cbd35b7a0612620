#include "client/field/combat_services_install.h"

#include "client/field/sprite_effect_pool.h"

void installCombatServices() {
    installCastServices();
    installDuelTrapServices();
    installActorStateServices();
    installFieldEventServices();
    installSpriteEffectServices();
    installMultiHitServices();
}
