/*
 * Computes the message box's place from the screen size and hands it to the shared box with the
 * client's style, completed by a face name from the text data.
 */
#include "client/hud/message_box_style.h"

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/state/config_record.h"
#include "engine/core/text_bytes.h"

TextRect messageBoxRect(int screenWidth, int screenHeight) {
    // Dividing before multiplying rounds down to whole twentieths: height 768 gives top 266, not
    // 268.
    return {screenWidth / 2 - 140, screenHeight / 20 * 7, screenWidth / 2 + 140, screenHeight / 20 * 11};
}

int setUpClientMessageBox(cTEXT* mainText) {
    MessageBoxStyle style = kClientMessageBoxStyle;
    copyTextDbcs(style.titleFontFace, g_fontFaceNames[1], sizeof style.titleFontFace);
    return s_messageBox.setUp(mainText, &s_interfaceSprite, style, messageBoxRect(s_screenWidth, s_screenHeight));
}
