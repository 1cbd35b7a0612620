#pragma once
// Puts the costume handlers (0x12a0-0x12a3) into the agent's table, and the costume data,
// the shop's open test and its close step where the floors below ask for them.
void registerCostumeHandlers();
void installCostumeLinks();
