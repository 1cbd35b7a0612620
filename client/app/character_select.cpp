/*
 * Runs the character select screen, with s_characterList as the source of truth and a SlotView per
 * slot for what is derived from it. In a running frame refreshCharacterList first brings previews,
 * selection and buttons into line with the list and takes clicks and arrow keys; then come server
 * messages, animation, the message box and the buttons. Delete and start each send a request and
 * show a wait box, and the matching reply changes the list or moves on to world entry. Drawing
 * uses the row positions that clicks are tested against, so both stay in step.
 */
#include "client/app/character_select.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/app/mode_helpers.h"
#include "client/app/account_user_file.h"
#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/job_preview.h"
#include "client/app/scene_utils.h"
#include "client/app/slide_in.h"
#include "client/app/title_mode.h"
#include "client/app/wander_lights.h"
#include "client/app/world_entry.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/click_tracker.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/core/timer.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/input.h"

// The name the list preselects and the one sent when the game starts. Entering the screen fills it
// from the last-played name, and startSelected replaces it with the chosen character's.
char s_characterName[kCharacterNameSize];
char s_lastPlayedName[kCharacterNameSize];

namespace {

using modes::text;
using modes::arrived;
using modes::showBox;
using modes::showQuestion;
using modes::showWaitBox;
using modes::agentConnected;
using modes::showSendRefused;

constexpr uint16_t kLoginAnswer = 0x1101, kCharacterListMessage = 0x1103, kDeleteAnswer = 0x1105,
                   kSelectAnswer = 0x1109;
// The job value that marks a slot as free. Filling an entry with 0xFF bytes produces it, and so
// does the write after a successful delete.
constexpr uint16_t kEmptyJob = 0xFFFF;
constexpr int kLocationSize = 256;
constexpr int kKeyNumpadEnter = 0x9C;
constexpr const char* kSelectSprites = "data/interface/select_avatar.sd";
constexpr const char* kLightAnimation = "data/interface/light.sad";
constexpr const char* kTitleMusic = "01 Title-Legend of Dusk Vale.ogg";
constexpr const char* kSkillFile = "data/skill2.dat";

// Texts of the message table.
enum : int {
    kTextOk = 19,
    kTextCancel = 42,
    kTextWrongPassword = 63,
    kTextLoginRefused = 135,
    kTextCharacterBusy = 577,
    kTextCannotStart = 64,
    kTextCannotDelete = 53,
    kTextDeleting = 52,
    kTextConfirmDelete = 45,
    kTextStarting = 304,
    kTextNoHost = 1345,
    kTextCreate = 298,
    kTextDelete = 297,
    kTextRefreshing = 268,
    kTextNameLabel = 258,
    kTextJobLabel = 259,
    kTextLocationLabel = 368,
    kTextNoPreview = 1292,
    kTextEventServerMap = 1942,
};

// Colours as text objects take them (R + G x 256 + B x 65536).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHoverColour = 0x00FFFF;  // (255, 255, 0)
constexpr uint32_t kRowColour = 0xC8C8C8;    // (200, 200, 200)

// What is worked out once per visit for a slot. Entering the screen sets these back to their
// defaults, which allows the location and the preview to be made anew.
struct SlotView {
    char location[kLocationSize] = {};
    bool locationDone = false;
    int preview = 0;  // kPreviewNone, kPreviewBuilt or kPreviewFailed
};

cSPRITE s_selectSprites;
cANM s_lightAnimation;
WanderLights s_lights;
SlotView s_slots[kCharacterSlots];
// Recounted by every refreshCharacterList. It places the create button below the rows and stops
// the preview animation when there is nobody to show.
int s_usableSlots;
// Counts frames with at least one used slot; animatePreviews picks a new idle action at multiples
// of 128.
int s_previewFrames;
cBUTTONGROUP s_selectButtons;
cTEXT s_selectText;
cTEXT s_largeText;

const char* jobName(int job) {
    const char* t = tableText(kJobNameSlot, job);
    return t ? t : "";
}

const CharacterEntry& entry(int slot) { return s_characterList[slot]; }
uint16_t jobOf(int slot) { return entry(slot).shownValue(); }
// Level and map number are read as little-endian 16-bit values at fixed offsets in the raw entry,
// so these offsets must match the list message's layout.
uint16_t levelOf(int slot) { return readU16LE(entry(slot).bytes + 22); }
uint16_t mapOf(int slot) { return readU16LE(entry(slot).bytes + 30); }

// Turns kNoSlot or an out-of-range global into -1, so callers need just one test before using the
// slot as an index.
int selectedSlot() {
    return s_lastCharacterSlot >= 0 && s_lastCharacterSlot < kCharacterSlots ? s_lastCharacterSlot : -1;
}

// ---- The preview actors ----

enum : int { kPreviewNone = 0, kPreviewBuilt = 1, kPreviewFailed = -1 };

bool previewBuilt(int slot) { return s_slots[slot].preview == kPreviewBuilt; }

// Starts from a reset actor, so nothing of an earlier character shows through. A failure is
// recorded as kPreviewFailed, which differs from kPreviewNone so that the refresh does not retry
// and log again in each frame.
void buildPreview(int slot) {
    cACTOR& a = s_previewActors[slot];
    a.resetActor();
    if (a.fillFromPreviewRecord(entry(slot))) {
        s_slots[slot].preview = kPreviewBuilt;
    } else {
        writeLog("character select: slot %d has no preview (job %u)", slot, jobOf(slot));
        a.m_wJob = kEmptyJob;
        s_slots[slot].preview = kPreviewFailed;
    }
}

// A failed preview has its actor reset too, since buildPreview had already worked on it. Going
// back to kPreviewNone lets a later character in this slot be built.
void freePreview(int slot) {
    if (s_slots[slot].preview != kPreviewNone) s_previewActors[slot].resetActor();
    s_slots[slot].preview = kPreviewNone;
}

void previewStand(int slot) { s_previewActors[slot].setAction(kActionStand); }

// An actor without an animation set counts as having no actions; animatePreviews then falls back
// to action 0.
int previewActionCount(int slot) {
    const cANM_BASE* set = s_previewActors[slot].getAnimationSet();
    return set ? set->m_iActionCount : 0;
}

void drawPreview(int slot, int x, int y) { s_previewActors[slot].drawPreview(x, y, 1); }

void freePreviews() {
    for (int i = 0; i < kCharacterSlots; ++i) freePreview(i);
}

// Accepts a negative slot to clear the selection. A built preview is put into its standing action,
// because unselected ones are held frozen.
void selectSlot(int slot) {
    s_lastCharacterSlot = slot;
    if (slot >= 0 && previewBuilt(slot)) previewStand(slot);
}

// ---- Enter ----

void buildButtons() {
    const int hx = s_layoutOffsetX * 9 / 10, hy = s_layoutOffsetY;
    s_selectButtons.Release();
    s_selectButtons.Init(&s_selectSprites, 10, 0, 0, 0);
    s_selectButtons.AddButton(text(kTextCreate), kSelectCreate, 0, 463, 1, 2, 3, 1, 1, nullptr);
    // Its position is a placeholder: refreshCharacterList moves the button below the last row
    // before showing it.
    s_selectButtons.HideButton(kSelectCreate);
    s_selectButtons.AddButton(text(kTextDelete), kSelectDelete, 20, hy + 526, 1, 2, 3, 1, 1, nullptr);
    s_selectButtons.AddButton("", kSelectStart, hx + 534, hy + 462, 4, 5, 6, 4, 7, nullptr);
    // Nothing is selected yet. The refresh enables this button and shows or hides Delete as the
    // selection changes.
    s_selectButtons.DisableButton(kSelectStart);
    s_selectButtons.AddButton("", kSelectBack, hx + 534, hy + 525, 8, 9, 10, 8, 8, nullptr);
}

// Clears what the last visit left, loads the sprites, then builds the buttons that use them. A
// failed load returns 0 while the phase is still enter. The skill table is loaded here as well,
// after the phase has been set to fade-in.
int enterCharacterSelect() {
    for (SlotView& v : s_slots) v = SlotView{};
    loadAccountUserFile(s_accountName, s_lastPlayedName);
    std::snprintf(s_characterName, sizeof s_characterName, "%s", s_lastPlayedName);
    // The camera starts from the map's corner: the next join places it anew.
    s_field.viewX = 0;
    s_field.viewY = 0;
    // While a new list is awaited, the old entries are blanked so they cannot be shown or chosen.
    // Coming back from character creation keeps them, because that list already holds the new
    // entry. Filling with 0xFF makes the job read as 0xFFFF, a free slot.
    if (s_awaitCharacterList && s_gameModeState.previousMode != kModeCharacterCreate)
        for (CharacterEntry& e : s_characterList) std::memset(e.bytes, 0xFF, sizeof e.bytes);
    s_usableSlots = 0;
    s_previewFrames = 0;
    s_lastCharacterSlot = kNoSlot;
    freePreviews();

    s_mcuData.clear();
    s_selectSprites.Release();
    s_lightAnimation.Release();
    if (!s_selectSprites.Load(kSelectSprites, 1, nullptr, &s_mcuData)) return 0;
    if (!s_lightAnimation.Load(kLightAnimation, 1, nullptr, &s_mcuData)) return 0;
    s_lights.start(s_lightAnimation);
    s_selectText.SetFont(0, 1);
    s_largeText.SetFont(1, 1);
    buildButtons();
    setSubState(kPhaseFadeIn, kFadeIn);
    playBgm(kTitleMusic);
    s_frameTimer.restart();
    loadSkillTable(kSkillFile);
    return checkErrorCount();
}

// ---- Run ----

void backToTitle() {
    s_agent.reset();
    requestGameMode(kModeTitle, kPhaseFadeOut, kFadeOut);
}

// The replies are tested one after another and not as alternatives, so several messages from one
// dispatch are handled in the same frame.
void handleServerMessages() {
    if (s_agent.isDisconnected()) {
        showBox(s_agent.m_disconnectReason, kAnswerSelectToTitle);
        s_agent.reset();
        return;
    }
    if (!s_agent.dispatchPackets()) return;
    if (arrived(kLoginAnswer)) {
        const uint32_t r = s_replyCodes[0];
        // Codes 1, 2, 3 and 8 share one text and 4 has its own. 0 and 7 pass without a box, and
        // the rest, such as 5, go to showLoginCodeBox with their number.
        if (r == 1 || r == 2 || r == 3 || r == 8) {
            showWaitBox(text(kTextWrongPassword), kAnswerSelectToTitle);
        } else if (r == 4) {
            showBox(text(kTextLoginRefused), kAnswerSelectToTitle);
        } else if (r != 0 && r != 7) {
            showLoginCodeBox(r, kAnswerSelectToTitle);
        }
    }
    if (arrived(kSelectAnswer)) {
        const uint32_t r = s_replyCodes[0];
        const int slot = selectedSlot();
        // An accepted start needs the slot as well, because the game server's address comes from
        // that entry. The present connection is dropped before world entry uses the copied host.
        if (r == 0 && slot >= 0) {
            s_agent.reset();
            std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "%s", entry(slot).serverAddress());
            s_serverMoveFlag = 0;
            s_firstJoinAfterSelect = 1;
            requestGameMode(kModeWorldEntry, kPhaseFadeOut, kFadeOut);
        } else if (r == 2) {
            showBox(text(kTextCharacterBusy), kAnswerSelectToTitle);
        } else if (r != 0) {
            showBox(text(kTextCannotStart), kAnswerSelectToTitle);
        }
    }
    if (arrived(kDeleteAnswer)) {
        const uint32_t r = s_replyCodes[0];
        if (r == 0) {
            // Frees the slot in the local list at once, without waiting for a new list. The
            // selection is then cleared so that the refresh picks another character.
            if (const int slot = selectedSlot(); slot >= 0) writeU16LE(s_characterList[slot].bytes + 20, kEmptyJob);
            s_lastCharacterSlot = kNoSlot;
            refreshCharacterList(1);
        } else if (r == 1) {
            showBox(text(kTextCannotDelete), -1);
        }
    }
    // Asks for preselection, so a newly arrived list opens on the character whose name is in
    // s_characterName.
    if (arrived(kCharacterListMessage)) refreshCharacterList(1);
}

void animatePreviews() {
    if (s_usableSlots <= 0) return;
    ++s_previewFrames;
    const int selected = selectedSlot();
    for (int i = 0; i < kCharacterSlots; ++i) {
        if (!previewBuilt(i)) continue;
        // Set again in each frame, so a character that loses the selection freezes without
        // selectSlot having to know which one it was.
        if (i != selected) s_previewActors[i].setAction(kActionFrozen);
        s_previewActors[i].advanceAnimation();
    }
    // An idle change is considered on every 128th counted frame, and just for the selected
    // character.
    if (s_previewFrames % 128 != 0 || selected < 0 || !previewBuilt(selected)) return;
    // A long action holds the actor until it has played to its end.
    cACTOR& actor = s_previewActors[selected];
    if (actor.m_bActionHeld) return;
    static const int kIdleActions[] = {0, 2, 1, 8, 9, 10, 11};
    int action = kIdleActions[randomInt(7)];
    // Two jobs draw from their own ranges in place of the table: job 6 from 8 to 12, job 7 from 13
    // to 23.
    if (actor.m_wJob == 6) action = 8 + randomInt(5);
    else if (actor.m_wJob == 7) action = 13 + randomInt(11);
    // Keeps the choice inside the actor's own set: with 10 actions a drawn 15 becomes 9. An empty
    // set gives last = -1, and action 0 is used.
    const int last = previewActionCount(selected) - 1;
    if (action > last) action = last < 0 ? 0 : last;
    actor.setAction(action);
    // Marks the attack as held, so the test above skips later idle changes while the flag is set.
    if (action >= kActionFirstAttack) actor.m_bActionHeld = 1;
}

// 1 while the box waits for its answer.
int handleBoxAnswers() {
    if (!s_boxWasActive) return 0;
    switch (s_messageBox.m_iResult) {
        // Result 0 means no answer yet, and this is the case that keeps the buttons from running.
        // Once answered, the function returns 0 and handleButtons still runs in that frame.
        case 0: return 1;
        case kAnswerDeleteConfirmed: {
            const int slot = selectedSlot();
            // The selection is looked up again when the answer comes, as the list may have changed
            // while the question was open.
            if (slot < 0) break;
            if (!s_agent.sendDeleteCharacter(entry(slot).name())) {
                showSendRefused(kAnswerSelectToTitle);
                break;
            }
            showWaitBox(text(kTextDeleting), kAnswerSelectToTitle);
            s_messageBox.awaitedMessage = kDeleteAnswer;
            break;
        }
        case kAnswerSelectBack:
        case kAnswerSelectToTitle: backToTitle(); break;
        default: break;
    }
    return 0;
}

// A character without a server address is stopped here with a box and no request. Otherwise both
// names are stored first, since setRelayNames and the request use s_characterName.
void startSelected(int slot) {
    if (!entry(slot).serverAddress()[0]) {
        showWaitBox(text(kTextNoHost), -1);
        return;
    }
    std::snprintf(s_characterName, sizeof s_characterName, "%s", entry(slot).name());
    std::snprintf(s_lastPlayedName, sizeof s_lastPlayedName, "%s", s_characterName);
    s_agent.setRelayNames(s_accountName, s_characterName);
    if (!s_agent.sendSelectCharacter(s_characterName)) {
        showSendRefused(kAnswerSelectToTitle);
        return;
    }
    showWaitBox(text(kTextStarting), kAnswerSelectToTitle);
    s_messageBox.awaitedMessage = kSelectAnswer;
}

void handleButtons() {
    int fired = s_selectButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0);
    // Releasing either Enter key overrides the clicked button. It bypasses the start button's
    // disabled state, which is why the start case tests the slot itself.
    if (s_keyReleased[plat::kKeyReturn] || s_keyReleased[kKeyNumpadEnter]) fired = kSelectStart;
    const int slot = selectedSlot();
    switch (fired) {
        case kSelectCreate: requestGameMode(kModeCharacterCreate, kPhaseFadeOut, kFadeOut); break;
        // Sends nothing yet: it asks the question, and handleBoxAnswers sends the request once
        // kAnswerDeleteConfirmed comes back.
        case kSelectDelete:
            if (slot >= 0) {
                char line[512];
                formatMessage(line, sizeof line, kTextConfirmDelete, "s", entry(slot).name());
                showQuestion(line, kAnswerDeleteConfirmed);
            }
            break;
        case kSelectBack: backToTitle(); break;
        case kSelectStart:
            if (slot >= 0) startSelected(slot);
            break;
        default: break;
    }
}

int runCharacterSelect() {
    // A press the box takes is forgotten by the buttons and rows, as in play.
    const PressUnderOverlay press;
    // Runs before the rest so that the animation and the buttons work with a selection and
    // previews that match the list. 0 leaves an existing selection alone.
    refreshCharacterList(0);
    handleServerMessages();
    s_lights.step();
    animatePreviews();
    if (handleBoxAnswers()) return 1;
    handleButtons();
    return checkErrorCount();
}

void releaseCharacterSelect() {
    // Makes the next visit blank the list and wait for a new one. Character creation is the
    // exception, as it returns to the list kept here.
    if (s_gameModeState.nextMode != kModeCharacterCreate) s_awaitCharacterList = 1;
    s_selectButtons.Release();
    s_selectSprites.Release();
    s_lightAnimation.Release();
    freePreviews();
}

// Looks the name up once per visit and then keeps it, as refreshCharacterList calls this for each
// used slot in every frame.
void slotLocation(int slot) {
    SlotView& v = s_slots[slot];
    if (v.locationDone) return;
    v.locationDone = true;
    const int map = mapOf(slot);
    // On server kind 3 the map numbers below 900 share one event text: 899 gets that text, while
    // 900 gets its own map name.
    const char* name = s_serverKind == 3 && map < 900 ? text(kTextEventServerMap) : getMapName(map);
    std::snprintf(v.location, sizeof v.location, "%s", name);
}

}  // namespace

// The range is tested before the job is read, so callers may pass an invalid slot and get 0.
int slotIsUsed(int slot) { return slot >= 0 && slot < kCharacterSlots && jobOf(slot) != kEmptyJob; }

const char* characterSlotLocation(int slot) {
    return slot >= 0 && slot < kCharacterSlots ? s_slots[slot].location : "";
}

int characterListX() { return s_layoutOffsetX * 9 / 10; }

// Adds up the used rows above the slot; free slots take no space. With slots 0, 1 and 3 used and 1
// selected, slot 3 lies at kListTopY + kRowHeight + kSelectedRowHeight. Returns -1 for a free
// slot.
int characterRowY(int slot) {
    if (!slotIsUsed(slot)) return -1;
    int y = kListTopY;
    for (int i = 0; i < slot; ++i)
        if (slotIsUsed(i)) y += i == s_lastCharacterSlot ? kSelectedRowHeight : kRowHeight;
    return y;
}

// Works in a fixed order: previews and count, then a default selection, then Start and Delete,
// then mouse and keys, and last the create button, whose place depends on the count and selection.
// A nonzero preselect looks for s_characterName first, even if another slot is selected.
void refreshCharacterList(int preselect) {
    s_usableSlots = 0;
    for (int i = 0; i < kCharacterSlots; ++i) {
        if (!slotIsUsed(i)) {
            freePreview(i);
            continue;
        }
        slotLocation(i);
        // A preview that could not be built stays unbuilt (and logged once) for the visit.
        if (s_slots[i].preview == kPreviewNone) buildPreview(i);
        ++s_usableSlots;
    }
    if (s_usableSlots == 0) s_lastCharacterSlot = kNoSlot;

    // The name is compared without regard to case, and a slot whose preview failed is passed over.
    // Without a match an existing selection stays.
    if (preselect)
        for (int i = 0; i < kCharacterSlots; ++i)
            if (slotIsUsed(i) && previewBuilt(i) && strncasecmp(entry(i).name(), s_characterName, kCharacterNameSize) == 0) {
                selectSlot(i);
                break;
            }
    // With nothing selected, the first character that has a preview is taken.
    if (selectedSlot() < 0)
        for (int i = 0; i < kCharacterSlots; ++i)
            if (slotIsUsed(i) && previewBuilt(i)) {
                selectSlot(i);
                break;
            }
    // Start and Delete follow the selection however it was made: a list that arrives with
    // the last-played character preselected leaves them usable too.
    if (selectedSlot() < 0) {
        s_selectButtons.DisableButton(kSelectStart);
        s_selectButtons.HideButton(kSelectDelete);
    } else {
        s_selectButtons.EnableButton(kSelectStart);
        s_selectButtons.ShowButton(kSelectDelete);
    }
    // An open box stops the clicks, the keys and the create button's update, but the list above
    // has already been brought up to date.
    if (s_boxWasActive) return;

    if (s_leftPressed && s_mousePos.x >= characterListX() + 550 && s_mousePos.x <= s_screenWidth) {
        for (int i = 0; i < kCharacterSlots; ++i) {
            const int top = characterRowY(i);
            if (top < 0) continue;
            const int height = i == s_lastCharacterSlot ? kSelectedRowHeight : kRowHeight;
            // The lower edge is excluded, so a click on the border of two rows belongs to the
            // lower one.
            if (s_mousePos.y >= top && s_mousePos.y < top + height) {
                selectSlot(i);
                // The loop must end here: selecting changes the row heights, so the rows further
                // down would be tested at new positions against the same click.
                break;
            }
        }
    }
    const int selected = selectedSlot();
    if (s_keyReleased[plat::kKeyDown]) {
        if (selected < 0) {
            selectSlot(0);
        } else {
            // Skips free slots and stops at the last used one without wrapping round.
            for (int i = selected + 1; i < kCharacterSlots; ++i)
                if (slotIsUsed(i)) {
                    selectSlot(i);
                    break;
                }
        }
    } else if (s_keyReleased[plat::kKeyUp]) {
        if (selected < 0) {
            selectSlot(0);
        } else {
            for (int i = selected - 1; i >= 0; --i)
                if (slotIsUsed(i)) {
                    selectSlot(i);
                    break;
                }
        }
    }

    // Create is offered just while connected, with the list received, a slot free and a server
    // kind other than 4.
    if (s_usableSlots >= kCharacterSlots || !agentConnected() || s_awaitCharacterList || s_serverKind == 4) {
        s_selectButtons.HideButton(kSelectCreate);
    } else {
        // The button follows the rows and moves up by 70 when nothing is selected, as no row is
        // then enlarged. An empty list puts it at 180 - 70 = 110.
        const int y = kRowHeight * s_usableSlots + 180 - (selectedSlot() < 0 ? 70 : 0);
        s_selectButtons.SetButtonPos(kSelectCreate, characterListX() + 550, y);
        s_selectButtons.ShowButton(kSelectCreate);
    }
}

// A positive offset moves the list left. Row heights come from characterRowY, the same function
// the click test uses.
void drawCharacterList(int offset) {
    const int x = characterListX() - offset;
    const int textX = x + 600;
    const int selected = selectedSlot();
    for (int i = 0; i < kCharacterSlots; ++i) {
        const int y = characterRowY(i);
        if (y < 0) continue;
        const bool built = previewBuilt(i);
        if (i == selected) {
            if (built) {
                const int job = jobOf(i);
                // Jobs 0 and 1 are drawn 10 pixels higher, at y + 60 where the others stand at y +
                // 70.
                drawPreview(i, x + 565, y + 70 - (job == 0 || job == 1 ? 10 : 0));
                s_selectText.Print(textX, y + 20, kWhite, "%s <c:LTYELLOW>%s<n>", text(kTextNameLabel), entry(i).name());
                s_selectText.Print(textX, y + 36, kWhite, "%s <c:LTYELLOW>%s(Level %d)<n>", text(kTextJobLabel),
                                   jobName(job), levelOf(i));
                if (s_slots[i].location[0])
                    s_selectText.PrintClip(textX, y + 52, s_screenWidth - textX, 16, 0, kWhite,
                                           "%s <c:LTYELLOW>%s<n>", text(kTextLocationLabel), s_slots[i].location);
            } else {
                s_selectText.Print(textX, y - 42, kWhite, "%s <c:LTYELLOW>%s<n>", text(kTextNameLabel), entry(i).name());
                s_selectText.Print(textX, y - 26, kWhite, "%s", text(kTextNoPreview));
            }
            continue;
        }
        const bool hover = s_mousePos.x >= x + 550 && s_mousePos.y >= y && s_mousePos.y < y + kRowHeight;
        const uint32_t colour = hover ? kHoverColour : kRowColour;
        if (built) {
            const int job = jobOf(i);
            // The job indexes the icon array, so a number beyond its end gets no icon but still
            // gets its text.
            if (job < kJobIconCount) {
                cANM& icon = s_jobIconSprites[job];
                const cANM_ACTION* a = icon.action(0);
                // An action without steps would make the modulo below divide by zero.
                if (a && a->m_iSteps > 0) {
                    // Adding y puts the rows out of step with each other. At frame 100, y 28,
                    // speed 8 and 6 steps: 128 x 8 / 64 = 16, and 16 % 6 = 4. The sum is 64 bits
                    // wide so that a large frame count does not overflow.
                    const int step = static_cast<int>((static_cast<int64_t>(s_frameCounter) + y) * a->m_iSpeed / 64 % a->m_iSteps);
                    icon.Put(x + 565, y - 2, 0, 0, step, 100, 100, 7, 32);
                }
            }
            s_selectText.PrintPlain(textX, y, colour, "%s(Level %d)", entry(i).name(), levelOf(i));
        } else {
            s_selectText.PrintPlain(textX, y, kRowColour, "%s %s", text(kTextNameLabel), entry(i).name());
            s_selectText.PrintPlain(textX + 160, y, kRowColour, "%s", text(kTextNoPreview));
        }
    }
    if (selected >= 0 && previewBuilt(selected)) drawJobPreview(jobOf(selected));
}

int updateCharacterSelect() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: return enterCharacterSelect();
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); return checkErrorCount();
        case kPhaseRun: return runCharacterSelect();
        case kPhaseFadeOut: leaveAfterFadeOut(); return checkErrorCount();
        case kPhaseLeave: releaseCharacterSelect(); return checkErrorCount();
        default: return 0;
    }
}

void drawCharacterSelect() {
    clearScreen();
    if (s_gameModeState.phase == kPhaseLeave) return;
    s_lights.draw();
    // The list comes in from the right with the title frame and the buttons.
    const int slide = slideOffset(200);
    // The list subtracts its offset, so the negated slide moves it right, together with the title
    // frame below.
    drawCharacterList(-slide);
    s_selectSprites.Put(characterListX() + slide + 553, 4, 0);
    ButtonRect create{};
    // The slide distance runs from the create button's right edge to the screen edge. If no
    // rectangle is available, the screen width stands in and the distance is 0.
    const int rightEdge = s_selectButtons.GetButtonRect(kSelectCreate, &create) ? create.right : s_screenWidth;
    const int shift = slideOffset(s_screenWidth - rightEdge);
    for (int id : {kSelectStart, kSelectBack, kSelectCreate}) s_selectButtons.SetButtonOffset(id, shift, 0);
    // Delete sits at the left side, so it moves the opposite way from the other three buttons.
    s_selectButtons.SetButtonOffset(kSelectDelete, -shift, 0);
    s_selectButtons.Draw();
    // Shown just while a list is awaited, blinking on a two-second cycle: hidden for ticks 0 to
    // 700, visible from 701 to 1999.
    if (s_awaitCharacterList && plat::tickCount() % 2000 > 700)
        s_largeText.PrintCenter(s_screenWidth / 2, s_screenHeight / 3, kWhite, "%s", text(kTextRefreshing));
}

// Clears the names, the counters and the widgets of this screen. The selection,
// s_lastCharacterSlot, is left untouched; entering the screen clears that.
void resetCharacterSelect() {
    s_characterName[0] = '\0';
    s_lastPlayedName[0] = '\0';
    for (SlotView& v : s_slots) v = SlotView{};
    s_usableSlots = 0;
    s_previewFrames = 0;
    s_selectButtons.Release();
    s_selectSprites.Release();
    s_lightAnimation.Release();
    freePreviews();
    resetJobPreview();
}
