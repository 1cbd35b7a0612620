// The body of an actor with the layers that are drawn frame by frame with it: the weapon and
// off-hand on whichever side of the body each frame asks for, wings, buffs and cast overlays;
// and the draws that reuse them (ghost images, character-screen previews, shadows).
#include <cstdint>

#include "client/data/emblem.h"
#include "client/data/equipment_sprites.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_off_hand.h"
#include "client/field/actor_overlays.h"
#include "client/field/actor_set.h"
#include "client/field/behind_body.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/pixel_convert.h"

namespace {

constexpr uint16_t kNone = 0xffff;
constexpr int kFullLevel = 32;
constexpr int kShadowLevel = 16;
constexpr int kHoverShadowSlot = 52;
constexpr int kJobRows = 26;
constexpr int kWingJob = 25;
constexpr int kFirstWingMotion = 75;
constexpr int kWingPairs = 3;
constexpr uint16_t kStatusMaskColour = 0xFE90;

// Jobs whose heroes carry a weapon animation (not 3, 7 and 14) and an off-hand (0 and 4).
constexpr bool kCarriesWeapon[kJobRows] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The equipment column an item's look code names, or -1 for none or one beyond the table.
int equipmentColumn(uint16_t item) {
    if (item >= kItemTemplateCapacity) return -1;
    const uint16_t look = itemTemplateTable()[item].u16(kTplLookCode);
    return look < kEquipmentColumns ? look : -1;
}

cANM* offHandSprite(cACTOR& a) {
    if (!a.hasOffHand()) return nullptr;
    const int column = equipmentColumn(a.m_wLookItem1);
    return column < 0 ? nullptr : &s_offHandSprites[a.m_wJob][column];
}

// The body's variation 1-3, loaded on demand; null for none, another value or a failed load.
cANM_BASE* bodyVariation(const cACTOR& a) {
    const int v = a.m_wMotionVariant;
    if (v < 1 || v > 3) return nullptr;
    cANM_BASE* s = getMonsterVariationSprite(a.m_wMotion, v);
    if (!hasActions(s)) {
        loadMonsterBody(a.m_wMotion, v);
        s = getMonsterVariationSprite(a.m_wMotion, v);
    }
    return hasActions(s) ? s : nullptr;
}

// One layer in the actor's direction and frame at the body's scale; blend kNoBlend draws the
// action its own way (with its linked action), another blend at full alpha.
void putLayer(const cACTOR& a, cANM_BASE* anm, int x, int y, int action, int blend, int alpha = kFullLevel) {
    if (!anm || action < 0 || action >= anm->m_iActionCount) return;
    if (blend == kNoBlend)
        anm->PutAction(x, y, action, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct);
    else
        anm->Put(x, y, action, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct, blend, alpha);
}

// The two cast overlay actions a skill effect leaves in the link word, low half first.
void putCastOverlays(const cACTOR& a, cANM_BASE* anm, int x, int y, int blend, int alpha = kFullLevel) {
    const uint32_t link = static_cast<uint32_t>(a.m_iLinkWord);
    for (const uint32_t action : {link & 0xffff, link >> 16})
        if (action != kNone) putLayer(a, anm, x, y, static_cast<int>(action), blend, alpha);
}

// The off-hand, weapon and wings of a hero, each with the side of the body the actor's frame
// draws it on; read once for both sides of a draw (the frame's steps are a table look-up per
// layer, and the two sides are drawn with the actor's frame unchanged between them).
struct EquipmentSides {
    static constexpr int kLayers = 4;
    cANM* layers[kLayers] = {};
    bool behind[kLayers] = {};
    bool wing[kLayers] = {};  // wings take no cast overlays
};

EquipmentSides equipmentSides(cACTOR& a) {
    EquipmentSides s;
    if (a.m_wMotion >= 100 || a.m_bTransformed || (a.m_dwStatus[4] & 0x3C0000)) return s;
    int n = 0;
    auto add = [&](cANM* anm, bool wing) {
        s.layers[n] = anm;
        s.behind[n] = isBehindBody(*anm, a.m_iAction, a.m_iDirection, a.m_iFrame);
        s.wing[n] = wing;
        ++n;
    };
    for (cANM* anm : {offHandSprite(a), a.getWeaponSprite()})
        if (anm) add(anm, false);
    const int pair = a.m_wMotion - kFirstWingMotion;
    if (a.m_wJob != kWingJob || pair < 0 || pair >= kWingPairs) return s;
    for (int side = 0; side < 2; ++side) add(&s_wingSprites[2 * pair + side], true);
    return s;
}

// The layers of one side of the body.
void drawEquipment(cACTOR& a, const EquipmentSides& s, int x, int y, bool behind, int blend,
                   int alpha = kFullLevel) {
    for (int i = 0; i < EquipmentSides::kLayers && s.layers[i]; ++i) {
        if (s.behind[i] != behind) continue;
        putLayer(a, s.layers[i], x, y, a.m_iAction, blend, alpha);
        if (!s.wing[i]) putCastOverlays(a, s.layers[i], x, y, blend == kNoBlend ? FX_OPAQUE : blend, alpha);
    }
}

bool isHeroBody(const cACTOR& a) { return a.m_wMotion < 100 && !a.m_bTransformed; }

// The blend and alpha that draw a layer at an opacity level: 32 the layer's own way, 16
// half transparent, any other level blended at that alpha.
struct LevelBlend {
    int blend, alpha;
};
LevelBlend blendOfLevel(int level) {
    if (level == kFullLevel) return {kNoBlend, kFullLevel};
    if (level == kShadowLevel) return {FX_HALF, kFullLevel};
    return {FX_ALPHA, level};
}

void putAnimated(cANM& anm, int x, int y, int action, int scale) {
    anm.PutAction(x, y, action, 0, animatedFrame(anm, s_frameCounter, action), scale, scale);
}

void drawGuildBuff(const cACTOR& a, int x, int y) {
    if (a.m_wGuildBuff >= 1 && a.m_wGuildBuff <= 4) putAnimated(s_guildSkillBuffAnims[a.m_wGuildBuff - 1], x, y, 0, 100);
}

}  // namespace

cANM* cACTOR::getWeaponSprite() {
    if (m_wJob >= kJobRows || !kCarriesWeapon[m_wJob]) return nullptr;
    if (m_wLookItem0 == kNone) return m_wJob == 5 ? s_weaponSprites[5][0] : nullptr;
    const int column = equipmentColumn(m_wLookItem0);
    return column < 0 ? nullptr : s_weaponSprites[m_wJob][column];
}

void cACTOR::drawEquipmentLayers(int x, int y, int behind, int blend, int alpha) {
    if (isHeroBody(*this)) drawEquipment(*this, equipmentSides(*this), x, y, behind != 0, blend, alpha);
}

cANM* cACTOR::getOffHandSprite() { return offHandSprite(*this); }

int cACTOR::hasOffHand() {
    return jobCarriesOffHand(m_wJob) && m_wLookItem1 != kNone && !m_wOffHandHidden &&
           !m_wOffHandAway;
}

void cACTOR::drawBody(int x, int y, cANM_BASE* body) {
    if (!hasActions(body)) return;
    cANM_BASE* variation = bodyVariation(*this);
    const bool hero = isHeroBody(*this);
    // The wobble kind is set as the orbiting object reads it: 0xffff is none, 0 a kind; and no
    // wobble runs without its angle.
    const bool shield = m_wMotion == 258 && m_wSpinKind != 0xffff && m_wSpinAngle <= 360;
    const int shieldY = y - 80 * s_imageScale / 100;
    applyWeaponPalette();

    if (shield) {
        s_magicalShieldAnim.PutAction(x, shieldY, 1, 0, animatedFrame(s_magicalShieldAnim, s_frameCounter, 1),
                                      2 * s_imageScale, 2 * s_imageScale);
    }
    // A cloaked or translucent actor is drawn at its level; when the see-through pass redraws
    // it over the scenery anyway, its full-strength layers are left to that pass.
    const int level = concealedLevel(*this, kFullLevel, kShadowLevel, 4, 8);
    const bool concealed = level != kFullLevel;
    const bool seenThrough = (concealed || (m_dwStatus[3] & 0x8000000)) && isHiddenFromPlayer();
    const LevelBlend layer = blendOfLevel(level);
    const EquipmentSides equipment = hero ? equipmentSides(*this) : EquipmentSides{};
    if (hero && !(concealed && seenThrough)) drawEquipment(*this, equipment, x, y, true, layer.blend, layer.alpha);

    if (m_dwStatus[3] & 0x8000000) {
        if (seenThrough) return;
        body->Put(x, y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_SCREEN, kFullLevel);
    } else if (concealed) {
        drawGuildBuff(*this, x, y);
        if (seenThrough) return;
        putLayer(*this, body, x, y, m_iAction, layer.blend, layer.alpha);
        putLayer(*this, variation, x, y, m_iAction, layer.blend, layer.alpha);
    } else {
        putLayer(*this, body, x, y, m_iAction, kNoBlend);
        putLayer(*this, variation, x, y, m_iAction, kNoBlend);
        if (m_wMotion == 253 && m_wDeadTimer == 0) {
            putLayer(*this, body, x, y, (m_dwStatus[0] & 0x1) ? 10 : 11, kNoBlend);
            if (m_dwStatus[3] & 0x2000000)
                body->PutAction(x, y, 12, m_iDirection, animatedFrame(*body, s_frameCounter, 12), m_wWidthPct,
                                m_wHeightPct);
        }
    }

    if (m_wDuelBuff >= 1 && m_wDuelBuff <= 4) putAnimated(s_duelBuffAnims[m_wDuelBuff - 1], x, y, 0, 100);
    putCastOverlays(*this, body, x, y, FX_OPAQUE);
    putCastOverlays(*this, variation, x, y, FX_OPAQUE);

    if (shield) {
        s_magicalShieldAnim.PutAction(x, shieldY, 0, 0, animatedFrame(s_magicalShieldAnim, s_frameCounter, 0),
                                      2 * s_imageScale, 2 * s_imageScale);
    }
    if (m_wMotion == 285) {
        s_guildFlagAnim.Put(x, y, 0, 0, animatedFrame(s_guildFlagAnim, s_frameCounter, 0), 100, 100, FX_OPAQUE,
                            kFullLevel);
    }
    if (hero) {
        drawEquipment(*this, equipment, x, y, false, layer.blend, layer.alpha);
        drawCastSkillEffect(x, y);
    }

    if (!concealed) drawGuildBuff(*this, x, y);  // a concealed body had it under itself
    if ((m_dwStatus[4] & 0x4000) && setSprite(*body).m_bLayer) {
        body->PutLayer(x, y, m_iAction, m_iDirection, m_iFrame, kStatusMaskColour, m_wWidthPct, m_wHeightPct,
                       FX_OPAQUE, kFullLevel);
    }
}

void cACTOR::drawBodyFrame(int x, int y, int frame, int direction, int blend, int action, int keepPalette) {
    cANM_BASE* body = getAnimationSet();
    if (!hasActions(body)) return;
    const int savedAction = m_iAction, savedDirection = m_iDirection, savedFrame = m_iFrame;
    m_iFrame = frame;
    m_iDirection = direction;
    if (action != kNone) m_iAction = action;
    // A ghost shows the body's colours without the status tints unless asked to keep them; the
    // tinted palette comes back for the draws after this one.
    const bool untinted = !keepPalette && (m_dwStatus[0] || m_dwStatus[1]);
    const uint32_t status0 = m_dwStatus[0], status1 = m_dwStatus[1];
    if (untinted) m_dwStatus[0] = m_dwStatus[1] = 0;
    applyBodyPalette(body);
    m_dwStatus[0] = status0;
    m_dwStatus[1] = status1;
    cANM_BASE* variation = bodyVariation(*this);
    const bool hero = isHeroBody(*this);
    const EquipmentSides equipment = hero ? equipmentSides(*this) : EquipmentSides{};
    if (hero) drawEquipment(*this, equipment, x, y, true, blend);
    putLayer(*this, body, x, y, m_iAction, blend);
    putLayer(*this, variation, x, y, m_iAction, blend);
    putCastOverlays(*this, body, x, y, blend);
    putCastOverlays(*this, variation, x, y, blend);
    if (hero) drawEquipment(*this, equipment, x, y, false, blend);
    if (untinted) applyBodyPalette(body);
    m_iAction = savedAction;
    m_iDirection = savedDirection;
    m_iFrame = savedFrame;
}

void cACTOR::drawBodyHalfTone(int x, int y, int frame, int direction) {
    drawBodyFrame(x, y, frame, direction, FX_HALF, kNone, 1);
}

void cACTOR::drawShadow(int x, int y, cANM_BASE* body) {
    if (!hasActions(body) || m_iAction < 0 || m_iAction >= body->m_iActionCount) return;
    if (s_skillEffectHooks.liveType(m_wSkillSlot) != 0xffff || m_wRidePose != kNone) return;
    const int level = concealedLevel(*this, kShadowLevel, 12, 4, 8);
    if ((m_dwStatus[0] & 0x40) && m_wDeadTimer == 0 && m_wMotion != 258) {
        const int effect = effectIndexSlot(s_effectSpriteTable.m_header, kHoverShadowSlot);
        if (cANM_BASE* hover = s_effectSpriteTable.getSprite(effect)) {
            const int frame = animatedFrame(*hover, s_frameCounter, 0);
            if (level == kShadowLevel)
                hover->PutAction(x, y, 0, 0, frame, 100, 100);
            else
                hover->Put(x, y, 0, 0, frame, 100, 100, FX_ALPHA, level);
        }
        return;
    }
    // The object orbiting the actor casts its shadow on the ground beside the body's.
    int orbitAction = 0;
    cANM_BASE* orbiting = m_wSpinAngle <= 360 ? s_effectSpriteTable.getSprite(orbitingEffect(*this, &orbitAction)) : nullptr;
    if (hasActions(orbiting) && orbitAction < orbiting->m_iActionCount) {
        IntPoint p{x, y};
        moveByDirectionIso(&p, m_wSpinAngle, getBodyRadius(body) * m_wWidthPct / 100 + 40);
        orbiting->PutShadow(p.x, p.y, orbitAction, angleToDirection(m_wSpinAngle, getActionDirections(orbiting, orbitAction)),
                            0, m_wWidthPct, m_wHeightPct, level);
    }
    body->PutShadow(x, y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, level);
}

void cACTOR::drawPreview(int x, int y, int inColour) {
    cANM_BASE* body = getAnimationSet();
    if (!hasActions(body)) return;
    // The copy or gray version lives for this draw only: the shared body goes back to its own
    // palette afterwards, so no other draw picks up a preview's palette.
    static uint16_t palette[kPaletteEntries];
    cSPRITE& sprite = setSprite(*body);
    const bool recolour = sprite.m_pOwnPalette != nullptr;
    if (recolour) {
        s_paletteEffects[inColour ? PALFX_COPY : PALFX_GREY](sprite.m_pOwnPalette, palette, 100, 0);
        sprite.SetPalette(palette);
    }
    m_wRecordValid = 1;
    const int lift = getLiftHeight(0);
    drawShadow(x - lift / 2, y + lift, body);
    drawBody(x, y, body);
    if (recolour) sprite.RestorePalette();
}

int cACTOR::drawEffectOnBody(cANM_BASE* effect) {
    if (!hasActions(effect)) return 0;
    const int lift = getLiftHeight(0);
    effect->PutAction(worldToScreenX(m_iX), worldToScreenY(m_iY) - lift, 0, m_iDirection, m_iFrame, m_wWidthPct,
                      m_wHeightPct);
    return 1;
}

uint16_t cACTOR::setAfterimage(uint16_t mode, uint16_t count, uint16_t spacing, uint16_t step, uint16_t kind) {
    // The kind is the trail's interval; the countdown starts at 0, so the trail takes its first
    // entry at the next tick.
    m_wAfterimageInterval = kind;
    m_wAfterimageCounter = 0;
    m_bAfterimageMode = static_cast<uint8_t>(mode == kNone ? 2 : mode);
    m_bAfterimageCount = static_cast<uint8_t>(count > 12 ? 12 : count);
    m_bAfterimageLife = static_cast<uint8_t>(spacing < 10 ? 10 : spacing > 32 ? 32 : spacing);
    m_bAfterimageFade = static_cast<uint8_t>(step < 1 ? 1 : step > 10 ? 10 : step);
    return kind;
}

void cACTOR::addAfterimage(int index, IntPoint point, int action, int direction, int frame, int life) {
    if (index < 0 || index >= kAfterimageCount) return;
    m_afterimages[index] = {point, static_cast<uint8_t>(action), static_cast<uint8_t>(direction),
                            static_cast<uint8_t>(frame), static_cast<uint8_t>(life)};
}
