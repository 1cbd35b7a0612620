#pragma once
// Where the decoded cast, hit, duel and trap messages go: one entry per message, set by the
// field at start-up (`installCombatServices`, client/field/combat_services_install.h) and by
// tests. An entry left empty means the part of the client that applies the message is not
// there; the message is still read and refused input still logged.
#include <cstdint>

struct SkillOnTargetRecord;
struct SkillAtPointRecord;
struct SelfSkillRecord;
struct TargetListCastRecord;
struct HitResultsRecord;
struct ImmediateHitRecord;
struct TargetCast64Record;
struct ParamCastRecord;
struct SkillMoveRecord;
struct ObjectSkillRecord;
struct SkillSpriteRecord;
struct CasterEffectHitRecord;
struct RatioHitRecord;
struct DrainRecord;
struct ActorMarkRecord;
struct DuelNoticeRecord;
struct DuelAnnounceRecord;
struct DuelRankingRecord;
struct TeamDuelResultRecord;
struct TrapPlacement;
struct TrapSkillHitsRecord;
struct TrapNumbersRecord;
struct KeyedEffectsRecord;
// Actor state and hero notices.
struct ActorStatusRecord;
struct SkillStatusRecord;
struct WobbleStartRecord;
struct ActorAppearRecord;
struct ActorLinkRecord;
struct DashRecord;
struct DashListRecord;
struct RadarPointsRecord;
struct FormSwitchRecord;
struct SkillSelectReplyRecord;
struct PinnedSkillsRecord;
struct ActionRefusalRecord;
struct ChestEventRecord;
struct MapObjectEventRecord;
struct TrapEventRecord;
struct FieldControlRecord;
struct ActorPoseBatchRecord;
struct EventNoticeRecord;
struct BattleTeamsRecord;
struct BattleKillRecord;
struct TimedNoticeRecord;
struct SpriteEffectPlacement;
struct MultiHitRecord;
struct QueuedAttackRecord;
struct GuardianPostRecord;
struct LinkedHitRecord;
struct AmountEffectRecord;
struct EffectHitRecord;
struct PairEffectRecord;
struct DrainToRecord;
struct SkillSpritesRecord;
struct CastSpritesRecord;

struct CombatServices {
    // Casts and hits.
    void (*skillOnTarget)(const SkillOnTargetRecord&) = nullptr;      // 0x1125, 0x1130
    void (*skillAtPoint)(const SkillAtPointRecord&) = nullptr;        // 0x1126
    void (*selfSkill)(const SelfSkillRecord&) = nullptr;              // 0x1151
    void (*targetListCast)(const TargetListCastRecord&) = nullptr;    // 0x1259, 0x129d
    void (*hitResults)(const HitResultsRecord&) = nullptr;            // 0x1150
    void (*immediateHit)(const ImmediateHitRecord&) = nullptr;        // 0x1170
    void (*targetCast64)(const TargetCast64Record&) = nullptr;        // 0x1172
    void (*paramCast)(const ParamCastRecord&) = nullptr;              // 0x11b4, 0x11b6
    void (*skillMove)(const SkillMoveRecord&) = nullptr;              // 0x11a9
    void (*objectSkill)(const ObjectSkillRecord&) = nullptr;          // 0x1251
    void (*skillSprite)(const SkillSpriteRecord&) = nullptr;          // 0x11b1
    void (*casterEffectHit)(const CasterEffectHitRecord&) = nullptr;  // 0x11b3
    void (*ratioHit)(const RatioHitRecord&) = nullptr;                // 0x1213
    void (*drain)(const DrainRecord&) = nullptr;                      // 0x1222
    // World actor messages.
    void (*actorMark)(const ActorMarkRecord&) = nullptr;              // 0x1297
    void (*heroLink)(uint16_t actorA, uint16_t actorB) = nullptr;     // 0x119f
    void (*actorStateWord)(uint16_t actor, uint32_t value) = nullptr; // 0x122c
    // Duels.
    void (*duelNotice)(const DuelNoticeRecord&) = nullptr;            // 0x128d
    void (*duelAnnounce)(const DuelAnnounceRecord&) = nullptr;        // 0x128c
    void (*duelRanking)(const DuelRankingRecord&) = nullptr;          // 0x128b
    void (*teamDuelResult)(const TeamDuelResultRecord&) = nullptr;    // 0x128a
    // Traps and the field.
    void (*trapPlaced)(const TrapPlacement&) = nullptr;               // 0x1234, each of 0x1237
    void (*trapRemoved)(uint16_t trapId) = nullptr;                   // 0x1235
    void (*trapSkillHits)(const TrapSkillHitsRecord&) = nullptr;      // 0x1236
    void (*trapNumbers)(const TrapNumbersRecord&) = nullptr;          // 0x1254
    void (*keyedEffects)(const KeyedEffectsRecord&) = nullptr;        // 0x1276
    void (*markMapObject)(uint16_t index) = nullptr;                  // each of 0x1257
    void (*playSound)(const char* name) = nullptr;                    // 0x125e
    // Actor state (the field) and hero notices (the hero).
    void (*actorStatus)(const ActorStatusRecord&) = nullptr;          // 0x11b0
    void (*interruptAction)(uint16_t actor) = nullptr;                // 0x11d1
    void (*skillStatus)(const SkillStatusRecord&) = nullptr;          // 0x11b2
    void (*wobbleStart)(const WobbleStartRecord&) = nullptr;          // 0x1168
    void (*wobbleEnd)(uint16_t actorA, uint16_t actorB) = nullptr;    // 0x1167
    void (*fadeOut)(uint16_t actor) = nullptr;                        // 0x1174
    void (*actorAppear)(const ActorAppearRecord&) = nullptr;          // 0x1175, 0x126b
    void (*actorLink)(const ActorLinkRecord&) = nullptr;              // 0x1216
    void (*dash)(const DashRecord&) = nullptr;                        // 0x11a6
    void (*dashList)(const DashListRecord&) = nullptr;                // 0x1171
    void (*radarPoints)(const RadarPointsRecord&) = nullptr;          // 0x121a
    void (*formSwitch)(const FormSwitchRecord&) = nullptr;            // 0x1166
    void (*skillSelectReply)(const SkillSelectReplyRecord&) = nullptr; // 0x1164
    void (*pinnedSkills)(const PinnedSkillsRecord&) = nullptr;        // 0x116f
    void (*actionRefusal)(const ActionRefusalRecord&) = nullptr;      // 0x114c
    // Field events: chest, door and trap results, field control, poses, event notices,
    // field battles and the timed centre notice (field_event_messages.h).
    void (*chestEvent)(const ChestEventRecord&) = nullptr;            // 0x1252, 0x1255
    void (*mapObjectEvent)(const MapObjectEventRecord&) = nullptr;    // 0x1248
    void (*trapEvent)(const TrapEventRecord&) = nullptr;              // 0x1256, 0x1258
    void (*fieldControl)(const FieldControlRecord&) = nullptr;        // 0x125c
    void (*actorPoseBatch)(const ActorPoseBatchRecord&) = nullptr;    // 0x1260
    void (*eventNotice)(const EventNoticeRecord&) = nullptr;          // 0x1280
    void (*battleTeams)(const BattleTeamsRecord&) = nullptr;          // 0x126a
    void (*battleKill)(const BattleKillRecord&) = nullptr;            // 0x1269
    void (*timedNotice)(const TimedNoticeRecord&) = nullptr;          // 0x124a
    // Free-standing sprite effects.
    void (*placeSpriteEffect)(const SpriteEffectPlacement&) = nullptr;  // 0x122a
    // Multi-hit attacks, guardian posts, hits for running effects, sprites on many units.
    void (*multiHit)(const MultiHitRecord&) = nullptr;                // 0x112f, 0x11ad, 0x1188, 0x11ae
    void (*queuedAttack)(const QueuedAttackRecord&) = nullptr;        // 0x1271
    void (*guardianPost)(const GuardianPostRecord&) = nullptr;        // 0x1201
    void (*linkedHit)(const LinkedHitRecord&) = nullptr;              // 0x116d
    void (*amountEffect)(const AmountEffectRecord&) = nullptr;        // 0x11b5
    void (*effectHit)(const EffectHitRecord&) = nullptr;              // 0x126d, 0x129a
    void (*pairEffect)(const PairEffectRecord&) = nullptr;            // 0x116e
    void (*drainTo)(const DrainToRecord&) = nullptr;                  // 0x1165
    void (*skillSprites)(const SkillSpritesRecord&) = nullptr;        // 0x1272
    void (*castSprites)(const CastSpritesRecord&) = nullptr;          // 0x118c
};

extern CombatServices s_combatServices;
void resetCombatServices();

// The handler shape of these messages: decode the frame, then hand the record to the entry
// when it is there. One record per message kind, reused (handlers run on the main thread).
template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*CombatServices::*Entry)(const Record&)>
void decodeAndHandOn(const uint8_t* frame) {
    static Record record;
    if (!Decode(frame, record)) return;
    if (auto entry = s_combatServices.*Entry) entry(record);
}
