#pragma once
// Panel 43, the option editor: opened by the server (unit event 232) for a tool and a target
// item in one of two modes - 0 copies one of the target's options once more, 1 takes one out.
// Its rows and buttons are panel 32's; the confirmation answers 1130 and 1131 send commands
// 71 and 72 and end the panel. Main thread only.
#include "client/panels/option_remover.h"

constexpr int kOptionEditorCopyAnswer = 1130, kOptionEditorTakeOutAnswer = 1131;

extern OptionPanelState s_optionEditor;

// 1 when it opened: both slots hold items, the target has extended data and an option.
int openOptionEditor(int toolSlot, int targetSlot, int mode);
void closeOptionEditor();
void drawOptionEditor();
void updateOptionEditor();
int isOptionEditorOpen();
// Answers 1130 / 1131: command 71 (copy) or 72 (take out) with the tool slot, target slot and
// selected option, then the editor closed; nothing while the editor is not the open panel.
int sendOptionEdit(int answer);
// The option the item result applies locally.
int optionEditorSelectedOption();
void installOptionEditor();
void resetOptionEditor();
