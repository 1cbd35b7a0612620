#pragma once
// Two panels in which the player types text for the server. The name form (panel 16) lists up
// to seven names the server offers, takes a typed name in its own edit box, checks it and sends
// both (0x106d); it closes only through the server's result. The two-field text form (panel 35),
// opened from an item's menu, takes a short first text and a longer second one through the chat
// input line and sends them with the hero's position and the item's slot (0x10bc). Main thread
// only.
#include <cstdint>

#include "engine/ui/edit_box.h"
#include "platform/window.h"

class cTEXT;

constexpr int kNameChoiceNames = 8;       // entry 0 is not shown
constexpr int kNameChoiceNameSize = 18;
constexpr int kNameChoiceTypedSize = 34;  // the typed name as sent
constexpr int kNameChoiceTypedLimit = 22; // characters the box takes
constexpr int kNameFormHoverOwner = 26;
constexpr uint32_t kPendingNameChoice = 0x80;  // CHero::m_pendingFlags: the form's request is out
constexpr int kTextFormFirstSize = 26, kTextFormFirstLimit = 24;
constexpr int kTextFormSecondSize = 102, kTextFormSecondLimit = 100;
// Items whose menu offers the text form; the first kind cuts field 0 by width.
constexpr uint16_t kTextFormWidthKind = 215, kTextFormPlainKind = 216;

struct NameChoiceForm {
    char names[kNameChoiceNames][kNameChoiceNameSize] = {};  // each terminated
    uint16_t hovered = 0xFFFF;
    uint16_t selected = 1;
    int x = 0, y = 0;
    cEDITBOX_GROUP edit;
    int editMade = 0;
};

struct TextForm {
    int field = 0;  // the field the chat line types into: 0 or 1
    int slot = 0;   // the item's bag slot
    char first[kTextFormFirstSize] = {};
    char second[kTextFormSecondSize] = {};
    int x = 0, top = 0;
    // The form's button under the mouse, 0xFFFF none: the hero does not walk while it is set.
    uint16_t selection = 0xFFFF;
};

extern NameChoiceForm s_nameChoiceForm;
extern TextForm s_textForm;

// The window and text object the form's edit box is made with (the start-up's main window).
void setUpNameChoiceForm(plat::WindowId parent, cTEXT* text);

// 0x11ca's names: 8 x 18 bytes, of which only what `size` holds is read; each name is
// terminated inside its field and cut on a character boundary.
void readNameChoices(const uint8_t* names, uint32_t size, char out[kNameChoiceNames][kNameChoiceNameSize]);
void openNameChoiceForm(const uint8_t* names, uint32_t size);
void closeNameChoiceForm();
int isNameChoiceFormOpen();
void drawNameChoiceForm();
void updateNameChoiceForm();
// The shown names: entries 1.. up to the first empty one.
int nameChoiceCount();
int nameChoiceRowAt(int x, int y);
// OK: the typed text checked (name rules, word filter: box 532 when refused), then 0x106d
// unless one is pending. 1 when sent.
int submitNameChoice(const char* typed);

void openTextForm(int slot);
void closeTextForm();
int isTextFormOpen();
void drawTextForm();
void updateTextForm();
// The chat line's Enter while panel 35 is open: the text goes into the current field.
void commitTextFormField(const char* text);
// Buttons 0 and 1: the field made current and its text (or its prompt) put in the chat line.
void selectTextFormField(int field);
// Button 3: 0x10bc when both fields hold more than 4 bytes, else box 1264. 1 when sent.
int submitTextForm();
// Field 0 of an item of the width kind: at most 24 bytes and 48 width units (a blank 1, any
// other character 2), never splitting a double-byte character.
void copyTextFormFirst(char* out, const char* text, uint16_t itemKind);

void installNameForms();
void resetNameForms();
