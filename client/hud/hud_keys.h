#pragma once
// The scan-code indexes of the bar's keys (the key-state arrays of the input device).
#include <cstdint>

enum : int {
    kKeyDigit1 = 0x02,
    kKeyDigit6 = 0x07,
    kKeyQ = 0x10,
    kKeyH = 0x23,
    kKeyX = 0x2D,
    kKeyC = 0x2E,
    kKeyF1 = 0x3B,
    kKeyF2 = 0x3C,
    kKeyF9 = 0x43,
    kKeyLeftCtrl = 0x1D,
};
// Q W E R T A S D F G: the keys of quick slots 0..9.
constexpr int kQuickSlotKeys[10] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x1E, 0x1F, 0x20, 0x21, 0x22};
constexpr char kQuickSlotLetters[] = "QWERTASDFG";

// The panel buttons' F keys from the option bit (F1.. when set, F2.. when clear).
void bindPanelKeys();
// The walk/run and rest entries swapped to the one the hero's state shows, each with its
// own frames and tooltip.
void showMoveModeEntry(bool run);
void showRestEntry(bool resting);
