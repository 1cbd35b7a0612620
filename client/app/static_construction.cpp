#include "client/app/static_construction.h"

#include "client/app/text_objects.h"

#include "client/data/item_model.h"
#include "client/data/item_pieces.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/trap_list.h"
#include "engine/core/crash_report.h"
#include "engine/core/error_box.h"
#include "engine/core/random_table.h"

namespace {

bool s_constructed = false;

void constructRegistry() { constructSpriteRegistry(); }

// The main, second and third text objects and the nineteen font-owning ones, without
// fonts until the window exists.
void constructTextObjects() { resetTextObjects(); }

// Item templates marked empty and the 4096 skill records with their defaults.
void constructDataTables() {
    resetItemTables();
    resetSkillTable();
}

// The working folder: a client started from a "debug" or "release" build folder runs in
// the folder above it. A second run shows its box and changes nothing.
void fixWorkingFolder() { initCore(); }

// Lives until the process ends, past every other global of the client.
void constructCrashReporter() { static cExceptionHandler s_exceptionHandler; }

// The random table is built after the working-folder fix, so the generator leaves construction
// in the state of the table's fixed seed, the same at every start.
void constructRandomTable() { initRandomTable(); }

constexpr ConstructionStep kRealSteps[kConstructionStepCount] = {
    {"sprite registry", constructRegistry},
    {"text objects", constructTextObjects},
    {"data tables", constructDataTables},
    {"working folder", fixWorkingFolder},
    {"crash reporter", constructCrashReporter},
    {"random table", constructRandomTable},
};

}  // namespace

ConstructionStep s_constructionSteps[kConstructionStepCount] = {
    kRealSteps[0], kRealSteps[1], kRealSteps[2], kRealSteps[3], kRealSteps[4], kRealSteps[5],
};

void constructClientGlobals() {
    if (s_constructed) return;
    s_constructed = true;
    for (const ConstructionStep& step : s_constructionSteps) step.run();
}

void destroyClientGlobals() {
    if (!s_constructed) return;
    s_effectSpriteTable.release();
    // The placed traps' blocks.
    s_trapInstances.release();
    g_itemPieceTable.release();
    s_constructed = false;
}

void resetStaticConstruction() {
    for (int i = 0; i < kConstructionStepCount; ++i) s_constructionSteps[i] = kRealSteps[i];
    s_constructed = false;
}
