// The bar's drawing, in the order the parts overlap.
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hero/quick_slots.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/hud_gauges.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

namespace {

// Paints the bottom bar from the hero's record and the bar's hooks. drawHudBar sets the paint
// order, and helpers called later cover what earlier ones drew. Blinks and animations are mostly
// computed from s_frameCounter, so the helpers store no animation state. Drawing is not purely
// reading: drawAbilities and drawQuickSlots empty entries whose skill can no longer be shown, and
// drawItemSlot refreshes the slot view's notWearable flag. All text goes through the one object
// from hudText(), so a helper that changes its clip must put it back.
constexpr int kCoverLevel = 16, kRedCoverLevel = 12;
constexpr int kTipsTable = 11;
constexpr uint32_t kConfigNoTips = 0x8;
constexpr int kBarFrame = 0;
constexpr int kPageFrame = 43, kExpFrame = 59, kExpFineFrame = 60, kHpFrame = 61, kMpFrame = 77;
constexpr int kSubOnFrame = 163, kSubOffFrame = 164, kCooldownFlashFrame = 72, kFirstDigitFrame = 195;
constexpr int kLabelInReach = 2, kLabelUsable = 22, kLabelCooldown = 12;
constexpr int kVariableQualityAction = 19, kRandomQualityAction = 4;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kBeltFirstEquip = 18;
constexpr int kTemplateIconAt = 146;

// Fill colours are packed for the render target and cut to 16 bits here; text colours stay plain
// 0xRRGGBB and must not go through this.
uint32_t pixel(int r, int g, int b) { return static_cast<uint32_t>(s_packPixel(r, g, b)) & 0xFFFF; }

cTEXT& barText() { return hudText(); }

// Add the origin to literal layout coordinates only: the rectangles from hudRects() and
// getDropCleanRect() are already in screen coordinates.
int ox() { return s_hudOrigin.x; }
int oy() { return s_hudOrigin.y; }

// An animation's frame by the frame counter at its own speed.
void drawAnimated(cANM& anm, int action, int x, int y) {
    const cANM_ACTION* a = anm.action(action);
    // An action without steps would make the modulo below divide by zero.
    if (!a || a->m_iSteps <= 0) return;
    // Speed is in 64ths of a step per frame count: at count 100, speed 16 and 8 steps, 1600 / 64 =
    // 25, and 25 % 8 gives step 1. The 64-bit product keeps a large counter from overflowing.
    const int step = static_cast<int>(static_cast<uint64_t>(s_frameCounter) * static_cast<uint32_t>(a->m_iSpeed) / 64 %
                                      static_cast<uint32_t>(a->m_iSteps));
    anm.PutAction(x, y, action, 0, step, 100, 100);
}

void drawBand(int lineY) {
    halfFillRect(pixel(0, 0, 0), 50, lineY - 4, s_screenWidth - 50, lineY + 16);
}

void drawTips(int lineY) {
    const int count = s_loadTextData.m_counts[kTipsTable];
    // The count check also protects the modulo that picks the tip.
    if ((s_clientConfig.flags & kConfigNoTips) || count <= 0 || !g_textTables[kTipsTable]) return;
    // One cycle is 120 steps of 16 counts, 1920 in all: text on steps 0 to 31, the bare band on
    // 32, the fade on 33, then nothing until the cycle restarts.
    const uint32_t t = s_frameCounter / 16 % 120;
    if (t < 32) {
        drawBand(lineY);
        if (t % 8 > 0) {
            // Dividing by 1920, the cycle's length, keeps one tip for a whole cycle. At count
            // 4000, t is 10 and the index is 2 % count.
            const char* tip = g_textTables[kTipsTable][s_frameCounter / 1920 % static_cast<uint32_t>(count)];
            // Since the origin is the screen width less 800, this centre is the bar's middle: at
            // width 1024 it is (224 + 1024) / 2 = 624, which is ox() + 400.
            if (tip) barText().PrintCenter((ox() + s_screenWidth) / 2, lineY, kWhite, "%s", tip);
        }
    } else if (t == 32) {
        drawBand(lineY);
    } else if (t == 33) {
        // Step 33 begins on a multiple of 16, so the level runs from 16 down to 1 within it.
        const int fade = 16 - static_cast<int>(s_frameCounter % 16);
        blendFillRect(pixel(0, 0, 0), 50, lineY - 4, s_screenWidth - 50, lineY + 16, fade);
    }
}

}  // namespace

const char* followUpKeysText() {
    // The case with both keys must come first, or a single-key test would catch it and grey out a
    // key that is on.
    if (s_hero.m_followUpV && s_hero.m_followUpB) return "<c:LTGREEN>[V],[B]<n>";
    if (s_hero.m_followUpV) return "<c:LTGREEN>[V]<c:GRAY>,[B]<n>";
    if (s_hero.m_followUpB) return "<c:GRAY>[V],<c:LTGREEN>[B]<n>";
    return nullptr;
}

namespace {

void drawNoticeStrip() {
    // The field's input lock holds the strip back with the input.
    if (s_inputBlocked) return;
    const int lineY = hudRects().noticeLineY;
    // The field event's line (texts 1316, 1317) never takes the strip: unit event 187 keeps
    // three event values, but nothing says that they are the field event's or what test
    // makes the field event running.
    if (s_hudBarHooks.chatInputOpen && s_hudBarHooks.chatInputOpen()) return;
    bool shown = false;
    if (const char* keys = followUpKeysText()) {
        // The keys blink: off for the first 22 frames of every 128.
        if (s_frameCounter % 128 > 21) {
            drawBand(lineY);
            barText().PrintCenter((ox() + s_screenWidth) / 2, lineY, kWhite, "%s", keys);
        }
        // Set even in the blink's dark phase, so that no tip flashes up between two showings of
        // the keys.
        shown = true;
    }
    if (s_hero.itemEffectTime() != 0) {
        drawAnimated(s_jewelAnim, 0, ox() + 98, oy() + 502);
        shown = true;
    }
    if (!shown) drawTips(lineY);
}

void drawDropCleanSwitch() {
    HudRect r;
    getDropCleanRect(&r);
    const bool on = s_groundItems.filterOn;
    // The pressed frame wins over on and off; the caption still tells the filter's real state.
    const int frame = s_hudState.dropCleanPressed ? 3 : (on ? 2 : 1);
    // A frame width of 0 means there is no picture to put, so a plain box stands in for it.
    if (s_popupBoxSprite.getFrameWidth(frame) > 0) {
        s_popupBoxSprite.Put(r.x0, r.y0, frame);
    } else {
        blendFillRect(pixel(0, 0, 0), r.x0, r.y0, r.x1, r.y1, 20);
        drawRectOutline(on ? pixel(0, 255, 0) : pixel(180, 180, 180), r.x0, r.y0, r.x1, r.y1, 1);
    }
    const uint32_t colour = on ? 0x00FF00 : 0xC8C8C8;
    cTEXT& t = barText();
    t.PrintCenter((r.x0 + r.x1) / 2, (r.y0 + r.y1 - t.m_iFontHeight) / 2 + 1, colour, "%s", on ? "DC ON" : "DC OFF");
}

void drawPinnedSkills() {
    HudRect sw;
    getDropCleanRect(&sw);
    // Cells run leftwards from the switch, 19 pixels apart. With the switch at x 660 the first
    // icon starts at 639, its separator at 656, and the next icon at 620.
    int x = sw.x0 - 21;
    const int y0 = oy() + 500, y1 = oy() + 517;
    int drawn = 0;
    const uint16_t* pins = s_hero.m_userData.m_wPinnedSkills[s_hero.form()];
    for (int k = 0; k < kPinnedSkillsPerForm; ++k) {
        const uint16_t slot = pins[k];
        // A skipped pin does not move x, so the remaining pins close up. A cell's place therefore
        // depends on the pins before it, and pinnedSkillCell and pinnedSkillAt must follow the
        // same layout.
        if (slot >= kHeroSkillSlots) continue;
        const SkillRef& ref = s_hero.m_skills[slot];
        const SkillRecord* rec = ref.getRecord();
        if (!rec) continue;
        s_skillIcons.PutScaled(rec->u16(2), x, y0, 50);
        if (pinnedSkillUsable(ref)) blendFillRect(pixel(255, 255, 255), x, y0, x + 16, y1, hudPulseLevel(s_frameCounter));
        else blendFillRect(pixel(0, 0, 0), x, y0, x + 16, y1, kCoverLevel);
        fillRect(pixel(128, 128, 0), x + 17, y0, x + 18, y1);
        x -= 19;
        ++drawn;
    }
    // After the loop x is one cell past the last icon, so x + 17 is two pixels left of that icon.
    if (drawn) drawRectOutline(pixel(128, 128, 0), x + 17, y0 - 1, sw.x0 - 2, y1 + 1, 1);
}

void drawCompanionIcon() {
    const int kind = s_hero.eventKind();
    if (kind == 0 || s_hero.joinU16(kJoinCountdownAt) == 0) return;
    s_gggIcons.Put(3 * kind + 4, ox() + 120, oy() + 497);
    blendFillRect(pixel(255, 255, 255), ox() + 120, oy() + 497, ox() + 137, oy() + 514, hudPulseLevel(s_frameCounter));
}

void drawToolbar() {
    s_hudButtons.Draw();
    const bool pending = s_hudBarHooks.partyPending && s_hudBarHooks.partyPending();
    if (pending && plat::tickCount() % 1000 < 500) {
        ButtonRect r;
        // GetButtonRect serves only as a test that the group answers for the button; the blinking
        // frame goes at fixed coordinates, over the buttons drawn before it.
        if (s_hudButtons.GetButtonRect(kHudPartyButton, &r)) s_hudSprites.Put(ox() + 670, oy() + 562, 28);
    }
}

void cover(const HudRect& r, int level) { blendFillRect(pixel(0, 0, 0), r.x0, r.y0, r.x1, r.y1, level); }

void drawAbilities() {
    // The left ability is never cleared (its setter keeps the old one), so asking for it would
    // only repeat the setter's relay warning every frame: a lost left skill is just not drawn.
    static void (CHero::*const kClear[kHudAbilities])(uint16_t) = {nullptr, &CHero::setRightAbility,
                                                                   &CHero::setSubAbility, &CHero::setSupportAbility};
    const HudRects& rects = hudRects();
    for (int n = 0; n < kHudAbilities; ++n) {
        const uint16_t slot = shownAbilitySlot(n);
        const HudRect& r = rects.abilities[n];
        if (n == 2) {
            // Bit 2 is the switch that a press of kHudSubAbility flips in the input code. Its
            // frame is drawn before the empty check, so it shows even without a skill.
            const bool on = s_hero.m_userData.m_wOptionFlags & 2;
            s_interfaceSprite.Put(r.x0, r.y0, on ? kSubOnFrame : kSubOffFrame);
            if (on && s_frameCounter % 64 < 32) s_interfaceSprite.Put(r.x0, r.y0, kSubOnFrame, 100, 100, 8, 32);
        }
        if (slot == 0xFFFF) {
            // shownAbilitySlot can reject a slot the hero still stores; that entry is cleared
            // here. Testing the stored value first avoids calling the setter every frame for an
            // ability already empty.
            if (s_hero.getAbility(n) != 0xFFFF && kClear[n]) (s_hero.*kClear[n])(0xFFFF);
            continue;
        }
        const SkillRef& ref = s_hero.m_skills[slot];
        // The record needs no null check, because shownAbilitySlot answers 0xFFFF for a slot
        // without a defined skill.
        s_skillIcons.Put(ref.getRecord()->u16(2), r.x0, r.y0);
        if (abilityCovered(n, slot)) cover(r, kCoverLevel);
    }
}

void drawDigits(int x, int y, int value) {
    // Twelve bytes hold the longest 32-bit value, sign and terminator included. The value must not
    // be negative, as a minus sign has no digit frame.
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", value);
    for (const char* d = digits; *d; ++d) {
        s_interface2Sprite.Put(x, y, kFirstDigitFrame + (*d - '0'));
        x += s_interface2Sprite.getFrameWidth(kFirstDigitFrame + (*d - '0'));
    }
}

void drawSkillSlot(int n, const HudRect& r, uint16_t slot) {
    const SkillRef& ref = s_hero.m_skills[slot];
    s_skillIcons.Put(ref.getRecord()->u16(2), r.x0, r.y0);
    if (!s_clientConfig.gameOption20) return;
    const int label = quickSkillLabel(slot);
    if (label == kHudLabelInReach) {
        // Each label kind has a run of ten frames, one per quick slot: slot 3 uses frame 5 in
        // reach, 25 when usable and 15 on cooldown.
        s_interface2Sprite.Put(r.x0, r.y0, n + kLabelInReach);
        return;
    }
    if (label == kHudLabelUsable) {
        s_interface2Sprite.Put(r.x0, r.y0, n + kLabelUsable);
        return;
    }
    const int left = s_hero.getSkillGroupLevel(ref);
    // The login reply carries no account kind, so every account sees the cooldown the same way.
    const int full = ref.getHudValue(0);
    if (full > 0 && left > 0) {
        const int top = hudCooldownTop(r.y0, left, full);
        blendFillRect(pixel(0, 0, 0), r.x0, top, r.x1, r.y1, kCoverLevel);
        // The last count of a cooldown flashes through five frames, 72 to 76, each held for 8
        // counts.
        if (left == 1) s_interfaceSprite.Put(r.x0, r.y0, kCooldownFlashFrame + static_cast<int>(s_frameCounter / 8 % 5));
        drawDigits(r.x0 + 2, r.y0 + 26, left);
    } else {
        cover(r, kCoverLevel);
    }
    // Drawn last so that the label stays readable over the cover and the digits.
    s_interface2Sprite.Put(r.x0, r.y0, n + kLabelCooldown);
}

void drawItemSlot(const HudRect& r, int index, uint16_t value) {
    QuickSlotView& view = s_quickSlotViews[index];
    ItemInstance* item = s_hero.getItem(value - kQuickSlotItemBase, 0, 1);
    // When no item is found, notWearable keeps its earlier value.
    if (item && item->templateIndex() != 0xFFFF) view.notWearable = !s_hero.canEquip(item, 0, 0);
    if (view.id < 0x4000) s_itemIcons.Put(view.id, r.x0, r.y0);
    if (view.variableQuality) drawAnimated(s_itemTypeAnim, kVariableQualityAction, r.x0 + 18, r.y0 + 24);
    else if (view.randomQuality) drawAnimated(s_itemTypeAnim, kRandomQualityAction, r.x0 + 18, r.y0 + 24);
    if (view.notWearable) blendFillRect(pixel(255, 0, 0), r.x0, r.y0, r.x1, r.y1, kRedCoverLevel);
}

void drawQuickSlots() {
    const int page = shownQuickSlotPage();
    const int form = s_hero.form();
    for (int n = 0; n < kHudQuickSlots; ++n) {
        const uint16_t value = s_hero.m_userData.m_wQuickSlots[page][n][form];
        const HudRect& r = hudRects().quickSlots[n];
        if (quickSlotItemSlot(value) >= 0) {
            drawItemSlot(r, quickSlotIndex(page, n, form), value);
        } else if (value < kHeroSkillSlots) {
            if (!s_hero.m_skills[value].getRecord()) {
                // Emptied here because drawSkillSlot uses the record without a null check.
                s_hero.setSlotAbility(0xFFFF, n);
                continue;
            }
            drawSkillSlot(n, r, value);
        }
    }
}

void drawBelt() {
    cTEXT& t = barText();
    for (int n = 0; n < kHudBeltSlots; ++n) {
        const HudRect& r = hudRects().beltSlots[n];
        const ItemInstance& item = s_hero.m_equip[kBeltFirstEquip + n];
        if (item.templateIndex() != 0xFFFF)
            if (const ItemTemplate* tpl = getItemTemplate(item, 1)) s_itemIcons.Put(tpl->u16(kTemplateIconAt), r.x0, r.y0);
        if (!s_clientConfig.gameOption20) continue;
        // The black box keeps the key number legible over the icon, and is drawn for empty slots
        // too.
        fillRect(pixel(0, 0, 0), r.x0, r.y0, r.x0 + 9, r.y0 + 9);
        t.Print(r.x0 + 2, r.y0, kWhite, "<c:LTGREEN>%d<n>", n + 1);
    }
}

void drawExperience() {
    const uint32_t exp = s_hero.m_exp, levelExp = s_hero.getNextLevelExp();
    if (exp == 0) return;
    s_hudSprites.PutClipWidth(ox() + 328, oy() + 537, kExpFrame, hudExpWidth(exp, levelExp), 100, 100, 7, 32, 0);
    const int h = hudExpFineWidth(exp, levelExp, s_hero.m_level);
    // The x moves left as the width grows, which pins the right edge at 479: a width of 40 starts
    // at 439.
    s_hudSprites.PutClipWidth(ox() + 479 - h, oy() + 537, kExpFineFrame, h, 100, 100, 7, 32, 0);
}

void drawHp() {
    const int frame = kHpFrame + static_cast<int>(s_frameCounter / 12 % 16);
    const int width = s_hudSprites.getFrameWidth(frame);
    // The actor's maximum is preferred; the hero's own figure serves while there is no actor.
    const int maxHp = s_pPlayerActor ? s_pPlayerActor->m_iMaxHP : s_hero.getMaxHP();
    // No message gives the hero's actor extra HP, so the gauge shows the HP alone.
    s_hudSprites.PutClipWidth(ox() + 297, oy() + 542, frame, hudGaugeWidth(width, s_hero.m_hp, maxHp), 100, 100, 7, 32, 0);
}

void drawMp() {
    const int tier = getMpTier(s_hero.m_mp);
    const int maxMp = s_hero.getMaxMP();
    int filled = 0;
    if (tier > 0) {
        // Tiers are 35 frames apart: tier 2 at count 30 gives 77 + 70 + 2 = 149, and its companion
        // picture is 16 further on, at 165.
        const int frame = kMpFrame + 35 * tier + static_cast<int>(s_frameCounter / 12 % 16);
        filled = hudGaugeWidth(s_hudSprites.getFrameWidth(frame), s_hero.m_mp, maxMp);
        s_hudSprites.PutClipWidth(ox() + 330, oy() + 562, frame, filled, 100, 100, 7, 32, 0);
        s_hudSprites.Put(ox() + 289, oy() + 564, frame + 16);
    }
    // Called at tier 0 as well, where filled is still 0 and only the white numbers appear. MP is
    // in hundredths, so 12345 prints as 123.
    drawMpNumbers(s_hero.m_mp / 100, maxMp / 100, filled);
}

}  // namespace

cTEXT& hudText() {
    static cTEXT text;
    if (text.m_iFontHeight == 0) {
        text.SetFont(0, 1);
        // The MP numbers are white over black over the same place: a shadow would blur both.
        text.m_bShadow = 0;
    }
    return text;
}

int shownQuickSlotPage() {
    const uint16_t page = s_hero.m_userData.m_wQuickSlotPage;
    // The fallback keeps the page inside the quick-slot array; the stored value is left as it is.
    return page < kQuickSlotPages ? page : 0;
}

void drawMpNumbers(int mp, int maxMp, int filledWidth) {
    cTEXT& t = barText();
    const int cx = ox() + 403, y = oy() + 586;
    t.PrintCenter(cx, y, kWhite, "%d/%d", mp, maxMp);
    if (filledWidth <= 0) return;
    const TextRect kept{t.m_iClipLeft, t.m_iClipTop, t.m_iClipRight, t.m_iClipBottom};
    // 330 must match the gauge's x in drawMp. With 60 pixels filled the clip ends at 390, so only
    // the digits left of that turn black.
    t.SetClip(kept.left, kept.top, ox() + 330 + filledWidth, kept.bottom);
    t.PrintCenter(cx, y, kBlack, "%d/%d", mp, maxMp);
    // Without this, later text from the shared object would be cut at the gauge's edge.
    t.SetClipRect(kept);
}

void drawHudBar() {
    if (s_hudHidden || (s_hudBarHooks.fullScreenOpen && s_hudBarHooks.fullScreenOpen())) return;
    drawNoticeStrip();
    s_hudSprites.Put(ox(), oy(), kBarFrame);
    drawDropCleanSwitch();
    drawPinnedSkills();
    drawCompanionIcon();
    drawToolbar();
    // 29 is the input code's kHelpPanel; while it is open the slots, page number and gauges are
    // left off, but the bar and toolbar stay.
    if (s_hudBarHooks.currentPanel && s_hudBarHooks.currentPanel() == 29) return;
    drawAbilities();
    drawQuickSlots();
    drawBelt();
    s_hudSprites.Put(ox() + 283, oy() + 521, kPageFrame + shownQuickSlotPage());
    drawExperience();
    drawHp();
    drawMp();
    // The trigger gauge ("TriggerGauge.sd") is left out: no message fills its value and
    // maximum, and it shows only while the maximum is not 0.
}
