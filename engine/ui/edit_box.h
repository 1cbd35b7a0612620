#pragma once
// Text entry (login name and password, the chat line, counts and names in panels): each
// box is a child window of the main window that draws itself over the frame, fed by the
// keyboard's text and input-method composition (shown in place), holding Shift-JIS text
// with a byte limit, a caret and a selection, copy and paste through the clipboard,
// password masking and digits-only filtering. A group holds a fixed set of boxes with one
// current box, Tab order, show and hide, and the font of a text object.
//
// Every box's window is listed in s_childWindows so that frames are presented around it.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "platform/font.h"
#include "platform/window.h"

enum : uint32_t {
    kEditPassword = 0x0020,
    kEditNumber = 0x2000,
};
constexpr int kEditTextSize = 128;
constexpr int kEditDefaultLimit = 30000;
constexpr char kEditMask = '*';

class cEDITBOX {
public:
    cEDITBOX() = default;
    ~cEDITBOX();
    cEDITBOX(const cEDITBOX&) = delete;
    cEDITBOX& operator=(const cEDITBOX&) = delete;

    int Init(plat::WindowId parent, void* instance, const char* text, int x, int y, int width, int height,
             uint32_t style);
    void SetText(const char* text);
    void Clear() { SetText(""); }
    int GetText(char* buffer, int size);
    void Focus(int selectAll);
    int HasFocus() const;
    void SelectAll() { SetSel(0, -1); }
    void Deselect() { SetSel(-1, 0); }
    void SetSel(int start, int end);
    int CharAtCaret() const;
    void Show();
    void Hide();
    void Move(int x, int y);
    void SetLimit(int bytes);
    void Destroy();

    // What the control does with its messages (editBoxProc passes them here).
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A click at x (the box's own coordinates): the caret goes to the nearest character edge.
    void ClickAt(int x);
    // Draws the box into its window's part of the picture.
    void Paint();
    // What the box shows: the text, or one mask character per character in a password box.
    std::string DisplayText() const;
    const std::string& Content() const { return m_content; }
    int Caret() const { return m_iCaret; }
    // The byte limit of the text (what the window system answers for the box's limit).
    int Limit() const { return m_iLimit; }

    plat::WindowId m_hWnd = 0;
    int32_t m_bPassword = 0;
    int32_t m_bDigitsOnly = 0;
    uint16_t m_uSelStart = 0, m_uSelEnd = 0;
    char m_szText[kEditTextSize] = "";
    int32_t m_bComposing = 0;
    int32_t m_bSkipOnTab = 0;
    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0;
    int32_t m_iOffsetX = 0, m_iOffsetY = 0;
    plat::WindowProc m_prevProc = nullptr;

private:
    void InsertText(const std::string& text);
    void DeleteSelection();
    bool HasSelection() const { return m_iAnchor != m_iCaret; }
    void MoveCaret(int to, bool extend);
    int PrevChar(int pos) const;
    int NextChar(int pos) const;
    void OnKey(int key);
    void Copy(bool cut);
    void Paste();
    void UpdateInputArea();

    std::string m_content;  // code page 932
    int m_iLimit = kEditDefaultLimit;
    int m_iCaret = 0;
    int m_iAnchor = 0;
    int m_iScroll = 0;
    plat::FontId m_hFont = 0;
    std::vector<uint16_t> m_pixels;
    std::vector<uint32_t> m_xrgb;
};

intptr_t editBoxProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class cEDITBOX_GROUP {
public:
    cEDITBOX_GROUP();
    ~cEDITBOX_GROUP();
    cEDITBOX_GROUP(const cEDITBOX_GROUP&) = delete;
    cEDITBOX_GROUP& operator=(const cEDITBOX_GROUP&) = delete;

    int Create(void* instance, plat::WindowId parent, cTEXT* text, int count);
    // The group form of the box set-up: the box at index in the group's window.
    int Init(int offsetX, int offsetY, int index, int x, int y, int width, int height, int maxLength,
             const char* text, uint32_t style);
    void Release();
    void SetFocus(int index, int selectAll);
    void Show(int clearAll);
    void Hide(int clearAll);
    void Toggle(int clearAll);
    void ClearAll();
    void ClearText(int index);
    void SetText(int index, const char* text);
    int GetText(int index, char* buffer, int size);
    void SetSel(int index, int start, int end);
    void SetLimit(int index, int bytes);
    void MoveBox(int index, int x, int y);
    void MoveBoxTo(int index, int x, int y);
    int IsComposing(int index) const;
    void SetColor(uint32_t colour, int flag) {}
    // Per frame: the click edge, the Tab key's press edge.
    void Update(int mouseX, int mouseY, int clicked, int tabPressed, int selectAll);
    cEDITBOX* Box(int index) { return index >= 0 && index < m_iCount ? &m_pBoxes[index] : nullptr; }

    cEDITBOX* m_pBoxes = nullptr;
    int32_t m_iCount = 0;
    int32_t m_iCurrent = 0;
    void* m_hInstance = nullptr;
    plat::WindowId m_hParent = 0;
    int32_t m_bVisible = 0;
    cTEXT* m_pText = nullptr;
};

// The colours every box paints with (COLORREF); also what the main window answers.
void setEditColors(uint32_t textColour, uint32_t backgroundColour);
extern uint32_t s_editTextColour;
extern uint32_t s_editBkColour;
// The main window's share of the edit-colour question: fills the colours of setEditColors.
bool answerEditColours(uint32_t message, uintptr_t wParam);

// Tests: default colours.
void resetEditBoxes();
