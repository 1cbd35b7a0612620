#pragma once
// The dialog "CONFIG" of Tunebench: its controls (in dialog units), their checked states,
// and how the settings record fills them and is filled from them. The window that draws
// it and takes the clicks is config_window.h.
#include <cstdint>

#include "client/app/client_config.h"

enum ConfigControlId : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdGraphicsMode0 = 1000,
    kIdGraphicsMode1 = 1001,
    kIdGraphicsMode2 = 1002,
    kIdSound = 1003,
    kIdSoundEffects = 1004,
    kIdExclusive = 1006,
    kIdSleepMode = 1007,
    kIdWindowMode = 1008,
    kIdLargeLayout = 1009,
};

enum class ControlKind { PushButton, DefaultPushButton, GroupBox, Radio, CheckBox, Static };

struct DialogControl {
    int id;
    ControlKind kind;
    const char* text;  // Shift-JIS
    int x, y, width, height;  // dialog units
};

constexpr int kConfigDialogWidth = 303, kConfigDialogHeight = 200;  // dialog units
extern const char* const kConfigDialogCaption;
extern const DialogControl kConfigDialogControls[];
extern const int kConfigDialogControlCount;

// Dialog units to pixels for the dialog's font (9 points: 6 x 12 pixel cells).
inline int dialogUnitsX(int du) { return du * 6 / 4; }
inline int dialogUnitsY(int du) { return du * 12 / 8; }

struct ConfigDialogState {
    bool checked[10] = {};  // controls 1000..1009
    bool isChecked(int id) const { return id >= 1000 && id <= 1009 && checked[id - 1000]; }
    void setChecked(int id, bool on) {
        if (id >= 1000 && id <= 1009) checked[id - 1000] = on;
    }
};

// What a click on a control does to the states: a radio button checks itself and unchecks
// the others of its group, a check box toggles. Other controls change nothing.
void clickDialogControl(ConfigDialogState& state, int id);
void loadConfigIntoDialog(const ClientConfig& record, ConfigDialogState& state);
// The OK button: the record takes the dialog's choices and at least the version 4.
void storeDialogIntoConfig(const ConfigDialogState& state, ClientConfig& record);
