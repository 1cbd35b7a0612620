/*
 * Draws effect animations and layered guild emblems from shared sprites. Effect draws look the
 * sprite up by index and do nothing when there is none. Guild draws pick a colour group, copy it
 * into a work palette, brightened if pulsing, and lend that palette to a sprite for one draw. The
 * emblem clock drives both the pulse and the glow frame.
 */
#include "client/data/emblem.h"

#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/sprite/pixel_convert.h"

const int* s_emblemClock;

namespace {

constexpr int kOpaque = 7, kFullAlpha = 32;
constexpr int kLastColourGroup = 29;
constexpr int kBadgePaletteEntry = 120;

int clockValue() { return s_emblemClock ? *s_emblemClock : 0; }

// The sprite sits in different classes, so the type is tested first; whatever is not a cANM must
// be a cANMQ, since the second cast is unchecked.
cSPRITE& spriteOf(cANM_BASE* anm) {
    if (auto* whole = dynamic_cast<cANM*>(anm)) return whole->m_sprite;
    return static_cast<cANMQ*>(anm)->m_sprite;
}

// The palette to draw with: the given one, or a brightened copy while pulsing.
uint16_t* pulsed(const uint16_t* palette, int pulse) {
    // One static copy serves all callers, so a result must be drawn before the next call. Both
    // branches work on a full palette: kPaletteEntries entries must be readable from the given
    // pointer, even for group 29, which starts at entry 232.
    static uint16_t copy[kPaletteEntries];
    if (pulse) s_paletteEffects[PALFX_BRIGHTNESS](palette, copy, pulseLevel(clockValue()), 0);
    else std::memcpy(copy, palette, sizeof copy);
    return copy;
}

bool hasFrame(const cSPRITE& s, int frame) { return frame >= 0 && frame < s.m_iCount; }

// The swap must be undone after the draw, or later users of this shared sprite would get the
// borrowed palette.
void putWithPalette(cSPRITE& s, int x, int y, int frame, int scale, uint16_t* palette) {
    s.SetPalette(palette);
    s.Put(x, y, frame, scale, scale, kOpaque, kFullAlpha, 0);
    s.RestorePalette();
}

// Digits are spaced 5 pixels apart around x: 45 puts 4 at -2 and 5 at 3. Above 999 the last three
// digits remain, so 1234 shows 234.
void drawDigits(int x, int y, int level) {
    auto digit = [&](int dx, int d) { s_interfaceSprite.Put(x + dx, y + 18, kInterfaceDigitFrame + d, 100, 100, kOpaque, kFullAlpha); };
    if (level >= 100) {
        digit(-5, level / 100 % 10);
        digit(0, level / 10 % 10);
        digit(5, level % 10);
    } else if (level >= 10) {
        digit(-2, level / 10);
        digit(3, level % 10);
    } else {
        digit(0, level);
    }
}

}  // namespace

int animatedFrame(const cANM_BASE& anm, int counter, int action) {
    const cANM_ACTION* first = anm.action(0);
    const cANM_ACTION* drawn = anm.action(action);
    if (!first || !drawn || drawn->m_iSteps <= 0) return 0;
    // The speed comes from action 0 whichever action is drawn. Counter 100 at speed 96 gives step
    // 150, which is frame 6 of 8. The 64-bit product keeps large counters from overflowing.
    const int64_t step = static_cast<int64_t>(counter) * first->m_iSpeed / 64;
    const int64_t n = step % drawn->m_iSteps;
    // The remainder of a negative counter is negative, so one round is added to keep the frame in
    // range.
    return static_cast<int>(n < 0 ? n + drawn->m_iSteps : n);
}

int pulseLevel(int counter) {
    // A triangle wave: counter 25 gives e = 75 and level 250 on the way up, counter 50 gives e =
    // 150 and level 200 on the way down. The peak of 300 is at e = 100.
    int e = static_cast<int>((static_cast<int64_t>(counter) * 3) % 200);
    if (e < 0) e += 200;
    return 100 + (e <= 100 ? 2 * e : 400 - 2 * e);
}

// Groups lie 8 entries apart, so group 3 starts at entry 24; negative groups fall back to the
// first as well.
const uint16_t* guildColourGroup(int group) {
    return group >= 0 && group <= kLastColourGroup ? s_guildMarkPalette + 8 * group : s_guildMarkPalette;
}

void EffectSpriteTable::draw(int effect, int x, int y, int action, int direction, int frame, int scaleX,
                             int scaleY) {
    if (cANM_BASE* s = getSprite(effect)) s->PutAction(x, y, action, direction, frame, scaleX, scaleY);
}

void EffectSpriteTable::drawAnimated(int effect, int x, int y, int counter, int action, int direction, int scaleX,
                                     int scaleY) {
    if (cANM_BASE* s = getSprite(effect))
        s->PutAction(x, y, action, direction, animatedFrame(*s, counter, action), scaleX, scaleY);
}

void EffectSpriteTable::drawShadow(int effect, int x, int y, int action, int direction, int frame, int scaleX,
                                   int scaleY) {
    if (cANM_BASE* s = getSprite(effect)) s->PutShadow(x, y, action, direction, frame, scaleX, scaleY, 16);
}

void EffectSpriteTable::drawWithPalette(int effect, int x, int y, int bankPalette, int action, int direction,
                                        int frame, int scaleX, int scaleY, int blend) {
    cANM_BASE* s = getSprite(effect);
    if (!s) return;
    cSPRITE& sprite = spriteOf(s);
    // An index outside the bank, or no bank at all, draws with the sprite's own palette. The flag
    // also guards the restore, so it runs just when a palette was set.
    const bool swap = bankPalette >= 0 && bankPalette < m_paletteCount && m_paletteBank;
    if (swap) sprite.SetPalette(m_paletteBank + bankPalette * kPaletteEntries);
    if (blend == kNoBlend) s->PutAction(x, y, action, direction, frame, scaleX, scaleY);
    else s->Put(x, y, action, direction, frame, scaleX, scaleY, blend, kFullAlpha);
    if (swap) sprite.RestorePalette();
}

void drawGuildMarkIcon(int x, int y, int frame, int colourGroup, int scale, int pulse) {
    if (!hasFrame(s_guildIconOutlineSprite, frame)) return;
    putWithPalette(s_guildIconOutlineSprite, x, y, frame, scale, pulsed(guildColourGroup(colourGroup), pulse));
}

// The shape frame serves as a mask through which the partition image is drawn in the two guild
// colours. Nothing is drawn at a scale other than 100.
void drawGuildMarkShape(int x, int y, int shapeFrame, int partition, int colour1, int colour2, int scale, int pulse) {
    const uint8_t* shape = s_guildIconBaseShapeSprite.frameData(shapeFrame);
    if (!shape || scale != 100) return;
    // Both colours must be within 0..255 or neither is used: 300 with 5 falls back to base colours
    // 0 and 1.
    const bool own = colour1 >= 0 && colour1 <= 255 && colour2 >= 0 && colour2 <= 255;
    s_guildMarkWorkPalette[1] = s_guildMarkBaseColors[own ? colour1 : 0];
    s_guildMarkWorkPalette[2] = s_guildMarkBaseColors[own ? colour2 : 1];
    s_guildColorPartitionImages.SetPalette(pulsed(s_guildMarkWorkPalette, pulse));
    s_guildColorPartitionImages.PutMasked(x - 12, y - 19, partition, shape, scale);
    s_guildColorPartitionImages.RestorePalette();
}

// Layers are painted back to front: glow, masked shape, outline, shape sprite, badge, digits.
// Changing the order would let a lower layer cover a higher one.
void drawGuildEmblem(int x, int y, int shapeCode, int shapeColourGroup, int markIndex, int partition, int colour1,
                     int colour2, int outlineColourGroup, int level, int badge, int scale, int glow) {
    if (glow)
        s_guildMarkGlowAnim.PutAction(x, y, 0, 0, animatedFrame(s_guildMarkGlowAnim, clockValue(), 0), 100, 100);
    drawGuildMarkShape(x, y, markIndex, partition, colour1, colour2, scale, 0);
    if (hasFrame(s_guildIconOutlineSprite, markIndex))
        putWithPalette(s_guildIconOutlineSprite, x, y, markIndex, scale, pulsed(guildColourGroup(outlineColourGroup), 0));
    if (shapeCode >= 0 && shapeCode < kNoShapeCode) {
        // The thousands pick the sprite and the rest the frame: 3012 is frame 12 of sprite 3.
        // Codes from 10000 up pick no sprite.
        const int s = shapeCode / 1000, frame = shapeCode % 1000;
        if (s <= 9 && hasFrame(s_guildIconShapeSprites[s], frame)) {
            cSPRITE& badgeSprite = s_guildIconShapeSprites[s];
            // Sprites 6 to 9 keep their own colours; those below are tinted with the colour group.
            if (s >= 6) badgeSprite.Put(x, y, frame, scale, scale, kOpaque, kFullAlpha, 0);
            else putWithPalette(badgeSprite, x, y, frame, scale, pulsed(guildColourGroup(shapeColourGroup), 0));
        }
    }
    // Level 0 leaves out the badge as well as the digits, and so does a mark index above 254
    // together with a shape code above 9999.
    if ((markIndex > 254 && shapeCode > 9999) || level == 0) return;
    // Badges start at frame 100 of sprite 0, so badge 3 is frame 102. They are drawn with the
    // pulse on.
    if (badge != 0 && hasFrame(s_guildIconShapeSprites[0], badge + 99))
        putWithPalette(s_guildIconShapeSprites[0], x, y, badge + 99, scale, pulsed(s_guildMarkPalette + kBadgePaletteEntry, 1));
    drawDigits(x, y, level);
}

// The shape code is read low byte first. The masks wrap: mark number 256 becomes 0, which hides
// badge and digits, and guild level 9 becomes 1.
void drawGuildEmblemOf(int x, int y, const uint8_t* d, int markNumber, int guildLevel, int glow) {
    drawGuildEmblem(x, y, d[0] | d[1] << 8, d[2], d[3], d[4], d[5], d[6], d[7], markNumber & 0xff, guildLevel & 7, 100,
                    glow);
}
