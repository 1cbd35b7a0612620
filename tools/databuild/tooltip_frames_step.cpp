// The first interface set, "data/interface/game/interface.sd", drawn in code over the
// placeholder the sprite tree writes: the border frames of the three shared frame boxes
// (gold, silver and bronze edges with dark corners) and the message box's pieces. Frames
// nothing draws are single transparent pixels.
#include <string>
#include <vector>

#include "client/app/shared_tooltips.h"
#include "tools/databuild/carrot_shop_art.h"
#include "tools/databuild/chat_pane_frames.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/guild_window_art.h"
#include "tools/databuild/guild_lists_art.h"
#include "tools/databuild/guild_emblem_art.h"
#include "tools/databuild/game_menu_art.h"
#include "tools/databuild/quest_journal_art.h"
#include "tools/databuild/inventory_art.h"
#include "tools/databuild/message_box_frames.h"
#include "tools/databuild/shop_trade_frames.h"
// the personal shop's title strip, tabs, signs, palette and option boxes
#include "tools/databuild/personal_shop_art.h"
#include "tools/databuild/party_art.h"
#include "tools/databuild/skill_window_art.h"
// the storage panels' frames
#include "tools/databuild/storage_art.h"
// the guild level tracks' icons
#include "tools/databuild/guild_track_art.h"
// the in-game view's server badge
#include "tools/databuild/server_badge_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kFrameCount = kTooltipBorderFrames[kSharedTooltipCount - 1][7] + 1;
constexpr int kCorner = 5, kBand = 2, kLength = 1024;

void addBorders(std::vector<Picture>& frames, const int* f, uint16_t edge, uint16_t dark) {
    for (int c = 0; c < 4; ++c) {
        Picture corner(kCorner, kCorner, edge);
        for (int i = 0; i < kCorner; ++i) {
            corner.set(i, i, dark);
            corner.set(kCorner - 1 - i, i, dark);
        }
        frames[f[c]] = corner;
    }
    frames[f[4]] = frames[f[5]] = Picture(kLength, kBand, edge);
    frames[f[6]] = frames[f[7]] = Picture(kBand, kLength, edge);
}

}  // namespace

bool buildTooltipFrames(const BuildContext& ctx) {
    static_assert(kFrameCount >= kMessageBoxFrameCount, "the box's frames lie below the tooltips'");
    std::vector<Picture> frames(kFrameCount, Picture(1, 1, kTransparent));
    addMessageBoxFrames(frames);
    // The chat pane's buttons, strip and scroll bar.
    addChatPaneFrames(frames);
    // The inventory panel's background, cells, marks and placeholders.
    addInventoryFrames(frames);
    // the skill window's and the mini-pet tab's frames
    addSkillWindowFrames(frames);
    // the storage panels' title strip, top plates and gold coin
    addStorageFrames(frames);
    // the trade window's and the NPC shop's frames
    addShopTradeFrames(frames);
    // the personal shop's owner frames and the option and check boxes
    addPersonalShopFrames(frames);
    // the party window's frames and the minimap's party marks
    addPartyWindowFrames(frames);
    // the guild window's and the friend list's title strips, tabs and command buttons
    addGuildWindowFrames(frames);
    // the game menu's title strip and volume bar, the speech bubble's tail
    addGameMenuFrames(frames);
    // the carrot shop's close mark area
    addCarrotShopFrames(frames);
    // the shared tab rows' plain and checked tabs (the game menu, the duel ranking)
    addPanelTabFrames(frames);
    // the guild level tracks' icons
    addGuildTrackFrames(frames);
    // the quest journal's pointers beside the selected quest
    addQuestJournalFrames(frames);
    // the guild timetable's block rows, the emblem editor's marker and lock covers
    addGuildBookingFrames(frames);
    // the in-game view's server badge and its glow
    addServerBadgeFrames(frames);
    addBorders(frames, kTooltipBorderFrames[0], rgb(230, 190, 80), rgb(90, 60, 20));
    addBorders(frames, kTooltipBorderFrames[1], rgb(200, 200, 210), rgb(60, 60, 70));
    addBorders(frames, kTooltipBorderFrames[2], rgb(190, 120, 60), rgb(70, 40, 20));
    return writeSpriteSet(ctx.gameFolder + "/data/interface/game/interface.sd", frames);
}

}  // namespace databuild
