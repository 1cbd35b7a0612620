/*
 * Builds the client's one modal box. open refills the record, lays out up to three buttons and
 * raises the active flags; the notice, question and wait helpers call it and then give the first
 * button the caller's answer id. That order matters, because open numbers the buttons from 1
 * again. Text items are added after open, which empties their list. Closing drops the flags and
 * items but leaves m_iResult to be read.
 */
#include "client/state/message_box.h"

#include <cstdlib>
#include <cstring>

#include "client/data/text_table.h"
#include "engine/core/text_bytes.h"
#include "engine/sprite/sprite.h"

CMessageBox s_messageBox;

CMessageBox::~CMessageBox() {
    // Walks every slot and not just the first itemCount, since cleared items still own their text.
    for (MessageBoxItem& item : textItems) std::free(item.text);
}

int CMessageBox::frameHeight(int frame) const {
    return sprites && frame < sprites->m_iCount ? sprites->getFrameHeight(frame) : 0;
}

int CMessageBox::frameWidth(int frame) const {
    return sprites && frame < sprites->m_iCount ? sprites->getFrameWidth(frame) : 0;
}

int CMessageBox::buttonWidth() const { return frameWidth(style.buttonFrames[0]); }

int CMessageBox::buttonHeight() const { return frameHeight(style.buttonFrames[0]); }

void CMessageBox::placeButtons(int cx, int bottom, int gap) {
    const int w = buttonWidth(), h = buttonHeight();
    const int step = w + gap;
    const int y = bottom + style.frameOutset[3] + style.buttonRowGap + frameHeight(style.bandFrames[1]) / 2 - h / 2;
    // Each button has half a gap on either side, which keeps the row centred: with width 60, gap
    // 10, two buttons and cx 200, the step is 70 and the buttons start at 135 and 205.
    for (int i = 0; i < buttonCount && i < buttons.m_uCount; ++i)
        buttons.m_pEntries[i].Move(i * step + gap / 2 + cx - buttonCount * step / 2, y);
}

int CMessageBox::open(const char* title, const char* text, const char* caption1, const char* caption2,
                      const char* caption3, int hotKey1, int hotKey2, int hotKey3) {
    // A waiting box of an earlier caller must not close this one when its message comes.
    awaitedMessage = -1;
    clearTextItems();
    buttonCount = 0;
    // Starting from the default keeps an earlier box's widening or resize out of this one.
    rect = defaultRect;

    const char* given[3] = {caption1, caption2, caption3};
    const int hotKeys[3] = {hotKey1, hotKey2, hotKey3};
    while (buttonCount < 3 && given[buttonCount]) {
        copyTextDbcs(captions[buttonCount], given[buttonCount], sizeof captions[buttonCount]);
        ++buttonCount;
    }
    for (int i = buttonCount; i < 3; ++i) captions[i][0] = '\0';

    buttons.Init(sprites, buttonCount, 0, 0, 0);
    const int gap = buttonCount < 3 ? style.buttonGap : style.buttonGap / 2;
    const int step = buttonWidth() + gap;
    // The edges are inclusive, hence the - 1. Three buttons with step 70 and padding 10 in a box
    // from 0 to 199 need 30 more, so each side moves out by 15.
    const int need = buttonCount * step + 2 * style.textPadding - (rect.right - rect.left) - 1;
    if (need > 0) {
        rect.left -= need / 2;
        rect.right += need / 2;
    }
    for (int i = 0; i < buttonCount; ++i) {
        m_buttonIds[i] = i + 1;
        buttons.AddButton(captions[i], i + 1, 0, 0, style.buttonFrames[0], style.buttonFrames[1],
                          style.buttonFrames[2], kNoFrame, kNoFrame, nullptr);
        // The key is attached through the id just given, so this must come before setButtonIds
        // replaces that id.
        if (hotKeys[i] != -1) buttons.SetHotKey(i + 1, hotKeys[i]);
    }
    for (int i = buttonCount; i < 3; ++i) m_buttonIds[i] = -1;
    // Widening moved both sides equally, so the default rectangle still gives the right centre.
    placeButtons(defaultRect.left + (defaultRect.right - defaultRect.left + 1) / 2, defaultRect.bottom, gap);
    buttons.SetCaptionPressOffset(1, 1);
    buttons.SetTextStyle(style.buttonCaptionColour, style.buttonCaptionAdjust);

    copyTextDbcs(m_title, title ? title : "", sizeof m_title);
    copyTextDbcs(m_text, text ? text : "", sizeof m_text);

    m_bActive = 1;
    m_bModeHold = 1;
    firstFrame = 1;
    m_iResult = 0;
    textFontOverride = nullptr;
    iconKind = 1;
    textFlags = 2;
    return 1;
}

void CMessageBox::setButtonIds(int id0, int id1, int id2) {
    const int ids[3] = {id0, id1, id2};
    for (int i = 0; i < buttonCount; ++i) {
        // A button given -1 could never be told from the group's "nothing chosen".
        if (ids[i] == -1) continue;
        // The box's copy and the group's id change together, so both name the same answer.
        m_buttonIds[i] = ids[i];
        buttons.SetIdAt(i, ids[i]);
    }
}

void CMessageBox::close() {
    m_bActive = 0;
    m_bModeHold = 0;
    clearTextItems();
}

void CMessageBox::resize(int width, int height) {
    if (width) {
        const int cx = rect.left + (rect.right - rect.left + 1) / 2;
        rect.left = cx - width / 2;
        rect.right = cx + width / 2;
    }
    if (height) {
        const int cy = rect.top + (rect.bottom - rect.top + 1) / 2;
        rect.top = cy - height / 2;
        rect.bottom = cy + height / 2;
        // Only a new height moves the bottom edge; a new width keeps the centre, so the row can
        // stay where it is.
        placeButtons(rect.left + (rect.right - rect.left + 1) / 2, rect.bottom, style.buttonGap);
    }
}

bool CMessageBox::addTextItem(int x, int y, int alignment, uint32_t colour, const char* text) {
    if (itemCount >= kMessageBoxItemCount) return false;
    MessageBoxItem& item = textItems[itemCount];
    // The slot may still own the text of an item cleared earlier.
    std::free(item.text);
    const size_t size = std::strlen(text ? text : "") + 1;
    item.text = static_cast<char*>(std::malloc(size));
    // itemCount has not moved yet, so a failed allocation leaves the slot unlisted, with a null
    // text.
    if (!item.text) return false;
    std::memcpy(item.text, text ? text : "", size);
    item.x = x;
    item.y = y;
    item.alignment = static_cast<uint16_t>(alignment);
    item.colour = colour;
    ++itemCount;
    return true;
}

// The heap copies stay with their slots until a later item takes the slot.
void CMessageBox::clearTextItems() { itemCount = 0; }

const char* boxCaption(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

void openNoticeBox(const char* title, const char* text, int answerId) {
    s_messageBox.open(title, text, boxCaption(kCaptionOk));
    s_messageBox.setButtonIds(answerId, -1, -1);
}

// The second button keeps the id 2 that open gave it.
void openQuestionBox(const char* title, const char* text, int answerId) {
    s_messageBox.open(title, text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(answerId, -1, -1);
}

// open sets awaitedMessage to -1, so a caller waiting for a message must set it after this call.
void openWaitBox(const char* title, const char* text, int answerId) {
    s_messageBox.open(title, text, boxCaption(kCaptionCancel));
    s_messageBox.setButtonIds(answerId, -1, -1);
}

void resetMessageBox() {
    CMessageBox& b = s_messageBox;
    b.close();
    for (MessageBoxItem& item : b.textItems) {
        std::free(item.text);
        // Clears the freed pointer too; otherwise the destructor or the next item in this slot
        // would free it again.
        item = MessageBoxItem{};
    }
    b.buttons.Release();
    // The title font stays as it is: the next setUp has it made again.
    b.frameBox.Release();
    b.titleFontMade = 0;
    b.style = MessageBoxStyle{};
    b.sprites = nullptr;
    b.firstFrame = 0;
    b.textFlags = 0;
    b.awaitedMessage = -1;
    b.iconKind = 0;
    b.m_iResult = 0;
    b.buttonCount = 0;
    b.mainText = nullptr;
    b.textFontOverride = nullptr;
    b.defaultRect = b.rect = TextRect{0, 0, 0, 0};
    b.m_text[0] = b.m_title[0] = '\0';
    for (char* c : b.captions) c[0] = '\0';
    for (int32_t& id : b.m_buttonIds) id = -1;
}
