#pragma once
// Panel 37, the chapter scene: the presentation that opens a chapter of the main quest (the
// world darkens around the hero, a title card, then the chapter picture with its opening text
// typed out) and the one that closes it (an optional ending picture, then the picture with
// the ending text). A machine of 20 steps advanced once per frame, chained by screen fades
// and timers; it ends by telling the server (command 10). Nothing closes it from outside:
// the close chain refuses while it is open. Main thread only.
#include <cstdint>

#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"

class cTEXT;

// "data/interface/game/main_quest_image_japan.sad": action 0 the page frame, action
// chapter + 1 the chapter's picture (its second step the ending's).
constexpr char kChapterImagePath[] = "data/interface/game/main_quest_image_japan.sad";
extern cANMQ s_chapterImage;
// "data/interface/game/main_quest.sd": 0 the title-card emblem, 1 and 2 the page
// decorations, chapter + 3 the chapter's page header, 11/12 the continue arrow's two
// phases, 13 its overlay.
extern cSPRITE s_chapterSprite;
constexpr char kChapterSpritePath[] = "data/interface/game/main_quest.sd";

// The scene's sounds, in "data/sound".
constexpr char kChapterStartSound[] = "Main start.wav";
constexpr char kChapterOpenSound[] = "main open0.wav";
constexpr char kChapterEndingSound[] = "main ending0.wav";

constexpr int kChapterCommand = 10;  // sent with six zero values when the scene ends
constexpr int kChapterStartDarkness = 3200;
constexpr int kChapterLeastDarkness = 1600;

struct ChapterScene {
    int chapter = 0;
    int step = 0;  // 1..20 while open, 0 closed
    int pictureAlpha = 0;
    int darkness = 0;  // the world is darkened by level 32 - darkness / 100 in steps 1-2
    int endingPicture = 0;  // 1-based frame of the ending set, 0 none
    int endingSeconds = 0;
    int hideCursor = 0;
    int shown = 0, total = 0;  // characters of the text being typed
    // Milliseconds of the scene's clock; the timer is a deadline, 0 when none.
    uint64_t tick = 0, timer = 0;
    int loaded = 0;  // both sprite sets loaded (kept once set)
    int titleX = 0, titleY = 0;
    int pageTitleX = 0, pageTitleY = 0;
};
extern ChapterScene s_chapterScene;

// What the scene asks of the floors above: the music resumed when it ends (playBgm with no
// name). Null: nothing.
struct ChapterSceneHooks {
    void (*resumeMusic)() = nullptr;
};
extern ChapterSceneHooks s_chapterSceneHooks;

// 0 without change when there is no player actor, a sprite set cannot be loaded or the open
// panel refuses to close (a scene already running among them), else 1.
int openChapterOpening(int chapter);
// 0 when a sprite set cannot be loaded or the open panel refuses to close, else 1.
int openChapterEnding(int chapter, int endingPicture, int endingSeconds);
void closeChapterScene();
void drawChapterScene();
// 0 unless panel 37 is open; runs the current step and returns 1.
int updateChapterScene();
int isChapterSceneOpen();

// The unit event 78: the hero's chapter progress stored, and at step 0 the opening shown.
void onChapterEvent(uint32_t chapter, uint32_t step);

// The in-game draw's part while the scene runs steps 1-2: the whole screen blended with black
// at level 32 - darkness / 100, the hero's actor and the sprite effects again above it.
// Nothing in any other step.
void drawChapterDarkenedWorld();
// The cursor choice reads it: no cursor while set.
int chapterSceneHidesCursor();

// The scene's milliseconds (64 bits, never wrapping).
uint64_t chapterSceneNow();

// The text object the scene prints with (the main one); set at start-up.
void setUpChapterScene(cTEXT* text);
void installChapterScene();
// Tests: back to program start (the sprite sets released).
void resetChapterScene();
// What one character's play left of the scene: its chapter, step, clocks, picture and cursor,
// as the start-up left them. The sprite sets stay loaded (the next opening loads them again),
// and so do the text object and the music hook the start-up gave.
void resetChapterSceneWords();
