#pragma once
// Game mode 3: the title screen, the polled list of game servers and the login.
#include <cstdint>

#include "client/state/login_session.h"

constexpr uint32_t kLoginConnectSeconds = 20;
constexpr uint32_t kPollWhileEmptyMs = 5000;
constexpr uint32_t kPollBusyListMs = 10000;
constexpr uint32_t kForcedLoginWaitMs = 15000;

// The title's button and answer ids.
enum : int {
    kTitleLogin = 1000,
    kTitleHomePage = 1001,
    kTitleExit = 1004,
    kTitleRememberAccount = 1005,
    // Box answers.
    kAnswerLoginAnyway = 1000,
    kAnswerCancelLogin = 1001,
    kAnswerMemberSite = 1004,
    kAnswerAcceptNotice = 1005,
    kAnswerSecurityPage = 1006,
    kAnswerQuit = 1007,
};

extern int s_hoveredServerRow;
extern int s_listPolling;
extern uint32_t s_lastPollTime;
extern uint32_t s_loginRetryDeadline;

// The addresses the title opens; the paths are the member site's own.
extern const char* const kHomePageAddress;
extern const char* const kMemberSiteAddress;

int updateTitleMode();
void drawTitleMode();

// Parts of the mode's frame, open for tests.
void pollServerList();
int handleLoginReplies();
int handleTitleBoxAnswers();
void preselectLastServer();
int hitTestServerRow(int mouseX, int mouseY);
// The account, password and second-password boxes (not for a portal login); 1 when made.
int createLoginBoxes();
class cEDITBOX_GROUP;
cEDITBOX_GROUP& titleLoginBoxes();
// The count popup's frame step: its OK on the second password sends it (0x1012); any
// answer puts the entry away and gives the login boxes the keyboard again.
void stepSecondPassword();
// Whether the login button may be pressed for this account and password.
int loginAllowed(const char* account, const char* password);
// Sends the login for the chosen server (force: log in although the account is in use).
void sendTitleLogin(int force);
// A login answer without a meaning of its own (above 8): the box shows its four two-digit
// groups and the server's text, its button answering answerId (-1 only closes). The title
// and character select both read the login's answer.
void showLoginCodeBox(uint32_t code, int answerId);

// The title's slide offset for a panel whose left edge lies `base` pixels in: the whole way
// out at fade level 0, none at 32 (slide_in.h).
int titleSlideOffset(int base);
// The exit button with Shift, Ctrl and F2 held writes "v.txt" (the number 1324) into the
// working folder first. 1 when it was written.
int writeVersionFileOnSecretKeys();

void resetTitleMode();
