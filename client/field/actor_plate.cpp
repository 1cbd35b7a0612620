// The name plate over each actor, the NPC marks and the speech bubbles.
#include "client/field/actor_plate.h"

#include <cstdio>
#include <cstring>

#include "client/data/body_names.h"
#include "client/data/emblem.h"
#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_overlays.h"
#include "client/field/actor_set.h"
#include "client/field/field_object_list.h"
#include "client/field/hero_hooks.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/guild_name_table.h"
#include "client/state/hero.h"
#include "client/state/unit_event_words.h"
#include "engine/core/strings.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

int s_teamBattleMap;
int s_hideTrackStars;

namespace {

constexpr uint16_t kNone = 0xffff;
constexpr int kFirstRideBody = 86;  // the mount bodies of the riding poses, one a pose
constexpr int kHpPercentText = 966;
constexpr int kBubbleWidth = 120;
constexpr int kBubbleTailFrame = 134;
constexpr int kBeginnerLevel = 20;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;  // COLORREF
constexpr int kBarBlend = 8;
constexpr int kDiscernerFirstClass = 11, kDiscernerNoClass = 17, kDiscernerBoss = 18;
constexpr uint16_t kKindBoss = 1, kKindExtra = 2;  // unit-kind flags: "Zin" and "Ex" names
constexpr uint16_t kGuildRequestWait = 128;
// A companion or summon of the hero shows its star once its last change is this old.
constexpr uint32_t kTrackStarDelayMs = 299999;

int headerEffect(int slot) { return effectIndexSlot(s_effectSpriteTable.m_header, slot); }

void drawHeader(int slot, int x, int y, int counter) {
    s_effectSpriteTable.drawAnimated(headerEffect(slot), x, y, counter, 0, 0, 100, 100);
}

void drawHeaderAction(int slot, int x, int y, int action) {
    s_effectSpriteTable.draw(headerEffect(slot), x, y, action, 0, 0, 100, 100);
}

// Texts of the plates and bubbles take the first shared font; bound on each use since the
// window's fonts can be made again.
cTEXT& plateText() {
    static cTEXT text;
    text.SetFont(0, 1);
    return text;
}

// The attached effects that end the plate, once a frame: the see-through redraw asks for the
// plate a second time, and a plate that steps aside (a speaker's, an unnamed level) still
// owes them.
void drawPlateEffects(cACTOR& a, int x, int y) {
    if (a.m_plateEffectsFrame == s_frameCounter + 1) return;
    a.m_plateEffectsFrame = s_frameCounter + 1;
    a.drawEffects(x, y);
}

bool isNpcKind(const cACTOR& a) { return a.m_wKind == 1 || a.m_wKind >= 3; }
bool isSummoned(const cACTOR& a) { return a.m_wSummonLike != 0 || a.isSummonedKind(); }
bool isOwnOrParty(const cACTOR& a) { return &a == s_pPlayerActor || isPartyMember(a.m_wId, nullptr); }
bool inMotions(int m, int first, int last) { return m >= first && m <= last; }

// What the hero's insight title tells of a creature; all -1 for any other actor.
struct Insight {
    int level = -1, cls = -1, value = -1;
};
Insight creatureInsight(const cACTOR& a) {
    Insight i;
    if (a.m_wKind == 2 && !isSummoned(a)) s_heroHooks.insight(a, &i.level, &i.cls, &i.value);
    return i;
}

// The flags of the actor's unit kind (boss, extra); 0 for an actor without a kind entry.
uint16_t kindFlags(const cACTOR& a) {
    const uint16_t kind = a.m_wJobEntry;
    if (kind >= kJob2TableSize || g_job2Table.entries[kind].ownKind != kind) return 0;
    return g_job2Table.entries[kind].flags;
}

bool isHeroUnit(const cACTOR& a) {
    return s_hero.isCompanionActor(a.m_wId) || s_hero.isSummonActor(a.m_wId, 0xffff);
}

// The level the plate shows, or -1 for none. No message gives the hero a level-vision
// value, so only the insight title reveals the level of creatures.
int shownLevel(const cACTOR& a, const Insight& insight) {
    const int m = a.m_wMotion;
    if (inMotions(m, 280, 285) || s_operatorView) return -1;
    if (&a == s_pPlayerActor || isPartyMember(a.m_wId, nullptr) || isHeroUnit(a) || s_hero.m_privilege > 2)
        return a.m_wLevel;
    if (s_teamBattleMap && a.m_wSide == s_hero.m_side) return a.m_wLevel;
    return insight.level;
}

bool hasGuildMark(uint16_t mark) { return mark != 0 && mark != kNone; }

// The guild emblem left of the plate: the player's own from its guild record, another
// character's from the guild table, asked for once while the table lacks it.
void drawPlateEmblem(const cACTOR& a, int x, int y) {
    if (&a == s_pPlayerActor && s_hero.m_guildId != kNone) {
        drawGuildEmblemOf(x, y, g_guild.m_emblem, g_guild.m_wMarkNumber, g_guild.m_wGuildLevel, (g_guild.m_iBits >> 5) & 1);
        return;
    }
    if (a.m_wKind != 0 || !hasGuildMark(a.m_wDisplayMark)) return;
    const GuildNameEntry* g = s_guildNameTable.get(a.m_wDisplayMark);
    if (!g) {
        if (s_hero.m_drawRequestWait == 0) {
            s_agent.sendGuildValue109C(a.m_wDisplayMark);
            s_hero.m_drawRequestWait = kGuildRequestWait;
        }
        return;
    }
    drawGuildEmblemOf(x, y, g->emblem, g->packed >> 3, g->packed & 7, (g->packed >> 11) & 1);
}

// The row's three frames in their order: the first cut to the filled width, the end cap at the
// plate's right edge, the middle last, over the first.
void drawBar(int left, int top, int w, int firstFrame, const PlateBarPieces& p, int blend, int alpha) {
    if (p.first > 0) s_nameBarSprite.PutClipWidth(left, top, firstFrame, p.first, 100, 100, blend, alpha, 0);
    if (p.end > 0) s_nameBarSprite.PutClipWidth(left + w, top, firstFrame + 1, p.end, 100, 100, blend, alpha, 0);
    if (p.middle > 0) s_nameBarSprite.PutClipWidth(left, top, firstFrame + 2, p.middle, 100, 100, blend, alpha, 0);
}

// Icons of single status bits around the plate, all on the one frame clock: the same icon
// over two actors shows the same frame.
void drawPlateIcons(const cACTOR& a, int x, int top) {
    const uint32_t* s = a.m_dwStatus;
    const int counter = s_frameCounter;
    static constexpr struct {
        uint32_t bit;
        int slot;
    } kRing[] = {{0x80000, 136}, {0x100000, 138}, {0x200000, 140}, {0x40000, 134}};
    for (const auto& r : kRing)
        if (s[3] & r.bit) drawHeader(r.slot, x, top + 26, counter);
    if (a.m_dwFlags & 0x40) drawHeader(142, x, top - 20, counter);
    if (s[3] & 0x10000) drawHeader(128, x + 30, top + 25, counter);
    if (s[3] & 0x8000) drawHeader(124, x - 30, top + 25, counter);
    if (s[4] & 0x40) drawHeader(224, x, top + 26, counter);
    if (s[4] & 0x80) drawHeader(46, x, top + 26, counter);
}

void drawBuffRow(const cACTOR& a, int x, int top) {
    const uint32_t* s = a.m_dwStatus;
    if (!s[2] && !s[3] && !s[4]) return;
    const int n = buffIconCount(s);
    int k = 0;
    const int y = top - 10;
    auto place = [&](int slot, int action, bool animated) {
        const int ix = x + buffIconOffset(k++, n);
        if (animated)
            drawHeader(slot, ix, y, s_frameCounter);
        else
            drawHeaderAction(slot, ix, y, action);
    };
    for (int bit = 0; bit < 22; ++bit) {
        if (!(s[2] & (1u << bit))) continue;
        if (bit < 8)
            place(106, bit, false);
        else if (bit < 16)
            place(108, bit - 8, false);
        else if (bit <= 19)
            place(bit == 16 ? 116 : bit == 17 ? 126 : bit == 18 ? 144 : 130, 0, false);
        else
            place(bit == 20 ? 96 : 98, 0, true);
    }
    if (s[3] & 0x40000000) place(220, 0, true);
    if (s[4] & 0x8) place(210, 0, true);
}

}  // namespace

const char* plateName(cACTOR& a) {
    if (a.m_wDisguised && a.m_wJob < kJob2TableSize && g_job2Table.entries[a.m_wJob].ownKind == a.m_wJob)
        return g_job2Table.entries[a.m_wJob].name;
    if (!a.isSummonedKind()) return a.getDisplayName();
    if (!a.m_szOwnerName[0]) {
        const bool heroOwns = s_hero.isSummonActor(a.m_wId, 0xffff) != 0;
        cACTOR* owner = heroOwns ? s_pPlayerActor : getLiveActor(a.m_wBodyVariant);
        if (!owner) {
            if (!heroOwns && a.m_wBodyVariant < kActorCount) s_actorManager.queueActorRequest(a.m_wBodyVariant);
        } else if (owner->m_szName[0]) {
            copyTextDbcs(a.m_szOwnerName, owner->m_szName, sizeof a.m_szOwnerName);
        } else {
            owner->requestNewInfo();
        }
    }
    return a.m_szOwnerName[0] ? a.m_szName : a.getDisplayName();
}

int plateLevel(const cACTOR& a) { return shownLevel(a, creatureInsight(a)); }

bool plateShowsTrackStar(const cACTOR& a) {
    if (a.m_dwStatus[3] & 0x1000000) return true;
    if (s_hideTrackStars || !isHeroUnit(a)) return false;
    return plat::tickCount() - s_hero.m_companionTick > kTrackStarDelayMs;
}

int plateWidth(int textWidth, int motion) {
    int w = textWidth < kPlateMinWidth ? kPlateMinWidth : textWidth;
    if ((motion == 252 || motion == 255 || inMotions(motion, 257, 259)) && w < kPlateWideWidth) w = kPlateWideWidth;
    return w;
}

int plateColourRow(const cACTOR& a, bool teamBattleMap) {
    const bool vanishing = isVanishing(a.m_wVanishTimer);
    if (teamBattleMap) {
        if (a.m_wSide != s_hero.m_side) return 6;
        if (a.m_dwFlags & 0x20) return 9;
        if (isSummoned(a)) return 3;
        if (vanishing) return 12;
        if (isOwnOrParty(a)) return 3;
        return 9;
    }
    if (a.m_wDisplayGrade > 3) return 6;
    if ((a.m_dwFlags & 0x20) && a.m_wSide == s_hero.m_side) return 9;
    if (isNpcKind(a)) return 12;
    if (a.m_wSide != s_hero.m_side) return 6;
    if (isSummoned(a)) return 3;
    if (vanishing) return 12;
    if (isOwnOrParty(a)) return 3;
    if (a.m_wKind == 2) return 6;
    if (a.m_wKind == 0) return 9;
    return 0;
}

int plateBarWidth(int w, int64_t value, int64_t maxHP) {
    if (maxHP <= 0 || value <= 0) return 0;  // a unit without a maximum shows empty bars
    const int64_t width = (static_cast<int64_t>(w) + 10) * value / maxHP;
    return width > 2 * (w + 10) ? 2 * (w + 10) : static_cast<int>(width);
}

PlateBarPieces plateBarPieces(int w, int filled, bool shield) {
    PlateBarPieces p{};
    p.first = shield ? filled - 5 : filled;
    p.end = filled - w - 5;
    p.middle = filled - 5 < w ? filled - 5 : w;
    return p;
}

int shieldAlpha(int frameCounter) {
    int m = (frameCounter / 2) % 30;
    if (m < 0) m += 30;
    return m < 16 ? m + 10 : 40 - m;
}

int buffIconCount(const uint32_t* s) {
    return __builtin_popcount(s[2] & 0x3FFFFF) + ((s[3] >> 30) & 1) + ((s[4] >> 3) & 1);
}

int buffIconOffset(int k, int n) {
    // An odd row has its first icon on the centre and pairs beside it; an even row starts
    // half a step off the centre, so no two icons of a row share a place.
    const int step = n % 2 ? (k + 1) / 2 * kBuffIconStep : 7 + k / 2 * kBuffIconStep;
    return k % 2 ? -step : step;
}

bool actorFrameRect(cACTOR& a, FrameRect* r, int scale) {
    cANM_BASE* set = a.getAnimationSet();
    if (auto* whole = dynamic_cast<cANM*>(set))
        return whole->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, r, scale);
    if (auto* stream = dynamic_cast<cANMQ*>(set))
        return stream->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, r, scale);
    return false;
}

cANM_BASE* rideMountBody(const cACTOR& a) { return getMonsterSprite(kFirstRideBody + a.m_wRidePose); }

int riderHeight(const cACTOR& a) { return getBodyHeight(rideMountBody(a)) * a.m_wHeightPct / 100 + 40; }

int cACTOR::isPlateDrawn() const { return m_plateFrame == s_frameCounter + 1; }

int cACTOR::getPlateHeight() {
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) return 0;
    const int m = m_wMotion;
    if (m == 285) return 120;
    if (m == 252) return 0;
    if (m == 255 || inMotions(m, 257, 259)) return -40 * s_imageScale / 100;
    if (m_wRidePose != kNone) return riderHeight(*this);
    // A class body in its frozen pose: the frame's reach above the feet (its top, which holds
    // the origin, negated), 15 more, scaled, and 15 more again.
    if (m_iAction == kActionFrozen && m < kHeroBodyCount) {
        FrameRect r{};
        if (actorFrameRect(*this, &r))
            return (-r.top + 15) * m_wHeightPct / 100 + 15;
    }
    return getBodyHeight(set) * m_wHeightPct / 100 + 20;
}

void cACTOR::drawNamePlate(int x, int y) {
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set) || m_iAction < 0 || m_iAction >= set->m_iActionCount) return;
    if ((m_dwFlags & 0x8004) || (m_dwStatus[3] & 0x4000) || m_wRidden) return;
    if (m_wSpeechTimer && !m_wSpeechFlags) {
        // The bubble takes the plate's place for the speech, not the numbers and sparks.
        if (!m_wDeadTimer) drawPlateEffects(*this, x, y);
        return;
    }
    if (!m_szName[0]) {
        requestNewInfo();
        return;
    }
    if (isPlateDrawn()) return;
    const int m = m_wMotion;
    if (m == 253 && (m_dwStatus[0] & 0x1)) return;
    if (m == 254 || m == 256) {
        drawPlateEffects(*this, x, y);
        return;
    }

    const char* name = plateName(*this);
    const Insight insight = creatureInsight(*this);
    int level = shownLevel(*this, insight);
    if (level == 0) {
        if (this == s_pPlayerActor) {
            m_wLevel = static_cast<uint16_t>(s_hero.m_level);
            drawPlateEffects(*this, x, y);
            return;
        }
        if (!isNpcKind(*this)) {
            requestNewInfo();
            drawPlateEffects(*this, x, y);
            return;
        }
    }

    char text[96];
    if ((m == 280 || m == 285) && m_iMaxHP > 0) {
        int64_t pct = static_cast<int64_t>(m_iHP) * 100 / m_iMaxHP;
        if (pct < 1) pct = 1;
        std::snprintf(text, sizeof text, "%s [%d%s]", name, static_cast<int>(pct), messageText(kHpPercentText));
    } else if (level >= 0) {
        std::snprintf(text, sizeof text, "%s(%d)", name, level);
    } else {
        copyTextDbcs(text, name, sizeof text);
    }

    cTEXT& font = plateText();
    const int w = plateWidth(font.GetWidth(text), m);
    int D = getPlateHeight();
    if (m_wDeadTimer && !isNpcKind(*this)) {
        FrameRect r{};
        if (actorFrameRect(*this, &r)) {
            D = 20 - r.top;
            x += (r.left + r.right) / 2;
        }
    }
    const int row = plateColourRow(*this, s_teamBattleMap != 0);
    const int left = x - w / 2, top = y - D;
    s_nameBarSprite.Put(left, top, 0, 100, 100, kBarBlend, 32, 0);
    s_nameBarSprite.Put(left + w, top, 1, 100, 100, kBarBlend, 32, 0);
    s_nameBarSprite.PutClipWidth(left, top, 2, w, 100, 100, kBarBlend, 32, 0);

    int64_t shield = m_iShield;
    if (shield > 0) {
        const int64_t missing = static_cast<int64_t>(m_iMaxHP) - m_iHP;
        if (shield > missing) shield = missing < 0 ? 0 : missing;
        const int filled = plateBarWidth(w, static_cast<int64_t>(m_iHP) + shield, m_iMaxHP);
        drawBar(left, top, w, 6, plateBarPieces(w, filled, true), FX_ALPHA, shieldAlpha(s_frameCounter));
    }
    drawBar(left, top, w, row, plateBarPieces(w, plateBarWidth(w, m_iHP, m_iMaxHP), false), FX_OPAQUE, 32);

    uint32_t colour = kWhite;
    if (m_wDisplayGrade >= 4) colour = kYellow;
    // No message gives the hero a karma value, so the own name keeps its colour.
    font.PrintCenter(x, top + 2, colour, "%s", text);

    const bool notLevelled = inMotions(m, 252, 261) || inMotions(m, 280, 285);
    const uint16_t kind = kindFlags(*this);
    if (m_wKind == 2 && !notLevelled && !isSummoned(*this)) {
        // The class the hero's discerner reads of the creature, a boss's mark in its place;
        // an "Ex" kind shows its own icon beside it once the discerner reaches the icon.
        const int frame = (kind & kKindBoss) ? kDiscernerBoss
                          : insight.cls >= 0 ? kDiscernerFirstClass + insight.cls
                                             : kDiscernerNoClass;
        s_monsterDiscernerSprite.Put(left - 14, top + 9, frame);
        if ((kind & kKindExtra) && insight.value >= 0) s_monsterDiscernerSprite.Put(left - 10, top + 9, insight.value);
    }
    const bool ownGuild = this == s_pPlayerActor && s_hero.m_guildId != kNone;
    drawPlateEmblem(*this, left - 20, top + 7);
    if (m_wKind == 0 && !hasGuildMark(m_wDisplayMark) && !ownGuild && m_wLevel < kBeginnerLevel) {
        s_shopIconAnim.PutAction(left - 14, top + 9, 21, 0, animatedFrame(s_shopIconAnim, s_frameCounter, 21), 100,
                                 100);
    }
    if (m_wSummonLike) {
        const bool guildMember = s_hero.m_guildId != kNone && m_wDisplayMark == s_hero.m_guildId;
        if (guildMember) drawHeader(66, left - 8, top + 7, s_frameCounter);
        else if (m_dwStatus[3] & 0x400000) drawHeader(154, left - 8, top + 7, s_frameCounter);
        else drawHeader(68, left, top + 7, s_frameCounter);
        if (kind & kKindBoss) s_monsterDiscernerSprite.Put(left - 16, top + 10, kDiscernerBoss);
    }

    drawPlateIcons(*this, x, top);
    drawBuffRow(*this, x, top);
    if ((m_dwStatus[3] & 0x20000001) || (m_dwStatus[3] & 0x2)) {
        const int counterY = y - 4 * m_wHeightPct / 10 - D;
        if (this == s_pPlayerActor) {
            const int which = (m_dwStatus[3] & 0x20000001) ? kHeadCounterMarked : kHeadCounterBit2;
            drawEffectNumber(s_unitEventWords.headCounters[which], x, counterY, m_wId);
        } else {
            s_effectSpriteTable.drawAnimated(headerEffect(90), x, counterY, s_frameCounter, 10, 0, 100, 100);
        }
    }
    static constexpr struct {
        uint32_t bit;
        int slot;
    } kMarks[] = {{0x100, 230}, {0x200, 232}, {0x400, 228}, {0x800, 236}, {0x1000, 234}};
    for (const auto& k : kMarks) {
        if (m_dwStatus[4] & k.bit) {
            s_effectSpriteTable.drawAnimated(headerEffect(k.slot), x, y, s_frameCounter, 0, 0, s_imageScale,
                                             s_imageScale);
            break;
        }
    }
    if (plateShowsTrackStar(*this)) drawHeader(152, x, top - 30, s_frameCounter);
    m_plateFrame = s_frameCounter + 1;
    if (!m_wDeadTimer) drawPlateEffects(*this, x, y);
}

void cACTOR::drawNpcMark(int x, int y) {
    if (!(m_wKind == 1 || m_wKind >= 3)) return;
    const int bob = s_sinTable256[static_cast<size_t>(((static_cast<int64_t>(m_wId) + s_frameCounter) * 2 % 360 + 360) % 360)] * 4 / 256;
    int d = getPlateHeight();
    if (m_iAction == kActionFrozen) {
        FrameRect r{};
        if (actorFrameRect(*this, &r))
            d = r.bottom - r.top + 5;
    }
    const int markY = y + bob - d - 30;
    if (const int quest = s_heroHooks.npcQuestMark(*this); quest >= 0) {
        s_questNpcMarkAnim.PutAction(x, markY, quest, 0, 0, 100, 100);
        drawNamePlate(x, y);
        return;
    }
    static constexpr int kShopActions[] = {-1, -1, -1, 0, 1, 18, 2, 4, 10, 14, 3, 3, 3, 3, 12, 16, 23, 25, 27, 20};
    const int k = m_wKind;
    int action = 0;
    if (k < 3 || k > 36 || (k >= 20 && k <= 22) || k == 31) action = -1;
    else if (k < 20) action = kShopActions[k];
    else if (k == 33) action = 29;
    else if (k == 34) action = 31;
    else if (k == 35) action = 33;
    if (action >= 0) {
        const int frame = k == 19 ? animatedFrame(s_shopIconAnim, s_frameCounter, action) : 0;
        s_shopIconAnim.PutAction(x, markY, action, 0, frame, 100, 100);
    }
    drawNamePlate(x, y);
}

void cACTOR::drawSpeechBubble(int x, int y) {
    if (s_operatorView || !m_wSpeechTimer || m_wState != 0) return;
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) return;
    if (m_wKind != 0 && s_pPlayerActor) {
        setDirection(directionTo(s_pPlayerActor->m_iX, s_pPlayerActor->m_iY, 1), 0);
    }
    // A character standing by a sign lets the sign's title speak instead of a bubble.
    if (m_wKind == 0 && s_fieldObjects.isNear(m_iX, m_iY)) return;
    char text[512];
    copyTextDbcs(text, m_szSpeech, sizeof text);
    cTEXT& font = plateText();
    // What a player typed is shown as typed: no colour of theirs reaches the other players.
    // The text is measured as it is printed.
    font.m_bMarkup = m_wKind == 0 ? 0 : 1;
    const int textHeight = font.GetHeight(kBubbleWidth, text);
    int width = font.GetWidth(text);
    width = width >= kBubbleWidth ? kBubbleWidth : width < kPlateMinWidth ? kPlateMinWidth : width;
    int H = getBodyHeight(set) * m_wHeightPct / 100 + 10;
    if (m_iAction == kActionFrozen) H = H * 3 / 2;
    const int bottom = y - H;
    const int left = x - 20, topY = bottom - textHeight;
    s_frameBox.DrawFrame({left, topY, left + width, bottom}, packRGB(255, 255, 255), 32, 0, 0);
    s_interfaceSprite.Put(x, bottom + 1, kBubbleTailFrame);
    font.PrintWrap(left, topY, width, textHeight, 0, 0, "%s", text);
    font.m_bMarkup = 1;
}
