#include "client/field/combat_services_install.h"

void installCombatServices() {
    installCastServices();
    installDuelTrapServices();
    installHealServices();
}
