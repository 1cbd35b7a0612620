/*
 * Runs the new-character screen: updateCharacterCreate steps through enter, fade-in, run, fade-out
 * and leave, and drawCharacterCreate paints the same file-level state. Entering loads the sprites
 * first, then builds the job buttons, menu buttons and name box. A running frame handles server
 * messages, then a box answer, then the name, then the buttons, and a box on screen stops it
 * before the last two. The checked job and the typed text become s_chosenJob and s_typedName,
 * which go out in the create request; the reply code decides whether the player stays or returns
 * to character select.
 */
#include "client/app/character_create.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "client/app/install_folder.h"
#include "client/app/job_preview.h"
#include "client/app/mode_helpers.h"
#include "client/app/name_checks.h"
#include "client/app/scene_utils.h"
#include "client/app/slide_in.h"
#include "client/app/startup.h"
#include "client/app/wander_lights.h"
#include "client/data/job_table.h"
#include "client/data/text_table.h"
#include "client/hud/click_tracker.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "client/app/game_mode.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/input.h"

// Mirrors the checked job button: buildJobButtons sets it on entry and handleButtons reads it back
// while the screen runs. Code that indexes a table with it must allow for -1.
int s_chosenJob = -1;

// Rows give jobs 2k and 2k + 1, which share their values.
const int kJobBaseStats[kCreateJobCount][kJobBaseStatCount] = {
    {25, 15, 20, 5, 10, 15, 1},  {25, 15, 20, 5, 10, 15, 1},  {5, 5, 10, 25, 20, 20, 5},
    {5, 5, 10, 25, 20, 20, 5},   {20, 10, 15, 15, 20, 10, 1}, {20, 10, 15, 15, 20, 10, 1},
    {15, 25, 10, 10, 5, 15, 10}, {15, 25, 10, 10, 5, 15, 10}, {15, 25, 15, 10, 10, 10, 5},
    {15, 25, 15, 10, 10, 10, 5}, {5, 10, 5, 20, 20, 20, 10},  {5, 10, 5, 20, 20, 20, 10},
    {10, 10, 15, 15, 20, 15, 5}, {10, 10, 15, 15, 20, 15, 5}, {25, 15, 20, 5, 10, 15, 1},
    {25, 15, 20, 5, 10, 15, 1},  {20, 15, 15, 15, 10, 15, 1}, {20, 15, 15, 15, 10, 15, 1},
    {20, 10, 10, 20, 10, 10, 10}, {20, 10, 10, 20, 10, 10, 10}, {20, 15, 15, 5, 5, 10, 20},
    {20, 15, 15, 5, 5, 10, 20},  {15, 25, 15, 5, 10, 10, 10}, {15, 25, 15, 5, 10, 10, 10},
    {20, 10, 15, 10, 10, 15, 10}, {20, 10, 15, 10, 10, 15, 10},
};

const char* const kMainWeaponLabelKey = "\xc1\xd6\xbf\xe4\xb9\xab\xb1\xe2" /* 주요무기 */;

namespace {

using modes::arrived;
using modes::showBox;
using modes::showWaitBox;
using modes::text;
using modes::showSendRefused;

// Each job's word in the dictionary keys (code page 949).
const char* const kJobWords[kCreateJobCount] = {
    "\xb0\xdf\xbd\xc0\xb1\xe2\xbb\xe7" /* 견습기사 */,
    "\xc0\xfc\xbb\xe7" /* 전사 */,
    "\xb8\xb6\xb9\xfd\xbb\xe7" /* 마법사 */,
    "\xb8\xb6\xb9\xfd\xbb\xe7" /* 마법사 */,
    "\xbb\xe7\xc1\xa6" /* 사제 */,
    "\xbb\xe7\xc1\xa6" /* 사제 */,
    "\xb5\xb5\xb5\xcf" /* 도둑 */,
    "\xb9\xab\xb5\xb5\xb0\xa1" /* 무도가 */,
    "\xb8\xb6\xb9\xfd\xc3\xa2\xba\xb4" /* 마법창병 */,
    "\xb8\xb6\xb9\xfd\xb1\xc3\xbc\xf6" /* 마법궁수 */,
    "\xc1\xb6\xb7\xc3\xbb\xe7" /* 조련사 */,
    "\xbc\xd2\xc8\xaf\xbb\xe7" /* 소환사 */,
    "\xb0\xf8\xc1\xd6" /* 공주 */,
    "\xb0\xf8\xc1\xd6" /* 공주 */,
    "\xb0\xad\xbd\xc5\xbc\xfa\xbb\xe7" /* 강신술사 */,
    "\xb0\xad\xbd\xc5\xbc\xfa\xbb\xe7" /* 강신술사 */,
    "\xbf\xb5\xbc\xfa\xbb\xe7" /* 영술사 */,
    "\xc5\xf5\xbb\xe7" /* 투사 */,
    "\xb1\xa4\xc7\xd0\xbb\xe7" /* 광학사 */,
    "\xb1\xa4\xc7\xd0\xbb\xe7" /* 광학사 */,
    "\xb8\xde\xc0\xcc\xb5\xe5" /* 메이드 */,
    "\xb8\xde\xc0\xcc\xb5\xe5" /* 메이드 */,
    "\xb8\xb6\xc3\xd1\xbb\xe7" /* 마총사 */,
    "\xbf\xac\xb1\xdd\xbc\xfa\xbb\xe7" /* 연금술사 */,
    "\xbc\xb1\xc0\xe5" /* 선장 */,
    "\xbc\xb1\xc0\xe5" /* 선장 */,
};
// Joined straight onto the job's word, while the weapon suffix brings its own underscore. The
// dictionary is searched by these exact bytes, so both must stay in code page 949.
constexpr const char* kDescriptionSuffix = "\xbc\xb3\xb8\xed" /* 설명 */;
constexpr const char* kWeaponSuffix = "_\xc1\xd6\xbf\xe4\xb9\xab\xb1\xe2" /* _주요무기 */;

// Used twice: the wait box is told to expect this message, and handleServerMessages tests for its
// arrival. The two must agree.
constexpr uint16_t kCreateAnswer = 0x1104;
// The answer of a box given no dialog id: its button answers 1, as an unset box's does (an
// id of -1 reads as no click, and the box could not be closed).
constexpr int kNoDialog = 1;
constexpr const char* kCreateSprites = "data/interface/create_avatar.sd";
constexpr const char* kLightAnimation = "data/interface/light.sad";

// Texts of the message table.
enum : int {
    kTextCannotCreate = 21,
    kTextCreated = 48,
    kTextNameRefused = 49,
    kTextNoRoom = 50,
    kTextCreating = 51,
    kTextHint = 350,
    kTextForbiddenName = 361,
    kTextJobLabel = 774,
    kTextNameLabel = 775,
};

// Frames of the create sprites.
enum : int {
    kFrameCreate = 0,   // 0-3: normal, hover, pressed, disabled
    kFrameBack = 4,     // 4-7
    kFrameJobPanel = 8,
    kFrameSmallSingle = 9,   // 9-12: normal, hover, checked, disabled
    kFrameSmallPair = 13,    // 13-16
    kFrameNamePanel = 17,
    kFrameDivider = 18,
    kFrameNameField = 19,
    kFrameLargeJobPanel = 20,
    kFrameLargeInfoPanel = 21,
    kFrameStatBox = 22,
    kFrameJobBadge = 23,
    kFrameWeaponBox = 24,
    kFrameLargeSingle = 25,  // 25-27: normal, hover, checked
    kFrameLargePair = 28,    // 28-30
};

// Colours as text objects take them (R + G x 256 + B x 65536).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xC8C8C8;  // (200, 200, 200)
constexpr uint32_t kDarkGrey = 0x808080;   // (128, 128, 128)
constexpr uint32_t kOrange = 0x008CFF;     // (255, 140, 0)

// The rows of job buttons, top to bottom: one job, or two side by side (-1 none).
struct JobRow {
    int left, right;
};
// Both row tables place the same 19 jobs, only in a different order. Jobs 3, 5, 13, 15, 19, 21 and
// 25 have no button and so cannot be chosen here; each shares its dictionary word with the even
// job before it.
constexpr JobRow kSmallRows[] = {{0, 1}, {9, 8},   {10, 11}, {6, 7},   {4, -1},  {2, -1}, {12, -1},
                                 {14, -1}, {16, 17}, {18, -1}, {20, -1}, {22, 23}, {24, -1}};
constexpr JobRow kLargeRows[] = {{0, 1},  {2, -1},  {4, -1},  {6, 7},   {8, 9},  {10, 11}, {12, -1},
                                 {14, -1}, {16, 17}, {18, -1}, {20, -1}, {22, 23}, {24, -1}};
// Thirteen rows start at 121 and step by 21, so the last one begins at 121 + 12 x 21 = 373, above
// the name panel at 400. A further row would begin at 394 and run into that panel.
constexpr int kSmallRowTop = 121, kSmallRowStep = 21;
// The large layout's first row and its panel: the rows end above the name box, the panel
// holds the thirteen rows with a margin.
constexpr int kLargeRowTop = 180, kLargeRowStep = 37;
constexpr int kLargeJobPanelTop = 160;
// The information panel starts below the preview's feet (y 618).
constexpr int kLargeInfoPanelX = 40, kLargeInfoPanelY = 612;
// Left edges of the seven statistic boxes. The gaps vary between 59 and 61 pixels, so the
// positions are listed and not computed from a step.
constexpr int kStatBoxX[kJobBaseStatCount] = {64, 123, 183, 244, 304, 365, 425};

// Both button groups are initialised with the address of this sprite set, so it is loaded before
// they are built and released after them.
cSPRITE s_createSprites;
cANM s_lightAnimation;
WanderLights s_lights;
cBUTTONGROUP s_jobButtons;
// The mode's create and back buttons (the menu-button group the front-end screens share).
cBUTTONGROUP s_menuButtons;
cEDITBOX_GROUP s_nameBox;
// True from a successful Create until releaseNameBox. The update, the focus change and the release
// test it first, so a box that could not be created is left alone.
bool s_nameBoxUp = false;
// Copy of the edit box text, refreshed by updateNameBox before the buttons are handled. It is what
// the word filters check and what the request sends.
char s_typedName[kCreateNameBufferSize];
cTEXT s_createText;

// Shifts the screen's right-hand column by nine tenths of the layout offset. It multiplies before
// dividing to keep the precision: an offset of 205 gives 1845 / 10 = 184.
int hudX() { return s_layoutOffsetX * 9 / 10; }

// A job without a table text becomes an empty string, since the result is used as a caption and as
// a %s argument, where null is not allowed.
const char* jobName(int job) {
    const char* t = tableText(kJobNameSlot, job);
    return t ? t : "";
}

// Can be called repeatedly: leaving the screen releases the box as the fade-out is requested, and
// releaseCharacterCreate calls this again in the leave phase.
void releaseNameBox() {
    if (!s_nameBoxUp) return;
    s_nameBox.Release();
    s_nameBoxUp = false;
}

// ---- Enter ----

// A job is offered when the edition's job data lets it be made (flag 1), or lets it be
// made on this server's kind (flag 2: kinds 1 and 2 only); a development machine sees all.
bool jobOffered(int job) {
    if (s_isDevPC) return true;
    const uint16_t flag = g_jobDataForJapan.creationFlag(job);
    if (flag == 0) return false;
    if (flag == 2) return s_serverKind == 1 || s_serverKind == 2;
    // Flag 1 ends here, and so does a value above 2, because just 0 and 2 are treated apart.
    return true;
}

// A button's frames lie in a row from firstFrame: a small single uses 9, 10, 11 and 12. The large
// sets have three frames, so a disabled large button reuses its normal one and is told apart by
// the caption colour from styleJobCaptions.
void addJobButton(int job, int x, int y, int firstFrame, bool large) {
    const int normal = firstFrame, hover = firstFrame + 1, checked = firstFrame + 2;
    const int disabled = large ? normal : firstFrame + 3;
    s_jobButtons.AddButton(jobName(job), job, x, y, normal, hover, checked, checked, disabled, nullptr);
}

// The group is emptied, filled from the layout's row table, then restricted to the offered jobs,
// and the default check comes last. The button id is the job number, which lets the checked id
// serve directly as s_chosenJob.
void buildJobButtons() {
    const bool large = largeCreateLayout();
    const int hx = hudX();
    s_jobButtons.Release();
    s_jobButtons.Init(&s_createSprites, kCreateJobCount, 1, 0, 0);
    const JobRow* rows = large ? kLargeRows : kSmallRows;
    const int rowCount = large ? int(std::size(kLargeRows)) : int(std::size(kSmallRows));
    for (int r = 0; r < rowCount; ++r) {
        const JobRow& row = rows[r];
        // The row index alone sets the height: row 3 lies at 180 + 3 x 37 = 291 in the large
        // layout and at 121 + 3 x 21 = 184 in the compact one.
        const int y = large ? kLargeRowTop + r * kLargeRowStep : kSmallRowTop + r * kSmallRowStep;
        const int leftX = hx + (large ? 498 : 491), rightX = hx + (large ? 645 : 633);
        // A negative right job marks a row with one job, which gets the single-button frames at
        // the left position.
        if (row.right < 0) {
            addJobButton(row.left, leftX, y, large ? kFrameLargeSingle : kFrameSmallSingle, large);
        } else {
            const int frame = large ? kFrameLargePair : kFrameSmallPair;
            addJobButton(row.left, leftX, y, frame, large);
            addJobButton(row.right, rightX, y, frame, large);
        }
    }
    // Runs after the rows are placed, because buttons are disabled by job id and must already be
    // in the group.
    for (int job = 0; job < kCreateJobCount; ++job)
        if (!jobOffered(job)) s_jobButtons.DisableButton(job);
    s_jobButtons.SetCheck(0, 1);
    // Read back from the group and not assumed to be 0, as job 0 may just have been disabled. The
    // result can be -1.
    s_chosenJob = s_jobButtons.GetCheckedId();
}

void buildMenuButtons() {
    const int hx = hudX(), hy = s_layoutOffsetY;
    const bool large = largeCreateLayout();
    s_menuButtons.Release();
    s_menuButtons.Init(&s_createSprites, 10, 0, 0, 0);
    const int x = hx + (large ? 530 : 534);
    // The large layout adds the full vertical offset and the compact one nine tenths of it. With
    // an offset of 0 the compact buttons lie at 480 and 533.
    const int createY = large ? hy + 496 : hy * 9 / 10 + 480, backY = large ? hy + 551 : hy * 9 / 10 + 533;
    s_menuButtons.AddButton("", kCreateConfirm, x, createY, kFrameCreate, kFrameCreate + 1, kFrameCreate + 2,
                            kFrameCreate, kFrameCreate + 3, nullptr);
    s_menuButtons.AddButton("", kCreateBack, x, backY, kFrameBack, kFrameBack + 1, kFrameBack + 2, kFrameBack,
                            kFrameBack + 3, nullptr);
    // The name is still empty at this point; updateNameBox enables the button once the name passes
    // its check and a job is checked.
    s_menuButtons.DisableButton(kCreateConfirm);
}

// Replaces an earlier name box and clears the typed name. If Create fails the screen still runs,
// but updateNameBox then returns early and the create button stays disabled.
void createNameField() {
    releaseNameBox();
    s_typedName[0] = '\0';
    if (!s_nameBox.Create(nullptr, s_mainWindow.m_hWnd, &s_createText, 1)) return;
    s_nameBoxUp = true;
    const bool large = largeCreateLayout();
    const int hx = hudX();
    // In the compact layout the text begins two pixels right of and below the name field frame,
    // which is drawn at 518, 438. Move the two together.
    const int x = large ? hx + 584 : hx + 520, y = large ? s_layoutOffsetY + 461 : 440;
    s_nameBox.Init(0, 0, 0, x, y, large ? 195 : 120, 13, kCreateNameLimit, "", 0);
    setEditColors(kWhite, 0x000000);
    s_nameBox.Show(0);
    s_nameBox.SetFocus(0, 0);
}

// The order matters: the sprites and the light animation must be loaded before the buttons and
// lights that use them, and the font is set before the name box is given the text object. A failed
// load returns 0 before setSubState, so the phase does not advance.
int enterCharacterCreate() {
    s_mcuData.clear();
    s_createSprites.Release();
    s_lightAnimation.Release();
    if (!s_createSprites.Load(kCreateSprites, 1, nullptr, &s_mcuData)) return 0;
    if (!s_lightAnimation.Load(kLightAnimation, 1, nullptr, &s_mcuData)) return 0;
    s_lights.start(s_lightAnimation);
    s_createText.SetFont(0, 1);
    buildJobButtons();
    buildMenuButtons();
    resetJobPreview();
    createNameField();
    setSubState(kPhaseFadeIn, kFadeIn);
    return checkErrorCount();
}

// ---- Run ----

void handleServerMessages() {
    if (s_agent.isDisconnected()) {
        // The box is given the reason before the agent is reset, so the text is not read from an
        // agent that has already been cleared.
        showBox(s_agent.m_disconnectReason, kAnswerCreateToTitle);
        s_agent.reset();
        return;
    }
    if (!s_agent.dispatchPackets() || !arrived(kCreateAnswer)) return;
    // Codes 0 and 3 both lead back to character select. Codes 1, 2 and 4 leave the player here to
    // try again, and 2 also puts the focus back in the name box. Other codes show no box of their
    // own.
    switch (s_replyCodes[0]) {
        case 0: showBox(text(kTextCreated), kAnswerCreatedToSelect); break;
        case 3: showBox(text(kTextNoRoom), kAnswerCreatedToSelect); break;
        case 2:
            if (s_nameBoxUp) s_nameBox.SetFocus(0, 0);
            showBox(text(kTextNameRefused), kNoDialog);
            break;
        case 1:
        case 4: showBox(text(kTextCannotCreate), kNoDialog); break;
        default: break;
    }
}

// 1 when the box took this frame.
int handleBoxAnswers() {
    // Returns 1 as long as a box was active, even for an answer that has no case here, such as
    // kNoDialog. That keeps the name box and buttons from running in the same frame.
    if (!s_boxWasActive) return 0;
    switch (s_messageBox.m_iResult) {
        // This value equals kCreateBack, 1001. They do not clash because box results and button
        // ids go through separate switches.
        case kAnswerCreatedToSelect:
            requestGameMode(kModeCharacterSelect, kPhaseFadeOut, kFadeOut);
            releaseNameBox();
            break;
        case kAnswerCreateBack:
        case kAnswerCreateToTitle:
            // Going to the title drops the connection, whereas the return to character select
            // above keeps the agent as it is.
            s_agent.reset();
            requestGameMode(kModeTitle, kPhaseFadeOut, kFadeOut);
            releaseNameBox();
            break;
        default: break;
    }
    return 1;
}

void updateNameBox() {
    if (!s_nameBoxUp) return;
    // The box takes this frame's input before its text is read, so the create button's state
    // already reflects the latest key when handleButtons runs.
    s_nameBox.Update(s_mousePos.x, s_mousePos.y, s_leftClick, s_keyPressed[plat::kKeyTab], 0);
    s_nameBox.GetText(0, s_typedName, sizeof s_typedName);
    // Without a checked job (every job closed to this server) there is nothing to ask for.
    if (checkCharacterName(s_typedName) && s_chosenJob >= 0) s_menuButtons.EnableButton(kCreateConfirm);
    else s_menuButtons.DisableButton(kCreateConfirm);
}

// Both word tables are searched before anything is sent, so a forbidden name costs no request and
// the player can correct it at once.
void sendCreateRequest() {
    if (containsTableWord(s_typedName, kForbiddenWordSlot) || containsTableWord(s_typedName, kNameFilterSlot)) {
        showBox(text(kTextForbiddenName), kNoDialog);
        return;
    }
    // The job is narrowed to 16 bits here, which would turn -1 into 65535. The create button is
    // therefore enabled only while a job is checked.
    if (!s_agent.sendCreateCharacter(static_cast<uint16_t>(s_chosenJob), s_typedName)) {
        showSendRefused(kAnswerCreateToTitle);
        return;
    }
    showWaitBox(text(kTextCreating), kAnswerCreateToTitle);
    s_messageBox.awaitedMessage = kCreateAnswer;
}

void handleButtons() {
    // The job group goes first, so s_chosenJob is up to date before the menu group can fire the
    // create request in the same frame.
    s_jobButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    s_chosenJob = s_jobButtons.GetCheckedId();
    switch (s_menuButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0)) {
        case kCreateConfirm: sendCreateRequest(); break;
        case kCreateBack:
            requestGameMode(kModeCharacterSelect, kPhaseFadeOut, kFadeOut);
            releaseNameBox();
            break;
        default: break;
    }
}

int runCharacterCreate() {
    // A press the box takes is forgotten by the buttons and the name box, as in play.
    const PressUnderOverlay press;
    handleServerMessages();
    s_lights.step();
    // The early return comes after the messages and the lights, so replies are still received and
    // the background keeps moving under a box.
    if (handleBoxAnswers()) return 1;
    updateNameBox();
    handleButtons();
    return checkErrorCount();
}

// Releases the button groups before the sprites they were built on. resetCharacterCreate calls it
// too, so it must also work when the screen was not entered.
void releaseCharacterCreate() {
    s_jobButtons.Release();
    s_menuButtons.Release();
    releaseNameBox();
    s_createSprites.Release();
    s_lightAnimation.Release();
}

// ---- Draw ----

void styleJobCaptions(bool large) {
    // Recomputed for each draw because hover and check change between frames. Compact captions are
    // white, or light grey when disabled; large ones are dark grey when disabled, light grey when
    // idle, and white when checked or under the mouse.
    for (int i = 0; i < s_jobButtons.m_uCount; ++i) {
        const ButtonEntry& e = s_jobButtons.m_pEntries[i];
        uint32_t colour = kWhite;
        if (!large) colour = e.m_bEnabled ? kWhite : kLightGrey;
        else if (!e.m_bEnabled) colour = kDarkGrey;
        else if (!e.m_bChecked && !e.m_bHover) colour = kLightGrey;
        s_jobButtons.SetButtonTextStyle(e.m_iId, colour, 1);
    }
}

// The x positions follow left, which already holds the slide, while the heights are fixed: this
// layout ignores the vertical offset for its panels.
void drawCompactPanels(int left) {
    s_createSprites.Put(left + 480, 82, kFrameJobPanel);
    s_createSprites.Put(left + 484, 115, kFrameDivider);
    s_createSprites.Put(left + 480, 400, kFrameNamePanel);
    s_createSprites.Put(left + 518, 438, kFrameNameField);
    s_createText.Print(left + 512, 101, kWhite, "%s", text(kTextJobLabel));
    s_createText.Print(left + 512, 416, kWhite, "%s", text(kTextNameLabel));
}

void drawJobInformation() {
    const int job = s_chosenJob;
    // Without a checked job there is nothing to show, and -1 must not reach the statistics table
    // below.
    if (job < 0 || job >= kCreateJobCount) return;
    s_createSprites.Put(kLargeInfoPanelX - 20, 612, kFrameJobBadge);
    const char* name = jobName(job);
    s_createText.Print(64, 619, kOrange, "%s", name);
    // Finds the other job of the same pair: 6 gives 7, and 7 gives 6. It is shown in grey behind
    // the chosen name.
    const int pair = job % 2 == 0 ? job + 1 : job - 1;
    s_createText.Print(64 + s_createText.GetWidth(name) + 74, 619, kDarkGrey, "/ %s", jobName(pair));
    // The longest word is 8 bytes and the longer suffix 9, so a key needs at most 18 bytes with
    // its terminator.
    char key[64];
    jobDescriptionKey(job, key, sizeof key);
    // A key the dictionary lacks skips the text and leaves the rest of the panel drawn. The clip
    // height allows three lines.
    if (const char* description = s_textDictionary.find(key))
        s_createText.PrintClip(64, 659, s_screenWidth - 72, 3 * s_createText.Pitch(), 0, kWhite, "%s", description);
    for (int i = 0; i < kJobBaseStatCount; ++i) {
        const int x = kStatBoxX[i];
        s_createSprites.Put(x, 720, kFrameStatBox);
        s_createText.PrintCenter(x + 28, 724, kOrange, "%s", g_statNameLabels[i] ? g_statNameLabels[i] : "");
        s_createText.PrintCenter(x + 28, 744, kWhite, "%d", kJobBaseStats[job][i]);
    }
    s_createSprites.Put(568, 720, kFrameWeaponBox);
    if (const char* label = s_textDictionary.find(kMainWeaponLabelKey)) s_createText.PrintRight(660, 724, kOrange, "%s", label);
    jobWeaponKey(job, key, sizeof key);
    if (const char* weapon = s_textDictionary.find(key)) s_createText.PrintRight(660, 744, kWhite, "%s", weapon);
}

}  // namespace

// Jobs that share a word share a key, so 2 and 3 find the same description. Word and suffix are
// dropped together for a bad job, otherwise the bare suffix would be looked up.
void jobDescriptionKey(int job, char* out, size_t size) {
    std::snprintf(out, size, "%s%s", job >= 0 && job < kCreateJobCount ? kJobWords[job] : "",
                  job >= 0 && job < kCreateJobCount ? kDescriptionSuffix : "");
}

void jobWeaponKey(int job, char* out, size_t size) {
    std::snprintf(out, size, "%s%s", job >= 0 && job < kCreateJobCount ? kJobWords[job] : "",
                  job >= 0 && job < kCreateJobCount ? kWeaponSuffix : "");
}

// Both limits must be met: 1280 x 800 is wide enough but too low, so it gets the compact layout.
bool largeCreateLayout() { return s_screenWidth >= 1219 && s_screenHeight >= 897; }

int updateCharacterCreate() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: return enterCharacterCreate();
        // This phase lasts a single update, so the screen accepts input while the fade-in is still
        // being shown.
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); return checkErrorCount();
        case kPhaseRun: return runCharacterCreate();
        case kPhaseFadeOut: leaveAfterFadeOut(); return checkErrorCount();
        case kPhaseLeave: releaseCharacterCreate(); return checkErrorCount();
        default: return 0;
    }
}

void drawCharacterCreate() {
    clearScreen();
    // The sprites are released during this phase, so nothing beyond the cleared screen may be
    // drawn.
    if (s_gameModeState.phase == kPhaseLeave) return;
    s_lights.draw();
    drawJobPreview(s_chosenJob);
    // The panels and buttons slide with the fade only before the screen runs (phases 0, 1)
    // and as it leaves (phase 3); while it runs they stand in place, the rest of its fade-in
    // included.
    const int slide =
        s_gameModeState.phase == kPhaseRun ? 0 : slideOffset(s_screenWidth + hudX() - 445);
    const int left = hudX() + slide;
    const bool large = largeCreateLayout();
    if (large) {
        s_createSprites.Put(left + 480, kLargeJobPanelTop, kFrameLargeJobPanel);
        s_createSprites.Put(kLargeInfoPanelX, kLargeInfoPanelY, kFrameLargeInfoPanel);
        drawJobInformation();
    } else {
        drawCompactPanels(left);
    }
    styleJobCaptions(large);
    // Buttons keep their resting positions and take the slide as a group offset, whereas the
    // panels have it added through left. Both must use the same value to move as one.
    s_jobButtons.SetGroupOffset(slide, 0);
    s_menuButtons.SetGroupOffset(slide, 0);
    s_jobButtons.Draw();
    s_menuButtons.Draw();
    // The hint blinks on a two-second cycle: hidden for ticks 0 to 500, shown from 501 to 1999.
    if (plat::tickCount() % 2000 >= 501)
        s_createText.PrintCenter(s_screenWidth / 2, s_layoutOffsetY + 582, kWhite, "%s", text(kTextHint));
}

cBUTTONGROUP& createJobButtons() { return s_jobButtons; }
cBUTTONGROUP& createMenuButtons() { return s_menuButtons; }
cEDITBOX_GROUP& createNameBox() { return s_nameBox; }
bool createNameBoxUp() { return s_nameBoxUp; }

// Returns the screen to its state before the first entry. The lights are cleared here and not in
// releaseCharacterCreate, which the leave phase uses.
void resetCharacterCreate() {
    s_chosenJob = -1;
    s_typedName[0] = '\0';
    releaseCharacterCreate();
    s_lights.clear();
}
