/*
 * Registers the arc shot, chain shot and boomerang types in one call.
 */
#include "client/effects/projectiles.h"

void installProjectileTypes() {
    installArcShotTypes();
    installChainShotTypes();
    installBoomerangType();
}
