#pragma once
// The quest journal's pictures, drawn in code: its window with a clear middle, the section
// rule and the story tree's folders in the second interface set; the arrows beside the
// selected quest in the first; its backdrop and title strip in the Japanese set. (The list's
// scroll bar, the filter's arrows and the view buttons' option boxes are the skill window's
// and the personal shop's frames of the first set.)
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Wide enough that the filter's drop-down (80 pixels in from the right edge) clears the third
// view button (192 pixels in, as wide as the shared tab plate of interface.sd, 64).
constexpr int kJournalWindowWidth = 340, kJournalWindowHeight = 480;

// interface2.sd: 90 the window, 91 the rule under a heading, 116 and 117 a folder shut and
// open.
void addQuestJournalFrames2(std::vector<Picture>& frames);
// interface.sd: 252 and 253, the arrows left and right of the selected quest.
void addQuestJournalFrames(std::vector<Picture>& frames);
// interface_japan.sd: 0 the backdrop of the slot list, 1 the title strip over the window.
void addQuestJournalBackdrops(std::vector<Picture>& japan);

}  // namespace databuild
