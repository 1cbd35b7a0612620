#pragma once
// The game menu's and the NPC dialogue's pictures, drawn in code: the menu's title strip, the
// volume bar's track and fill and its two backings in the Japanese interface set; the speech
// bubble's tail; the dialogue window's header, title ornaments, corners and the line under the
// speech; and the speaker captions the window puts after a name.
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// interface.sd: 21 the menu's title strip, 134 the bubble's tail, 191 the bar's track, 192
// the bar.
void addGameMenuFrames(std::vector<Picture>& frames);
// interface_japan.sd: 11 and 12, the backings of the commands and of the settings.
void addGameMenuBackings(std::vector<Picture>& japan);
// interface2.sd: 136 the dialogue window's header, 137 and 139 the title's ornaments, 140-143
// the corners, 144 the line under the speech.
void addNpcDialogFrames(std::vector<Picture>& frames);
// The speaker-type captions by actor kind (text slot 6): entry 1 also names map objects.
std::vector<std::string> demoSpeakerCaptions();

}  // namespace databuild
