// The combat data of the demo set: the effects of the hit display and of the demo skills,
// appended to the effect table with the header slots the client reads filled; the hit-text
// digits and words; the mini-pets; the hit, block, dodge and level-up sounds; and the trap
// skills. It runs after the sprite tree, whose effect table and placeholder pictures it
// extends and replaces.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/body_names.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/unit_event_effects.h"
#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "testkit/demo_combat.h"
#include "testkit/effect_sprites.h"
#include "testkit/sound_writers.h"
#include "testkit/sprite_tree.h"
#include "tools/databuild/combat_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// Samples per second, used both to compute the samples and as the rate passed to the WAV writer;
// the two must agree, or the sounds change pitch and length.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// The header slot each of the client's own sprites takes, by effect file.
struct SlotFile {
    // A byte offset into the effect table's header, not an ordinal: buildCombatData compares it
    // with offsets that run from 4 in steps of 2.
    int slot;
    const char* file;
};
// A row takes effect when combatEffectArt() returns an effect with exactly this file name; without
// one, the header word keeps the value read from the old table.
constexpr SlotFile kSlotFiles[] = {
    {kStatusWordSlot, "combat_status_words.sad"},     {kLevelUpSlot, "combat_level_up.sad"},
    {kSkillLevelUpSlot, "combat_skill_level_up.sad"}, {kShieldBlockSlot, "combat_shield_block.sad"},
    {kParrySlot, "combat_parry.sad"},                 {kTripleHitSlot, "combat_triple_hit.sad"},
    {kReactionSlot, "combat_reaction.sad"},           {kBoostSlot, "combat_boost.sad"},
    {kDrainSlot, "combat_drain.sad"},                 {kMiniPetArrivalSlot, "combat_mini_pet_arrival.sad"},
    {kLinkSlot, "combat_link.sad"},
    {kRemovalSlot, "combat_removal.sad"},             {kSecondRemovalSlot, "combat_second_removal.sad"},
    {kSummonArrivalSlot, "combat_summon_arrival.sad"}, {kCorpseArrivalSlot, "combat_corpse_arrival.sad"},
    {kMonsterArrivalSlot, "combat_monster_arrival.sad"},
    {kLevelDownSlot, "combat_level_down.sad"},        {kCarrySlot, "combat_carry.sad"},
    {kRebirthSlot, "combat_rebirth.sad"},             {kLeaderCallSlot, "leader_call.sad"},
    {kItemDropSlot, "item_drop.sad"},                 {kDeliverySlot, "pigeon_delivery.sad"},
    {kTeleportSlot, "teleport.sad"},
};

// Writes a game path below the folder, into the spelling of the folders already there.
void put(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes) {
    const std::string path = plat::nativePath(ctx.gameFolder + "/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The exception ends the whole step: buildCombatData catches it and returns false, while files
    // written before it stay on disk.
    if (!plat::writeFileAtomically(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

// ---- sounds made by code ----

// A tone gliding from one pitch to another, mixed with noise, under a fast attack and an
// exponential decay.
std::vector<int16_t> voice(double seconds, double fromHz, double toHz, double noise, double decay, double level = 0.5) {
    // The product is cut to whole samples, so 0.25 s gives 5512. Both sources lie within -1 to 1,
    // so with noise between 0 and 1 the mix never exceeds level.
    const int n = static_cast<int>(seconds * kRate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    double phase = 0;
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // The phase is summed sample by sample because the pitch moves. Taking the sine of current
        // pitch times t would overshoot the glide: from 900 to 300 Hz the heard pitch would pass
        // through zero before the end.
        phase += 2 * kPi * (fromHz + (toHz - fromHz) * u) / kRate;
        // A linear congruential generator with a fixed start, so each build makes the same noise;
        // the unsigned product is meant to wrap.
        seed = seed * 1103515245u + 12345u;
        // Fifteen bits, 0 to 32767, are mapped to the range from -1 to just below 1.
        const double white = static_cast<double>((seed >> 16) & 0x7fff) / 16384.0 - 1.0;
        // The attack rises from 0 to full in 5 ms, so the sound does not start with a click. The
        // decay is per second: a value of 10 leaves about 8% after 0.25 s.
        const double envelope = std::min(1.0, t * 200) * std::exp(-t * decay);
        const double v = ((1 - noise) * std::sin(phase) + noise * white) * envelope * level;
        // Clamped before the cast, since a level above 1 could otherwise leave the 16-bit range;
        // full scale is 32000, a little under the limit.
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::max(-1.0, std::min(1.0, v)) * 32000);
    }
    return out;
}

// Notes one after the other (semitones above the base), each a short bell.
std::vector<int16_t> arpeggio(double baseHz, std::initializer_list<int> notes, double noteSeconds) {
    std::vector<int16_t> out;
    for (int note : notes) {
        // Twelve semitones double the pitch: note 12 above 523.25 Hz gives 1046.5 Hz.
        const double hz = baseHz * std::pow(2.0, note / 12.0);
        const std::vector<int16_t> v = voice(noteSeconds, hz, hz, 0.0, 6, 0.4);
        out.insert(out.end(), v.begin(), v.end());
    }
    // The closing note lies an octave above the base and rings for half a second, so four notes of
    // 0.12 s last about 0.98 s in all.
    const std::vector<int16_t> tail = voice(0.5, baseHz * 2, baseHz * 2, 0.0, 5, 0.35);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

struct SoundFile {
    const char* name;
    std::vector<int16_t> samples;
};

std::vector<SoundFile> combatSounds() {
    return {
        {"cleave_swing.wav", voice(0.25, 900, 300, 0.85, 10)},
        {"cleave_hit.wav", voice(0.22, 180, 70, 0.45, 18, 0.7)},
        {"triple_strike_hit.wav", voice(0.3, 1400, 500, 0.6, 14)},
        {"shock_wave_cast.wav", voice(0.4, 120, 60, 0.5, 5, 0.6)},
        {"shock_wave_hit.wav", voice(0.6, 70, 40, 0.6, 4, 0.8)},
        {"chain_bolt_cast.wav", voice(0.3, 300, 1200, 0.3, 8)},
        {"chain_bolt_hit.wav", voice(0.35, 2400, 800, 0.55, 9)},
        {"dodge.wav", voice(0.3, 600, 1500, 0.9, 9)},
        {"nondmgatt.wav", voice(0.15, 500, 400, 0.2, 20)},
        {"Blocking.wav", voice(0.5, 1800, 1750, 0.15, 7, 0.6)},
        {"Dancing Blocker.wav", voice(0.45, 2200, 2600, 0.2, 8, 0.55)},
        {"Dancing Blocker 2.wav", voice(0.45, 2600, 3000, 0.2, 8, 0.55)},
        {"level_up.wav", arpeggio(523.25, {0, 4, 7, 12}, 0.12)},
        {"skill_level_up.wav", arpeggio(659.25, {0, 5, 9, 12}, 0.1)},
        {"trap_spike.wav", voice(0.2, 1200, 200, 0.7, 16)},
        {"trap_fire.wav", voice(0.7, 200, 150, 0.95, 3)},
        {"trap_frost.wav", voice(0.5, 3000, 1800, 0.4, 6)},
        // The chest, door and trap results of the field.
        {"Lock Pick_act.wav", voice(0.15, 2600, 2400, 0.5, 25, 0.4)},
        {"Lock Pick_hit.wav", voice(0.2, 1800, 3200, 0.3, 18, 0.45)},
        {"Trap_act.wav", voice(0.35, 400, 90, 0.75, 8, 0.6)},
        {"Disarm Trap_hit.wav", voice(0.25, 1500, 700, 0.35, 12, 0.45)},
        {"open_door.wav", voice(0.6, 140, 110, 0.55, 4, 0.5)},
    };
}

}  // namespace

// Reads the existing effect table, writes the new effect files while collecting their indices and
// header slots, then replaces the table and writes the remaining data. The trap skills come last
// because they look up effect indices in the completed list. It expects the table as the sprite
// tree left it, since each run appends the whole effect list. Any standard exception is reported
// on stderr and turned into false.
bool buildCombatData(const BuildContext& ctx) {
    try {
        std::vector<uint8_t> old;
        if (!plat::readWholeFile(plat::nativePath(ctx.gameFolder + "/data/effect_data.dat"), old))
            throw std::runtime_error("the sprite tree's effect table is missing");
        auto table = std::make_unique<EffectDataFile>();
        const char* reason = nullptr;
        if (!parseEffectData(old.data(), old.size(), *table, &reason)) throw std::runtime_error(reason);

        // A position in this list is the effect index. The old entries go in first and in their
        // old order, so indices already stored elsewhere stay valid.
        std::vector<std::pair<std::string, uint16_t>> files;
        for (int i = 0; i < table->count; ++i) files.push_back({table->entries[i].fileName, table->entries[i].kind});
        const std::vector<EffectArt> art = combatEffectArt();
        // Checked before the first write, so a table that would overflow leaves the folder
        // untouched.
        if (files.size() + art.size() > static_cast<size_t>(kMaxEffectCount)) throw std::runtime_error("effect table full");
        std::vector<testkit::EffectSlotValue> slots;
        for (const EffectArt& a : art) {
            put(ctx, "data/Effects/" + a.fileName, effectArtFile(a));
            // The size before the push is the index this effect is about to take: after 100 old
            // entries the first new one is 100. The push must therefore stay below this loop.
            for (const SlotFile& s : kSlotFiles)
                if (a.fileName == s.file) slots.push_back({s.slot, static_cast<uint16_t>(files.size())});
            files.push_back({a.fileName, kEffectKindWhole});
        }
        testkit::Bytes table2 = testkit::effectDataFileWithSlots(files, slots);
        // Header values the earlier steps set stay (the count is the new one).
        for (int at = 4; at < kEffectHeaderSize; at += 2) {
            // A word is ours when a collected slot names its offset; every other word is copied
            // back from the old header. In the file the header starts four bytes in, hence 4 + at.
            bool mine = false;
            for (const testkit::EffectSlotValue& s : slots) mine |= s.slot == at;
            if (!mine) std::memcpy(&table2[4 + at], &table->header[at], 2);
        }
        put(ctx, "data/effect_data.dat", table2);

        put(ctx, "data/interface/hitText.sd", hitTextFile());
        for (int kind = 0; kind < kMiniPetCount; ++kind)
            put(ctx, std::string("data/miniPet/") + kMiniPetNames[kind], miniPetFile(kind));
        // Written as one channel, matching the single sample stream that voice and arpeggio
        // return.
        for (const SoundFile& s : combatSounds())
            put(ctx, std::string("data/sound/") + s.name, testkit::pcm16Wav(s.samples, 1, kRate));

        std::vector<testkit::TrapSkillEntry> traps;
        for (const testkit::DemoTrapSkill& t : testkit::kDemoTrapSkills) {
            // Stays 0xffff when no effect has the trap's file name. The search runs to the end, so
            // of several entries with the same name the last one wins.
            uint16_t effect = 0xffff;
            for (size_t i = 0; i < files.size(); ++i)
                if (files[i].first == t.effectFile) effect = static_cast<uint16_t>(i);
            traps.push_back({t.id, t.displayValues, effect, t.sound});
        }
        put(ctx, "data/trapSkill.dat", testkit::trapSkillFile(traps));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "combat data: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
