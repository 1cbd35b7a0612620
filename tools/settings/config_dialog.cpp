/*
 * Describes the settings dialog as a table of controls and carries choices between the client's
 * settings record and the dialog's state. loadConfigIntoDialog fills the state from a record,
 * clickDialogControl changes it for each click, and storeDialogIntoConfig puts it back into a
 * record. Nothing here draws a window or touches a file; the functions work only on the state and
 * record they are given, linked to the table by the control ids.
 */
#include "tools/settings/config_dialog.h"

#include "tools/settings/settings_file.h"

// The Japanese text is written as Shift-JIS bytes, and a literal is split wherever the character
// after an escape is a hex digit. Here \x83 followed directly by e would be read as one longer
// escape, so the quotes must stay when the text is edited.
const char* const kConfigDialogCaption = "DUSK VALE \x83V\x83X\x83""e\x83\x80\x90\xdd\x92\xe8";  // DUSK VALE システム設定

// The six rows with id -1 are the group boxes and the static notes. They share that id, so it
// cannot pick out one of them, and clickDialogControl does nothing for it. Controls that react to
// clicks or carry a setting need an id of their own.
const DialogControl kConfigDialogControls[] = {
    {kIdOk, ControlKind::DefaultPushButton, "\x8am\x94""F" /* 確認 */, 100, 180, 50, 17},
    {kIdCancel, ControlKind::PushButton, "\x8fI\x97\xb9" /* 終了 */, 152, 180, 50, 17},
    {-1, ControlKind::GroupBox, "\x83O\x83\x89\x83t\x83""B\x83""b\x83N\x90\xdd\x92\xe8" /* グラフィック設定 */, 6, 7, 290,
     93},
    {-1, ControlKind::GroupBox, "\x83I\x83v\x83V\x83\x87\x83\x93" /* オプション */, 6, 101, 290, 76},
    {kIdGraphicsMode0, ControlKind::Radio, "1. Direct Draw \x8eg\x97p(\x90\x84\x8f\xa7)" /* 1. Direct Draw 使用(推奨) */, 12,
     21, 92, 9},
    {kIdGraphicsMode1, ControlKind::Radio, "2. Direct Draw \x8eg\x97p(\x8d\x82\x8b\x89)" /* 2. Direct Draw 使用(高級) */, 12,
     32, 93, 10},
    {kIdGraphicsMode2, ControlKind::Radio, "3. DIB \x8eg\x97p" /* 3. DIB 使用 */, 12, 43, 47, 10},
    {kIdSleepMode, ControlKind::CheckBox, "\x83X\x83\x8a\x81[\x83v\x83\x82\x81[\x83h" /* スリープモード */, 12, 56, 61, 11},
    {kIdWindowMode, ControlKind::CheckBox, "\x83""E\x83""B\x83\x93\x83h\x83""E\x83\x82\x81[\x83h" /* ウィンドウモード */, 12,
     68, 61, 11},
    {kIdLargeLayout, ControlKind::CheckBox, "\x89\xf0\x91\x9c\x93x\x81i1024\x81~768\x81j" /* 解像度（1024×768） */, 12, 82,
     87, 11},
    {kIdSound, ControlKind::CheckBox, "\x83T\x83""E\x83\x93\x83h \x83I\x83\x93" /* サウンド オン */, 12, 115, 81, 10},
    {kIdSoundEffects, ControlKind::CheckBox, "\x8c\xf8\x89\xca\x89\xb9 \x83I\x83\x93" /* 効果音 オン */, 12, 129, 53, 10},
    {kIdExclusive, ControlKind::CheckBox, "\x93\xc6\x90\xe8\x83\x82\x81[\x83h" /* 独占モード */, 12, 142, 46, 10},
    // ※ ゲームが遅いと感じた場合は、3番の「DIB 使用」を試してください。 \nまた、グラフィックドライバが最新のものになっていない場合は、更新する事をお勧めいたします。
    {-1, ControlKind::Static,
     "\x81\xa6 \x83Q\x81[\x83\x80\x82\xaa\x92x\x82\xa2\x82\xc6\x8a\xb4\x82\xb6\x82\xbd\x8f\xea\x8d\x87\x82\xcd\x81""A3\x94\xd4"
     "\x82\xcc\x81uDIB \x8eg\x97p\x81v\x82\xf0\x8e\x8e\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81""B \n\x82\xdc\x82\xbd"
     "\x81""A\x83O\x83\x89\x83t\x83""B\x83""b\x83N\x83h\x83\x89\x83""C\x83o\x82\xaa\x8d\xc5\x90V\x82\xcc\x82\xe0\x82\xcc\x82\xc9"
     "\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x8f\xea\x8d\x87\x82\xcd\x81""A\x8dX\x90V\x82\xb7\x82\xe9\x8e\x96\x82\xf0"
     "\x82\xa8\x8a\xa9\x82\xdf\x82\xa2\x82\xbd\x82\xb5\x82\xdc\x82\xb7\x81""B",
     109, 20, 175, 41},
    // ※ スリープモードを設定すると、ゲーム開始の速度が速くなります。ただし、ゲーム中は常に通信接続が行われている関係上、状況によっては、スリープモードに設定していても遅くなる場合があります。
    {-1, ControlKind::Static,
     "\x81\xa6 \x83X\x83\x8a\x81[\x83v\x83\x82\x81[\x83h\x82\xf0\x90\xdd\x92\xe8\x82\xb7\x82\xe9\x82\xc6\x81""A\x83Q\x81[\x83\x80"
     "\x8aJ\x8en\x82\xcc\x91\xac\x93x\x82\xaa\x91\xac\x82\xad\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81""B\x82\xbd\x82\xbe\x82\xb5\x81"
     "A\x83Q\x81[\x83\x80\x92\x86\x82\xcd\x8f\xed\x82\xc9\x92\xca\x90M\x90\xda\x91\xb1\x82\xaa\x8ds\x82\xed\x82\xea\x82\xc4\x82"
     "\xa2\x82\xe9\x8a\xd6\x8cW\x8f\xe3\x81""A\x8f\xf3\x8b\xb5\x82\xc9\x82\xe6\x82\xc1\x82\xc4\x82\xcd\x81""A\x83X\x83\x8a\x81[\x83v"
     "\x83\x82\x81[\x83h\x82\xc9\x90\xdd\x92\xe8\x82\xb5\x82\xc4\x82\xa2\x82\xc4\x82\xe0\x92x\x82\xad\x82\xc8\x82\xe9\x8f\xea\x8d"
     "\x87\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81""B",
     109, 62, 176, 34},
    // ※ 戦闘中に停止してしまう場合は、サウンドドライバが原因であることが考えられます。 \n最新のものに更新する事をお勧めいたします。
    {-1, ControlKind::Static,
     "\x81\xa6 \x90\xed\x93\xac\x92\x86\x82\xc9\x92\xe2\x8e~\x82\xb5\x82\xc4\x82\xb5\x82\xdc\x82\xa4\x8f\xea\x8d\x87\x82\xcd\x81"
     "A\x83T\x83""E\x83\x93\x83h\x83h\x83\x89\x83""C\x83o\x82\xaa\x8c\xb4\x88\xf6\x82\xc5\x82\xa0\x82\xe9\x82\xb1\x82\xc6\x82\xaa"
     "\x8dl\x82\xa6\x82\xe7\x82\xea\x82\xdc\x82\xb7\x81""B \n\x8d\xc5\x90V\x82\xcc\x82\xe0\x82\xcc\x82\xc9\x8dX\x90V\x82\xb7\x82"
     "\xe9\x8e\x96\x82\xf0\x82\xa8\x8a\xa9\x82\xdf\x82\xa2\x82\xbd\x82\xb5\x82\xdc\x82\xb7\x81""B",
     109, 110, 175, 26},
    // ※ 独占モードを設定すると、DUSK VALEをプレイしている間は他のプログラムの効率が低下する可能性があります。 \nゲームが極端に遅い場合以外での設定はお勧めいたしません。
    {-1, ControlKind::Static,
     "\x81\xa6 \x93\xc6\x90\xe8\x83\x82\x81[\x83h\x82\xf0\x90\xdd\x92\xe8\x82\xb7\x82\xe9\x82\xc6\x81""ADUSK VALE\x82\xf0\x83v"
     "\x83\x8c\x83""C\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x8a\xd4\x82\xcd\x91\xbc\x82\xcc\x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xcc"
     "\x8c\xf8\x97\xa6\x82\xaa\x92\xe1\x89\xba\x82\xb7\x82\xe9\x89\xc2\x94\x5c\x90\xab\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
     "\x81""B \n\x83Q\x81[\x83\x80\x82\xaa\x8b\xc9\x92[\x82\xc9\x92x\x82\xa2\x8f\xea\x8d\x87\x88\xc8\x8aO\x82\xc5\x82\xcc\x90\xdd"
     "\x92\xe8\x82\xcd\x82\xa8\x8a\xa9\x82\xdf\x82\xa2\x82\xbd\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81""B",
     109, 138, 175, 35},
};
// Worked out from the array itself, so a row added to or removed from the table needs no change
// here.
const int kConfigDialogControlCount = sizeof kConfigDialogControls / sizeof kConfigDialogControls[0];

// Applies one click to the state. Graphics modes behave as a radio group, the listed check boxes
// flip, and another id, such as that of the OK or Cancel button, changes nothing here.
void clickDialogControl(ConfigDialogState& state, int id) {
    if (id >= kIdGraphicsMode0 && id <= kIdGraphicsMode2) {
        // Sets the clicked mode and clears the other two in one pass, so exactly one is on
        // afterwards, and clicking the one already on leaves it on. This, like the range test
        // above, needs the three mode ids to be consecutive.
        for (int r = kIdGraphicsMode0; r <= kIdGraphicsMode2; ++r) state.setChecked(r, r == id);
        return;
    }
    // Only ids in this list can be switched, so a new check box must be added here as well as to
    // the table, or its clicks are ignored.
    for (int c : {kIdSound, kIdSoundEffects, kIdExclusive, kIdSleepMode, kIdWindowMode, kIdLargeLayout})
        if (c == id) state.setChecked(id, !state.isChecked(id));
}

void loadConfigIntoDialog(const ClientConfig& r, ConfigDialogState& state) {
    // Starts from a fresh state, so no tick from an earlier load or click survives. This matters
    // most for the radio buttons, since the next step sets one and clears none.
    state = ConfigDialogState();
    // The stored choice is the distance from the first mode id: 0, 1 and 2 tick the first, second
    // and third button. The record must hold a value in that range, because the sum is used as a
    // control id without a check.
    state.setChecked(kIdGraphicsMode0 + r.graphicsChoice, true);
    // Any value other than 0 counts as on, while the store writes back exactly 1 or 0.
    state.setChecked(kIdSound, r.musicOn != 0);
    state.setChecked(kIdSoundEffects, r.soundEffectsOn != 0);
    state.setChecked(kIdExclusive, r.exclusiveMode != 0);
    // The window mode and the large layout have no fields of their own; each is a bit in flags,
    // tested here with its mask.
    state.setChecked(kIdWindowMode, (r.flags & kConfigWindowed) != 0);
    state.setChecked(kIdLargeLayout, (r.flags & kConfigLargeLayout) != 0);
}

// Changes only what the dialog covers and leaves the rest of the record as it was. The caller
// should therefore pass the record that was loaded, not an empty one, or the other settings and
// flag bits are lost.
void storeDialogIntoConfig(const ConfigDialogState& state, ClientConfig& r) {
    // The reverse of the load: the number of the ticked button becomes the choice. If none is
    // ticked, the record keeps the choice it had.
    for (int mode = 0; mode <= 2; ++mode)
        if (state.isChecked(kIdGraphicsMode0 + mode)) {
            r.graphicsChoice = mode;
            break;
        }
    // Sets or clears the bits of one mask and keeps the others. With flags 5 and mask 4, off gives
    // 1 and on leaves 5.
    const auto bit = [&](int32_t mask, bool on) { r.flags = on ? (r.flags | mask) : (r.flags & ~mask); };
    bit(kConfigWindowed, state.isChecked(kIdWindowMode));
    r.musicOn = state.isChecked(kIdSound) ? 1 : 0;
    r.soundEffectsOn = state.isChecked(kIdSoundEffects) ? 1 : 0;
    r.exclusiveMode = state.isChecked(kIdExclusive) ? 1 : 0;
    // A record the client wrote carries its newer version and keeps it: the client's load
    // takes every record below its own version for one that never held its newer options
    // and turns them back to their defaults, undoing choices this dialog never showed.
    if (r.version < kSettingsRecordVersion) r.version = kSettingsRecordVersion;
    // Goes through the same helper as the window mode and touches only flags, so its place after
    // the version step makes no difference.
    bit(kConfigLargeLayout, state.isChecked(kIdLargeLayout));
}
