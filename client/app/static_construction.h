#pragma once
// The client's global objects that need more than their constructors: the sprite
// registry's start objects, the text objects, the data tables' start values, the
// working-folder fix, the tokenizer's word-character table, the crash reporter and the
// wander paths' random table, in one fixed order. The objects that must exist once
// (working-folder fix, crash reporter, canvas, text-data loader) complain in a box when
// they are constructed a second time and keep the first.

struct ConstructionStep {
    const char* name;
    void (*run)();
};
constexpr int kConstructionStepCount = 6;
// The steps in the order they run; tests may put recorders in their place.
extern ConstructionStep s_constructionSteps[kConstructionStepCount];

// Runs every step once, in order; later calls do nothing. Call it first in main, after
// the engine flavour is set and before anything reads the working folder.
void constructClientGlobals();
// At exit, after the shutdown: frees what the registry, the placed traps and the item
// pieces still hold.
void destroyClientGlobals();

// Tests: the real steps back and the once-flag down.
void resetStaticConstruction();
