#pragma once
// The folder chooser: a window of its own, centred on the screen and kept above its owner,
// that lists the selected folder's subfolders, shows the chosen path (with the file name
// the caller will place there) in its status line and edit box, and makes a typed path
// that does not exist yet.
#include <cstdint>

#include "platform/window.h"

// The chosen folder in s_folderText, or null when the chooser was cancelled or cannot be
// shown (no display: nobody could answer it). The start folder is entered component by
// component first. A chosen folder stays current with the keep flag; otherwise, and on
// cancel, the folder that was current before is current again.
const char* chooseFolder(plat::WindowId owner, int keep, const char* title, const char* startFolder,
                         const char* fileName);

// Tests: called once per frame of an open chooser with its window and the frame number,
// before the frame's messages are taken (to put input in the window system's queue).
using FolderChooserStep = void (*)(plat::WindowId chooser, int frame);
void setFolderChooserStep(FolderChooserStep step);

// Ids of the chooser's buttons.
constexpr int kChooserOk = 1;
constexpr int kChooserCancel = 2;
