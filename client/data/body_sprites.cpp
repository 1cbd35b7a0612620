// The body slots: heroes, summoned creatures, NPCs and monsters, their per-map preload and
// the on-demand fallbacks.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "client/data/registry_files.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"

// What lookups read. An entry may point to an owned object, a transform sprite, a big monster's
// stream or its whole copy, so nothing is ever deleted through this table.
cANM_BASE* s_bodySprites[kBodySlotCount];
// Owns its objects. Four are made for each body that is not big, but files are loaded only for
// variations 1 to 3.
cANM_BASE* s_bodyVariationSprites[kBodySlotCount][4];
// Made on demand by loadMonsterBody and deleted by releaseFallbackBodies.
cANM* s_bodyFallbackSprites[kBodySlotCount];
cANM* s_bodyFallbackVariationSprites[kBodySlotCount][4];
// The objects made with new for the slots; releaseBodies deletes them through this table.
cANM_BASE* s_ownedBodySprites[kBodySlotCount];
// Indexed by body number minus 201, as are the whole copies below: body 203 uses entry 2.
cANMQ s_bigMonsterStreams[kMonsterBodyCount];
cANM s_bigMonsterSprites[kMonsterBodyCount];
cANM s_transformSprites[3];
cANM s_jobIconSprites[kJobIconCount];
cANM s_sageStoneAnim;
// May be null, in which case loadLocalBody takes the map number as 0.
int (*s_currentMapNumber)();

namespace {

// NPC bodies 160 to 162, whose names in the NPC table are fat_girl, frog and rabbit.
constexpr int kTransformSlots[3] = {160, 161, 162};
constexpr int kOperatorSlots[2] = {98, 99};
constexpr int kSageBody = 252;
constexpr int kMessageFileFormat = 136;
constexpr int kLoadLocalLogMap = 900;

// Summoned bodies in load order; slot 86 is written twice and keeps the last.
struct SummonedFile {
    const char* name;
    int slot;
};
// Each slot has to be one that createHeroBodyObjects fills, 0 to 97 or 100, because load fails on
// a null object.
constexpr SummonedFile kSummoned[] = {
    {"summon_beast_01_01.sad", 86}, {"summon_beast_01_02.sad", 87}, {"summon_beast_01_03.sad", 88},
    {"summon_beast_02_01.sad", 89}, {"summon_beast_02_02.sad", 90}, {"summon_beast_02_03.sad", 91},
    {"summon_beast_03_01.sad", 92}, {"summon_beast_03_02.sad", 93}, {"summon_beast_03_03.sad", 94},
    {"summon_beast_04_01.sad", 95}, {"summon_beast_04_02.sad", 96}, {"summon_beast_04_03.sad", 97},
    {"Alchemist_Humunculus_01.sad", 78}, {"Alchemist_Humunculus_02.sad", 79}, {"Alchemist_Humunculus_03.sad", 80},
    {"Alchemist_Humunculus_02.sad", 81}, {"Alchemist_Humunculus_02.sad", 82}, {"Alchemist_Humunculus_02.sad", 83},
    {"Alchemist_Humunculus_03.sad", 84}, {"Alchemist_Humunculus_03.sad", 85}, {"Alchemist_Humunculus_03.sad", 86},
    {"Cannoneer_Turret.sad", 100}, {"Cannoneer_Turret.sad", 100}, {"Cannoneer_Turret.sad", 100},
};
static_assert(sizeof kSummoned / sizeof kSummoned[0] == 24);

struct NpcFile {
    const char* name;
    const char* shown;  // the path the error box names
    // A function and not a pointer, because the operator objects are created at run time while the
    // table is constant; the slot is read only when the file is loaded.
    cANM_BASE* (*target)();
};
cANM_BASE* transform0() { return &s_transformSprites[0]; }
cANM_BASE* transform1() { return &s_transformSprites[1]; }
cANM_BASE* transform2() { return &s_transformSprites[2]; }
cANM_BASE* operatorMan() { return s_bodySprites[98]; }
cANM_BASE* operatorWoman() { return s_bodySprites[99]; }
constexpr NpcFile kNpcFiles[] = {
    {"fat_girl.sad", "data/npc/fat_girl.sad", transform0},
    {"frog.sad", "data/npc/frog.sad", transform1},
    {"rabbit.sad", "data/npc/rabbit.sad", transform2},
    {"operator_man.sad", "data/npc/operator_man.sad", operatorMan},
    {"operator_woman.sad", "data/npc/operator_woman.sad", operatorWoman},
};

// The (body, variation) pairs loadMonsterBody has tried since the last map's release,
// variation 0 standing for the body itself. The draw asks for a missing body many times a
// frame; a file that is not there is looked for, and logged, once a map.
bool s_fallbackTried[kBodySlotCount][4];

// A non-null object is not enough: objects exist before their files are loaded, and m_pActions
// tells whether there is anything to draw.
bool hasFrames(const cANM_BASE* s) { return s && s->m_pActions; }

bool validMonster(int b) { return b >= kFirstMonsterBody && b < kFirstMonsterBody + kMonsterBodyCount; }

std::string folderFile(const char* folder, const char* name) {
    return installFile(folder) + "\\" + name;
}

// "%s_%.2d.sad" of a monster file's stem: the name the missing-variation lines log, as the
// other body lines log the body's file name.
std::string variationName(const char* fileName, int variation) {
    // Cuts at the first dot, so "Wolf.sad" with variation 2 becomes "Wolf_02.sad".
    std::string stem(fileName);
    const size_t dot = stem.find('.');
    if (dot != std::string::npos) stem.resize(dot);
    char tail[16];
    std::snprintf(tail, sizeof tail, "_%.2d.sad", variation);
    return stem + tail;
}

// Overwrites the slot without deleting what it held, so callers first make sure that it is empty.
void own(int slot, cANM_BASE* object) {
    s_ownedBodySprites[slot] = object;
    s_bodySprites[slot] = object;
}

int load(cANM_BASE* object, const std::string& path, int ownsPalette, cNUX* archive, cMCU* arena) {
    const int ok = object && object->Load(path.c_str(), ownsPalette, archive, arena);
    // Published after a failed load too, so progress counts attempts and not successes.
    publishLoadProgress();
    return ok;
}

// Per-map bodies were loaded into the body arena, which the map loader empties before
// every preload: they are let go first so that none keeps a pointer into emptied memory.
void releasePerMapBodies() {
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        // Whole bodies match neither branch below and stay loaded from map to map.
        const int mode = monsterLoadMode(b);
        if (mode == kLoadPerMap) {
            if (s_ownedBodySprites[b]) s_ownedBodySprites[b]->Release();
            for (cANM_BASE* v : s_bodyVariationSprites[b])
                if (v) v->Release();
        } else if (mode == kLoadBig) {
            // Only the copy goes; the stream stays open for use. s_bodySprites may still point to
            // the emptied copy until loadLocalBody sets it back.
            s_bigMonsterSprites[b - kFirstMonsterBody].Release();
        }
    }
    s_sageStoneAnim.Release();
}

}  // namespace

void constructSpriteRegistry() {
    // A second run would clear the tables below and lose every object they own. The operator slot
    // works as the mark because this function fills it, and releaseBodies empties it again.
    if (s_ownedBodySprites[kOperatorSlots[0]]) return;  // already constructed
    std::memset(s_bodySprites, 0, sizeof s_bodySprites);
    std::memset(s_bodyVariationSprites, 0, sizeof s_bodyVariationSprites);
    std::memset(s_bodyFallbackSprites, 0, sizeof s_bodyFallbackSprites);
    std::memset(s_bodyFallbackVariationSprites, 0, sizeof s_bodyFallbackVariationSprites);
    std::memset(s_ownedBodySprites, 0, sizeof s_ownedBodySprites);
    std::memset(s_effectSprites, 0, sizeof s_effectSprites);
    for (int slot : kOperatorSlots) own(slot, new cANMQ);
    for (int b = kFirstNpcBody; b < kFirstNpcBody + kNpcBodyCount; ++b) own(b, new cANMQ);
    // Has to follow the NPC loop, which has just put its own objects in these slots. Those stay in
    // s_ownedBodySprites, while lookups get the transform sprites.
    for (int i = 0; i < 3; ++i) s_bodySprites[kTransformSlots[i]] = &s_transformSprites[i];
}

namespace {
// The start objects exist from before main, as every other global of the registry does;
// static construction calls the same function again in its fixed place, which then finds
// them made.
[[maybe_unused]] const bool s_registryConstructed = (constructSpriteRegistry(), true);
}  // namespace

// Slots 98 and 99 are left out because constructSpriteRegistry makes the operators there. Filled
// slots are kept, so calling it again is harmless.
void createHeroBodyObjects() {
    for (int slot = 0; slot <= 97; ++slot)
        if (!s_ownedBodySprites[slot]) own(slot, new cANM);
    if (!s_ownedBodySprites[100]) own(100, new cANM);
}

// Needs createHeroBodyObjects to have run, since a null slot counts as a failed load. Any failure
// ends the whole load with 0, but only the NPC files also bring up an error box.
int loadHeroBodies(cNUX* archive, cMCU* arena) {
    for (int n = kHeroNameBase; n < kHeroNameBase + kHeroBodyCount; ++n) {
        const char* name = bodyFileName(n);
        // Compares text, because the name table marks a missing hero with the string "null".
        if (std::strcmp(name, "null") == 0) continue;
        const std::string path = folderFile("data/heros", (std::string(name) + ".sad").c_str());
        if (!load(s_bodySprites[n - kHeroNameBase], path, 1, archive, arena)) return 0;
    }
    for (const SummonedFile& s : kSummoned)
        if (!load(s_bodySprites[s.slot], folderFile("data/Heros", s.name), 1, archive, arena)) return 0;
    for (const NpcFile& f : kNpcFiles) {
        if (!load(f.target(), folderFile("data/NPC", f.name), 1, archive, arena)) {
            char text[1024];
            formatMessage(text, sizeof text, kMessageFileFormat, "s", f.shown);
            showErrorMessage("error!!", "%s", text);
            return 0;
        }
    }
    for (int j = 0; j < kJobIconCount; ++j)
        if (!load(&s_jobIconSprites[j], folderFile("data/interface/game", kJobIconNames[j]), 1, archive, arena))
            return 0;
    return 1;
}

// Makes the objects first and loads in a second loop. With low memory every monster gets a cANMQ
// and is loaded here; otherwise only whole bodies and the streams of big ones are, and per-map
// bodies stay empty until loadLocalBody.
int EffectSpriteTable::loadMonsterAndNpcBodies(cNUX* archive, cMCU* arena) {
    const bool low = m_lowMemory != 0;
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        const int mode = monsterLoadMode(b);
        if (low) {
            // No variation objects are made in this mode, which is why releaseBodies can skip
            // them.
            if (!s_ownedBodySprites[b]) own(b, new cANMQ);
        } else if (mode != kLoadBig) {
            // Big bodies get no owned object, as their streams and copies are static arrays.
            if (!s_ownedBodySprites[b]) own(b, new cANM);
            for (int v = 0; v < 4; ++v)
                if (!s_bodyVariationSprites[b][v]) s_bodyVariationSprites[b][v] = new cANM;
        }
    }
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        const std::string path = folderFile("data/Monsters", bodyFileName(b));
        const int mode = monsterLoadMode(b);
        int ok = 1;
        if (low) {
            ok = load(s_bodySprites[b], path, 0, archive, arena);
        } else if (mode == kLoadWhole) {
            ok = load(s_bodySprites[b], path, 0, archive, arena);
        } else if (mode == kLoadBig) {
            cANMQ& stream = s_bigMonsterStreams[b - kFirstMonsterBody];
            ok = load(&stream, path, 0, archive, arena);
            s_bodySprites[b] = &stream;
        }
        if (!ok) return 0;
    }
    // A missing NPC body ends the NPC list there; the bodies after it stay unloaded.
    for (int b = kFirstNpcBody; b < kFirstNpcBody + kNpcBodyCount; ++b) {
        const char* name = bodyFileName(b + kNpcNameBase);
        // Loads the owned object and not the one in s_bodySprites: at 160 to 162 the two differ,
        // and the transform sprites are loaded by loadHeroBodies.
        if (!load(s_ownedBodySprites[b], folderFile("data/NPC", name), 1, archive, arena)) break;
    }
    return 1;
}

int loadLocalBody(cNUX* archive, cMCU* arena) {
    EffectSpriteTable& t = s_effectSpriteTable;
    // With low memory every monster was loaded at start, so a map has nothing to add.
    if (t.m_lowMemory) return 1;
    if ((s_currentMapNumber ? s_currentMapNumber() : 0) >= kLoadLocalLogMap) writeLog("loadLocalBody");
    releasePerMapBodies();
    // Has to come after the release, so that no big body still points to the last map's emptied
    // copy. A body that this map does not list then draws from its stream.
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b)
        if (monsterLoadMode(b) == kLoadBig) s_bodySprites[b] = &s_bigMonsterStreams[b - kFirstMonsterBody];
    // A map may list a body once for each variation: (206, 1) and (206, 2) load the body's file
    // once and two variation files.
    bool loaded[kBodySlotCount] = {};
    // Brings a negative count to 0 and a large one to the capacity, so the loop stays inside
    // m_mapBodies.
    const int count = t.m_mapBodyCount < 0 ? 0 : t.m_mapBodyCount > kMapBodyCapacity ? kMapBodyCapacity : t.m_mapBodyCount;
    for (int i = 0; i < count; ++i) {
        const int b = t.m_mapBodies[i].body;
        const int v = t.m_mapBodies[i].variation;
        if (!validMonster(b)) continue;
        const char* name = bodyFileName(b);
        const std::string path = folderFile("data/Monsters", name);
        const int mode = monsterLoadMode(b);
        if (mode == kLoadWhole) continue;
        if (mode == kLoadBig) {
            cANM& whole = s_bigMonsterSprites[b - kFirstMonsterBody];
            // If the copy cannot be loaded, the slot keeps the stream set above.
            if (whole.Load(path.c_str(), 0, archive, arena)) s_bodySprites[b] = &whole;
            continue;
        }
        cANM_BASE* body = s_ownedBodySprites[b];
        if (!body) {
            writeLog("body object missing : %d %s", b, name);
            continue;
        }
        if (!loaded[b]) {
            if (!body->Load(path.c_str(), 0, archive, arena)) {
                // The body is not marked as loaded, so a later entry for it tries and logs again.
                writeLog("body file missing : %d %s", b, name);
            } else {
                loaded[b] = true;
                // The stone is loaded along with the sage. If it fails, the preload ends here,
                // still with 1, and the entries after it are not loaded.
                if (b == kSageBody &&
                    !s_sageStoneAnim.Load(folderFile("data/Monsters", "sage_stone.sad").c_str(), 1, archive, arena))
                    return 1;
            }
        }
        // Does not depend on the body's own load, so a variation can be there without its body.
        if (v > 0 && v < 4 && s_bodyVariationSprites[b][v]) {
            const std::string vname = variationName(name, v);
            if (!s_bodyVariationSprites[b][v]->Load(folderFile("data/Monsters", vname.c_str()).c_str(), 0, archive,
                                                     arena))
                writeLog("body variation missing : %d %d %s", b, v, vname.c_str());
        }
    }
    return 1;
}

void releaseFallbackBodies() {
    // Lets the next map look once more for files that were missing on this one.
    std::memset(s_fallbackTried, 0, sizeof s_fallbackTried);
    for (int b = 0; b < kBodySlotCount; ++b) {
        delete s_bodyFallbackSprites[b];
        s_bodyFallbackSprites[b] = nullptr;
        for (cANM*& v : s_bodyFallbackVariationSprites[b]) {
            delete v;
            v = nullptr;
        }
    }
}

// Returns 0 only for numbers below the monsters. A 1 does not mean that anything was loaded, since
// missing files and numbers above 499 give it too; the sprite getters show what is there.
int loadMonsterBody(int body, int variation) {
    if (body < kFirstMonsterBody) return 0;
    if (!validMonster(body)) return 1;
    const char* name = bodyFileName(body);
    // The body's own copy is loaded only when neither its slot nor an earlier copy has frames:
    // a missing variation of a preloaded body needs no second body.
    if (!hasFrames(s_bodySprites[body]) && !hasFrames(s_bodyFallbackSprites[body])) {
        // A body already found missing ends the call here, so its variations are not looked for
        // either.
        if (s_fallbackTried[body][0]) return 1;
        s_fallbackTried[body][0] = true;
        cANM*& fallback = s_bodyFallbackSprites[body];
        if (!fallback) fallback = new (std::nothrow) cANM;
        // Loaded without an archive or arena, unlike the preload. A failed allocation is handled
        // like a missing file.
        if (!fallback || !fallback->Load(folderFile("data/Monsters", name).c_str(), 0, nullptr, nullptr)) {
            writeLog("body image missing : %d %s", body, name);
            return 1;
        }
    }
    if (variation > 0 && variation < 4 && !hasFrames(s_bodyFallbackVariationSprites[body][variation]) &&
        !s_fallbackTried[body][variation]) {
        // Set before the attempt, so a failure is not repeated until releaseFallbackBodies clears
        // the marks.
        s_fallbackTried[body][variation] = true;
        cANM*& v = s_bodyFallbackVariationSprites[body][variation];
        if (!v) v = new (std::nothrow) cANM;
        const std::string vname = variationName(name, variation);
        if (!v || !v->Load(folderFile("data/Monsters", vname.c_str()).c_str(), 0, nullptr, nullptr))
            writeLog("body image variation missing : %d %d %s", body, variation, vname.c_str());
    }
    return 1;
}

// Takes any slot, not just monsters. The fallback may be null, or an object without frames when
// its file was missing, so callers have to check both.
cANM_BASE* getMonsterSprite(int body) {
    if (body < 0 || body >= kBodySlotCount) return nullptr;
    cANM_BASE* s = s_bodySprites[body];
    if (s && s->m_pActions) return s;
    return s_bodyFallbackSprites[body];
}

// Variation 0 is accepted, but no file is ever loaded for it here; the body itself comes from
// getMonsterSprite.
cANM_BASE* getMonsterVariationSprite(int body, int variation) {
    if (body < 0 || body >= kBodySlotCount || variation < 0 || variation > 3) return nullptr;
    cANM_BASE* s = s_bodyVariationSprites[body][variation];
    if (s && s->m_pActions) return s;
    return s_bodyFallbackVariationSprites[body][variation];
}

void releaseBodies(bool lowMemory) {
    for (cANM_BASE*& s : s_ownedBodySprites) {
        delete s;
        s = nullptr;
    }
    if (!lowMemory)
        for (auto& row : s_bodyVariationSprites)
            for (cANM_BASE*& v : row) {
                delete v;
                v = nullptr;
            }
    releaseFallbackBodies();
    // The sprites from here on are static objects, so they are emptied and not deleted.
    for (cANMQ& s : s_bigMonsterStreams) s.Release();
    for (cANM& s : s_bigMonsterSprites) s.Release();
    for (cANM& s : s_transformSprites) s.Release();
    for (cANM& s : s_jobIconSprites) s.Release();
    s_sageStoneAnim.Release();
    // Clears the pointers to the objects deleted above, so getMonsterSprite cannot follow them.
    // The static sprites lose their slots too, until constructSpriteRegistry and the loaders set
    // them again.
    for (cANM_BASE*& s : s_bodySprites) s = nullptr;
}
