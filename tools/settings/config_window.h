#pragma once
// Tunebench's one dialog as a window of its own: the controls drawn over the back buffer,
// OK and Cancel as push buttons, radio buttons and check boxes taking clicks from the
// input snapshot. Modal: it runs until OK, Cancel or the window's close.
#include <string>

#include "platform/window.h"

#include "tools/settings/config_dialog.h"
#include "tools/settings/settings_file.h"

enum ConfigDialogResult { kConfigCancelled = 2, kConfigSaved = 1 };

// The dialog on screen, step by step (tests drive it this way too).
class ConfigDialogWindow {
public:
    // Reads "config.cfg" from folder and opens the window; false when no window could be made.
    bool open(const std::string& folder);
    // Handles waiting messages and one tick of input, then draws; false once the dialog ended.
    bool step();
    void close();
    int result() const { return result_; }
    const ConfigDialogState& state() const { return state_; }
    // The control's box in window pixels (where a click toggles it).
    static bool controlRect(int id, int& x, int& y, int& width, int& height);
    // The radio button or check box under a window point, or -1.
    static int toggleControlAt(int x, int y);
    plat::WindowId window() const;
    // OK stores and writes, Cancel ends without writing.
    void command(int id);

private:
    void draw();

    std::string folder_;
    SettingsFile file_;
    ConfigDialogState state_;
    int result_ = 0;
    bool wasDown_ = false;
    int pressedId_ = -1;  // the radio button or check box the left button went down on
};

// Shows the dialog modally for the "config.cfg" of folder; kConfigSaved or kConfigCancelled.
int RunConfigDialog(const std::string& folder);
