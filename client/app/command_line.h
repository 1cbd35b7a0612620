#pragma once
// The launcher's command line: the account for the login, and for a portal login the
// portal secret, kept scrambled in memory until the login sends it.
#include <cstddef>

constexpr int kAccountNameSize = 20;
constexpr int kPortalSecretSize = 64;
constexpr int kCommandLineSize = 1024;

extern char s_accountName[kAccountNameSize];
extern char s_portalSecret[kPortalSecretSize];
extern int s_portalLogin;

// line: the whole command line; upperTail: the upper-case copy of what follows its last
// backslash. Always 1.
int parseLaunchCommandLine(const char* line, const char* upperTail);
// The command line as the game sees it (arguments joined by blanks, at most 1023 bytes)
// and its upper-case tail.
void joinCommandLine(int argc, char** argv, char line[kCommandLineSize], char upperTail[kCommandLineSize]);
// A plain copy of the portal secret for the login; the caller clears it after use.
void revealPortalSecret(char out[kPortalSecretSize]);

void resetCommandLine();
