#pragma once
// What character select reads of the account's per-character file when it begins: the
// character played last, to preselect.

// The hero's account := account (19 bytes at most); name (18 bytes) := "0", then the name
// the account's file was last saved with when it has one. The hero's result.
int loadAccountUserFile(const char* account, char* name);
