#pragma once
// The client's look of the message box and where it stands, and the loader's step that
// gives them to the box.
#include "client/state/message_box.h"

// Frames of the interface set "data/interface/game/interface.sd"; the face name is the
// text data's and is filled in by setUpClientMessageBox.
constexpr MessageBoxStyle kClientMessageBoxStyle = {
    {3, 4, 5},                               // buttons: normal, hover, pressed
    0,                                       // caption colour
    0,                                       // caption adjustment
    16,                                      // gap between buttons
    {275, 275},                              // top and bottom band
    {276, 277, 276, 277},                    // corners
    {118, 119, 120, 121, 122, 123, 124, 125}, // nine-part border
    {278, 279},                              // icons
    16,                                      // title font height
    {},                                      // title font face
    700,                                     // title font weight
    {1, 1, 3, 4},                            // frame outset: left, right, top, bottom
    25,                                      // text padding
    10,                                      // shadow size
    0,                                       // title offset
    2,                                       // button row gap
    4,                                       // title line spacing
};

// The text area: 280 pixels wide around the screen's centre, from 7/20 to 11/20 of its height.
TextRect messageBoxRect(int screenWidth, int screenHeight);

// The loader's "message box" step: the main text object, the interface set, the second
// face name of the text data and the screen's box rectangle. 0 when the set is missing.
int setUpClientMessageBox(cTEXT* mainText);
