#include "client/app/title_mode.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/app/mode_helpers.h"
#include "client/app/client_config.h"
#include "client/app/client_cursors.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/name_checks.h"
#include "client/app/scene_utils.h"
#include "client/app/slide_in.h"
#include "client/app/startup.h"
#include "client/app/text_objects.h"
#include "client/app/way_back.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/hud/click_tracker.h"
#include "client/hud/count_popup.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/packet.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/timer.h"
#include "engine/core/wander_path.h"
#include "engine/display/fade_blend.h"
#include "engine/display/input_device.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/opener.h"

int s_hoveredServerRow = -1;
int s_listPolling;
uint32_t s_lastPollTime;
uint32_t s_loginRetryDeadline;

const char* const kHomePageAddress = "https://www.duskvale.example/";
const char* const kMemberSiteAddress = "https://member.duskvale.example";

namespace {

using modes::text;
using modes::arrived;
using modes::showBox;
using modes::showQuestion;
using modes::showWaitBox;
using modes::agentConnected;

constexpr int kAccountBox = 0, kPasswordBox = 1, kSecondPasswordBox = 2;
constexpr int kLoginBoxChars = 18;
constexpr uint32_t kLoginReplyOpcode = 0x1101, kServerListOpcode = 0x1102, kLoginStepOpcode = 0x1112;
// The second password goes out in its own request: the header, then a 12-byte text field.
constexpr uint16_t kSecondPasswordOpcode = 0x1012;
constexpr int kSecondPasswordChars = 12;
constexpr uint16_t kSecondPasswordSize = kPacketHeaderSize + kSecondPasswordChars;
// Off-screen, where the second-password box waits between uses.
constexpr int kAwayX = -2000, kAwayY = -2000;
// Text numbers of the message table.
enum : int {
    kTextCannotLogin = 997,
    kTextWrongPassword = 63,
    kTextAccountInUse = 30,
    kTextLoginRefused = 135,
    kTextMemberNotice = 2127,
    kTextSecurityNotice = 2190,
    kTextReplyCode = 312,
    kTextWaitingForLogin = 31,
    kTextForcedWait = 567,
    kTextRememberAccount = 953,
    kTextAccountLabel = 290,
    kTextPasswordLabel = 291,
    kTextStatusTitle = 292,
    kTextServerReady = 293,
    kTextNoServer = 294,
};
// Row layout of the list panel.
constexpr int kListTop = 86, kListBottom = 289, kListPanelWidth = 266;
// Frames of the second interface set: the row bar (three parts) plain, lit and grey, the
// digits 0-9 of the running number and the icons of kinds 1 and 3.
constexpr int kRowBar = 93, kRowBarLit = 96, kRowBarGrey = 102, kRowDigits = 105, kKind1Icon = 115, kKind3Icon = 166;
constexpr int kServerTextSlot = 1;
// The remember-account check box on the interface set: a toggle group, caption right of the box.
constexpr int kToggleMode = 2, kCaptionRightOfImage = 1;
constexpr int kCheckBoxFrame = 187, kCheckBoxTicked = 188;
constexpr int kRowTipMinLength = 6;
constexpr int kKeptServerNameChars = static_cast<int>(sizeof s_chosenServerName) - 1;
constexpr const char* kTitleMusic = "01 Title-Legend of Dusk Vale.ogg";
// The secret number Shift+Ctrl+exit writes into "v.txt".
constexpr int kVersionFileNumber = 1324;

cSPRITE s_titleSprite;
cSPRITE s_titleAnimation;
WanderPath s_titleLight;
// The title background: frame 0 of the title animation, drawn once into a picture with the
// screen's pitch, which the wandering light shows through. Drawn again after each entry.
OffscreenTarget s_titleBackground;
bool s_titleBackgroundDrawn = false;
cBUTTONGROUP s_titleButtons;
cBUTTONGROUP s_titleToggles;
cEDITBOX_GROUP s_loginBoxes;
bool s_loginBoxesUp = false;
// The hovered row's name and rectangle, for its tooltip.
TextRect s_hoveredRowRect{0, 0, 0, 0};
// A row is chosen by a click: the release over the row the press began on, wherever on it.
ClickTracker s_rowClick;

// Colours written as 0xRRGGBB, as text objects take them (R + G x 256 + B x 65536).
constexpr uint32_t textColour(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}
constexpr uint32_t kLabelColour = textColour(0x4A6BB5);
constexpr uint32_t kChosenColour = textColour(0xFF0000);

int serverKindOf(const ServerListEntry& row) { return row.status & kServerKindMask; }

void releaseLoginBoxes() {
    if (!s_loginBoxesUp) return;
    // The popup must not keep a box that goes away.
    if (s_countPopup.m_pBox == &s_loginBoxes) {
        s_countPopup.close();
        s_countPopup.m_pBox = nullptr;
    }
    s_loginBoxes.Release();
    s_loginBoxesUp = false;
}

void loginAccepted() {
    std::snprintf(s_accountName, sizeof s_accountName, "%s", s_loginAccount);
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "%s", s_chosenServerName);
    requestGameMode(kModeCharacterSelect, 3, kFadeOut);
    releaseLoginBoxes();
    cINPDEV::Init(s_mainWindow.m_hWnd, nullptr, nullptr);
}

// The forced login's wait owns only the box it opened. A reply that brings a box or popup of
// its own ends the wait, its box going with it, so the countdown neither writes over the
// reply nor closes it unanswered at its deadline.
void endForcedLoginWait() {
    if (!s_loginRetryDeadline) return;
    s_loginRetryDeadline = 0;
    s_messageBox.close();
}

void clearPasswordBox() {
    if (s_loginBoxesUp) s_loginBoxes.ClearText(kPasswordBox);
}

// A resting box also leaves the Tab order: focused, it would still take what is typed.
void enableLoginBox(int index, bool enable) {
    cEDITBOX* box = s_loginBoxes.Box(index);
    if (!box) return;
    plat::enableWindow(box->m_hWnd, enable);
    box->m_bSkipOnTab = enable ? 0 : 1;
}

// Login answer 5: the account wants its second password. The account and password boxes
// rest while the popup lends out the third box.
void askSecondPassword() {
    enableLoginBox(kAccountBox, false);
    enableLoginBox(kPasswordBox, false);
    enableLoginBox(kSecondPasswordBox, true);
    s_countPopup.open(s_screenWidth / 2, s_screenHeight / 2, 0, nullptr, kCountFrontEndKind, 0, 0, &s_loginBoxes,
                      kSecondPasswordBox);
}

void sendSecondPassword() {
    uint8_t frame[kSecondPasswordSize] = {};
    writePacketHead(frame, kSecondPasswordSize, kSecondPasswordOpcode);
    char typed[kEditTextSize] = {};
    s_loginBoxes.GetText(kSecondPasswordBox, typed, sizeof typed);
    std::memcpy(frame + kPacketHeaderSize, typed, strnlen(typed, kSecondPasswordChars));
    s_agent.sendPacket(frame, kSecondPasswordSize);
    std::memset(typed, 0, sizeof typed);
    std::memset(frame, 0, sizeof frame);
}

// The popup closed, answered or not: the login boxes take the keyboard again and the third
// box goes back out of sight, empty.
void putSecondPasswordAway() {
    enableLoginBox(kAccountBox, true);
    enableLoginBox(kPasswordBox, true);
    enableLoginBox(kSecondPasswordBox, false);
    s_loginBoxes.ClearText(kSecondPasswordBox);
    s_loginBoxes.MoveBoxTo(kSecondPasswordBox, kAwayX, kAwayY);
    s_loginBoxes.SetFocus(kAccountBox, 0);
}

struct RowLayout {
    int columns, x0, pitch, width;
};

int rowPitch() { return s_interface2Sprite.getFrameHeight(kRowBar) + 2; }

RowLayout rowLayout() {
    const int usable = kListPanelWidth - 11;
    const int slide = titleSlideOffset(517);
    if ((kListBottom - kListTop + 2) / rowPitch() < s_serverCount)
        return {2, s_layoutOffsetX + 544 + slide, usable / 2, usable / 2 - 10};
    return {1, s_layoutOffsetX + 545 + slide, usable - 8, usable - 12};
}

// Walks the rows in display order: each row with an order value, not of kind 2 and with a
// name takes the next place. The hidden bit is left to the caller.
template <typename Visit>
void walkRows(Visit visit) {
    const RowLayout l = rowLayout();
    int k = 0;
    for (int order = 0; order < 100; ++order)
        for (int i = 0; i < s_serverCount && i < kServerListRows; ++i) {
            const ServerListEntry& row = s_serverList[i];
            if (row.orderKey != order || serverKindOf(row) == 2 || !row.name[0]) continue;
            const int x = l.x0 + l.pitch * (k % l.columns);
            const int y = kListTop + rowPitch() * (k / l.columns);
            visit(i, k, x, y, l);
            ++k;
        }
}

// The background picture is made on the first picture after an entry, when the screen it
// stands for is the target, and again whenever that screen's size is no longer the picture's.
void drawTitleBackground() {
    if (s_titleBackgroundDrawn && s_titleBackground.width() == s_renderTarget.width &&
        s_titleBackground.height() == s_renderTarget.height)
        return;
    if (!s_titleBackground.begin(wholeTargetRect())) return;
    clearScreen();
    s_titleAnimation.Put(0, 0, 0, 100, 100, 7, 32);
    s_titleBackground.end();
    s_titleBackgroundDrawn = true;
}

}  // namespace

int createLoginBoxes() {
    releaseLoginBoxes();
    if (!s_loginBoxes.Create(nullptr, s_mainWindow.m_hWnd, &s_mainText, 3)) return 0;
    const int ox = s_layoutOffsetX, oy = s_layoutOffsetY;
    s_loginBoxesUp = true;
    s_loginBoxes.Init(ox, oy, kAccountBox, 612, 326, 180, 13, kLoginBoxChars, s_accountName, 0);
    s_loginBoxes.Init(ox, oy, kPasswordBox, 612, 352, 180, 12, kLoginBoxChars, "", kEditPassword);
    // The count popup lends the third box out for the second password, at its size. Until
    // then it waits out of sight: an edit window shows itself where it is made.
    s_loginBoxes.Init(0, 0, kSecondPasswordBox, kAwayX, kAwayY, 66, 13, kSecondPasswordChars, "", kEditPassword);
    enableLoginBox(kSecondPasswordBox, false);
    setEditColors(0xFFFFFF, 0x000000);
    s_loginBoxes.SetFocus(kAccountBox, 0);
    // The boxes show once the fade-in has ended.
    s_loginBoxes.Hide(0);
    return 1;
}

cEDITBOX_GROUP& titleLoginBoxes() { return s_loginBoxes; }

void stepSecondPassword() {
    const int answer = s_countPopup.update();
    if (!answer || !s_loginBoxesUp) return;
    if (answer == kCountFrontEndKind) sendSecondPassword();
    putSecondPasswordAway();
}

namespace {

int enterTitleMode() {
    cINPDEV::ReleaseDevices();
    s_titleLight.init(0, 0, s_screenWidth - 200, s_screenHeight - 1, 0.01f);
    s_titleLight.step();
    s_agent.reset();
    resetForNextLogin();
    // A wait left running by the last visit (its login accepted within the 15 seconds) would
    // write into, and close, this visit's boxes.
    s_loginRetryDeadline = 0;
    setCursorOnce(clientCursor("NORMAL_CURSOR"));

    s_mcuData.clear();
    s_titleSprite.Release();
    s_titleAnimation.Release();
    if (!s_titleSprite.Load("data/interface/title.sd", 1, nullptr, &s_mcuData)) return 0;
    if (!s_titleAnimation.Load("data/interface/titleAnm.sd", 1, nullptr, &s_mcuData)) return 0;
    s_titleBackgroundDrawn = false;
    s_chosenServerName[0] = '\0';
    s_rowClick.forget();

    const int ox = s_layoutOffsetX, oy = s_layoutOffsetY;
    s_titleButtons.Release();
    s_titleButtons.Init(&s_titleSprite, 10, 0, 0, 0);
    if (!s_portalLogin) {
        s_titleButtons.AddButton("", kTitleLogin, ox + 534, oy + 398, 1, 3, 4, 1, 2, nullptr);
        s_titleButtons.AddButton("", kTitleHomePage, ox + 534, oy + 461, 5, 6, 7, 5, 5, nullptr);
    } else {
        s_titleButtons.AddButton("", kTitleLogin, ox + 534, oy + 461, 1, 3, 4, 1, 2, nullptr);
    }
    s_titleButtons.AddButton("", kTitleExit, ox + 534, oy + 524, 8, 9, 10, 8, 8, nullptr);
    s_titleButtons.SetHotKey(kTitleLogin, plat::kVkReturn);
    s_titleButtons.DisableButton(kTitleLogin);

    s_titleToggles.Release();
    // A check box: the empty box, ticked while the account is remembered; its caption
    // stands right of the box.
    s_titleToggles.Init(&s_interfaceSprite, 20, kToggleMode, kCaptionRightOfImage, 0);
    if (!s_portalLogin) {
        const char* caption = text(kTextRememberAccount);
        const int captionWidth = s_buttonText.GetWidth(caption);
        s_titleToggles.AddButton(caption, kTitleRememberAccount, s_screenWidth - captionWidth - 40, oy + 294,
                                 kCheckBoxFrame, kCheckBoxFrame, kCheckBoxFrame, kCheckBoxTicked, 0xFFFF, nullptr);
        s_titleToggles.SetCheck(kTitleRememberAccount, (s_clientConfig.flags & kConfigRememberAccount) ? 1 : 0);
        createLoginBoxes();
    }
    setSubState(kPhaseFadeIn, kFadeIn);
    // The pictures just loaded are not frames to catch up on.
    s_frameTimer.restart();
    return 1;
}

void runTitleMode() {
    // A press the box takes is forgotten by the title's buttons, rows and boxes, as in play.
    const PressUnderOverlay press;
    s_titleLight.step();
    const uint32_t now = plat::tickCount();

    // The wait after a forced login counts down in its box.
    if (s_loginRetryDeadline) {
        if (now < s_loginRetryDeadline && s_loginRetryDeadline - now <= kForcedLoginWaitMs) {
            char line[256];
            formatMessage(line, sizeof line, kTextForcedWait, "d", static_cast<int>((s_loginRetryDeadline - now) / 1000));
            if (std::strcmp(line, s_messageBox.m_text) != 0) std::snprintf(s_messageBox.m_text, sizeof s_messageBox.m_text, "%s", line);
        } else {
            s_loginRetryDeadline = 0;
            s_messageBox.close();
        }
    }

    // A frame the popup was open in is the popup's: the Enter or click that answers it is
    // no press of the login button or a row under it.
    const bool popupHadTheFrame = s_countPopup.isOpen();
    stepSecondPassword();

    handleLoginReplies();
    pollServerList();
    // A press held on a row when a box came up is the box's: its release once the box is
    // gone chooses no server.
    if (s_boxWasActive) s_rowClick.forget();
    if (handleTitleBoxAnswers() || s_countPopup.isOpen() || popupHadTheFrame) return;
    // An accepted login (or a quit) has asked for the next mode: this frame's press or key
    // is not the title's any more, or Enter would send the login again and a click on Exit
    // would replace the character select.
    if (s_gameModeState.nextPhase == kPhaseFadeOut) return;

    preselectLastServer();
    s_hoveredServerRow = hitTestServerRow(s_mousePos.x, s_mousePos.y);
    if (s_serverCount == 0) s_chosenServerName[0] = '\0';

    // The login button.
    if (s_portalLogin) {
        if (agentConnected() && s_serverCount > 0 && s_chosenServerName[0]) s_titleButtons.EnableButton(kTitleLogin);
        else s_titleButtons.DisableButton(kTitleLogin);
    } else if (s_loginBoxesUp) {
        // The title runs with the input devices released: its keys are virtual-key codes.
        s_loginBoxes.Update(s_mousePos.x, s_mousePos.y, s_leftClick, s_keyPressed[plat::kVkTab], 0);
        char password[kLoginBoxChars + 2] = {};
        s_loginBoxes.GetText(kAccountBox, s_loginAccount, sizeof s_loginAccount);
        s_loginBoxes.GetText(kPasswordBox, password, sizeof password);
        if (loginAllowed(s_loginAccount, password)) s_titleButtons.EnableButton(kTitleLogin);
        else s_titleButtons.DisableButton(kTitleLogin);
        std::memset(password, 0, sizeof password);
    }

    int fired = s_titleButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0);
    if (fired < 0) fired = s_titleToggles.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);

    const int clicked = s_rowClick.update(s_hoveredServerRow, s_leftPressed, s_leftDown);
    if (clicked >= 0) {
        s_chosenServerId = s_serverList[clicked].orderKey;
        std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "%.*s", kKeptServerNameChars,
                      s_serverList[clicked].name);
    } else if (s_hoveredServerRow >= 0) {
        const char* tip = tableText(kServerTextSlot, s_serverList[s_hoveredServerRow].textIndex);
        if (tip && std::strlen(tip) >= kRowTipMinLength)
            s_frameBox.popupTip(&s_hoveredRowRect, -1, -1, &s_mainText, 0xFFFFFF, tip, 0, -1);
    }

    switch (fired) {
        case kTitleLogin: {
            if (s_serverCount <= 0) break;
            const ServerListEntry* chosen = nullptr;
            for (int i = 0; i < s_serverCount && i < kServerListRows; ++i)
                if (s_serverList[i].orderKey == s_chosenServerId) {
                    chosen = &s_serverList[i];
                    break;
                }
            const int kind = chosen ? serverKindOf(*chosen) : -1;
            if (!chosen || kind == 5 || kind == 2) {
                showBox(text(kTextCannotLogin));
                break;
            }
            showWaitBox(text(kTextWaitingForLogin), kAnswerCancelLogin);
            s_messageBox.awaitedMessage = static_cast<int>(kLoginReplyOpcode);
            s_serverKind = kind;
            s_serverKind12 = kind == 1 || kind == 2;
            s_serverKind3 = kind == 3;
            sendTitleLogin(0);
            break;
        }
        case kTitleHomePage:
            bringDesktopForward();
            plat::openWebPage(kHomePageAddress);
            break;
        case kTitleExit:
            writeVersionFileOnSecretKeys();
            requestGameMode(kModeExit, 3, kFadeOut);
            releaseLoginBoxes();
            break;
        case kTitleRememberAccount:
            s_clientConfig.flags ^= kConfigRememberAccount;
            break;
        default:
            break;
    }
}

void drawServerRows() {
    walkRows([](int index, int k, int x, int y, const RowLayout& l) {
        const ServerListEntry& row = s_serverList[index];
        if (row.status & kServerHiddenBit) return;
        const int kind = serverKindOf(row);
        const bool chosen = row.orderKey == s_chosenServerId;
        const int bar = kind == 5 ? kRowBarGrey : (index == s_hoveredServerRow || chosen) ? kRowBarLit : kRowBar;
        s_interface2Sprite.PutBar3(x, y, bar, l.width, 100, 100, 7, 32);
        s_interface2Sprite.Put(x + 1, y + 10, kRowDigits + k / 10 % 10);
        s_interface2Sprite.Put(x + 7, y + 10, kRowDigits + k % 10);
        if (kind == 1) s_interface2Sprite.Put(x + l.width - 36, y + 5, kKind1Icon);
        else if (kind == 3) s_interface2Sprite.Put(x + l.width - 36, y + 4, kKind3Icon);
        const uint32_t ink = chosen ? kChosenColour : 0;
        s_mainText.SuspendShadow(0);
        if (kind == 4) s_mainText.PrintPlain(x + 18, y + 5, ink, "%s[G.V.G]", row.name);
        else s_mainText.PrintPlain(x + 18, y + 5, ink, "%s", row.name);
        s_mainText.ResumeShadow();
    });
}

}  // namespace

int loginAllowed(const char* account, const char* password) {
    return checkAccountName(account) && std::strlen(password) > 3 && agentConnected() && s_serverCount > 0;
}

void sendTitleLogin(int force) {
    char password[80] = {};
    if (s_portalLogin) {
        // A portal login has no boxes: its account is the one the command line brought, and
        // the accepted login copies the login's account back over it.
        std::snprintf(s_loginAccount, sizeof s_loginAccount, "%s", s_accountName);
        char secret[kPortalSecretSize];
        revealPortalSecret(secret);
        std::snprintf(password, sizeof password, "%.*s", kPortalSecretSize - 1, secret);
        std::memset(secret, 0, sizeof secret);
    } else if (s_loginBoxesUp) {
        s_loginBoxes.GetText(kPasswordBox, password, sizeof password);
    }
    s_portalLaunch = s_portalLogin;
    s_agent.sendLogin(s_loginAccount, password, s_chosenServerName, s_clientVersion, force);
    std::memset(password, 0, sizeof password);
}

void pollServerList() {
    const uint32_t now = plat::tickCount();
    if (s_listPolling) {
        const int state = s_agent.pollConnect();
        if (state == kConnectDone) {
            s_agent.requestServerList();
            s_listPolling = 0;
        } else if (state == kConnectFailed || state == kConnectTimedOut) {
            s_listPolling = 0;
            s_lastPollTime = now;
            s_agent.disconnect();
        }
    }
    uint32_t interval = kPollWhileEmptyMs;
    if (agentConnected() && s_serverCount > 0) {
        bool busy = false;
        for (int i = 0; i < s_serverCount && i < kServerListRows; ++i)
            if (serverKindOf(s_serverList[i]) > 1) busy = true;
        if (!busy) return;
        interval = kPollBusyListMs;
    } else {
        s_serverCount = 0;
    }
    if (s_listPolling || now - s_lastPollTime < interval) return;
    s_lastPollTime = now;
    if (agentConnected()) {
        // A refresh on the open connection asks once and waits for no connect: the connect's
        // poll, and the time-out it counts from the connect, ended when the connection was made.
        s_agent.requestServerList();
    } else if (s_agent.connect(s_serverHost, s_loginServerPort, kLoginConnectSeconds, 0)) {
        s_listPolling = 1;
    } else {
        // The next try waits its interval as after a refused one: a host that cannot be
        // resolved was looked up (and logged) again on every frame.
        s_agent.disconnect();
    }
}

void showLoginCodeBox(uint32_t code, int answerId) {
    char line[1024];
    formatMessage(line, sizeof line, kTextReplyCode, "dddds", static_cast<int>(code / 1000000),
                  static_cast<int>(code % 1000000 / 10000), static_cast<int>(code % 10000 / 100),
                  static_cast<int>(code % 100), s_loginNotice);
    showBox(line, answerId);
}

int handleLoginReplies() {
    if (!s_agent.dispatchPackets()) return 0;
    if (arrived(kLoginStepOpcode)) {
        const uint32_t r2 = s_replyCodes[1];
        if (r2 == 0) {
            loginAccepted();
        } else if (r2 <= 3) {
            endForcedLoginWait();
            showBox(text(kTextWrongPassword));
        }
    }
    if (arrived(kLoginReplyOpcode)) {
        const uint32_t r = s_replyCodes[0];
        // Every answer but an accepted login (0, 7) and the silent 3 opens a box or popup.
        if (r != 0 && r != 3 && r != 7) endForcedLoginWait();
        switch (r) {
            case 0:
            case 7: loginAccepted(); break;
            case 1:
                clearPasswordBox();
                showBox(text(kTextWrongPassword));
                break;
            case 2: showQuestion(text(kTextAccountInUse), kAnswerLoginAnyway); break;
            case 3: break;
            case 4: showBox(text(kTextLoginRefused)); break;
            case 5:
                // A portal login has no boxes to type the second password into.
                if (s_loginBoxesUp) askSecondPassword();
                else showBox(text(kTextWrongPassword));
                break;
            case 6: showQuestion(text(kTextMemberNotice), kAnswerMemberSite, kAnswerAcceptNotice); break;
            case 8: showQuestion(text(kTextSecurityNotice), kAnswerSecurityPage, kAnswerQuit); break;
            default: showLoginCodeBox(r, -1); break;
        }
    }
    if (arrived(kServerListOpcode)) preselectLastServer();
    return 1;
}

int handleTitleBoxAnswers() {
    if (!s_boxWasActive) return 0;
    switch (s_messageBox.m_iResult) {
        case 0: return 1;
        case kAnswerLoginAnyway: {
            char line[256];
            formatMessage(line, sizeof line, kTextForcedWait, "d", 15);
            // The countdown has no button: the login wait closes it when its time is up.
            s_messageBox.open("", line);
            s_loginRetryDeadline = plat::tickCount() + kForcedLoginWaitMs;
            sendTitleLogin(1);
            break;
        }
        case kAnswerCancelLogin: s_agent.reset(); break;
        case kAnswerMemberSite:
            s_agent.disconnect();
            clearPasswordBox();
            if (s_loginBoxesUp) s_loginBoxes.SetFocus(kAccountBox, 0);
            bringDesktopForward();
            plat::openWebPage(std::string(kMemberSiteAddress) + "/member/index.asp");
            break;
        case kAnswerAcceptNotice: loginAccepted(); break;
        case kAnswerSecurityPage:
            s_agent.disconnect();
            plat::openWebPage(std::string(kMemberSiteAddress) + "/security");
            break;
        case kAnswerQuit:
            s_agent.disconnect();
            requestGameMode(kModeExit, 3, kFadeOut);
            break;
        default: break;
    }
    return 0;
}

void preselectLastServer() {
    if (!agentConnected()) {
        s_serverCount = 0;
        s_chosenServerId = -1;
        return;
    }
    if (!s_chosenServerName[0]) std::snprintf(s_chosenServerName, sizeof s_chosenServerName, "%s", s_lastServerName);
    // No name to look for is no server: the rows whose names the list cleared (hidden, under
    // maintenance) would otherwise match it, and the login would go to a server never shown.
    if (!s_chosenServerName[0]) {
        s_chosenServerId = -1;
        return;
    }
    for (int i = 0; i < s_serverCount && i < kServerListRows; ++i)
        // The chosen name keeps the first 17 characters of a row's name (the login's field): a
        // longer name is the row's when those agree.
        if (strncasecmp(s_serverList[i].name, s_chosenServerName, kKeptServerNameChars) == 0) {
            if (s_chosenServerId < 0) s_chosenServerId = s_serverList[i].orderKey;
            return;
        }
    s_chosenServerId = -1;
}

int hitTestServerRow(int mouseX, int mouseY) {
    int found = -1;
    walkRows([&](int index, int, int x, int y, const RowLayout& l) {
        if (found >= 0 || serverKindOf(s_serverList[index]) == 5) return;
        if (mouseX >= x && mouseX <= x + l.pitch && mouseY >= y && mouseY <= y + rowPitch()) {
            found = index;
            s_hoveredRowRect = {x, y, x + l.pitch, y + rowPitch()};
        }
    });
    return found;
}

int updateTitleMode() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter:
            if (!enterTitleMode()) return 0;
            break;
        case kPhaseFadeIn:
            if (!enterTitleMode()) return 0;
            playBgm(kTitleMusic);
            setSubState(kPhaseRun, kFadeNone);
            break;
        case kPhaseRun:
            runTitleMode();
            break;
        case kPhaseFadeOut:
            leaveAfterFadeOut();
            break;
        case kPhaseLeave:
            releaseLoginBoxes();
            s_titleButtons.Release();
            s_titleToggles.Release();
            s_titleSprite.Release();
            s_titleAnimation.Release();
            s_titleBackground.release();
            s_titleBackgroundDrawn = false;
            break;
        default:
            return 0;
    }
    return checkErrorCount();
}

void drawTitleMode() {
    if (s_gameModeState.phase == kPhaseLeave) {
        clearScreen();
        return;
    }
    const int ox = s_layoutOffsetX, oy = s_layoutOffsetY;
    // The list panel and the buttons slide in with the fade.
    const int d = titleSlideOffset(517), e = titleSlideOffset(534);
    clearScreen();
    drawTitleBackground();
    // The screen stays dark but where the light falls: there the background shows.
    if (s_titleBackgroundDrawn)
        s_titleAnimation.PutLightMask(s_titleLight.x, s_titleLight.y, 1, s_titleBackground.pixels());
    if (s_gameModeState.phase == kPhaseRun && s_loginBoxesUp && !s_loginBoxes.m_bVisible &&
        slideFadeLevel() >= kFadeLevels)
        s_loginBoxes.Show(0);
    s_titleSprite.Put(ox + d + 529, 14, 0);
    s_titleButtons.SetGroupOffset(e, 0);
    s_titleToggles.SetGroupOffset(e, 0);
    s_titleButtons.Draw();
    s_titleToggles.Draw();

    halfFillRect(0, ox + 700, oy + 578, ox + 790, oy + 594);
    s_mainText.Print(ox + 706, oy + 580, 0xFFFFFF, "Version <c:LTYELLOW>%d.%.4d<n>", s_clientVersion / 1000,
                     s_clientVersion % 1000);

    s_frameBox.DrawFrame(TextRect{ox + d + 533, 81, ox + d + 799, 289}, 0, 16, 0, 0);
    drawServerRows();
    if (!s_portalLogin) {
        s_frameBox.DrawFrame(TextRect{ox + d + 533, oy + 313, ox + d + 799, oy + 379}, 0, 32, 0, 0);
        // No band lies behind the two labels: nothing gives a band's height or colour.
        s_mainText.PrintRight(ox + d + 604, oy + 328, kLabelColour, "%s", text(kTextAccountLabel));
        s_mainText.PrintRight(ox + d + 604, oy + 356, kLabelColour, "%s", text(kTextPasswordLabel));
    }
    const int c = s_frameCounter;
    const int v = c % 100 < 50 ? 155 + 2 * (c % 50) : 255 - 2 * (c % 50);
    if (agentConnected() && s_serverCount > 0)
        s_mainText.PrintRight(s_screenWidth - 10 + d, 60, 0xFFFFFF, "%s <c:%d,%d,0>%s<n>", text(kTextStatusTitle), v, v,
                              text(kTextServerReady));
    else
        s_mainText.PrintRight(s_screenWidth - 10 + d, 60, 0xFFFFFF, "%s <c:%d,%d,%d>%s<n>", text(kTextStatusTitle), v,
                              v, v, text(kTextNoServer));
    s_countPopup.draw();
    s_titleSprite.Put(10, oy + 555, 15);
}

int titleSlideOffset(int base) { return slideOffset(s_layoutOffsetX + s_screenWidth - base); }

int writeVersionFileOnSecretKeys() {
    uint8_t keys[256] = {};
    if (!plat::readVirtualKeys(keys)) return 0;
    if (!(keys[plat::kVkShift] & 0x80) || !(keys[plat::kVkControl] & 0x80) || !(keys[plat::kVkF2] & 0x80)) return 0;
    char number[16];
    const int n = std::snprintf(number, sizeof number, "%d", kVersionFileNumber);
    return plat::writeFileAtomically(plat::nativePath("v.txt"), number, static_cast<size_t>(n)) ? 1 : 0;
}

void resetTitleMode() {
    resetLoginSession();
    s_hoveredServerRow = -1;
    s_listPolling = 0;
    s_lastPollTime = 0;
    s_loginRetryDeadline = 0;
    s_rowClick.forget();
    releaseLoginBoxes();
    s_titleButtons.Release();
    s_titleToggles.Release();
    s_titleSprite.Release();
    s_titleAnimation.Release();
    s_titleBackground.release();
    s_titleBackgroundDrawn = false;
}
