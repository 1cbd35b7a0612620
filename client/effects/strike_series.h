#pragma once
// Skills played as the caster's own movements: strike series on one target (2, 98, and 22
// that throws a shot per strike), the orbit burst (4), the leap strike (9), the release
// strike on listed targets (17), the dash through targets (19) and the pulled actor walked
// through a list of targets (49). Their hits are the caster's pending hits, or hit records
// the creating message put into m_data (whole amounts, made hundredths here).
#include <cstdint>

#include "client/effects/skill_effect.h"

// The words each type keeps in m_data (u16 indexes).
// struck: the strike index + 1 of the last strike delivered, since the caster's hit-frame
// flag stays up for every tick its flagged frame is shown.
namespace series_words {
enum : int { strikeCount = 0, frameDelay = 1, strikeIndex = 2, variant = 3, struck = 4 };
}
namespace orbit_words {
enum : int { strikeCount = 0 };
}
namespace leap_words {
enum : int { countdown = 0, striking = 1, hitIndex = 2, hitCount = 3 };
}
// Types 17 and 19 carry 32-byte hit records from the start of m_data; the dash keeps its
// count and index after them, so only the records wholly before the count are read.
namespace hit_record_words {
enum : int { dashCount = 40, dashIndex = 41 };
}
constexpr int kHitRecordSize = 32;
constexpr int kReleaseRecords = 3;
constexpr int kDashRecords = 2 * hit_record_words::dashCount / kHitRecordSize;
// The pulled actor (49): its id (not a pointer, so a reused slot is caught), the list of
// 18-byte entries from word 6 and the walk speed it had.
namespace pull_words {
enum : int { active = 0, pulledActor = 1, entryCount = 3, entryIndex = 4, savedSpeed = 5, firstEntry = 6 };
}
constexpr int kPullEntrySize = 18;
constexpr int kPullEntries = (kSkillEffectDataSize - 2 * pull_words::firstEntry) / kPullEntrySize;

// One hit record as types 17 and 19 read it from m_data.
struct DataHit {
    uint16_t id;
    int64_t first, second;
    uint32_t flags;
};
DataHit readDataHit(const SkillEffect& e, int index);

// The type-49 set-up: n records of 32 bytes (id at 0, amounts at 8 and 16) from the hit
// message; at most kPullEntries are kept. The first live target is walked to at once.
void setUpPulledActor(SkillEffect& e, const uint8_t* records, int n);

// Registers the strike types with the effect dispatch (the listed ones: 17, 19, 49).
void installStrikeTypes();
void installListedStrikeTypes();
