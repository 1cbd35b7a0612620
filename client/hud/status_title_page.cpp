/*
 * Shows the hero's titles as an icon grid or a name list and turns mouse input on them into
 * actions. Drawing comes first: drawTitlePage builds the page once its layout is loaded, and
 * updateTitlePage does nothing until then. Both work on s_statusTitle, where a visible slot and
 * the scroll give an index into the lists of ids and levels; slotTitle makes that step and asks
 * the hero again. A right click can end in a notice, a confirm box or a caption menu, and for the
 * last two s_titleActionId remembers the title.
 */
#include "client/hud/status_title_page.h"

#include <algorithm>
#include <cstdio>

#include "client/data/language_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/status_texts.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/hero/title_manager.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_window.h"
#include "client/hud/system_log.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"

StatusTitlePage s_statusTitle;
int s_titleActionId = -1;

void resetStatusTitlePage() {
    s_statusTitle = StatusTitlePage{};
    s_titleActionId = -1;
}

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kNoticeColour = 0xFFFF;
constexpr int kTitleConfirmed = 22, kTitleRebirth = 5;
constexpr int kTextConfirmFormat = 1344, kTextYes = 26, kTextNo = 27, kTextMenuFormat = 1396;
constexpr int kTextNotStanding = 1887, kTextUpgradesSpent = 1888;
// Title 5's action asks for the resting hero: the actor's action 7.
constexpr int kRestingAction = 7;
// The two buttons of the page as click parts.
enum : int { kPartOutput = 0, kPartTip = 1 };
constexpr int kIconDx = 12, kIconDy = 16, kButtonDefault = 18;

// The frames of the designation icons, by title id.
constexpr uint8_t kIconTitles[kTitleIconCount] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,
                                                  212, 213, 214, 215, 216, 217, 183, 3,   6,   29,  1,
                                                  25,  2,   26,  4,   73,  31,  30,  28,  27,  23,  83,
                                                  32,  81,  82,  71,  72,  184, 5,   218, 219};

const char* message(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// Callers test the result for null, unlike that of message; number 0 is the help text and 1 the
// subtitle.
const char* titleText(int number) {
    return s_languageTable.getKeyedText(kCategoryStatusLines, kStatusLineTitle, number);
}

int shownSlots() { return s_statusTitle.titleIconView ? kTitlePageCapacity : kTitleListSlots; }
// The scroll moves by whole rows: in the two-column list, scroll 3 makes slot 0 show index 6 of
// titleIds.
int firstShown() {
    return s_statusTitle.titleScroll * (s_statusTitle.titleIconView ? kTitleGridColumns : kTitleListColumns);
}
const UILayoutRect* slotArea(int i) {
    return s_statusTitle.titleIconView ? s_statusTitle.gridAreas[i] : s_statusTitle.listAreas[i];
}

// The title of a visible slot when it is owned and defined.
const TitleRecord* slotTitle(int slot, int* id, int* level) {
    // The list is a copy taken earlier, so the hero is asked again: a title lost since then gives
    // null. Slot -1, the miss of hitTestTitle, gives null too, so callers may pass it on untested.
    // id and level can be written even when the result is null.
    const int n = firstShown() + slot;
    if (slot < 0 || n >= s_statusTitle.titleCount) return nullptr;
    *id = s_statusTitle.titleIds[n];
    *level = s_statusTitle.titleLevels[n];
    if (!s_hero.findTitle(*id)) return nullptr;
    return s_titleManager.getTitle(*id);
}

void putIcon(int id, int x, int y) {
    const uint16_t frame = titleIconFrame(id);
    if (frame != kNoTitleIcon && frame < s_designationIconSprite.m_iCount)
        s_designationIconSprite.Put(x, y, frame, 100, 100, 7, 32, 0);
}

// Only the button's first child counts, and its normal frame sets the size, so the target stays
// the same while another state is drawn.
bool inButton(const IntegratedStatusWindow& w, const UILayoutButton* b, int mx, int my) {
    if (!b || b->children == 0) return false;
    const UILayoutButtonChild& c = b->child[0];
    const int l = w.x + c.x, t = w.y + kStatusPageTop + c.y;
    const uint32_t f = c.frame(kLayoutStateNormal);
    return mx >= l && my >= t && mx < l + statusFrameWidth(f, kButtonDefault) && my < t + statusFrameHeight(f, kButtonDefault);
}

void nameOf(const TitleRecord& r, char out[33]) { r.name(out); }

// The box is given the name and the answer id but not the title, so the title's id is kept in
// s_titleActionId until the answer comes.
void openConfirmBox(int id, const char* name) {
    s_titleActionId = id;
    char text[512];
    formatMessage(text, sizeof text, kTextConfirmFormat, "s", name);
    s_messageBox.open("", text, message(kTextYes), message(kTextNo));
    s_messageBox.setButtonIds(kTitleConfirmAnswer, -1, -1);
}

void rightClick(int slot) {
    int id = 0, level = 0;
    const TitleRecord* r = slotTitle(slot, &id, &level);
    if (!r) return;
    char name[33];
    nameOf(*r, name);
    // Titles 22 and 5 are decided before the flag test below, so their records' flags play no
    // part.
    if (id == kTitleConfirmed) return openConfirmBox(id, name);
    if (id == kTitleRebirth) {
        if (!s_pPlayerActor || s_pPlayerActor->m_iAction != kRestingAction) {
            printSystemMessage(kNoticeColour, "%s", message(kTextNotStanding));
            return;
        }
        // Bits 8 to 12 hold the count: m_upgradesSpent 0x0300 gives 3, so the notice names 3 and
        // no box opens, while 0x00FF gives 0 and goes on to the box.
        if (const int spent = static_cast<int>((s_hero.m_upgradesSpent >> 8) & 0x1f)) {
            char text[512];
            formatMessage(text, sizeof text, kTextUpgradesSpent, "d", spent);
            printSystemMessage(kNoticeColour, "%s", text);
            return;
        }
        return openConfirmBox(id, name);
    }
    // Other titles have an action only when bit 0 of their flags is set; without it the click does
    // nothing and s_titleActionId keeps its former value.
    if (!(r->flags() & 1)) return;
    s_titleActionId = id;
    char caption[512];
    formatMessage(caption, sizeof caption, kTextMenuFormat, "s", name);
    openCaptionMenu(s_mousePos.x, s_mousePos.y, kTitleMenuEntry, caption);
}

}  // namespace

uint16_t titleIconFrame(int titleId) {
    // The position in kIconTitles is the frame: title 201 has frame 0 and title 183 frame 17. The
    // table's order must therefore match the frames of the sprite.
    for (int i = 0; i < kTitleIconCount; ++i)
        if (kIconTitles[i] == titleId) return static_cast<uint16_t>(i);
    return kNoTitleIcon;
}

namespace {

// The titles the hero holds now, in ascending id order, with their levels.
void listOwnedTitles(StatusTitlePage& p) {
    p.titleCount = 0;
    // Counting the ids upward gives the order without a sort. The second bound keeps the writes
    // inside the two arrays: once 100 titles are taken, higher ids are left out.
    for (int id = 0; id < kTitleCount && p.titleCount < kTitlePageCapacity; ++id) {
        const TitleEntry* owned = s_hero.findTitle(id);
        // A title the manager does not know has no record to take a name or tooltip from, so it
        // gets no slot.
        if (!owned || !s_titleManager.getTitle(id)) continue;
        p.titleIds[p.titleCount] = id;
        p.titleLevels[p.titleCount++] = owned->level;
    }
}

}  // namespace

int titleMaxScroll() { return std::max(s_statusTitle.titleCount - shownSlots(), 0); }

void buildTitlePage(IntegratedStatusWindow& w) {
    StatusTitlePage& p = s_statusTitle;
    const UILayout& l = w.titleLayout;
    // Called at each draw but works once. While the layout is not loaded it returns with
    // titlesBuilt still 0, so a later draw tries again.
    if (p.titlesBuilt || !l.loaded) return;
    p.wholeArea = l.findRect("TitleWhole_Area");
    p.outputButton = l.findButton("TitleOutput_Button");
    p.tipButton = l.findButton("TitleTip_Button");
    p.helpText = l.findText("Title_HelpGuide_Text");
    p.subTitleText = l.findText("Title_SubTitle_Text");
    char name[32];
    for (int i = 0; i < kTitlePageCapacity; ++i) {
        std::snprintf(name, sizeof name, "Title_Area%d", i);
        p.gridAreas[i] = l.findRect(name);
    }
    for (int i = 0; i < kTitleListSlots; ++i) {
        std::snprintf(name, sizeof name, "Title2_Area%d", i);
        p.listAreas[i] = l.findRect(name);
        // Areas count from 0 and texts from 1: slot 0 pairs Title2_Area0 with TitleName_Text1 and
        // TitleLevel_Text1.
        std::snprintf(name, sizeof name, "TitleName_Text%d", i + 1);
        p.nameTexts[i] = l.findText(name);
        std::snprintf(name, sizeof name, "TitleLevel_Text%d", i + 1);
        p.levelTexts[i] = l.findText(name);
    }
    p.titleScroll = p.titleHelpShown = 0;
    p.titlesBuilt = 1;
    // Both view bits are compared, so only 01 gives the grid; 00, 10 and 11 give the list.
    p.titleIconView = (s_clientConfig.flags & kConfigTitleViewBits) == kConfigTitleIconGrid;
    listOwnedTitles(p);
}

void titlePageOpened(IntegratedStatusWindow&) {
    StatusTitlePage& p = s_statusTitle;
    if (!p.titlesBuilt) return;
    listOwnedTitles(p);
    p.titleScroll = std::min(p.titleScroll, titleMaxScroll());
}

int hitTestTitle(const IntegratedStatusWindow& w, int mx, int my) {
    // Slots past the end of the list are not tested, so an empty place is not a hit. A slot
    // without an area is skipped, so a returned slot has one.
    for (int i = 0; i < shownSlots() && firstShown() + i < s_statusTitle.titleCount; ++i) {
        const UILayoutRect* r = slotArea(i);
        if (!r) continue;
        const int l = w.x + r->x, t = w.y + kStatusPageTop + r->y;
        if (mx >= l && my >= t && mx < l + r->w && my < t + r->h) return i;
    }
    return -1;
}

void drawTitlePage(IntegratedStatusWindow& w, int) {
    buildTitlePage(w);
    StatusTitlePage& p = s_statusTitle;
    if (!p.titlesBuilt) return;
    const int ox = w.x, oy = w.y + kStatusPageTop;
    drawLayoutImages(w.titleLayout, ox, oy);
    if (p.subTitleText)
        if (const char* sub = titleText(1)) {
            // The changed colour goes into a copy, so the layout's own element stays as loaded.
            UILayoutText outlined = *p.subTitleText;
            outlined.color = 0;
            drawLayoutText(outlined, ox, oy, sub);
        }
    cTEXT* text = statusText();
    if (p.titleIconView) {
        for (int i = 0; i < kTitlePageCapacity && firstShown() + i < p.titleCount && p.gridAreas[i]; ++i)
            putIcon(p.titleIds[firstShown() + i], ox + p.gridAreas[i]->x + kIconDx, oy + p.gridAreas[i]->y + kIconDy);
    } else {
        for (int i = 0; i < kTitleListSlots; ++i) {
            // A line without a title keeps these dashes for its name and level.
            char name[33] = "-", level[16] = "-";
            int id = 0, owned = 0;
            if (const TitleRecord* r = slotTitle(i, &id, &owned)) {
                nameOf(*r, name);
                std::snprintf(level, sizeof level, "LV %2d", owned);
                if (p.listAreas[i]) putIcon(id, ox + p.listAreas[i]->x + kIconDx, oy + p.listAreas[i]->y + kIconDy);
            }
            if (!text) continue;
            if (p.nameTexts[i]) text->Print(ox + p.nameTexts[i]->x, oy + p.nameTexts[i]->y, kWhite, "%s", name);
            if (p.levelTexts[i]) text->Print(ox + p.levelTexts[i]->x, oy + p.levelTexts[i]->y, kWhite, "%s", level);
        }
    }
    if (p.outputButton && p.outputButton->children)
        drawButtonChild(p.outputButton->child[0], ox, oy, kLayoutStateNormal);
    // The hover frame marks the help as switched on, wherever the mouse is.
    if (p.tipButton && p.tipButton->children)
        drawButtonChild(p.tipButton->child[0], ox, oy, p.titleHelpShown ? kLayoutStateHover : kLayoutStateNormal);
    if (p.titleHelpShown && p.helpText)
        if (const char* help = titleText(0)) {
            const UILayoutText& e = *p.helpText;
            statusTooltip(ox + e.x, oy + e.y, ox + e.x + e.w, oy + e.y + e.h, help);
        }
    // Comes last so that the title's tooltip lies over the page. slotArea(slot) needs no null test
    // below, since slotTitle turns down -1 and hitTestTitle returns only slots that have an area.
    const int slot = hitTestTitle(w, s_mousePos.x, s_mousePos.y);
    int id = 0, owned = 0;
    if (const TitleRecord* r = slotTitle(slot, &id, &owned)) {
        const UILayoutRect& a = *slotArea(slot);
        // The value the bonus itself is measured by, so the tooltip names the level the hero
        // gets (title 2 goes by the stored level, not the effective one).
        const char* tip = buildTitleTooltip(*r, owned, s_hero.titleHeroValue(id));
        statusTooltip(ox + a.x, oy + a.y, ox + a.x + a.w, oy + a.y + a.h, tip);
    }
}

void updateTitlePage(IntegratedStatusWindow& w, int) {
    StatusTitlePage& p = s_statusTitle;
    if (!p.titlesBuilt) return;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (s_wheel && p.wholeArea) {
        const int l = w.x + p.wholeArea->x, t = w.y + kStatusPageTop + p.wholeArea->y;
        // Wheel movement in a frame counts as one step whatever its size, a positive value going
        // up. It comes before the hit test below, so a click in the same frame is matched against
        // the list as scrolled.
        if (mx >= l && my >= t && mx < l + p.wholeArea->w && my < t + p.wholeArea->h)
            p.titleScroll = std::clamp(p.titleScroll + (s_wheel > 0 ? -1 : 1), 0, titleMaxScroll());
    }
    // Both mouse buttons act on a click: pressed and released on the same title or button.
    const int slot = p.rightClicks.update(hitTestTitle(w, mx, my), s_rightPressed, s_rightDown);
    if (slot >= 0) rightClick(slot);
    const int part = inButton(w, p.outputButton, mx, my) ? kPartOutput : inButton(w, p.tipButton, mx, my) ? kPartTip : -1;
    const int clicked = p.leftClicks.update(part, s_leftPressed, s_leftDown);
    if (clicked == kPartOutput) {
        p.titleIconView = !p.titleIconView;
        // A scroll step is worth 2 titles in the list and 10 in the grid, so the old value would
        // point at another title.
        p.titleScroll = 0;
        // Clearing both bits first leaves the other options alone: 0x201 becomes 0x001 for the
        // list, and 0x001 becomes 0x201 for the grid.
        s_clientConfig.flags = (s_clientConfig.flags & ~kConfigTitleViewBits) | (p.titleIconView ? kConfigTitleIconGrid : 0);
    } else if (clicked == kPartTip) {
        p.titleHelpShown = !p.titleHelpShown;
    }
}

void installStatusTitlePage() { setStatusPage(kStatusTabTitle, {drawTitlePage, updateTitlePage, titlePageOpened}); }
