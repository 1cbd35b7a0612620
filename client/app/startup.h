#pragma once
// The client's start-up and shutdown: the one place that fixes the order in which the
// engine's global services come up and go down.

// The client data version; "version.ini" may raise it.
extern int s_clientVersion;
// The build's date and time, as the log's version line shows it.
extern char s_buildStamp[64];

// Brings the engine up in order. 1 when the client may run, 0 when it must stop (an
// error box has been shown and counted).
int clientStartup(int argc, char** argv);
// Takes everything down in reverse order and writes "log.txt". Returns the exit code.
int clientShutdown();
