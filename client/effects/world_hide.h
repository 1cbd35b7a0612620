#pragma once
// Nonzero while a cutscene script has switched the world off: the scene then draws neither
// the ground, the actors nor the skill effects. The cutscene player sets it.
extern int s_hideWorld;
