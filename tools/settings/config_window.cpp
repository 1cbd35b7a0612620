#include "tools/settings/config_window.h"

#include <memory>

#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/native_paths.h"
#include "platform/push_button.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace {

constexpr uint16_t kFace = 0x6318;    // the dialog's grey
constexpr uint16_t kShade = 0x4210;   // group-box lines
constexpr uint16_t kWhite = 0x7FFF;
constexpr uint16_t kInk = 0x0000;
constexpr uint32_t kTextColour = 0x000000;
constexpr int kBoxSize = 11;  // the square of a radio button or check box
constexpr uint8_t kKeyEnter = 0x0D, kKeyEscape = 0x1B;  // virtual keys

std::unique_ptr<fw::cDIBCANVAS> s_canvas;
ConfigDialogWindow* s_openDialog = nullptr;

intptr_t dialogProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgCommand) {
        if (s_openDialog) s_openDialog->command(static_cast<int>(wp & 0xFFFF));
        return 0;
    }
    if (msg == plat::kMsgClose) {
        plat::postMessage(w, plat::kMsgCommand, kIdCancel, 0);
        return 0;
    }
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// A box over the dialog naming the file and the reason. The dialog's texts are Shift-JIS,
// and the file's name becomes that too.
void tellFileFailure(const char* what, const char* failed, const std::string& path, int error) {
    const std::string text = std::string(failed) + " " + plat::fromUtf8(plat::nativePath(path), plat::kCodePageJapanese) +
                             " (error " + std::to_string(error) + ": " + plat::errorText(error) + ")\n" + what;
    plat::messageBox(text.c_str(), kConfigDialogCaption, plat::kBoxOk | plat::kBoxIconStop,
                     plat::kCodePageJapanese);
}

const DialogControl* findControl(int id) {
    for (int i = 0; i < kConfigDialogControlCount; ++i)
        if (kConfigDialogControls[i].id == id) return &kConfigDialogControls[i];
    return nullptr;
}

}  // namespace

bool ConfigDialogWindow::controlRect(int id, int& x, int& y, int& width, int& height) {
    const DialogControl* c = findControl(id);
    if (!c) return false;
    x = dialogUnitsX(c->x);
    y = dialogUnitsY(c->y);
    width = dialogUnitsX(c->width);
    height = dialogUnitsY(c->height);
    return true;
}

int ConfigDialogWindow::toggleControlAt(int px, int py) {
    for (int i = 0; i < kConfigDialogControlCount; ++i) {
        const DialogControl& c = kConfigDialogControls[i];
        if (c.kind != ControlKind::Radio && c.kind != ControlKind::CheckBox) continue;
        int x, y, w, h;
        if (!controlRect(c.id, x, y, w, h)) continue;
        if (px >= x && px < x + w && py >= y && py < y + h) return c.id;
    }
    return -1;
}

plat::WindowId ConfigDialogWindow::window() const { return s_canvas ? s_canvas->m_hWnd : 0; }

bool ConfigDialogWindow::open(const std::string& folder) {
    folder_ = folder;
    const std::string path = folder_ + "/" + kSettingsFileName;
    int readError = 0;
    loadSettingsFile(path, file_, &readError);
    if (readError)
        tellFileFailure("The dialog shows the start values; OK replaces the file.", "cannot read", path, readError);
    loadConfigIntoDialog(file_.record, state_);
    result_ = 0;
    wasDown_ = false;
    pressedId_ = -1;

    fw::cDRAW::Init();
    // A fixed cell, so that texts break where the dialog's boxes end; 5 pixels wide, so that
    // the longest labels (the Direct Draw choices) end inside their controls instead of
    // running into the explanations beside them.
    fw::createTextFont(5, 12, "MS Gothic", 400);
    s_canvas = std::make_unique<fw::cDIBCANVAS>();
    const int width = dialogUnitsX(kConfigDialogWidth), height = dialogUnitsY(kConfigDialogHeight);
    if (!s_canvas->Create(0, "TunebenchConfig", kConfigDialogCaption, 0x80C80000, 40, 40, width, height, 0, nullptr,
                          nullptr, nullptr, 5, dialogProc)) {
        s_canvas.reset();
        return false;
    }
    for (int id : {kIdOk, kIdCancel}) {
        int x, y, w, h;
        if (!controlRect(id, x, y, w, h)) continue;
        plat::createPushButton(s_canvas->m_hWnd, id, findControl(id)->text, x, y, w, h);
    }
    initInput(s_canvas->m_hWnd);
    s_openDialog = this;
    draw();
    return true;
}

void ConfigDialogWindow::command(int id) {
    if (id == kIdOk) {
        storeDialogIntoConfig(state_, file_.record);
        // A file that cannot be written leaves the old one as it was; the player hears why
        // and the dialog stays, to try again or to cancel.
        const std::string path = folder_ + "/" + kSettingsFileName;
        int error = 0;
        if (!storeSettingsFile(path, file_, &error)) {
            tellFileFailure("The settings were not saved.", "cannot write", path, error);
            return;
        }
        result_ = kConfigSaved;
    } else if (id == kIdCancel) {
        result_ = kConfigCancelled;
    }
}

bool ConfigDialogWindow::step() {
    if (!s_canvas || result_) return false;
    plat::Message m;
    while (plat::peekMessage(m)) {
        plat::dispatchMessage(m);
        if (result_) return false;
    }
    takeInputSnapshot();
    // Enter presses the default button (OK), Escape is Cancel, as in every dialog.
    if (s_input.keyPressed[kKeyEnter]) command(kIdOk);
    else if (s_input.keyPressed[kKeyEscape]) command(kIdCancel);
    if (result_) return false;
    plat::feedPushButtonMouse(s_canvas->m_hWnd, s_input.mouseX, s_input.mouseY, s_input.leftDown != 0);
    // A radio button or check box takes a click: the button comes up over the control it
    // went down on. A press that began elsewhere, or on another control, changes nothing.
    const bool down = s_input.leftDown != 0;
    if (down && !wasDown_) pressedId_ = toggleControlAt(s_input.mouseX, s_input.mouseY);
    if (wasDown_ && !down) {
        if (pressedId_ >= 0 && toggleControlAt(s_input.mouseX, s_input.mouseY) == pressedId_)
            clickDialogControl(state_, pressedId_);
        pressedId_ = -1;
    }
    wasDown_ = down;
    draw();
    return result_ == 0;
}

void ConfigDialogWindow::draw() {
    if (!s_canvas || !s_canvas->BeginDraw()) return;
    fw::cDRAW::FillRect(kFace, 0, 0, s_canvas->m_iWidth - 1, s_canvas->m_iHeight - 1);
    fw::setTextShadow(0, 0);
    for (int i = 0; i < kConfigDialogControlCount; ++i) {
        const DialogControl& c = kConfigDialogControls[i];
        const int x = dialogUnitsX(c.x), y = dialogUnitsY(c.y), w = dialogUnitsX(c.width), h = dialogUnitsY(c.height);
        switch (c.kind) {
        case ControlKind::GroupBox:
            fw::cDRAW::Box(kShade, x, y + 6, x + w - 1, y + h - 1, 1);
            fw::cDRAW::FillRect(kFace, x + 6, y, x + 10 + fw::getTextWidth(c.text), y + 12);
            fw::putText(x + 8, y, kTextColour, c.text);
            break;
        case ControlKind::Radio:
        case ControlKind::CheckBox: {
            const int by = y + (h - kBoxSize) / 2;
            fw::cDRAW::FillRect(kWhite, x, by, x + kBoxSize - 1, by + kBoxSize - 1);
            fw::cDRAW::Box(kInk, x, by, x + kBoxSize - 1, by + kBoxSize - 1, 1);
            if (state_.isChecked(c.id)) {
                if (c.kind == ControlKind::Radio) {
                    fw::cDRAW::FillRect(kInk, x + 3, by + 3, x + kBoxSize - 4, by + kBoxSize - 4);
                } else {
                    fw::cDRAW::Line(kInk, x + 2, by + 2, x + kBoxSize - 3, by + kBoxSize - 3);
                    fw::cDRAW::Line(kInk, x + 2, by + kBoxSize - 3, x + kBoxSize - 3, by + 2);
                }
            }
            fw::putText(x + kBoxSize + 4, y, kTextColour, c.text);
            break;
        }
        case ControlKind::Static: fw::drawTextLines(x, y, w, h, kTextColour, c.text, 0); break;
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: break;  // the push buttons paint themselves
        }
    }
    fw::restoreTextShadow();
    s_canvas->Present();
}

void ConfigDialogWindow::close() {
    s_openDialog = nullptr;
    if (s_canvas) s_canvas->Destroy();
    s_canvas.reset();
    fw::deleteUIFont();
}

int RunConfigDialog(const std::string& folder) {
    ConfigDialogWindow dialog;
    if (!dialog.open(folder)) return kConfigCancelled;
    while (dialog.step()) plat::sleepMs(10);
    const int result = dialog.result() ? dialog.result() : kConfigCancelled;
    dialog.close();
    return result;
}
