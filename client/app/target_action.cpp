/*
 * Holds a chosen invitation, trade or item use until a click picks its target, then sends it
 * through s_agent or s_hero. The pending bits live in two globals: pendingTargetBits joins them,
 * and the setter installed for the panels splits them again. runPendingTargetAction turns mouse
 * presses into clicks, runs the branch of each set bit and clears both globals. drawTargetHint
 * reads the same bits and changes none.
 */
#include "client/app/target_action.h"

#include "client/app/play_frame.h"
#include "client/app/text_objects.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/hero_notice_steps.h"
#include "client/hero/item_use.h"
#include "client/hud/click_tracker.h"
#include "client/hud/chat_input_links.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"
#include "client/panels/panel_manager.h"
#include "client/panels/trade_window.h"
#include "client/state/scene_context.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr uint32_t kWhite = 0xffffff;
// A left click away from a live character leaves these actions waiting. kTargetItemOnActor is not
// among them: such a click ends it with nothing used.
constexpr int kNeedsActor = kTargetPartyInvite | kTargetTrade | kTargetFriend | kTargetItemOnSlotHint |
                            kTargetGuildInvite | kTargetLeaderInvite | kTargetItemOnActor2;
constexpr int kItemOnActor = kTargetItemOnActor | kTargetItemOnSlotHint | kTargetItemOnActor2;

enum : int {
    kTextInvited = 236,
    kTextOnlyLeader = 245,
    kTextTradeAsked = 315,
    kTextFriendAlready = 387,
};

// The hint texts in the order their bits decide.
struct Hint {
    int bits;
    int text;
};
// The first row that shares a bit wins: with the party and trade bits both set, text 234 shows,
// not 314.
constexpr Hint kHints[] = {
    {kTargetLeaderInvite, 1987}, {kTargetPartyInvite, 234},  {kTargetTrade, 314},
    {kTargetFriend, 390},        {kTargetItemOnSlot | kTargetItemOnSlotHint, 407},
    {kTargetGuildInvite, 475},   {kTargetItemOnActor, 1004}, {kTargetItemOnActor2, 2166},
};


// The presses a release over the same place clicks: a left one acts, a right one cancels.
ClickTracker s_leftClicks, s_rightClicks;

// The place under the mouse a press and its release are compared by: the live character
// there, else the bag slot there, else the open ground.
constexpr int kSlotPart = 0x10000, kGroundPart = 0x20000;
// The offsets keep the kinds of place apart: slot 5 gives 65541, so a press on character 5 and a
// release on slot 5 do not match.
int placeUnderMouse(const cACTOR* actor) {
    if (actor) return s_hoveredActor;
    if (s_hoveredInventorySlot != 0xffff) return kSlotPart + s_hoveredInventorySlot;
    return kGroundPart;
}

}  // namespace

// The notice follows the send at once; it does not wait for an answer.
void sendPartyInvitation(const char* name, int first, int second, int third) {
    s_agent.sendPartyInvite(name, first, second, third);
    showPlayerNotice(kTextInvited, name);
}

void refuseInvitation() { showPlayerNotice(kTextOnlyLeader); }

void inviteToParty(const char* name, int first, int second, int third) {
    if (!heroInParty() || heroLeadsParty()) sendPartyInvitation(name, first, second, third);
    else refuseInvitation();
}

void askToTrade(const char* name) {
    if (inviteToTrade(name)) showPlayerNotice(kTextTradeAsked, name);
}

void inviteAsFriend(const char* name) {
    if (s_hero.isFriend(name)) {
        showPlayerNotice(kTextFriendAlready, name);
        return;
    }
    s_agent.sendNameInvite(name, 0, 0, 0);
}

// The mask keeps the other bits of s_itemTargetMode from counting as a pending action.
int pendingTargetBits() {
    return s_pendingTargetAction | static_cast<int>(s_itemTargetMode & kItemUseTargetBits);
}

// Only the item bits of s_itemTargetMode go; its other bits stay as they are.
void cancelPendingTarget() {
    s_pendingTargetAction = 0;
    s_itemTargetMode &= ~kItemUseTargetBits;
    s_hoverOwner = kHoverNone;
}

int targetHintMessage(int bits) {
    for (const Hint& h : kHints)
        if (bits & h.bits) return h.text;
    return 0;
}

// The angle restarts every 90 frames: frame 45 gives 90, frame 100 gives 20.
int targetHintBlue(uint32_t frame) { return sceneSine(static_cast<int>((2 * frame) % 180)) * 255 / 256; }

void drawTargetHint() {
    const int number = targetHintMessage(pendingTargetBits());
    const char* hint = number ? messageText(number) : nullptr;
    if (!hint || !hint[0] || !s_frameBox.m_desc.text) return;
    cTEXT* t = s_frameBox.m_desc.text;
    const int x = s_mousePos.x + kTargetHintDx, y = s_mousePos.y + kTargetHintDy;
    // Measured at the width PrintClip gets below, so that the frame fits the hint's height.
    const int height = t->GetHeight(kTargetHintWidth, hint);
    const TextRect box{x, y, x + kTargetHintWidth, y + height};
    s_frameBox.DrawFrame(box, packRGB(0, 0, targetHintBlue(s_frameCounter)), 16, 1, 0);
    // The hint goes through "%s" so that a percent sign in the table's text is not read as a
    // format.
    t->PrintClip(x, y, kTargetHintWidth, height, 0, kWhite, "%s", hint);
}

void installPanelTargetSteps() {
    s_panelSteps.targetAction = pendingTargetBits;
    // Replaces both parts, so a new action drops the one that waited. Unlike cancelPendingTarget,
    // passing 0 here leaves s_hoverOwner alone.
    s_panelSteps.setTargetAction = [](int bits) {
        const uint32_t itemBits = static_cast<uint32_t>(bits) & kItemUseTargetBits;
        s_pendingTargetAction = bits & ~static_cast<int>(kItemUseTargetBits);
        s_itemTargetMode = (s_itemTargetMode & ~kItemUseTargetBits) | itemBits;
    };
}

void runPendingTargetAction() {
    const int bits = pendingTargetBits();
    if (!bits) {
        // A press made before the action began (the one that chose it) is not its click.
        s_leftClicks.forget();
        s_rightClicks.forget();
        return;
    }
    const cACTOR* actor = getLiveActor(s_hoveredActor);
    const int place = placeUnderMouse(actor);
    // Updated before the right button is tested, so the left tracker also sees the frame in which
    // a right click cancels.
    const int leftClick = s_leftClicks.update(place, s_leftPressed, s_leftDown);
    if (s_rightClicks.update(place, s_rightPressed, s_rightDown) >= 0) {
        cancelPendingTarget();
        return;
    }
    // Returning without a cancel keeps the action pending for a later click.
    if (leftClick < 0 || ((bits & kNeedsActor) && !actor)) return;
    const char* name = "";
    if (actor) {
        copyTextDbcs(s_sceneContext.targetName, actor->m_szName, kSceneNameSize);
        name = s_sceneContext.targetName;
    }
    // Stricter than inviteToParty: a hero without a party is not let through by a heroInParty
    // test, and the second flag is set.
    if (bits & kTargetLeaderInvite) {
        if (heroLeadsParty()) sendPartyInvitation(name, 0, 1, 0);
        else refuseInvitation();
    }
    if (bits & kTargetPartyInvite) inviteToParty(name, 0, 0, 0);
    if (bits & kTargetFriend) inviteAsFriend(name);
    if ((bits & kTargetGuildInvite) && actor) s_agent.sendGuildInvite(actor->m_wId);
    if (bits & kTargetTrade) askToTrade(name);
    // The actor test matters for kTargetItemOnActor, which can get here with no character under
    // the mouse.
    if ((bits & kItemOnActor) && actor) s_hero.useItemOnActor(s_sceneContext.targetUseSlot, actor->m_wId);
    if ((bits & kTargetItemOnSlot) && s_hoveredInventorySlot != 0xffff)
        s_hero.useItemOnItem(s_sceneContext.targetUseSlot, s_hoveredInventorySlot);
    // The click uses the action up even when it was refused or found no slot.
    cancelPendingTarget();
}
