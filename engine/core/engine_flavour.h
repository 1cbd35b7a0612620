#pragma once
// One engine core serves four programs. The client, the settings program and the older
// build linked into the launcher and the uninstaller differ in a handful of behaviours;
// each program states which it is once, first thing in main, and the core asks here
// instead of being compiled twice.

enum class EngineFlavour {
    Client,    // Dusk Vale
    Settings,  // Tunebench: the client's core without the result file
    Legacy,    // Startgate and Sweepaway: the older core build
};

void setEngineFlavour(EngineFlavour flavour);
EngineFlavour engineFlavour();
inline bool isLegacyEngine() { return engineFlavour() == EngineFlavour::Legacy; }
void resetEngineFlavour();  // back to Client
