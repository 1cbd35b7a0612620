#pragma once
// The one open panel window, its screen rectangle, and the close of "whatever panel is open".
// The world's picking, clicks and camera read the id and the rectangle; the windows above this
// floor open and close through openPanel and endPanel (only this floor writes the id), and
// register the close step of their id so that whoever closes the open panel runs the right
// one. What the close must ask of the floors above (the boss scene, the minimap's views, the
// NPC dialogue, the toolbar, the panels that refuse) comes through s_panelHooks. Main thread
// only.
#include <cstdint>

struct ItemInstance;
struct GuildTimetableRecord;
struct GuildTimetableRowRecord;

constexpr int kPanelNone = 0;
constexpr int kPanelCount = 64;
// The carrot shop, which the world's picking and the quick-slot keys give way to.
constexpr int kCarrotShopPanel = 30;

extern int s_currentPanel;
// x0, y0, x1, y1 of the open panel; all zero while none is open.
extern int32_t s_panelRect[4];
// Set by a server-opened panel (the unit event that opens a panel by type): while nonzero the
// HUD and the panels take no input. Every close that gets past the refusals clears it.
extern int s_panelInputLock;

// The close step of panel `id` (1..kPanelCount-1); a null step unregisters it. The close chain
// visits the ids in its own fixed order and runs the step registered here.
void registerPanelClose(int id, void (*close)());

// What the close asks of the floors above, and the panels the world's messages open; an entry
// left null answers 0 / does nothing.
struct PanelHooks {
    // Hides the first shown minimap pop-up view (toggle 9, then 7, then 8): 1 when one was hidden.
    int (*hideMinimapView)() = nullptr;
    int (*bossEventPlays)() = nullptr;
    // The personal shop (11) open in its owner view.
    int (*personalShopOwnerView)() = nullptr;
    // The storage panel waits for the server's answer to its confirm.
    int (*storageConfirmPending)() = nullptr;
    // The NPC dialogue box: 1 when it shows an NPC over the panel (its panel-on-top flag) and
    // keeps it; otherwise it closes itself and answers 0.
    int (*npcDialogueKeepsPanel)() = nullptr;
    // Prints a message-table line in a colour to the system messages.
    void (*printSystemMessage)(int message, uint32_t colour) = nullptr;
    void (*uncheckToolbar)() = nullptr;
    // The panels' shared list buttons emptied.
    void (*resetListButtons)() = nullptr;
    // Every hold a panel owns let go: the item drag and the item hovers, the grabs, the drags
    // and the mouse owner (every end of a panel ends them, whatever panel they were to land on).
    void (*dropItemDrag)() = nullptr;
    // The unit event that opens a panel by type: (type, close, lock).
    void (*openPanelByType)(int type, int close, int lock) = nullptr;
    // The item-service panels the unit events and the hero's item results open and close.
    int (*openMarkedItemList)(int context) = nullptr;
    int (*openPieceCombiner)(int context) = nullptr;
    int (*openOptionRemover)(int toolSlot, int targetSlot) = nullptr;
    int (*openOptionEditor)(int toolSlot, int targetSlot, int mode) = nullptr;
    void (*openUpgradeShop)() = nullptr;
    void (*closeUpgradeShop)() = nullptr;
    void (*closeOptionRemover)() = nullptr;
    void (*markPieceSetCombined)(int slot) = nullptr;
    // The party panel's steps on the party record: the leader's actor id (0xffff without a
    // party), the rules word, a character come into view by name or an actor gone, the actor of
    // the HUD gauge under the mouse, the record emptied.
    uint16_t (*partyLeaderActor)() = nullptr;
    uint32_t (*partyRules)() = nullptr;
    void (*partyActorArrived)(const char* name, uint16_t actorId) = nullptr;
    void (*partyActorGone)(uint16_t actorId) = nullptr;
    uint16_t (*partyHoveredActor)() = nullptr;
    void (*resetParty)() = nullptr;
    void (*setPartyName)(const char* name) = nullptr;
    // The party advertisement's relay requests (0x700a) of the chat commands.
    int (*sendBoardLevelRange)(uint16_t range) = nullptr;
    int (*sendBoardComment)(const char* text) = nullptr;
    // The health percentage of the party member holding this actor (the hero's own, each update).
    void (*setPartyMemberHp)(uint16_t actorId, int percent) = nullptr;
    // The friend list's rows counted again after the hero's friends changed.
    void (*refreshFriendList)() = nullptr;
    // The guild invitation's box (0x11d6): inviter, value, level, job.
    void (*guildInvitation)(const char* name, uint16_t value, uint16_t level, uint16_t job) = nullptr;
    // A bag slot offered in the open trade or listed in the open personal shop: 1 while it is,
    // so the hero's moves leave it alone.
    int (*slotOffered)(int slot) = nullptr;
    // The unit event's post shop (panel 10 in its post mode): price percentage, entry count.
    void (*openPostShop)(int percentage, int count) = nullptr;
    // The personal shop's owner is setting it up: the chat line is the shop's title box.
    int (*personalShopTitleBox)() = nullptr;
    // The party window (panel 5): 1 while the mouse is over it or its application list.
    int (*mouseOverPartyWindow)() = nullptr;
    // The server's leave countdown ended (unit event 23): leave now with the kind asked for.
    void (*leaveAfterCountdown)() = nullptr;
    // The world map (panel 27) in view (0) or destination mode with the travel item's slot
    // (-1 none): 1 when it opened.
    int (*openWorldMap)(int mode, int itemSlot) = nullptr;
    // The carrot shop (panel 30): opened by unit event 40 with the point balance; the server's
    // purchase answer 0x1242 (result, balance, the bought item).
    void (*openCarrotShop)(int balance) = nullptr;
    void (*carrotPurchaseResult)(int result, int balance, const ItemInstance& item) = nullptr;
    // Panel 12, the priced item list, closed by the item result 0x1218.
    void (*closePricedItemList)() = nullptr;
    // The guild storage (panel 25) with the entries of its open message (30 bytes each), and
    // the guild level tracks (panel 22) of the unit event.
    void (*openGuildStorage)(const uint8_t* entries, int count) = nullptr;
    void (*openGuildTrackPanel)() = nullptr;
    // The guild timetable (panel 18): opened by 0x11eb, filled by 0x11ed and 0x11ec.
    void (*openGuildTimetable)(uint16_t startHour, uint16_t startMinute, uint16_t blockLength,
                               uint16_t blockCount) = nullptr;
    void (*setGuildTimetable)(const GuildTimetableRecord& table) = nullptr;
    void (*setGuildTimetableRow)(const GuildTimetableRowRecord& row) = nullptr;
    // The guild emblem editor (panel 24): opened by 0x11f2; the result 0x11f3's answer while it
    // is open (1 when it was open and answered).
    void (*openGuildEmblem)() = nullptr;
    int (*guildEmblemResult)(uint8_t flags) = nullptr;
    // The unit event 78 (the hero's chapter and step; step 0 opens the chapter's opening) and
    // 91 (chapter, ending picture, seconds) of the chapter scene (panel 37).
    void (*chapterEvent)(uint32_t chapter, uint32_t step) = nullptr;
    int (*openChapterEnding)(int chapter, int endingPicture, int endingSeconds) = nullptr;
    // The option editor's (panel 43) selected option, which the item result 137 takes out.
    int (*optionEditorSelectedOption)() = nullptr;
    // The upgrade shop's (panel 42) chosen item: its main cell's item, null when empty.
    const ItemInstance* (*upgradeShopChosenItem)() = nullptr;
    // The carrot shop (panel 30): 1 while open in its large layout (the camera centres on the
    // whole screen), 1 while one of its scroll bars is dragged (the world stays blocked).
    int (*carrotShopLarge)() = nullptr;
    int (*carrotShopDragging)() = nullptr;
    // The inventory slot the HUD and the panels hold as selected (0xffff none): a quick-slot
    // key names its item's slot there while the hero uses the item.
    void (*selectInventorySlot)(uint16_t slot) = nullptr;
};
extern PanelHooks s_panelHooks;

// Closes the open panel: the minimap's views first, then the refusals, then the close chain.
// 1 = something was closed or the close was refused; 0 = no panel was open, or the NPC
// dialogue box kept the panel. A caller that must tell a refusal from a close opens through
// openPanel instead.
int closeCurrentPanel();
// The close a panel's own close button asks for: panel `id`, when it is the open one, ends
// through the close chain at the first click. The minimap's views stay as they are (the button
// names the panel, not a view), and a talk kept over the panel does not keep it; the refusals
// still hold. 1 when `id` closed.
int closePanel(int id);
// The one way a panel becomes the open one: the open panel closes first, as closeCurrentPanel
// closes it, and `id` takes its place. A shown minimap view is hidden on the way (one, as a
// close hides one) without stopping the opening; a panel the NPC talk keeps beside it is closed
// through its own step all the same. 1 when `id` is the open panel now; 0 when the close was
// refused (the boss scene, the chapter scene, the forms and the emblem editor, the owner's
// shop, the storage's confirm, the dead hero's menu): the open panel stays as it was, and the
// opener must do nothing of its opening and send nothing.
int openPanel(int id);
// A panel's own close: no panel is open once `id` was the open one; another open panel stays.
void endPanel(int id);
// 1 while the hero is dead outside a server of kind 3: the game menu is forced open and cannot
// be closed.
int deadHeroHoldsGameMenu();
// Drops the open panel without its close step (for callers that replace its state whole).
void resetPanelState();
void setPanelRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// 1 while the screen point lies inside the open panel's rectangle.
int isPointInPanel(int x, int y);

// The message printed when a close is refused while the storage confirm is pending.
constexpr int kStorageConfirmPendingMessage = 454;

// The close of the scene's leave: every shown minimap view hidden and the open panel ended
// through its own close step, with none of the refusals or keeps of closeCurrentPanel.
void closePanelForLeave();
