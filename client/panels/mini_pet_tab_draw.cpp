// The mini-pet tab's drawing: the pet grid, the hero's term and pet skill, the selected pet's
// details and skill rows, the buttons and the pet's remaining term.
#include <cstdio>

#include "client/data/pet_skills.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/skill_tooltip_hero.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/mini_pet_tab_layout.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/datetime.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

namespace {

// The colours keep red in the low byte: 0x00FFFF is red and green together, and 0x00C6FF is red
// 255, green 198, blue 0.
constexpr int kBackgroundFrame = 7, kTopFrame = 164, kBarFrame = 93, kSeparatorFrame = 9, kRaiseFrame = 135;
constexpr int kEmptyPlaceFrame = 73, kTermIconFrame = 74, kLineIconFrame = 72;
constexpr int kSwitchOffFrame = 160, kSwitchOnFrame = 161;
constexpr int kDimEffect = 10, kDimLevel = 24, kPlainEffect = 7;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGrey = 0x808080, kLightGrey = 0xC8C8C8;
constexpr uint32_t kGold = 0x00C6FF, kKindColour = 0x00BCBC, kShareColour = 0x00B4FF;
constexpr uint32_t kBlack = 0;

// Turns a null message into an empty string, because the result goes straight into "%s" arguments.
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// The server's time now: its last clock message and the ticks since; the local clock before
// the first one.
cDATETIME serverNow() {
    // Year 0 marks that no clock message has arrived, so the local clock stands in.
    const ServerClock& c = s_serverDate;
    if (c.year == 0) return cDATETIME();
    cDATETIME now(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // Ticks are milliseconds and the division drops the fraction: 2500 ticks after the message add
    // 2 seconds.
    now.addSeconds(static_cast<int>((plat::tickCount() - c.tick) / 1000));
    return now;
}

// Prints a line and records the rectangle it covers. The width is measured from the text just
// printed, so the rectangle in the tab state matches the screen only after a draw, and changes
// with the text.
void putTextSpot(int x, int y, const char* t, uint32_t colour, int rect[4]) {
    panelMainText().Print(x, y, colour, "%s", t);
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + panelMainText().GetWidth(t);
    rect[3] = y + 14;
}

// Draws each place from its record and the selection state. getMiniPet must give a record for
// every place from 0 to 15, since the pointer is used unchecked; an unused place is told by
// isUsed, not by null.
void drawGrid(const MiniPetTabState& t) {
    for (int i = 0; i < kMiniPetPlaces; ++i) {
        int x, y;
        miniPetCell(i, &x, &y);
        const MiniPetRecord* pet = s_hero.getMiniPet(i);
        if (!pet->isUsed()) {
            s_miniPetIconSprite.Put(x + 1, y + 1, kEmptyPlaceFrame);
            continue;
        }
        // A kind past the pictures the set holds draws nothing.
        const int kind = pet->kind();
        if (kind >= kMiniPetPictureKinds) continue;
        bool listed = false;
        // The selection can hold several pets while selectedPet names just one, so the whole list
        // is searched for this place.
        for (int k = 0; k < s_miniPetSelection.count; ++k) listed |= s_miniPetSelection.indexes[k] == i;
        // The order decides which picture wins: an active pet keeps its active picture even when
        // it is selected or hovered. Kinds 0..23 give frames 0..23, 24..47 and 48..71; a kind of
        // 24 would reach frame 72 here, which is the line icon.
        if (i == s_hero.m_activePet || i == s_hero.m_activePet2) s_miniPetIconSprite.Put(x, y, kind + 48);
        else if (i == t.selectedPet || listed) s_miniPetIconSprite.Put(x, y, kind);
        else if (i == t.hoveredPet) s_miniPetIconSprite.Put(x, y, kind + 24);
        else s_miniPetIconSprite.Put(x, y, kind + 24, 100, 100, kDimEffect, kDimLevel);
    }
}

void drawHeroLines(MiniPetTabState& t) {
    const uint16_t* d = s_hero.m_petTermDate;
    char line[256];
    s_miniPetIconSprite.Put(t.x + 15, t.y + 69, kTermIconFrame);
    // The first date value counts years from 2000, so 24 prints as 2024; the other four go out
    // unchanged.
    if (s_hero.isMiniPetTermValid()) formatMessage(line, sizeof line, 1812, "ddddd", 2000 + d[0], d[1], d[2], d[3], d[4]);
    else formatMessage(line, sizeof line, 1813, "");
    putTextSpot(t.x + 35, t.y + 72, line, kWhite, t.termRect);
    s_miniPetIconSprite.Put(t.x + 16, t.y + 86, kLineIconFrame);
    const SkillRecord* skill = heroPetSkill();
    putTextSpot(t.x + 35, t.y + 89, skill ? skill->name() : text(1815), kGold, t.petSkillRect);
}

// Shows one bonus only: the first byte that is not zero, in the order 0 to 3. With bytes 0, 3, 5,
// 0 the line is message 1820 with 3, and the 5 is not shown. The bytes must already be computed
// for the selected pet.
void drawBonusLine(const MiniPetTabState& t) {
    const uint8_t* b = s_hero.m_petBonus;
    s_miniPetIconSprite.Put(t.x + 16, t.y + 210, kLineIconFrame);
    char line[256];
    if (b[0]) formatMessage(line, sizeof line, 1821, "d", b[0]);
    else if (b[1]) formatMessage(line, sizeof line, 1820, "d", b[1]);
    else if (b[2]) formatMessage(line, sizeof line, 1819, "d", b[2]);
    else if (b[3]) formatMessage(line, sizeof line, 1818, "d", b[3]);
    else {
        panelMainText().Print(t.x + 34, t.y + 212, kGrey, "%s %s", text(1822), text(642));
        return;
    }
    panelMainText().Print(t.x + 34, t.y + 212, kLightGrey, "%s", line);
}

void drawDetails(const MiniPetTabState& t, const MiniPetRecord& pet) {
    const int w7 = s_interfaceSprite.getFrameWidth(kBackgroundFrame);
    s_interface2Sprite.PutBar3(t.x + 18, t.y + 105, kBarFrame, w7 - 30, 100, 80, kDimEffect, kDimLevel);
    cTEXT& tx = panelMainText();
    tx.PrintRight(t.x + 64, t.y + 107, kWhite, "%s", text(258));
    tx.Print(t.x + 69, t.y + 107, kYellow, "%s", pet.getName());
    tx.Print(t.x + 14 + w7 / 2, t.y + 107, kWhite, "%s [<c:LTGREEN>%d<n>]", text(83), pet.level());
    tx.PrintRight(t.x + 64, t.y + 126, kWhite, "%s", text(1725));
    tx.Print(t.x + 69, t.y + 126, kKindColour, "%s", miniPetKindName(pet.kind()));
    // The double boost is tested first, so a pet that has both shows only text 1983.
    if (pet.hasDoubleBoost()) tx.PrintRight(t.x + 214, t.y + 126, kYellow, "%s", text(1983));
    else if (pet.hasBoost()) tx.PrintRight(t.x + 214, t.y + 126, kYellow, "%s", text(1982));
    tx.PrintRight(t.x + 64, t.y + 140, kWhite, "%s", text(66));
    tx.Print(t.x + 69, t.y + 140, kWhite, "[%d/%d]", pet.petValue(), miniPetExperienceNeeded(pet.level()));
    s_interfaceSprite.Put(t.x + 7, t.y + 173, kSeparatorFrame);
    tx.PrintRight(t.x + 64, t.y + 183, kWhite, "%s", text(1726));
    const int shares[3] = {pet.tallyPercentA(), pet.tallyPercentB(), pet.tallyPercentC()};
    // The columns are centred 60 pixels apart, at 104, 164 and 224, and take their captions from
    // texts 1727 to 1729 in the order of the shares.
    for (int i = 0; i < 3; ++i) {
        tx.PrintCenter(t.x + 104 + 60 * i, t.y + 183, kWhite, "%s", text(1727 + i));
        tx.PrintCenter(t.x + 104 + 60 * i, t.y + 196, kShareColour, "%d%s", shares[i], text(966));
    }
    drawBonusLine(t);
    s_interfaceSprite.Put(t.x + 7, t.y + 226, kSeparatorFrame);
    s_interface2Sprite.PutBar3(t.x + 18, t.y + 234, kBarFrame, w7 - 30, 100, 100, kPlainEffect, 32);
    tx.Print(t.x + 20, t.y + 236, kWhite, "%s  <c:LTYELLOW>%d<n>", text(91), pet.unspentPoints());
}

void drawSkillRows(const MiniPetTabState& t, const MiniPetRecord& pet) {
    // Counts printed rows apart from the word index, so an undefined word leaves no gap. With
    // words 0 and 2 defined the rows stand at 254 and 272, while their switches keep the ids 10
    // and 12.
    int row = 0;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        char line[160];
        if (!miniPetSkillRowText(pet, i, line, sizeof line, 1)) continue;
        const int top = t.y + 254 + kMiniPetSkillRowPitch * row++;
        const uint16_t word = pet.skillWord(i);
        const bool learned = petSkillLevel(word) > 0;
        s_miniPetIconSprite.Put(t.x + 16, top - 1, kLineIconFrame);
        panelMainText().Print(t.x + 34, top + 1, learned ? kWhite : kGrey, "%s", line);
        const int id = kPetFirstSkillSwitch + i;
        // A skill not learned gets no switch; its button stays hidden because the caller hid them
        // all before the rows.
        if (!learned) continue;
        char plain[160];
        // The row is built again without colour tags for measuring, so the switch is placed by the
        // visible characters alone.
        miniPetSkillRowText(pet, i, plain, sizeof plain, 0);
        // The raise button shares the word's index as its id. Its width is added only while it is
        // visible, so the switch moves left when there is nothing to raise.
        const int raiseWidth = s_panelListButtons.IsVisible(i) ? s_interfaceSprite.getFrameWidth(kRaiseFrame) : 0;
        s_itemPanelButtons.SetButtonPos(id, t.x + 14 + panelMainText().GetWidth(plain) + raiseWidth + 22, top);
        const int frame = (word & kPetSkillOff) ? kSwitchOnFrame : kSwitchOffFrame;
        s_itemPanelButtons.SetFrames(id, frame, frame, frame, 0xFFFF, frame);
        s_itemPanelButtons.ShowButton(id);
    }
}

// Places its line from the bottom of the background frame, and works out the term from the pet's
// end date and the server's time.
void drawRemainingTerm(const MiniPetTabState& t, const MiniPetRecord& pet) {
    const int h7 = s_interfaceSprite.getFrameHeight(kBackgroundFrame);
    s_interfaceSprite.Put(t.x + 7, t.y + h7 - 32, kSeparatorFrame);
    const cDATETIME end(2000 + pet.endYear(), pet.endMonth(), pet.endDay(), pet.endHour(), pet.endMinute(), 0);
    // Both times are counted in minutes from the same base year, so their difference is the time
    // left; an expired pet is held at 0 below.
    int minutes = end.minutesSince(2000) - serverNow().minutesSince(2000);
    if (minutes < 0) minutes = 0;
    char line[256];
    // Splits the minutes into days, hours and minutes: 1565 gives 1 day, 26 % 24 = 2 hours and 5
    // minutes.
    formatMessage(line, sizeof line, 1734, "ddd", minutes / 1440, minutes / 60 % 24, minutes % 60);
    panelMainText().Print(t.x + 14, t.y + h7 - 23, kWhite, "%s", line);
}

}  // namespace

void drawMiniPetTab() {
    MiniPetTabState& t = s_miniPetTab;
    if (!isMiniPetTabShown()) return;
    if (s_clientConfig.translucentPanels) blendFillRect(kBlack, t.x + 8, t.y + 6, t.x + 262, t.y + 474, kDimLevel);
    else fillRect(kBlack, t.x + 8, t.y + 6, t.x + 262, t.y + 474);
    s_interfaceSprite.Put(t.x, t.y, kBackgroundFrame);
    s_interface2Sprite.Put(t.x, s_layoutOffsetY / 2, kTopFrame);
    drawGrid(t);
    drawHeroLines(t);
    // Without a chosen pet the tab ends here, its buttons too.
    if (!t.selected) return;
    // This must come before the details and the skill rows: the bonus line and miniPetSkillBonus
    // both read the bytes it leaves in the hero.
    s_hero.computeMiniPetBonusBytes(t.selectedPet);
    drawDetails(t, *t.selected);
    // All eleven switches are hidden first, and drawSkillRows shows those of learned skills again.
    // Without this, switches of a previously selected pet would stay visible.
    for (int i = 0; i < kMiniPetSkillWords; ++i) s_itemPanelButtons.HideButton(kPetFirstSkillSwitch + i);
    drawSkillRows(t, *t.selected);
    // Drawn after the rows, which have just set the position, frames and visibility of the
    // switches.
    s_itemPanelButtons.Draw();
    s_panelListButtons.Draw();
    drawRemainingTerm(t, *t.selected);
}

// ---- Shared with the update ----

void miniPetCell(int place, int* x, int* y) {
    *x = s_miniPetTab.x + 12 + 31 * (place % kMiniPetGridColumns);
    *y = s_miniPetTab.y + 8 + 31 * (place / kMiniPetGridColumns);
}

// Builds the row from the word's skill number and level. With level 3 and bonus 2 the plain form
// ends in "(Lv 3+2)"; the coloured form wraps the "+2" in tags. Level 0 gives the name alone, even
// if a bonus applies. The buffer is emptied first, so a return of 0 leaves an empty string, and
// size must be at least 1.
int miniPetSkillRowText(const MiniPetRecord& pet, int word, char* out, size_t size, int coloured) {
    out[0] = 0;
    const uint16_t w = pet.skillWord(word);
    const SkillRecord* r = petSkillNumber(w) ? getSkillRecord(petSkillNumber(w)) : nullptr;
    if (!r) return 0;
    const int level = petSkillLevel(w), bonus = miniPetSkillBonus(static_cast<uint16_t>(petSkillNumber(w)));
    if (level == 0) std::snprintf(out, size, "%s", r->name());
    else if (bonus && coloured) std::snprintf(out, size, "%s(Lv %d<c:LTGREEN>+%d<n>)", r->name(), level, bonus);
    else if (bonus) std::snprintf(out, size, "%s(Lv %d+%d)", r->name(), level, bonus);
    else std::snprintf(out, size, "%s(Lv %d)", r->name(), level);
    return 1;
}

// Adds a part that counts only for skills with the set boost to a part that every skill gets. With
// b[0] = 2, m_petSetS8 = 1, b[1] = 1 and m_petSetS9 = 0, a boosted skill gets 4 and another gets
// 1. The bytes are those last computed, so the wanted pet's must be in place before the call.
int miniPetSkillBonus(uint16_t skillId) {
    const SkillRecord* r = getSkillRecord(skillId);
    const uint8_t* b = s_hero.m_petBonus;
    const int setPart = r && hasPetSetBoost(*r) ? b[0] + s_hero.m_petSetS8 : 0;
    return setPart + b[1] + s_hero.m_petSetS9;
}

const char* buildMiniPetSkillTooltip(const SkillRef& skill, int bonus) {
    HeroSkillTooltip hero;
    return buildSkillTooltip(hero, skill, bonus, 0, 0);
}

// A set id of 0xFFFF means no skill. The lookup itself can also give null, so callers test the
// result.
const SkillRecord* heroPetSkill() { return s_hero.m_petSetId == 0xFFFF ? nullptr : getSkillRecord(s_hero.m_petSetId); }

const char* skillDescription(const SkillRecord& record) {
    const char* t = buildMiniPetSkillTooltip(SkillRef{static_cast<uint16_t>(record.id()), 1}, 0);
    return t ? t : "";
}
