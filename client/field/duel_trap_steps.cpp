// What the field does with the server's duel and trap messages: notices and the result
// box, the ranking lists kept, traps placed, trap hits shown, map objects marked.
#include <cstdio>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_amounts.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/duel_ranking.h"
#include "client/field/duel_timer.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/trap_list.h"
#include "client/field/trap_skills.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/duel_trap_messages.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kNoticeColour = 0xf7dfef;
constexpr uint32_t kWhite = 0xffffff;
// Byte offset in the skill record of the 16-bit value that onTrapSkillHits tests; 0xffff there
// means no marker effect is created.
constexpr int kTrapSpriteAt = 1574;

// The print hook may be unset, in which case the line is dropped.
void systemLine(const char* text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

// kind picks the wording and mode picks where it appears, independently of each other. The buffer
// starts empty, so it is a valid string even when no kind matches.
void onDuelNotice(const DuelNoticeRecord& m) {
    char text[256] = {};
    switch (m.kind) {
    case 0: formatMessage(text, sizeof text, 1959, "s", m.name); break;
    case 1: formatMessage(text, sizeof text, 1958, ""); break;
    case 2: formatMessage(text, sizeof text, 1963, "s", m.name); break;
    default: break;
    }
    switch (m.mode) {
    case 0:
    case 1: systemLine(text, kNoticeColour); break;
    case 2: fieldBanner(text, 30, 1); break;
    case 3:
        openNoticeBox("", text, -1);
        break;
    case 4: showCenterNotice(text); break;
    default: break;
    }
}

// A value other than 0xffff belongs to a running duel: the open panel closes and the duel clock
// takes the score. The value 0xffff marks a mere announcement, which becomes a system line and
// leaves the clock alone.
void onDuelAnnounce(const DuelAnnounceRecord& m) {
    // Stored before the score, because updateDuel builds the line of a kind 5 duel from this name.
    setDuelName(m.name);
    if (m.value != 0xffff) {
        closeCurrentPanel();
        // setDuelScore sets the start time only when no clock is running, so a later score does
        // not restart the time.
        setDuelScore(m.mode, m.value, plat::tickCount());
        return;
    }
    char label[64];
    // Modes 0 to 4 read as "1 vs 1" to "5 vs 5"; a higher mode shows the duel's name, cut to 31
    // bytes.
    if (m.mode <= 4) std::snprintf(label, sizeof label, "%d vs %d", m.mode + 1, m.mode + 1);
    else copyTextDbcs(label, m.name, 32);
    char text[256];
    formatMessage(text, sizeof text, 1953, "s", label);
    systemLine(text, kWhite);
}

void onDuelRanking(const DuelRankingRecord& m) {
    setDuelName(m.name);
    // A list the file has no room for is refused whole rather than cut.
    if (m.announced > kDuelRankingCapacity) {
        writeLog("duel ranking: %u entries announced, at most %d are kept", m.announced, kDuelRankingCapacity);
        return;
    }
    // Passes the entries as one run of bytes, of which count times 32 are copied; storeDuelRanking
    // checks the list number and the count itself.
    storeDuelRanking(m.list, m.count, &m.entries[0][0]);
}

namespace {

// Columns of the team duel table: the names right-aligned, the rest centred.
constexpr int kDuelColumns[5] = {80, 140, 220, 300, 380};
constexpr int kDuelHeaderY = 6, kDuelFirstRowY = 28, kDuelRowStep = 16, kDuelBoxWidth = 500, kDuelBoxFrame = 46;
constexpr uint32_t kWinnerColour = 0x00ff00, kLoserColour = 0x0000ff, kCountColour = 0x00ffff;

// The header line is built with %s, which must not be given a null pointer, so a missing text
// becomes an empty one.
const char* textOrEmpty(int number) {
    const char* t = netText(number);
    return t ? t : "";
}

// Score 12 with bonus 3 reads 12(+3), the +3 between colour codes; a bonus of 0 leaves the plain
// score.
void addScore(int x, int y, int score, int bonus) {
    char cell[64];
    if (bonus) std::snprintf(cell, sizeof cell, "%d(<c:LTGREEN>+%d<n>)", score, bonus);
    else std::snprintf(cell, sizeof cell, "%d", score);
    s_messageBox.addTextItem(x, y, 1, kWhite, cell);
}

}  // namespace

// Opens the notice box first, then fills it with a header line and one line for each named player,
// and sizes it last, when the number of lines is known.
void onTeamDuelResult(const TeamDuelResultRecord& m) {
    int title = 693;
    // Without a player actor the side is -1, which matches neither team 0 nor team 1.
    const int side = s_pPlayerActor ? s_pPlayerActor->m_wSide : -1;
    // A privilege of 4 or more takes its own title whatever the outcome, so this test has to come
    // first.
    if (s_hero.m_privilege >= 4) title = 1961;
    else if (m.winner == side) title = 692;
    else if (m.winner == 2) title = 694;
    openNoticeBox(netText(title), "", 1056);

    const bool modeA = m.modeA != 0;
    char header[160];
    if (modeA) std::snprintf(header, sizeof header, "%s %s", m.eventName, textOrEmpty(1294));
    else copyTextDbcs(header, textOrEmpty(1924), sizeof header);
    const char* headers[5] = {textOrEmpty(290), textOrEmpty(1922), textOrEmpty(1923), header, textOrEmpty(1902)};
    // Alignment 4 is the right-aligned name column, 1 a centred one; the header must use the same
    // values as the rows below it.
    s_messageBox.addTextItem(kDuelColumns[0], kDuelHeaderY, 4, kWhite, headers[0]);
    for (int c = 1; c < 5; ++c) s_messageBox.addTextItem(kDuelColumns[c], kDuelHeaderY, 1, kWhite, headers[c]);

    int rows = 0;
    for (int team = 0; team < 2; ++team) {
        // With winner 2 neither team has won, so both get the loser colour and the losers'
        // bonuses.
        const bool won = m.winner == team;
        // A nonzero modeA is both the switch and the amount: it selects the A scores and is itself
        // the winners' first bonus.
        const int firstBonus = won ? (modeA ? static_cast<int>(m.modeA) : m.winFirstB) : (modeA ? m.loseFirstA : m.loseFirstB);
        const int secondBonus = won ? m.winSecond : m.loseSecond;
        // Rows 0..4 belong to team 0 and 5..9 to team 1.
        for (int k = team * 5; k < team * 5 + 5; ++k) {
            const TeamDuelRow& row = m.rows[k];
            if (!row.name[0]) continue;
            // Only named rows advance the counter, so empty places leave no gap: the third shown
            // player stands at 28 + 2 * 16 = 60, whichever team it is in.
            const int y = kDuelFirstRowY + kDuelRowStep * rows++;
            char count[16];
            s_messageBox.addTextItem(kDuelColumns[0], y, 4, won ? kWinnerColour : kLoserColour, row.name);
            std::snprintf(count, sizeof count, "%d", row.count1);
            s_messageBox.addTextItem(kDuelColumns[1], y, 1, kCountColour, count);
            std::snprintf(count, sizeof count, "%d", row.count2);
            s_messageBox.addTextItem(kDuelColumns[2], y, 1, kCountColour, count);
            addScore(kDuelColumns[3], y, modeA ? row.scoreA : row.scoreB, firstBonus);
            addScore(kDuelColumns[4], y, row.scoreC, secondBonus);
        }
    }
    // Ten players give a height of 16 * 10 + 46 = 206.
    s_messageBox.resize(kDuelBoxWidth, kDuelRowStep * rows + kDuelBoxFrame);
}

void onTrapPlaced(const TrapPlacement& t) {
    TrapInstance trap;
    trap.id = t.trapId;
    trap.skillId = t.skillId;
    trap.x = t.x;
    trap.y = t.y;
    trap.radius = t.value;
    // Keeps the low 11 bits of the word: 0x1803 becomes 0x003.
    trap.bits = t.sideWord & 0x7ff;
    s_trapInstances.addIndexedRecord(trap);  // a used slot is left as it is
}

void onTrapRemoved(uint16_t trapId) { removeTrapInstance(trapId); }

// Shows the skill once at the trap's position if asked to, then applies each hit to its target. A
// skill without a record ends the whole message, hits included.
void onTrapSkillHits(const TrapSkillHitsRecord& m) {
    const SkillRef skill{m.skillId, m.level};
    const SkillRecord* r = skill.getRecord();
    if (!r) return;
    if (m.showEffect) {
        s_soundFx.PlayKind4(r->b + kSkillSoundBlock);
        if (r->u16(kTrapSpriteAt) != 0xffff) s_skillEffectHooks.createMarkerEffect(s_pPlayerActor, m.x, m.y, skill);
    }
    for (int k = 0; k < m.count; ++k) {
        const TrapHitEntry& e = m.entries[k];
        // The id is checked against the actor table before it is used as an index. An id in range
        // with no live actor is queued for a request and its hit is dropped, while the remaining
        // entries still go on.
        cACTOR* target = e.target < kActorCount ? getLiveActor(e.target) : nullptr;
        if (!target) {
            if (e.target < kActorCount) s_actorManager.queueActorRequest(e.target);
            continue;
        }
        // Actors keep hundredths, so a sent 12 is applied as 1200.
        const HitEntry entry{toHundredths(e.first), toHundredths(e.second), e.flags, 0};
        target->applyHit(nullptr, skill, entry, 0, k < 2 ? 1 : 0, 0);
    }
}

// Shows the numbers of a trap skill over its targets without applying a hit: nothing here changes
// an actor's HP.
void onTrapNumbers(const TrapNumbersRecord& m) {
    if (m.trapSkill >= kTrapSkillCount) {
        writeLog("trap numbers: trap skill %u is outside the table", m.trapSkill);
        return;
    }
    const TrapSkillRecord* trap = s_trapSkills.getTrapSkill(m.trapSkill);
    if (!trap) return;
    // One byte more than the name's field, leaving room for the terminator.
    char sound[kTrapSkillSoundSize + 1];
    trap->soundName(sound);
    // Two 4-bit fields of one word: 0x0320 gives anchor 2 and extra 3.
    const int anchor = (trap->displayValues() >> 4) & 0xf, extra = (trap->displayValues() >> 8) & 0xf;
    for (int k = 0; k < m.count; ++k) {
        const TrapHitEntry& e = m.entries[k];
        // Just the first two entries play the sound, so a trap with many targets does not stack
        // it; it plays before the lookup and so does not depend on the target being live.
        if (k < 2) s_soundFx.Play(sound);
        cACTOR* target = e.target < kActorCount ? getLiveActor(e.target) : nullptr;
        if (!target) {
            if (e.target < kActorCount) s_actorManager.queueActorRequest(e.target);
            continue;
        }
        // A trap skill's numbers are shown as the server sends them: they are no hit points.
        const int64_t first = e.first, second = e.second;
        // Two large numbers can overflow their sum; an overflowing sum is not zero.
        int64_t sum = 0;
        // The test is on the sum, so 5 and -5 show the sprite just as 0 and 0 do.
        if (__builtin_add_overflow(first, second, &sum) || sum != 0)
            target->showNumberPopup(trap->hitEffect(), first, second, anchor, extra);
        else target->showPopupSprite(40, 0);
    }
}

// The entries go last first; each names the wall's skill and its two end cells.
void onKeyedEffects(const KeyedEffectsRecord& m) {
    // A count of 0 starts the loop at -1, and nothing is set.
    for (int k = m.count - 1; k >= 0; --k) {
        const KeyedEffectEntry& e = m.entries[k];
        s_skillEffectHooks.setKeyedEffect(e.owner, e.keys[0], e.keys[1], e.keys[2], e.keys[3]);
    }
}

void onMarkMapObject(uint16_t index) {
    // The index comes from the message and goes straight into a fixed table, so it is checked
    // first.
    if (index >= kMapObjectCapacity) {
        writeLog("map objects marked: object %u is outside the table", index);
        return;
    }
    s_field.mapObjects[index].markFlag = 1;
}

// The name stays inside the sound folder (cSOUNDFX::Play joins it with plat::joinInside).
void onPlaySound(const char* name) { s_soundFx.Play(name); }

}  // namespace

// These handlers are local to their namespace and are reached through this table, so a new one has
// no effect until it is assigned here.
void installDuelTrapServices() {
    CombatServices& s = s_combatServices;
    s.duelNotice = onDuelNotice;
    s.duelAnnounce = onDuelAnnounce;
    s.duelRanking = onDuelRanking;
    s.teamDuelResult = onTeamDuelResult;
    s.trapPlaced = onTrapPlaced;
    s.trapRemoved = onTrapRemoved;
    s.trapSkillHits = onTrapSkillHits;
    s.trapNumbers = onTrapNumbers;
    s.keyedEffects = onKeyedEffects;
    s.markMapObject = onMarkMapObject;
    s.playSound = onPlaySound;
}
