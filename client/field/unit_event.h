#pragma once
// The unit event: one sub-code and six arguments that start one small thing in the field,
// on an actor, in the logs and boxes, or in the hero's values. The network decodes the
// frame (client/net/messages/unit_event_messages.h) and hands the record here through
// s_combatServices. The sub-codes are split by kind over the unit_event_*.cpp files; each
// kind's function answers whether the sub-code was its own.
#include <cstddef>
#include <cstdint>

struct UnitEventRecord;
class cACTOR;

constexpr int kUnitEventActorCodes = 20;  // sub-codes that name their actor in p0
constexpr uint32_t kUnitIdLimit = 2048;

void onUnitEvent(const UnitEventRecord& event);

// The kinds, in the order onUnitEvent asks them.
void runActorUnitEvent(cACTOR& subject, const UnitEventRecord& event);  // 0..19
bool runFieldUnitEvent(const UnitEventRecord& event);   // actors named from 20 up, camera, sounds
bool runTextUnitEvent(const UnitEventRecord& event);    // notices, logs, boxes
bool runHeroUnitEvent(const UnitEventRecord& event);    // the hero's and guild values
bool runComponentUnitEvent(const UnitEventRecord& event);  // fireworks, countdowns, panels, shops

// The actor an argument names: null for an id of 2048 or more, and for a free slot or a
// placeholder, which is queued for an info request unless `queue` is 0.
cACTOR* unitEventActor(uint32_t id, int queue = 1);

// The outputs the sub-codes share. Texts are shown as they stand (never as formats).
void unitEventLog(const char* text, uint32_t colour);
void unitEventNotice(const char* text);
// A box with an empty title; answerId is the first button's id (-1: the box only closes).
void unitEventBox(const char* text, int answerId = -1);
// A box asking yes or no; the first button answers answerId.
void unitEventQuestion(const char* text, int answerId);
// A large amount in words (hundred-millions, ten-thousands), or its digits when the
// client's text services are not up.
const char* unitEventAmount(int64_t amount);

// The price the upgrade shop asks for `count` units at `rate` tenths of a percent more per
// ten: count x 100000000 plus (rate / 10) x that / 100, in 64 bits.
int64_t upgradePrice(uint16_t count, uint16_t rate);

// The lines of an upgrade result (sub-code 225): the gold part p0 x 100000 when p0's low 27
// bits are set, then a line for each nonzero count of p1..p3. Cut to outSize - 1 bytes.
void buildUpgradeResultLines(const uint32_t p[4], char* out, size_t outSize);

// The log colours the sub-codes name.
constexpr uint32_t kUnitLogYellow = 0xffff;
constexpr uint32_t kUnitLogWhite = 0xffffff;
constexpr uint32_t kUnitLogGreen = 0xff00;
