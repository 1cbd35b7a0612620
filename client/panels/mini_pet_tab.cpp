// The mini-pet tab's state, layout, selection, buttons, feeding and per-frame update.
#include "client/panels/mini_pet_tab.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/data/item_names.h"
#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab_layout.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

// The selected pointer is a cache derived from selectedPet by publishSelection; changing the
// number alone leaves the pointer on the former pet.
MiniPetTabState s_miniPetTab;

namespace {

constexpr int kBackgroundFrame = 7, kTitleFrame = 25, kCaptionedFrame = 0;
constexpr int kRaiseFrames[4] = {135, 136, 137, 138};
constexpr int kSwitchOffFrame = 160, kSwitchOnFrame = 161;
constexpr int kExtraBagShift = 96, kExtraBagRectShift = 102;
constexpr int kButtonRowY = 153;
constexpr int kCellSize = 28, kTipDrop = 33;
constexpr int kTextSummon = 1730, kTextDismiss = 1731, kTextRename = 921, kTextItemService = 1732, kTextPetService = 935;
constexpr int kTextSeveralPets = 2051, kTextItemServiceAsk = 1791, kTextPetServiceAsk = 1733;
constexpr int kTextRenameCommand = 1735, kTextRenamePlaceholder = 918;
constexpr int kTextAttributeAsk = 2017, kFirstAttributeName = 1802;
constexpr int kTextTermTip = 1816, kTextPetSkillTip = 1817;
constexpr int kTextLevelCap = 1795, kTextUnfitFood = 1736, kTextFeedAsk = 1737;
constexpr int kPetLevelCap = 100;
constexpr uint16_t kFeedMultiplierOption = 301;
// Covers flag bits 7 to 31: an item with flag 0x40 can still be fed, one with 0x80 is refused.
constexpr uint32_t kItemFlagsFromBit7 = 0xFFFFFF80u;
constexpr uint32_t kAttributeServiceLimit = 10;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr const char* kDefaultPetName = "noname";

MiniPetTabState& T() { return s_miniPetTab; }

// A missing message becomes an empty string, so callers can measure and format the result without
// a null check.
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

int frameWidth(int frame) { return s_interfaceSprite.getFrameWidth(frame); }

// The selection list the hero's item use reads: indexes in the order chosen, and the pet
// the tab shows (there it is named `hovered`).
MiniPetSelection& list() { return s_miniPetSelection; }

int listIndexOf(int pet) {
    for (int i = 0; i < list().count; ++i)
        if (list().indexes[i] == pet) return i;
    return -1;
}

// Passes the shown pet on to the item-use list, the hero and the cached record pointer together. A
// number outside the places is published as -1 with a null pointer. Call it after every change of
// selectedPet.
void publishSelection() {
    MiniPetTabState& t = T();
    const bool valid = t.selectedPet >= 0 && t.selectedPet < kMiniPetPlaces;
    list().hovered = valid ? t.selectedPet : -1;
    s_hero.m_selectedMiniPet = static_cast<int16_t>(valid ? t.selectedPet : -1);
    t.selected = valid ? s_hero.getMiniPet(t.selectedPet) : nullptr;
}

int firstUsedPlace() { return s_hero.firstMiniPet(); }

// An active number of kMiniPetPlaces or more means no pet. Only the upper bound is tested here, so
// callers rule out negative numbers first.
bool isActive(int pet) { return pet < kMiniPetPlaces && (pet == s_hero.m_activePet || pet == s_hero.m_activePet2); }

// The comparison ignores case, so "NoName" also counts as unnamed and may still be renamed.
bool hasDefaultName(const MiniPetRecord& pet) { return strcasecmp(pet.getName(), kDefaultPetName) == 0; }

// The answer switch sends the pet's request with the pet, the feed slot and the attribute
// that the question leaves in the scene context.
void handToAnswer() {
    const MiniPetTabState& t = T();
    s_sceneContext.questionSlot = static_cast<uint16_t>(t.selectedPet);
    s_sceneContext.questionExtra[0] = static_cast<uint16_t>(t.feedSlot);
    s_sceneContext.questionExtra[1] = static_cast<uint16_t>(t.attributeIndex);
}

// The scene context is filled before the box opens, so a caller must set feedSlot or
// attributeIndex first; otherwise the value of an earlier question goes along.
void askWith(const char* line, int answer) {
    handToAnswer();
    openQuestionBox("", line, answer);
}

void ask(int message, int answer) { askWith(text(message), answer); }
void refuse(int message) { openNoticeBox("", text(message), -1); }

// The pet number is narrowed to 16 bits, where -1 would become 65535, so callers check that
// selectedPet is a real place before sending.
void sendPetCommand(uint16_t command, int value) {
    s_agent.sendCommand(command, static_cast<uint16_t>(T().selectedPet), static_cast<uint16_t>(value));
}

void refreshCommandButtons() {
    MiniPetTabState& t = T();
    if (!t.selected) return;
    if (s_hero.countPetClassItems() > 0) s_itemPanelButtons.EnableButton(kPetButtonItemService);
    else s_itemPanelButtons.DisableButton(kPetButtonItemService);
    if (hasDefaultName(*t.selected)) s_itemPanelButtons.EnableButton(kPetButtonRename);
    else s_itemPanelButtons.DisableButton(kPetButtonRename);
}

// Typing replaces the placeholder name that follows the command and the pet's number.
void openRenameLine(int pet) {
    if (!isChatInputOpen()) openChatInput(1, -1);
    char line[128];
    std::snprintf(line, sizeof line, "@%s %d %s", text(kTextRenameCommand), pet, text(kTextRenamePlaceholder));
    setChatInputText(line);
    // Counts the bytes before the placeholder: the @, the command, a space, the pet's digits and a
    // space. For a six-byte command, pet 3 gives 6 + 4 = 10, and pet 12 adds 12 / 10 = 1 for its
    // second digit, giving 11. The division counts digits correctly up to pet 19.
    const int from = static_cast<int>(std::strlen(text(kTextRenameCommand))) + 4 + pet / 10;
    s_chatEdit.SetSel(0, from, -1);
}

void runButton(int id) {
    MiniPetTabState& t = T();
    // A command carries one pet number, so with several pets selected every button is refused
    // before its id is looked at.
    if (list().count > 1) {
        refuse(kTextSeveralPets);
        return;
    }
    const int pet = t.selectedPet;
    if (pet < 0 || pet >= kMiniPetPlaces) return;
    switch (id) {
    case kPetButtonSummon:
        // Summoning needs a pet that is not yet active and a hero whose transform time is zero;
        // otherwise the click does nothing.
        if (!isActive(pet) && s_hero.transformTime() == 0) sendPetCommand(kPetCommandSummon, 1);
        break;
    case kPetButtonDismiss:
        if (isActive(pet)) sendPetCommand(kPetCommandSummon, 0);
        break;
    case kPetButtonRename: openRenameLine(pet); break;
    case kPetButtonItemService:
        if (s_hero.countPetClassItems() > 0) ask(kTextItemServiceAsk, kAnswerPetItemService);
        break;
    case kPetButtonPetService: ask(kTextPetServiceAsk, kAnswerPetService); break;
    case kPetButtonLeft:
        // Moves that would leave the grid are not sent: left is dropped in the first column and
        // right in the last.
        if (pet % kMiniPetGridColumns != 0) sendPetCommand(kPetCommandMove, 0);
        break;
    case kPetButtonRight:
        if (pet % kMiniPetGridColumns != kMiniPetGridColumns - 1) sendPetCommand(kPetCommandMove, 1);
        break;
    case kPetButtonUp:
        // The grid is treated as two rows: up needs a place in the second row, down one in the
        // first.
        if (pet >= kMiniPetGridColumns) sendPetCommand(kPetCommandMove, 2);
        break;
    case kPetButtonDown:
        if (pet < kMiniPetGridColumns) sendPetCommand(kPetCommandMove, 3);
        break;
    default:
        // Switch ids run in skill word order, so id kPetFirstSkillSwitch + 2 sends the value 2.
        if (id >= kPetFirstSkillSwitch && id < kPetFirstSkillSwitch + kMiniPetSkillWords)
            sendPetCommand(kPetCommandSwitchSkill, id - kPetFirstSkillSwitch);
        break;
    }
}

int mouseOnTab() {
    const MiniPetTabState& t = T();
    return s_mousePos.x >= t.x && s_mousePos.x < t.x1 && s_mousePos.y >= t.y && s_mousePos.y < t.y1;
}

// Returns the used place under the mouse. Empty places are skipped, so they get no tooltip and
// cannot be clicked into the selection.
int hoveredPlace() {
    const MiniPetTabState& t = T();
    for (int i = 0; i < kMiniPetPlaces; ++i) {
        const MiniPetRecord* pet = s_hero.getMiniPet(i);
        if (!pet->isUsed()) continue;
        int x, y;
        miniPetCell(i, &x, &y);
        if (s_mousePos.x >= x && s_mousePos.x < x + kCellSize && s_mousePos.y >= y && s_mousePos.y < y + kCellSize)
            return i;
    }
    (void)t;
    return -1;
}

void showPetTooltip(int pet) {
    static char tip[1024];
    buildMiniPetTooltip(*s_hero.getMiniPet(pet), tip, sizeof tip);
    int x, y;
    miniPetCell(pet, &x, &y);
    // The anchor is the cell moved down by 33: a cell from y 100 to 128 gives an anchor from 133
    // to 161, which leaves the cell itself uncovered.
    const TextRect anchor{x, y + kTipDrop, x + kCellSize, y + kCellSize + kTipDrop};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, tip, 0, -1);
}

// Returns the skill word number under the mouse, not the screen row, and leaves the tooltip anchor
// in s_tooltipAnchor for showSkillRowTooltip. The two numbers differ when a word has no text: with
// word 0 empty, word 1 is on row 0 and 1 is returned.
int hoveredSkillRow() {
    const MiniPetTabState& t = T();
    if (!t.selected) return -1;
    int row = 0;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        char line[128];
        if (!miniPetSkillRowText(*t.selected, i, line, sizeof line, 0)) continue;
        // The row advances only for words with text. buildMiniPetSkillButtons counts the same way,
        // and both must change together or the raise buttons will stand beside the wrong lines.
        const int top = t.y + 253 + kMiniPetSkillRowPitch * row++;
        const int width = panelMainText().GetWidth(line);
        if (s_mousePos.x < t.x + 34 || s_mousePos.x > t.x + 34 + width || s_mousePos.y < top || s_mousePos.y >= top + 19)
            continue;
        // A visible raise button stands at the end of the text, so the tooltip starts 16 pixels
        // past it instead of 6.
        const int room = s_panelListButtons.IsVisible(i) ? 16 : 6;
        s_tooltipAnchor[0] = t.x + 34 + width + room;
        s_tooltipAnchor[1] = top;
        s_tooltipAnchor[2] = s_tooltipAnchor[0] + 1;
        s_tooltipAnchor[3] = top + 19;
        return i;
    }
    return -1;
}

// Needs a selected pet and the anchor that hoveredSkillRow set for this word, so it is called only
// after that function returned a row.
void showSkillRowTooltip(int word) {
    const MiniPetTabState& t = T();
    const uint16_t w = t.selected->skillWord(word);
    const SkillRef ref{static_cast<uint16_t>(petSkillNumber(w)), static_cast<uint16_t>(petSkillLevel(w))};
    const int bonus = miniPetSkillBonus(ref.id);
    static char tip[4096];
    // The bonus goes in twice, inside the level and by itself: a level 3 skill with a bonus of 2
    // is built as level 5 with 2 passed beside it.
    const char* built = buildMiniPetSkillTooltip(SkillRef{ref.id, static_cast<uint16_t>(ref.level + bonus)}, bonus);
    std::snprintf(tip, sizeof tip, "%s", built ? built : "");
    if (!tip[0]) return;
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, tip, 0, -1);
}

void showSpotTooltips() {
    const MiniPetTabState& t = T();
    static char tip[512];
    auto in = [](const int r[4]) {
        return s_mousePos.x >= r[0] && s_mousePos.x <= r[2] && s_mousePos.y >= r[1] && s_mousePos.y <= r[3];
    };
    const uint16_t* d = s_hero.m_petTermDate;
    if (in(t.termRect) && s_hero.isMiniPetTermValid()) {
        // The first date field counts from 2000, so 24 is shown as 2024.
        formatMessage(tip, sizeof tip, kTextTermTip, "ddddd", 2000 + d[0], d[1], d[2], d[3], d[4]);
    } else if (in(t.petSkillRect) && heroPetSkill()) {
        const SkillRecord* r = heroPetSkill();
        formatMessage(tip, sizeof tip, kTextPetSkillTip, "ss", r->name(), skillDescription(*r));
    } else {
        return;
    }
    const int* r = in(t.termRect) ? t.termRect : t.petSkillRect;
    const TextRect anchor{r[0], r[1], r[2], r[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, tip, 0, -1);
}

void askAttributeService() {
    MiniPetTabState& t = T();
    // The map number fills the upper 16 bits and the level word the lower. With map number 0, a
    // level word of 10 is refused and 11 passes; map number 1 already gives at least 65536 and
    // passes with any level word.
    const uint32_t joinValue = (static_cast<uint32_t>(s_joinResult.mapNumber) << 16) | s_joinResult.levelWord;
    if (!t.selected || joinValue <= kAttributeServiceLimit) return;
    const int a = t.selected->dominantTally();
    // A tally of 0 means there is no attribute to ask about. The names follow the base message
    // number, so tally 1 reads message 1803.
    if (a == 0) return;
    char line[512];
    formatMessage(line, sizeof line, kTextAttributeAsk, "ss", text(kFirstAttributeName + a), t.selected->getName());
    t.attributeIndex = a;
    askWith(line, kAnswerPetAttribute);
}

// The panel reaches over the tab; a costume tab beside it keeps the panel wider still.
void placePanelRect() {
    const int w = frameWidth(kBackgroundFrame);
    // Keeps whichever left edge lies further out. On a 1024-pixel screen with a 200-pixel frame
    // the edge is 624, or 522 with an extra bag; a panel already starting at 500 stays at 500. An
    // empty rectangle is not taken into account.
    int left = s_screenWidth - 2 * w;
    if (s_hero.usableExtraBagRowCount() > 0) left -= kExtraBagRectShift;
    if (s_panelRect[2] > s_panelRect[0] && s_panelRect[0] < left) left = s_panelRect[0];
    setPanelRect(left, s_panelRect[1], s_screenWidth, s_panelRect[3]);
}

}  // namespace

// ---- Rules ----

void selectMiniPet(int pet, int add) {
    MiniPetTabState& t = T();
    MiniPetSelection& l = list();
    // Without add the list starts empty, so the pet cannot be found below and becomes the only one
    // selected. With add, a pet already in the list is taken out instead.
    if (!add) l.count = 0;
    // kNoSelectedPet is let through as well, because buildMiniPetTab passes it to mean that no pet
    // was found yet.
    if (pet >= 0 && pet <= kNoSelectedPet) {
        const int at = listIndexOf(pet);
        if (at >= 0) {
            // The last entry fills the gap, so removal can change the order: taking 2 out of 2, 5,
            // 7 leaves 7, 5.
            l.indexes[at] = l.indexes[l.count - 1];
            --l.count;
            // The last pet of the selection stays selected.
            if (l.count == 0) l.indexes[l.count++] = static_cast<uint8_t>(pet);
        } else if (l.count < kMiniPetPlaces) {
            l.indexes[l.count++] = static_cast<uint8_t>(pet);
            t.selectedPet = pet;
        }
    }
    // When the shown pet has left the list, the first entry takes over: with 2, 5, 7 and pet 7
    // shown, removing 7 shows pet 2. An empty list gives -1.
    if (listIndexOf(t.selectedPet) < 0) t.selectedPet = l.count > 0 ? l.indexes[0] : -1;
    publishSelection();
}

int miniPetTabRect(int* x0, int* y0, int* x1, int* y1) {
    const MiniPetTabState& t = T();
    // Before the tab is first built the rectangle is empty; the result is then 0 and the outputs
    // stay untouched.
    if (t.x1 <= t.x) return 0;
    *x0 = t.x;
    *y0 = t.y;
    *x1 = t.x1;
    *y1 = t.y1;
    return 1;
}

// ---- Building ----

int buildMiniPetTab() {
    MiniPetTabState& t = T();
    // With no pets the button groups are left as they were. onMiniPetTabUpdate builds the tab once
    // the first pet arrives.
    if (s_hero.countMiniPets() == 0) return 0;
    list().count = 0;
    t.selectedPet = kNoSelectedPet;
    // Tries the first active pet, then the second, then the first used place. Each step runs only
    // while kNoSelectedPet shows that the one before found nothing.
    selectMiniPet(s_hero.m_activePet < kMiniPetPlaces ? s_hero.m_activePet : kNoSelectedPet, 0);
    if (t.selectedPet == kNoSelectedPet) selectMiniPet(s_hero.m_activePet2 < kMiniPetPlaces ? s_hero.m_activePet2 : kNoSelectedPet, 0);
    if (t.selectedPet == kNoSelectedPet) selectMiniPet(firstUsedPlace(), 0);
    const int w = frameWidth(kBackgroundFrame);
    t.x = s_screenWidth - 2 * w;
    t.y = s_layoutOffsetY / 2 + s_interfaceSprite.getFrameHeight(kTitleFrame);
    t.x1 = s_screenWidth - w;
    t.y1 = t.y + s_interfaceSprite.getFrameHeight(kBackgroundFrame);
    // The extra bag takes room beside the inventory, so both edges move left by the same amount
    // and the tab keeps its width.
    if (s_hero.usableExtraBagRowCount() > 0) {
        t.x -= kExtraBagShift;
        t.x1 -= kExtraBagShift;
    }
    placePanelRect();
    s_itemPanelButtons.Reset();
    // Four columns of captioned buttons share one row. Summon and dismiss both stand in column 0,
    // so only one of them may be visible at a time.
    const int step = frameWidth(kCaptionedFrame) + 2, row = t.y + kButtonRowY;
    struct Captioned {
        int id, message, column;
    };
    for (const Captioned& b : {Captioned{kPetButtonSummon, kTextSummon, 0}, Captioned{kPetButtonDismiss, kTextDismiss, 0},
                               Captioned{kPetButtonRename, kTextRename, 1}, Captioned{kPetButtonItemService, kTextItemService, 2},
                               Captioned{kPetButtonPetService, kTextPetService, 3}})
        s_itemPanelButtons.AddButton(text(b.message), b.id, t.x + 12 + b.column * step, row, 0, 1, 1, kNoFrame, 2, nullptr);
    struct Arrow {
        int id, dx, dy, frames[3];
    };
    for (const Arrow& a : {Arrow{kPetButtonLeft, 218, 79, {99, 101, 100}}, Arrow{kPetButtonRight, 244, 79, {102, 104, 103}},
                           Arrow{kPetButtonUp, 232, 72, {87, 89, 88}}, Arrow{kPetButtonDown, 232, 86, {90, 92, 91}}})
        s_itemPanelButtons.AddButton("", a.id, t.x + a.dx, t.y + a.dy, a.frames[0], a.frames[1], a.frames[2], kNoFrame,
                                     a.frames[0], nullptr);
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        s_itemPanelButtons.AddButton("", kPetFirstSkillSwitch + i, t.x, t.y, kSwitchOffFrame, kSwitchOffFrame,
                                     kSwitchOnFrame, kNoFrame, kSwitchOffFrame, nullptr);
        s_itemPanelButtons.HideButton(kPetFirstSkillSwitch + i);
    }
    s_itemPanelButtons.HideButton(kPetButtonDismiss);
    s_itemPanelButtons.SetPressOffset(1, 1);
    t.rebuild = 0;
    s_panelListButtons.Reset();
    // These ids equal the skill word numbers, so the result of Process can be sent directly as the
    // word to raise.
    for (int i = 0; i < kMiniPetSkillWords; ++i)
        s_panelListButtons.AddButton("", i, t.x, t.y, kRaiseFrames[0], kRaiseFrames[1], kRaiseFrames[2], kNoFrame,
                                     kRaiseFrames[3], nullptr);
    // Comes after the buttons are added, since it moves and shows them by id.
    buildMiniPetSkillButtons();
    return 1;
}

void buildMiniPetSkillButtons() {
    const MiniPetTabState& t = T();
    // All buttons are hidden first, so a word without text, or a tab without a selected pet, keeps
    // none from the pet shown before.
    for (int i = 0; i < kMiniPetSkillWords; ++i) s_panelListButtons.HideButton(i);
    if (!t.selected) return;
    int row = 0;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        char line[128];
        if (!miniPetSkillRowText(*t.selected, i, line, sizeof line, 0)) continue;
        const int top = t.y + 254 + kMiniPetSkillRowPitch * row++;
        s_panelListButtons.SetButtonPos(i, t.x + panelMainText().GetWidth(line) + 36, top);
        // The position is set for each word with text, but the button appears only when the pet
        // can learn that skill.
        if (t.selected->canLearnSkill(t.selected->skillWord(i))) s_panelListButtons.ShowButton(i);
    }
}

void feedSelectedMiniPet(int slot) {
    MiniPetTabState& t = T();
    // Stored before the checks because handToAnswer passes it on with the question; a refused
    // feeding leaves it set but asks nothing.
    t.feedSlot = slot;
    // A slot must lie in the usable part of the bag or of the extra bag. Other slots, and an
    // unused or expired pet, end the call without a message.
    const bool bag = slot >= 0 && slot < s_hero.usableBagSlotCount();
    const bool extra = slot >= kFirstExtraBagSlot && slot < kFirstExtraBagSlot + s_hero.usableExtraBagRowCount();
    const MiniPetRecord* pet = s_hero.getMiniPet(t.selectedPet);
    if ((!bag && !extra) || !pet || !pet->isUsed() || pet->isExpired()) return;
    if (pet->level() >= kPetLevelCap) {
        fieldLog(text(kTextLevelCap), kYellow);
        return;
    }
    const ItemInstance* item = s_hero.getItem(slot);
    int points = item && item->templateIndex() != 0xFFFF ? getItemPoints(*item) : 0;
    // The points are tested first for a reason: they are 0 when the slot has no item, which ends
    // the test before item is dereferenced.
    if (!points || item->testTemplateBit9() || (item->flags() & kItemFlagsFromBit7)) {
        refuse(kTextUnfitFood);
        return;
    }
    // An item of option 301 carries the multiplier in its first value byte.
    if (const ItemInstance* multiplier = s_hero.findItemWithOption(kFeedMultiplierOption)) points *= multiplier->value(0);
    char line[512];
    // The points shown already include the multiplier: food worth 40 with a multiplier value of 3
    // asks about 120.
    formatMessage(line, sizeof line, kTextFeedAsk, "sssd", miniPetKindName(pet->kind()), pet->getName(),
                  buildItemName(*item, 1), points);
    askWith(line, kAnswerPetFeed);
}

// ---- Per frame ----

void updateMiniPetTab() {
    MiniPetTabState& t = T();
    if (!isMiniPetTabShown()) return;
    // The refresh hook only raises this flag. The work is done here, ahead of the hover test, so
    // it also happens while another element owns the mouse.
    if (t.rebuild) {
        t.rebuild = 0;
        // The hero's pet swap moved the selection with the pets.
        if (s_hero.m_selectedMiniPet >= 0) t.selectedPet = s_hero.m_selectedMiniPet;
        publishSelection();
        buildMiniPetSkillButtons();
    }
    if (t.selected) refreshCommandButtons();
    // Tooltips, selection and buttons all wait while something else owns the hover.
    if (s_hoverOwner != kHoverNone) return;
    t.hoveredPet = hoveredPlace();
    if (t.hoveredPet >= 0) {
        showPetTooltip(t.hoveredPet);
        buildMiniPetSkillButtons();
    }
    if (!t.selected) {
        selectMiniPet(firstUsedPlace(), 0);
        buildMiniPetSkillButtons();
    }
    t.hoveredSkillRow = hoveredSkillRow();
    if (t.hoveredPet >= 0 && s_leftPressed) {
        // Shift adds the pet to the selection or takes it out; a plain click selects it alone. The
        // return keeps the same press from also reaching the buttons.
        selectMiniPet(t.hoveredPet, s_keyDown[plat::kKeyLeftShift] ? 1 : 0);
        buildMiniPetSkillButtons();
        return;
    }
    // The attribute question is the tab's: a right press elsewhere is the bag's item menu.
    if (s_rightPressed && t.selected && mouseOnTab()) askAttributeService();
    if (t.hoveredSkillRow >= 0) showSkillRowTooltip(t.hoveredSkillRow);
    showSpotTooltips();
    placePanelRect();
    // The record can become unused while it is selected. Dropping the pointer lets a later update
    // choose the first used place.
    if (t.selected && !t.selected->isUsed()) {
        t.selected = nullptr;
        return;
    }
    if (t.selected) refreshCommandButtons();
    // Settled before Process runs, so a click on the shared position reaches the button that fits
    // the pet's present state.
    if (t.selectedPet >= 0 && isActive(t.selectedPet)) {
        s_itemPanelButtons.ShowButton(kPetButtonDismiss);
        s_itemPanelButtons.HideButton(kPetButtonSummon);
    } else {
        s_itemPanelButtons.ShowButton(kPetButtonSummon);
        s_itemPanelButtons.HideButton(kPetButtonDismiss);
    }
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (id >= kPetButtonSummon && id < kPetFirstSkillSwitch + kMiniPetSkillWords) runButton(id);
    const int raise = s_panelListButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // One raise request at a time: raisePending blocks further clicks until an update with code 3
    // clears it.
    if (!t.raisePending && raise >= 0 && raise < kMiniPetSkillWords && t.selectedPet >= 0 && t.selectedPet < kMiniPetPlaces) {
        sendPetCommand(kPetCommandRaiseSkill, raise);
        t.raisePending = 1;
    }
}

void onMiniPetTabUpdate(int code, int hadPetsBefore) {
    if (code == 3) T().raisePending = 0;
    // The record under the selection may have changed: its pointer is read again.
    if (hadPetsBefore) publishSelection();
    // The tab's buttons are the panels' shared groups: with another panel open they are that
    // panel's, and the inventory's opening builds the tab whole.
    if (!isInventoryOpen()) return;
    // With pets already there, the tab's buttons exist and only the skill rows need placing. For
    // the first pet the whole tab must be built, because buildMiniPetTab does nothing without
    // pets.
    if (hadPetsBefore) buildMiniPetSkillButtons();
    else buildMiniPetTab();
}

void installMiniPetTab() {
    // Sets only the flag, so the rebuild waits for the next update that finds the tab shown.
    s_itemUseHooks.miniPetTabRefresh = [] { s_miniPetTab.rebuild = 1; };
    s_itemUseHooks.miniPetTabUpdated = onMiniPetTabUpdate;
}

void resetMiniPetTab() {
    // Clears the tab's state and the selection list. The shared button groups and the hero's
    // selected pet number are not touched here.
    s_miniPetTab = MiniPetTabState{};
    s_miniPetSelection = MiniPetSelection{0, {}, -1};
}
