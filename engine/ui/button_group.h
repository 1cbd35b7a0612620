#pragma once
// Button groups: a fixed number of buttons, each a sprite frame per state (or a drawn box
// when the group has no sprite) with an optional caption and tooltip. Screens fill a group
// when they open, feed it the mouse and keys once per frame and act on the id it returns;
// a group also works as a radio set or a set of toggles. Several groups share the mouse
// through one capture: only the group whose button is under the mouse, or that holds a
// press, reacts.
#include <cstdint>

#include "engine/ui/text.h"

class cSPRITE;

constexpr int kButtonCaptionSize = 40;
constexpr uint16_t kNoFrame = 0xFFFF;
constexpr int kNoHotKey = 0xFFFF;

struct ButtonEntry {
    void Init(const char* name, int id, int x, int y, int normal, int hover, int pressed, int checked, int disabled,
              cSPRITE* sprite);
    void Clear();
    void SetTooltip(const char* text);
    void Move(int x, int y);                       // 0xFFFF keeps a coordinate
    void SetRect(int x, int y, int width, int height);
    void SetRectKeep(int x, int y, int width, int height);
    void SetSize(int width, int height);
    void SetTextStyle(uint32_t colour, int shadow);
    void SetState(int checked, int pressed, int hover);
    void Show() { m_bVisible = 1; }
    void Hide() { m_bVisible = 0; }
    bool HitTest(int x, int y) const;
    bool IsHotKeyDown(const uint8_t* keys) const;
    bool Usable() const { return m_bEnabled && (m_bVisible & 0xFF); }

    char m_szCaption[kButtonCaptionSize] = "";
    char* m_pTooltip = nullptr;
    uint16_t m_frameNormal = kNoFrame, m_frameHover = kNoFrame, m_framePressed = kNoFrame, m_frameChecked = kNoFrame;
    int32_t m_frameDisabled = kNoFrame;
    uint32_t m_captionColour = 0xFFFFFF;
    int32_t m_iCaptionShadow = 1;
    int32_t m_iId = -1;
    int32_t m_iHotKey = kNoHotKey;
    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0;
    int32_t m_iX = 0, m_iY = 0;
    int32_t m_iOffsetX = 0, m_iOffsetY = 0;
    int32_t m_iPressOffsetX = 0, m_iPressOffsetY = 0;
    int32_t m_iCaptionPressOffsetX = 0, m_iCaptionPressOffsetY = 0;
    int32_t m_iCaptionX = -1, m_iCaptionY = -1;
    int32_t m_iCaptionAltX = -1, m_iCaptionAltY = -1;
    uint8_t m_bChecked = 0, m_bPressed = 0, m_bHover = 0, m_bEnabled = 1;
    int32_t m_bVisible = 1;
};

struct ButtonRect {
    int left, top, right, bottom;
};

class cBUTTONGROUP {
public:
    cBUTTONGROUP();
    ~cBUTTONGROUP();
    cBUTTONGROUP(const cBUTTONGROUP&) = delete;
    cBUTTONGROUP& operator=(const cBUTTONGROUP&) = delete;

    void Release();
    void Init(cSPRITE* sprite, int capacity, int mode, int captionAlignment, int listMode);
    void InitPlain(int capacity, int mode, int listMode);
    void Reset();
    int AddButton(const char* name, int id, int x, int y, int normal, int hover, int pressed, int checked,
                  int disabled, const char* tooltip);
    int AddTextItem(const char* caption, int id, int x, int y, int width, int height, const char* tooltip);
    int SetButton(int id, const char* name, int newId, int x, int y, int normal, int hover, int pressed, int checked,
                  int disabled);

    int SetCheck(int id, int value);
    int SetCheckByName(const char* name, int value);
    int CheckOnly(int id, int first, int last);
    void UncheckAll();
    int EnableButton(int id);
    int DisableButton(int id);
    int ShowButton(int id);
    int HideButton(int id);
    int IsChecked(int id);
    int IsHover(int id);
    int IsEnabled(int id);
    int IsVisible(int id);
    int SetFrames(int id, int normal, int hover, int pressed, int checked, int disabled);
    int SetHotKey(int id, int key);
    int SetButtonPos(int id, int x, int y);
    int MoveButton(int id, int x, int y);
    int SetButtonRect(int id, int x, int y, int width, int height);
    int SetButtonRectKeep(int id, int x, int y, int width, int height);
    int SetButtonSize(int id, int width, int height);
    int SetLastRect(int x, int y, int width, int height);
    int SetLastSize(int width, int height);
    int SetButtonOffset(int id, int dx, int dy);
    int SetButtonPressOffset(int id, int dx, int dy);
    int SetButtonCaptionPressOffset(int id, int dx, int dy);
    int SetButtonPressOffsets(int id, int dx, int dy);
    int SetButtonCaptionPos(int id, int x, int y);
    int SetButtonCaptionPosAlt(int id, int x, int y);
    int SetButtonTextStyle(int id, uint32_t colour, int shadow);
    int SetCaption(int id, const char* text);
    int SetButtonTooltip(int id, const char* text);
    const char* GetTooltip(int id);
    int GetButtonRect(int id, ButtonRect* out);
    int FindIndex(int id) const;

    void SetTextStyle(uint32_t colour, int shadow);
    void SetPressOffset(int dx, int dy);
    void SetImagePressOffset(int dx, int dy);
    void SetCaptionPressOffset(int dx, int dy);
    void SetGroupOffset(int dx, int dy);
    void SetPlainColors(const uint32_t textColours[4], const uint16_t fillPixels[4]);
    int SetIdAt(int index, int id);
    int GetCheckedId() const;
    int GetCheckedCaption(char* out) const;
    int HitTest(int x, int y) const;  // index or -1
    int GetIdAt(int x, int y) const;
    ButtonEntry* GetHoverEntry();
    const char* GetHoverTooltip();

    int Process(int mouseX, int mouseY, const uint8_t* keys, int pressedNow, int buttonDown, int checkOnClick);
    int ProcessHover(int mouseX, int mouseY, const uint8_t* keys, int buttonDown);
    void Draw();

    uint32_t m_textColours[4];  // normal, hover, checked, disabled
    uint16_t m_fillPixels[4];
    uint16_t m_outlinePixels[4];
    int32_t m_iStallCount = 0, m_iLastBeat = 0;
    int32_t m_iCaptionOffset = 0;
    int32_t m_bHotKeyFired = 0;
    int32_t m_bDimmed = 0;
    int32_t m_bHoldsCapture = 0;
    int32_t m_bListMode = 0;
    int32_t m_bNoBox = 0;
    uint16_t m_uCount = 0;
    uint16_t m_uLastHovered = 0xFFFF;
    uint16_t m_uCapacity = 0;
    uint16_t m_uMode = 0;  // 1 radio, 2 toggles
    uint16_t m_uCaptionAlign = 0;
    int32_t m_iPressedId = -1;
    int32_t m_iPressX = 0, m_iPressY = 0;
    uint32_t m_uPressWithheld = 0;  // s_buttonsWithheld when the press was taken
    cSPRITE* m_pSprite = nullptr;
    ButtonEntry* m_pEntries = nullptr;
    int32_t m_iScaleX = 100, m_iScaleY = 100;

private:
    ButtonEntry* Find(int id);
    void ResetPlainColours();
    void DrawSpriteEntry(ButtonEntry& e);
    void DrawPlainEntry(ButtonEntry& e);
};

// The text object every caption is drawn with.
extern cTEXT s_buttonText;
extern int32_t s_buttonCapture;
extern int32_t s_buttonCaptureBeat;

// Tests: no group holds the mouse.
void resetButtonCapture();
