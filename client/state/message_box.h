#pragma once
// The one modal message box, as far as the frame and the modes use it: its active and
// mode-hold flags, its result, the message number it waits for, and its button ids.
// The box's pictures, buttons and drawing come with the HUD, which will be its home; until
// then it lives with the state the whole client shares, since the field opens it too.
class CMessageBox {
public:
    // Shows the box: active, holding mode changes, no result yet.
    void open(const char* title, const char* text);
    void setButtonIds(int first, int second, int third);
    // Takes the frame's mouse and keys while active.
    void update(int mouseX, int mouseY, const unsigned char* keysPressed, int leftPressed, int leftDown, int mask);
    void close();
    void draw();

    int m_bActive = 0;
    int m_bModeHold = 0;
    int m_iResult = 0;
    int awaitedMessage = -1;
    int m_buttonIds[3] = {-1, -1, -1};
    char m_title[128] = {};
    char m_text[1024] = {};
};

extern CMessageBox s_messageBox;
void resetMessageBox();
