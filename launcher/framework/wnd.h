#pragma once
// cWND: the framework's wrapper of one window: a window with a registered class name
// (Init; a child window when its style says so), a push button (CreateButton), an edit
// box or one of the framework's drawn controls, its handle, parent, instance and
// rectangles, and the operations the programs use on it. Window classes are names this
// module registers; a name can be registered once until the window that holds it goes.
// The wrappers with state of their own derive from it (cWNDBUTTON here; list view, tree
// view, toolbar and splitter in their own files).
#include <cstdint>
#include <string>

#include "launcher/framework/control_host.h"
#include "launcher/framework/controls.h"
#include "launcher/framework/resources.h"
#include "launcher/framework/tooltip.h"
#include "platform/push_button.h"
#include "platform/window.h"

namespace fw {

// The window's client rectangle (0, 0, width, height), or its client area on the screen.
void storeClientRect(plat::WindowId window, RECT* out);
void storeWindowRect(plat::WindowId window, RECT* out);

class cWND {
public:
    cWND() = default;
    virtual ~cWND();
    cWND(const cWND&) = delete;
    cWND& operator=(const cWND&) = delete;

    // Width and height are the client size; the show command 0 creates it hidden. A style
    // with the child bit (0x40000000) makes a child window of the parent that paints and
    // takes the mouse through its procedure (control_host.h).
    int Init(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y, int width,
             int height, plat::WindowId parent, void* menu, void* instance, void* param, int showCommand,
             plat::WindowProc proc);
    int CreateButton(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                     int width, int height);
    // Our drawn controls (controls.h); each destroys what the wrapper held first.
    int CreateStatic(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                     int width, int height);
    // Sized 6 pixels a character of its text; returns that width (0 when not created).
    int CreateStaticSized(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                          int height);
    int CreateComboBox(plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y, int width, int height);
    int CreateListBox(uint32_t exStyle, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                      int width, int height);
    int CreateTrackbar(plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y, int width, int height);
    int CreateStatusBar(plat::WindowId parent, void* instance, int id);
    int CreateUpDown(plat::WindowId parent, int id, void* instance, plat::WindowId buddy, int upper, int lower,
                     int position);
    // The engine's edit box (edit_boxes.h) in the default GUI font; 0 when not created.
    int CreateEdit(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                   int width, int height);
    // Gives the edit box the keyboard focus and, with the flag, selects its whole text.
    void FocusEdit(int selectAll);

    // Buttons: 1 only when the check state is exactly checked; set or clear it.
    int IsChecked() const { return plat::pushButtonCheck(m_hWnd) == 1 ? 1 : 0; }
    void SetCheck(int on) { plat::setPushButtonCheck(m_hWnd, on ? 1 : 0); }

    // Item operations of combo and list boxes (ctl:: in controls.h).
    int AddString(const char* text) { return ctl::addString(m_hWnd, text); }
    int AddString(const char* text, intptr_t data) { return ctl::addStringData(m_hWnd, text, data); }
    int InsertString(int index, const char* text) { return ctl::insertString(m_hWnd, index, text); }
    int InsertString(int index, const char* text, intptr_t data) { return ctl::insertStringData(m_hWnd, index, text, data); }
    int DeleteString(int index) { return ctl::deleteString(m_hWnd, index); }
    void ResetContent() { ctl::resetContent(m_hWnd); }
    int GetCount() { return ctl::count(m_hWnd); }
    intptr_t GetItemData(int index) { return ctl::itemData(m_hWnd, index); }
    intptr_t GetCurSelData() { return ctl::currentItemData(m_hWnd); }
    int FindItemData(intptr_t data) { return ctl::findItemData(m_hWnd, data); }
    int DeleteByData(intptr_t data) { return ctl::deleteByData(m_hWnd, data); }
    int SelectByData(intptr_t data) { return ctl::selectByData(m_hWnd, data); }
    int GetCurSel() { return ctl::currentSelection(m_hWnd); }
    int SetCurSel(int index) { return ctl::setCurrentSelection(m_hWnd, index); }
    int SelectString(const char* text) { return ctl::selectByText(m_hWnd, text); }
    int SelectStringExact(const char* text) { return ctl::selectByTextExact(m_hWnd, text); }
    int SelectIndex(int index, int clearOthers) { return ctl::selectIndex(m_hWnd, index, clearOthers); }
    int GetSel(int index) { return ctl::selectionState(m_hWnd, index); }
    int SetSel(int index, int on) { return ctl::setSelectionState(m_hWnd, index, on); }
    int GetSelItems(int* out, int max) { return ctl::selectedIndexes(m_hWnd, out, max); }
    int GetSelItemData(intptr_t* out) { return ctl::selectedItemData(m_hWnd, out); }
    const char* GetItemText(int index) { return ctl::itemText(m_hWnd, index); }
    const char* GetCurSelText() { return ctl::currentText(m_hWnd); }

    // Stores an existing control, gives it the default font and shows it.
    int Adopt(plat::WindowId control);
    // Makes the window a child of another and records it as the parent.
    int SetParent(plat::WindowId parent);
    // At (0, 0) of the parent with the given size.
    int Resize(int width, int height);
    // Sized from low 16 bits width, high 16 bits height; left edge, bottom on the parent's
    // client bottom (a status bar on a size change).
    int DockBottom(uint32_t packedSize);
    // Left, top, right border and the right border negated. Our windows are drawn without
    // a frame, so all four are 0.
    void FrameMetrics(int out[4]) const;

    virtual void Destroy();
    void SetHandle(plat::WindowId window) { m_hWnd = window; }
    int Subclass(plat::WindowProc proc);
    void Enable();
    void Disable();
    int SetFont(uint32_t font);
    int Move(int x, int y, int width, int height, int repaint);
    // The record holds the same four values: x, y, width and height, not two corners.
    int Move(const RECT& place, int repaint);
    // The window's text into a shared 1024-byte buffer (null when there is no window).
    const char* GetText();
    int GetTextNumber();
    void RefreshRects();

    RECT m_rcClient{};
    RECT m_rcWindow{};
    plat::WindowId m_hWnd = 0;
    plat::WindowId m_hParent = 0;
    const char* m_pClassName = nullptr;  // points into m_className while registered
    void* m_hInstance = nullptr;
    uint32_t m_dwStyle = 0;

private:
    std::string m_className;
};

// A push button with a picture and a tooltip of its own; the launcher's "Start" button is one.
class cWNDBUTTON : public cWND {
public:
    cWNDBUTTON() = default;
    ~cWNDBUTTON() override { Destroy(); }

    // As CreateButton, showing the picture of the bitmap resource named by the text, or of
    // the mapped bitmap resource of that number; the old bitmap is deleted.
    int CreateBitmapButton(const char* bitmapName, plat::WindowId parent, void* instance, uint32_t style, int id,
                           int x, int y, int width, int height);
    int CreateBitmapButton(int mappedBitmap, plat::WindowId parent, void* instance, uint32_t style, int id, int x,
                           int y, int width, int height);
    // Shows the bitmap (owned from now on) in place of the old one, which is deleted.
    int SetImage(BitmapId bitmap);
    // A new tooltip window owned by the button, whose one tool covers the button.
    int SetTooltip(const char* text);
    // Also deletes the bitmap and the tooltip window.
    void Destroy() override;

    plat::WindowId m_hTooltip = 0;
    plat::WindowId m_hTooltipOwner = 0;
    TOOLINFO m_ti;
    BitmapId m_hBitmap = 0;

private:
    int createWithBitmap(BitmapId bitmap, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                         int width, int height);
};

// A status bar that keeps its number of parts: 1 at creation, then what SetParts gave.
class cWNDSTATUS : public cWND {
public:
    int Create(plat::WindowId parent, void* instance, int id);
    void SetParts(int count, const int* rightEdges);
    // Ignored for a part not below the kept count.
    void SetText(int part, const char* text);

    uint16_t m_nParts = 0;
};

// Tests: forgets the registered class names.
void resetWindowClasses();

}  // namespace fw
