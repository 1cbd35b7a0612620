#pragma once
// The login session the whole client reads: the game server chosen on the title screen,
// its kind flags, the account logged in with and the login server's port. The title mode
// (client/app/title_mode.h) fills them.
#include <cstdint>

// Server kinds (status bits 0-9).
enum : int { kServerKindMask = 0x3ff, kServerHiddenBit = 0x400 };

extern char s_chosenServerName[18];
extern int s_chosenServerId;
extern char s_loginAccount[20];
extern int s_serverKind;
extern int s_serverKind12;
extern int s_serverKind3;
// The login server's port: kLoginServerPort; tests point it at their own server.
extern uint16_t s_loginServerPort;

// Tests: the session to its start (resetTitleMode does this and more).
void resetLoginSession();
