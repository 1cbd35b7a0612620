/*
 * Holds the login session's globals and their reset, which empties the strings by their first byte
 * and leaves the later bytes in place.
 */
#include "client/state/login_session.h"

#include "client/net/agent.h"

char s_chosenServerName[18];
int s_chosenServerId = -1;
char s_loginAccount[20];
int s_serverKind;
int s_serverKind12;
int s_serverKind3;
uint16_t s_loginServerPort = kLoginServerPort;

void resetLoginSession() {
    s_chosenServerName[0] = '\0';
    s_chosenServerId = -1;
    s_loginAccount[0] = '\0';
    s_serverKind = s_serverKind12 = s_serverKind3 = 0;
    s_loginServerPort = kLoginServerPort;
}
