#pragma once
// Game mode 7: a new character on the chosen server. The player checks one of the offered
// jobs, types a name and presses create; the server's answer (0x1104) leads back to
// character select, whose list the answer has already given the new entry. Screens smaller
// than 1219 x 897 get the compact layout; larger ones also show the chosen job's
// description, main weapon and base statistics.
#include <cstddef>

class cBUTTONGROUP;
class cEDITBOX_GROUP;

constexpr int kCreateJobCount = 26;
constexpr int kCreateNameLimit = 16;      // characters the name box takes
constexpr int kCreateNameBufferSize = 18;  // what is read out of it
constexpr int kJobBaseStatCount = 7;

// Buttons and box answers of the mode.
enum : int {
    kCreateConfirm = 1000,
    kCreateBack = 1001,
    kAnswerCreatedToSelect = 1001,
    kAnswerCreateBack = 1010,
    kAnswerCreateToTitle = 1093,
};

// The checked job (0-25), -1 when none.
extern int s_chosenJob;

// The seven base values each job shows under the stat names (display only; the server
// decides the real ones).
extern const int kJobBaseStats[kCreateJobCount][kJobBaseStatCount];

// The text-dictionary keys of a job's description and main weapon, and of the weapon label
// (code page 949, as the dictionary keeps them). Empty for a job outside 0-25.
void jobDescriptionKey(int job, char* out, size_t size);
void jobWeaponKey(int job, char* out, size_t size);
extern const char* const kMainWeaponLabelKey;

// Whether the screen is big enough for the large layout.
bool largeCreateLayout();

int updateCharacterCreate();
void drawCharacterCreate();

// The mode's widgets, for the frame's tests and the scenes that click them.
cBUTTONGROUP& createJobButtons();
cBUTTONGROUP& createMenuButtons();
cEDITBOX_GROUP& createNameBox();
bool createNameBoxUp();

void resetCharacterCreate();
