#pragma once
// What must hold after every step of the play fuzzer (play_fuzz.cpp), one small function per
// rule over what the client keeps today. Each answers null when the rule holds, or a line
// naming what broke it. The owners' own queries (who holds the mouse and for which window, a
// digest of what looking may not change, the dispatch's refusal) can take the place of these
// bodies without the fuzzer changing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "client/app/popup_menu.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/panel_ids.h"
#include "client/hud/chat_pane.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/holds.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/personal_shop.h"
#include "client/panels/skill_window.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/party_record.h"
#include "engine/display/input_device.h"

namespace playfuzz {

// ---- Every hold ends with its owner ----

// The holds' own registry answers for every hold it lists (holdWithoutOwner, holds.h); the
// checks below also look at words the registry leaves to their owners.

// A panel's own grab word set while that panel is not the open one: the grab outlived its
// window (panelHolds in held_item.cpp reads these only while the panel is open, so a stale
// word shows again at the next opening).
inline const char* panelGrabWithoutPanel() {
    static char why[96];
    struct Grab {
        int panel;
        bool held;
        const char* name;
    };
    const Grab grabs[] = {
        {kPanelPersonalShop, s_personalShop.grabbedRow != kPersonalShopNoRow, "the personal shop's grabbed row"},
        {kPanelStorage, s_storagePanel.grabbed != kStorageGrabNone, "the storage's grabbed slot"},
        {kPanelStorage2, s_storage2Panel.grabbed != kStorage2None, "the second storage's grabbed entry"},
        {kPanelUpgradeShop, s_upgradeShop.draggedCell != kUpgradeShopEmpty, "the upgrade shop's dragged cell"},
        {kPanelGuildStorage, s_guildStoragePanel.dragged != kGuildStorageNothing, "the guild storage's drag"},
        {kPanelTradeWindow, s_tradeWindow.grabbed != kTradeNoEntry, "the trade window's grabbed entry"},
    };
    for (const Grab& g : grabs)
        if (g.held && s_currentPanel != g.panel) {
            std::snprintf(why, sizeof why, "%s is held with panel %d open", g.name, s_currentPanel);
            return why;
        }
    return nullptr;
}

// With both buttons up after a release, nothing is carried: an item drag, a skill drag and a
// quick-slot drag end at the release that drops them.
inline const char* dragAfterRelease() {
    if (s_leftDown || s_rightDown) return nullptr;
    if (s_draggedItemSlot != kInventoryNoSlot) return "an item is dragged with both buttons up";
    if (s_draggedSkill != kNoSkillSlot) return "a skill is dragged with both buttons up";
    if (s_dragFromQuickSlot) return "a quick-slot drag stays with both buttons up";
    return nullptr;
}

// The word of who holds the mouse, with both buttons up: only an owner that is still there
// may keep it (the box while it shows, the menu while it is open, a panel pick while a panel
// is open, the HUD bar under the pointer).
inline const char* mouseOwnerWithoutOwner() {
    if (s_leftDown || s_rightDown) return nullptr;
    static char why[96];
    bool kept = true;
    switch (s_hoverOwner) {
    case kHoverNone: break;
    // The frame that answers a box keeps the mouse for it; the next frame's answer step, which
    // finds no box, lets it go.
    case kHoverMessageBox: kept = s_messageBox.m_bActive != 0 || s_boxWasActive != 0; break;
    case kHoverPopupMenu: kept = isPopupMenuOpen() != 0; break;
    case kHoverPanelPick: kept = s_currentPanel != kPanelNone; break;
    case kHoverHudBar: break;  // the pointer on the bar holds it; main keeps no rectangle to test
    case kHoverChatButtons: break;  // the pointer over the chat pane's tabs and size buttons holds it
    default: kept = false;
    }
    if (kept) return nullptr;
    std::snprintf(why, sizeof why, "the mouse is held by %d with both buttons up (panel %d)", s_hoverOwner,
                  s_currentPanel);
    return why;
}

// The selected inventory slot needs a window that shows the bag, or a drag out of a quick
// slot. Main has no list of the panels that show the bag; these are the inventory and the
// panels that open beside it.
inline const char* selectedSlotWithoutOwner() {
    if (s_selectedInventorySlot == 0xffff || s_dragFromQuickSlot) return nullptr;
    switch (s_currentPanel) {
    case kPanelInventory:
    case kPanelNpcShop:
    case kPanelPersonalShop:
    case kPanelTradeWindow:
    case kPanelStorage:
    case kPanelStorage2:
    case kPanelUpgradeShop:
    case kPanelGuildStorage:
    case kPanelItemChoiceList:
    case kPanelOptionRemover:
    case kPanelPieceCombiner:
    case kPanelMarkedItemList:
    case kPanelItemFusion:
    case kPanelOptionEditor:
    case kPanelCostumeShop: return nullptr;
    default: break;
    }
    static char why[80];
    std::snprintf(why, sizeof why, "bag slot %u is selected with panel %d open", s_selectedInventorySlot,
                  s_currentPanel);
    return why;
}

// ---- Looking is free ----

// FNV-1a over bytes.
inline uint64_t mixBytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// What a pointer move may not change: the hero's record as the server's wire bytes carry it
// (its stats, equipment, bag, gold, skills), the party and the guild records, and which panel
// is open where. The panels' own records are left out: main has no list of the words in them
// that only show the hover.
struct PlayDigest {
    std::vector<uint8_t> hero = std::vector<uint8_t>(2288);
    std::vector<uint8_t> party, guild;
    uint64_t panel = 0;
};

template <typename T>
std::vector<uint8_t> bytesOf(const T& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

inline PlayDigest playDigest() {
    PlayDigest d;
    s_hero.writeRecord(d.hero.data());
    // The party's hover words show only what the pointer is over.
    PartyInfo party = g_party;
    party.m_hoverGauge = party.m_hoverCompanion = party.m_hoverSummon = 0;
    party.m_boardHover = 0;
    party.m_applications.m_hover = 0;
    d.party = bytesOf(party);
    d.guild = bytesOf(g_guild);
    const uint64_t start = 1469598103934665603ull;
    d.panel = mixBytes(mixBytes(start, &s_currentPanel, sizeof s_currentPanel), s_panelRect, sizeof s_panelRect);
    return d;
}

// What changed between two digests, or null, with the first changed byte of the record that
// changed, which names the word to look for.
inline const char* digestChange(const PlayDigest& a, const PlayDigest& b) {
    static char why[96];
    const struct {
        const char* name;
        const std::vector<uint8_t>& was;
        const std::vector<uint8_t>& now;
    } records[] = {{"the hero's record", a.hero, b.hero}, {"the party", a.party, b.party}, {"the guild", a.guild, b.guild}};
    for (const auto& r : records)
        for (size_t i = 0; i < r.was.size(); ++i)
            if (r.was[i] != r.now[i]) {
                std::snprintf(why, sizeof why, "%s at byte %zu (%u to %u)", r.name, i, r.was[i], r.now[i]);
                return why;
            }
    if (a.panel != b.panel) return "the open panel or its rectangle";
    return nullptr;
}

// The requests a pointer move may send: the keep-alive the clock sends and the look-ups of
// what comes into view or under the pointer (a character's info and record, its status
// details, the state of the actor hovered, world_picking.cpp).
inline bool lookUpRequest(uint16_t opcode) {
    switch (opcode) {
    case kOpKeepAlive:
    case 0x1028:
    case 0x1039:
    case 0x1045:
    case 0x1099:
    case 0x10be: return true;
    default: return false;
    }
}

// ---- Nothing is sent for a window that is not open ----

// The window a request belongs to (kPanelNone: none). A window's opening and closing requests
// are left out: they go out as it opens or closes.
inline int requestOwner(uint16_t opcode) {
    if (opcode >= 0x1053 && opcode <= 0x1058) return kPanelTradeWindow;
    if (opcode >= 0x105d && opcode <= 0x1063) return kPanelStorage;
    if (opcode == 0x107c || opcode == 0x1081) return kPanelStorage2;
    if (opcode == 0x108f || opcode == 0x1090 || opcode == 0x1092 || opcode == 0x1094) return kPanelPersonalShop;
    if (opcode == 0x1041 || opcode == 0x1042) return kPanelNpcShop;
    if (opcode == 0x10a5) return kPanelCarrotShop;
    return kPanelNone;
}

// A request of a window that was open neither before the step nor after it.
inline const char* requestForClosedWindow(uint16_t opcode, int panelBefore, int panelAfter) {
    const int owner = requestOwner(opcode);
    if (owner == kPanelNone || owner == panelBefore || owner == panelAfter) return nullptr;
    static char why[96];
    std::snprintf(why, sizeof why, "request 0x%04x of panel %d went out with panels %d and %d open", opcode, owner,
                  panelBefore, panelAfter);
    return why;
}

// ---- A refused frame is no answer ----

// Main's dispatch marks every frame of a registered number as arrived before its handler runs,
// and the handlers answer nothing, so a refusal cannot be told from a frame handled. The
// check takes the refusal from whoever can say it (null: nobody can yet) and then asks that
// the frame left no mark and the reply codes as they were.
using RefusalQuery = bool (*)(const uint8_t* frame);
inline RefusalQuery s_frameRefused = nullptr;

struct ReplyCodes {
    uint32_t codes[10];
};
inline ReplyCodes replyCodes() {
    ReplyCodes r;
    for (int i = 0; i < 10; ++i) r.codes[i] = s_replyCodes[i];
    return r;
}

inline const char* refusedFrameLeftATrace(const uint8_t* frame, uint16_t opcode, const ReplyCodes& before) {
    if (!s_frameRefused || !s_frameRefused(frame)) return nullptr;
    if (opcode >= kFirstHandledOpcode && opcode - kFirstHandledOpcode < kHandlerCount &&
        s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode])
        return "a refused frame is marked arrived";
    for (int i = 0; i < 10; ++i)
        if (s_replyCodes[i] != before.codes[i]) return "a refused frame changed the reply codes";
    return nullptr;
}

}  // namespace playfuzz
