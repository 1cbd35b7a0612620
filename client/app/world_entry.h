#pragma once
// Game mode 4: from the login server to a game server. Connects to the host that
// character select (or a server move) stored, sends the join request for the chosen
// character and waits for the join answer, under a wait box on a black screen.
#include <cstdint>

constexpr int kGameServerHostSize = 64;
constexpr uint32_t kGameServerConnectSeconds = 20;

// Box answer that leads back to the title.
enum : int { kAnswerBackToTitle = 1093, kAnswerBack = 1010 };

extern char s_gameServerHost[kGameServerHostSize];
// This entry is a move between game servers: no countdown in the wait box, and the join
// request says so.
extern int s_serverMoveFlag;
// A connect is under way and has not been answered.
extern int s_gameServerConnecting;
// The game server's port: kGameServerPort; tests point it at their own server.
extern uint16_t s_gameServerPort;

int updateWorldEntry();
void drawWorldEntry();

void resetWorldEntry();
