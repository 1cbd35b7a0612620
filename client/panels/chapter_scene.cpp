// Panel 37, the chapter scene: opening and ending, the steps of every frame and the close.
#include "client/panels/chapter_scene.h"

#include <cstdio>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/open_panel.h"
#include "client/field/sprite_effect_pool.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sound/music.h"
#include "engine/sound/sound_fx.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

// Runs the scene as a state machine in s_chapterScene.step: runStep advances it and the draw
// functions read it to choose what to show. The opening enters at step 1 and the ending at step
// 13, and both meet at step 11, which closes the scene. Steps wait for a fade or for a deadline in
// timer, so the step before must start that fade and leave the timer ready before it hands over.
// Both openers load the sprite sets first and only then take over the panel through startScene.
cANMQ s_chapterImage;
cSPRITE s_chapterSprite;
ChapterScene s_chapterScene;
ChapterSceneHooks s_chapterSceneHooks;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint16_t kFadeColour = 0;
constexpr int kFadeStep = 1;
constexpr int kOpeningWait = 8500, kCardWait = 1000, kPageWait = 1000, kTypingPause = 1500;
constexpr int kTypingInterval = 50;
// From 3200 down to 1600 at 50 a frame takes 32 frames and moves the blend level from 0 to 16.
constexpr int kDarknessStep = 50;
// The byte of the effect table's header that names the opening's sprite at the hero.
constexpr int kChapterEffectHeaderOffset = 162;
constexpr int kFrameEmblem = 0, kFrameDecorationA = 1, kFrameDecorationB = 2, kFirstHeaderFrame = 3;
constexpr int kFrameArrowA = 11, kFrameArrowB = 12, kFrameArrowOverlay = 13;
constexpr int kEffectPlain = 7, kEffectAdd = 8, kEffectAlpha = 10, kFullAlpha = 32;

// Borrowed, not deleted here. Its users test it for null, so without it the pictures still appear
// and the words are left out.
cTEXT* s_text = nullptr;

// Each presenter keeps its own fade state, so the canvas type decides which one counts. It is a
// reference because fadeFinished writes the mode back.
FadeControl& presenterFade() {
    return s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.m_fade : s_canvas.m_ddraw.m_fade;
}

// A fade of this kind that runs holds the step until its done flag is read; with none
// running the presenter's state is cleared and the step goes on.
bool fadeFinished(int kind) {
    // Kind 1 is the fade in, kind 2 the fade out. A fade of the other kind also counts as
    // finished, so a step must start the right fade before it hands over, or the waiting step
    // passes at once.
    FadeControl& f = presenterFade();
    if (f.mode == kind) return (kind == 1 ? f.takeFadeInDone() : f.takeFadeOutDone()) != 0;
    f.mode = 0;
    return true;
}
bool fadeOutFinished() { return fadeFinished(2); }
bool fadeInFinished() { return fadeFinished(1); }
void fadeOut() { s_canvas.fadeOut(kFadeColour, kFadeStep); }
void fadeIn() { s_canvas.fadeIn(kFadeColour, kFadeStep); }

// The page scale against a width of 800: 800 gives 100, 1024 gives 128.
int percent() { return s_screenWidth * 100 / 800; }

bool chapterKnown(int chapter) { return g_chapterManager.getTitle(chapter) != nullptr; }
const char* chapterTitle(int chapter) {
    const char* t = g_chapterManager.getTitle(chapter);
    return t ? t : "";
}

bool loadSets() {
    // Either both sets end up loaded or neither. The loaded flag is set in startScene, not here,
    // so when the panel is refused the next attempt releases and loads both again.
    ChapterScene& c = s_chapterScene;
    if (c.loaded) return true;
    s_chapterImage.Release();
    if (!s_chapterImage.Load(installFile(kChapterImagePath).c_str(), 1)) return false;
    s_chapterSprite.Release();
    if (!s_chapterSprite.Load(installFile(kChapterSpritePath).c_str(), 1)) {
        s_chapterImage.Release();
        return false;
    }
    return true;
}

// The scene takes the place of the open panel; 0 when that panel refuses to close (a scene
// already running among them), and nothing starts.
bool startScene(int chapter, int step) {
    if (!openPanel(kPanelChapterScene)) return false;
    startPanelOpen();
    // The scene's state is written only after openPanel has agreed, so a refused start leaves a
    // running scene as it was. The timer is not set here: each opener gives it the value its first
    // step expects.
    ChapterScene& c = s_chapterScene;
    c.chapter = chapter;
    c.step = step;
    c.loaded = 1;
    c.shown = 0;
    c.pictureAlpha = 64;
    c.hideCursor = 1;
    s_music.Stop();
    return true;
}

// One typed character every 50 ms; once all are shown a 1.5 s pause, then the next step.
void typeText(int nextStep) {
    ChapterScene& c = s_chapterScene;
    const uint64_t now = chapterSceneNow();
    // A zero timer means typing, any other value the end of the pause. A call adds at most one
    // character and counts the next interval from now, so a slow frame delays the text instead of
    // releasing a burst. An opening text of 100 characters starts with one shown and needs at
    // least 99 * 50 = 4950 ms before the pause; an empty text goes straight to the pause.
    if (c.timer == 0) {
        if (c.shown < c.total && now >= c.tick + kTypingInterval) {
            ++c.shown;
            c.tick = now;
        }
        if (c.shown >= c.total) c.timer = now + kTypingPause;
        return;
    }
    if (now < c.timer) return;
    c.timer = 0;
    // The cursor comes back just before the step that waits for input.
    c.hideCursor = 0;
    c.step = nextStep;
}

// Stops at 16. From the 64 set by startScene that takes 48 calls, spread over steps 17 and 18, so
// the picture can go on fading while the text is being typed.
void lowerPictureAlpha() {
    if (s_chapterScene.pictureAlpha > 16) --s_chapterScene.pictureAlpha;
}

void runStep() {
    ChapterScene& c = s_chapterScene;
    const uint64_t now = chapterSceneNow();
    switch (c.step) {
        case 1:
            c.darkness = c.darkness - kDarknessStep < kChapterLeastDarkness ? kChapterLeastDarkness
                                                                             : c.darkness - kDarknessStep;
            if (now >= c.timer) {
                c.timer = 0;
                fadeOut();
                c.step = 2;
            }
            break;
        case 2:
            if (!fadeOutFinished()) break;
            // Centres the title for the card: a width of 120 on an 800 screen gives 400 - 60 =
            // 340. The page position is only stored for now, because the card draws at titleX and
            // titleY until step 5 is done.
            c.titleX = s_screenWidth / 2 - (s_text ? s_text->GetWidth(chapterTitle(c.chapter)) : 0) / 2;
            c.titleY = 290;
            c.pageTitleX = 142;
            c.pageTitleY = 16;
            // Switched once the fade out is over, so the change is not seen.
            s_fullScreenPanel = 1;
            c.step = 3;
            fadeIn();
            break;
        case 3:
            if (!fadeInFinished()) break;
            c.step = 4;
            c.timer = now + kCardWait;
            break;
        case 4:
            if (now < c.timer) break;
            fadeOut();
            c.step = 5;
            break;
        case 5:
            if (!fadeOutFinished()) break;
            fadeIn();
            c.step = 6;
            // The card and the page share drawTitle, so the title moves in the same call that
            // makes step 6 draw the page.
            c.titleX = c.pageTitleX;
            c.titleY = c.pageTitleY;
            c.timer = 0;
            break;
        case 6:
            // One field serves two phases: zero while the fade in runs, then the deadline of the
            // wait after it. The step before must therefore leave the timer at zero; steps 14 and
            // 17 work the same way.
            if (c.timer == 0) {
                if (fadeInFinished()) c.timer = now + kPageWait;
            } else if (now >= c.timer) {
                c.step = 7;
                c.pictureAlpha = 32;
                c.timer = 0;
            }
            break;
        case 7:
            if (c.timer == 0) {
                // The wait starts on the frame the alpha stands at 16; it still drops to 15.
                if (c.pictureAlpha == 16) c.timer = now + kPageWait;
                --c.pictureAlpha;
            } else if (now >= c.timer) {
                c.total = g_chapterManager.countTextA(c.chapter);
                // The opening starts with one character shown and the next due 50 ms later. The
                // ending starts from 0 shown and tick 0, so its first character does not wait for
                // an interval.
                c.shown = 1;
                c.tick = now;
                c.timer = 0;
                c.step = 8;
            }
            break;
        case 8: typeText(9); break;
        case 9:
        case 19:
            if (s_anyInput) {
                // 9 becomes 10 and 19 becomes 20, so each presentation keeps drawing its own page
                // while the screen fades out.
                ++c.step;
                fadeOut();
            }
            break;
        case 10:
        case 20:
            if (!fadeOutFinished()) break;
            fadeIn();
            c.step = 11;
            s_fullScreenPanel = 0;
            break;
        case 11:
            if (fadeInFinished()) closeChapterScene();
            break;
        case 13:
            if (!fadeOutFinished()) break;
            // Without an ending picture, steps 14 to 16 are skipped and the text page fades in
            // directly.
            c.step = c.endingPicture ? 14 : 17;
            fadeIn();
            c.timer = 0;
            break;
        case 14:
            if (c.timer == 0) {
                if (fadeInFinished()) c.timer = now + kPageWait;
            } else if (now >= c.timer) {
                c.step = 15;
                c.tick = 0;
                // Negative seconds count as 0, and the widening to 64 bits comes before the
                // multiplication so that a large value cannot overflow. A value of 5 holds the
                // picture 5000 ms more after the one second of step 14.
                c.timer = now + static_cast<uint64_t>(c.endingSeconds < 0 ? 0 : c.endingSeconds) * 1000u;
            }
            break;
        case 15:
            if (now < c.timer) break;
            c.step = 16;
            c.timer = 0;
            fadeOut();
            break;
        case 16:
            if (!fadeOutFinished()) break;
            c.step = 17;
            fadeIn();
            c.timer = 0;
            break;
        case 17:
            if (c.timer == 0) {
                lowerPictureAlpha();
                if (fadeInFinished()) c.timer = now + kPageWait;
            } else if (now >= c.timer) {
                c.step = 18;
                c.tick = 0;
                c.timer = 0;
                c.total = g_chapterManager.countTextB(c.chapter);
            }
            break;
        case 18:
            lowerPictureAlpha();
            typeText(19);
            break;
        default: break;
    }
}

// The frame of s_chapterSprite only when the set has it (a chapter past the table has none).
void putSprite(int x, int y, int frame, int effect = kEffectPlain) {
    if (frame >= 0 && frame < s_chapterSprite.m_iCount) s_chapterSprite.Put(x, y, frame, 100, 100, effect, kFullAlpha);
}
void putImage(int action, int step, int scale, int effect, int alpha) {
    if (action >= 0 && action < s_chapterImage.m_iActionCount)
        s_chapterImage.Put(0, 0, action, 0, step, scale, scale, effect, alpha);
}

void clearScreen() { fillRect(0, 0, 0, s_screenWidth - 1, s_screenHeight - 1); }

void drawTitle() {
    const char* title = chapterTitle(s_chapterScene.chapter);
    if (s_text && *title) s_text->Print(s_chapterScene.titleX, s_chapterScene.titleY, kWhite, "%s", title);
}

void drawTitleCard() {
    const int w = s_screenWidth;
    clearScreen();
    putSprite(w / 2, 208, kFrameEmblem);
    if (!s_text) return;
    drawTitle();
    s_text->PrintCenter(w / 2, 360, kWhite, "%s", "chapter");
    // Chapters count from 0, so chapter 0 is shown as 1.
    s_text->PrintCenter(w / 2, 380, kWhite, "%d", s_chapterScene.chapter + 1);
}

// The typed prefix in a box, with the given line spacing and the justification off while it
// is printed.
void drawTypedText(const char* text, int x, int y, int width, int spacing) {
    if (!s_text || !text || !*text || s_chapterScene.shown == 0) return;
    // Spacing and justification go back to the fixed values 2 and 1, not to what was found, so
    // other settings on this text object do not survive the call. The text is passed as an
    // argument of "%s", so a percent sign in it prints as itself.
    s_text->m_iLineSpacing = spacing;
    s_text->m_bJustify = 0;
    s_text->PrintBox(x, y, width, s_screenHeight, 0, kWhite, 0, "%s", text);
    s_text->m_iLineSpacing = 2;
    s_text->m_bJustify = 1;
}

void drawArrow(int x, int y) {
    // The first half of each second shows one phase, the second half the other.
    putSprite(x, y, chapterSceneNow() % 1000 < 500 ? kFrameArrowA : kFrameArrowB);
    putSprite(x, y, kFrameArrowOverlay, kEffectAdd);
}

void drawChapterPage() {
    const ChapterScene& c = s_chapterScene;
    const int w = s_screenWidth, h = s_screenHeight, p = percent();
    clearScreen();
    // The order is the layering: the picture first, the page frame over it, then the decorations
    // and the header. Chapter 0 takes header frame 3 and chapter 7 frame 10; the arrow's frames
    // begin at 11.
    if (chapterKnown(c.chapter)) putImage(c.chapter + 1, 0, p, kEffectAlpha, c.pictureAlpha);
    putImage(0, 0, p, kEffectPlain, kFullAlpha);
    putSprite(0, 5, kFrameDecorationA);
    if (chapterKnown(c.chapter)) putSprite(0, 5, c.chapter + kFirstHeaderFrame);
    putSprite(0, 5, kFrameDecorationB, kEffectAdd);
    drawTitle();
    // The text column keeps its place inside a centred area 800 wide: at 1024 it starts at 112 +
    // 78 = 190. The arrow's distance from the bottom grows with the scale instead, 128 * 55 / 100
    // = 70 at that width.
    drawTypedText(g_chapterManager.getTextA(c.chapter, c.shown), (w - 800) / 2 + 78, 97, 644, 11);
    if (c.step == 9 || c.step == 10) drawArrow(w - 156, h - (w == 800 ? 55 : p * 55 / 100));
}

void drawEndingPicture() {
    clearScreen();
    // Picture 1 is frame 0. A number outside the set leaves the screen black.
    const int frame = s_chapterScene.endingPicture - 1;
    if (frame >= 0 && frame < s_mainQuestEndingSprite.m_iCount)
        s_mainQuestEndingSprite.Put(s_screenWidth / 2, s_screenHeight / 2, frame);
}

void drawEndingPage() {
    const ChapterScene& c = s_chapterScene;
    clearScreen();
    // Uses the second step of the chapter's action. Unlike the opening page, scale and positions
    // are fixed and do not follow the screen width.
    if (chapterKnown(c.chapter)) putImage(c.chapter + 1, 1, 100, kEffectAlpha, c.pictureAlpha);
    putImage(0, 0, 100, kEffectPlain, kFullAlpha);
    drawTypedText(g_chapterManager.getTextB(c.chapter, c.shown), 100, 120, 600, 6);
    if (c.step == 19 || c.step == 20) drawArrow(644, 545);
}

}  // namespace

uint64_t chapterSceneNow() {
    // A frequency of 10,000,000 gives 10,000 ticks per millisecond. Below 1000 the divisor would
    // be 0, so the raw counter is returned instead.
    const uint64_t f = plat::perfFrequency();
    return f >= 1000 ? plat::perfCounter() / (f / 1000) : plat::perfCounter();
}

int isChapterSceneOpen() { return s_currentPanel == kPanelChapterScene ? 1 : 0; }

int openChapterOpening(int chapter) {
    cACTOR* hero = s_pPlayerActor;
    if (!hero) return 0;
    // Loaded before the panel is taken, so a failed load leaves the open panel in place.
    if (!loadSets()) return 0;
    if (!startScene(chapter, 1)) return 0;
    ChapterScene& c = s_chapterScene;
    c.timer = chapterSceneNow() + kOpeningWait;
    c.darkness = kChapterStartDarkness;
    s_soundFx.Play(kChapterStartSound);
    s_soundFx.Play(kChapterOpenSound);
    hero->stopAction(1);
    hero->setAction(2);
    hero->setDirection(5, 0);
    const uint16_t effect = readU16LE(s_effectSpriteTable.m_header + kChapterEffectHeaderOffset);
    s_spriteEffectPools[2].add(hero->m_iX, hero->m_iY, effect, 0, 0, 0, 0, 0, kSpriteNoKey, 100, 0);
    return 1;
}

int openChapterEnding(int chapter, int endingPicture, int endingSeconds) {
    if (!loadSets()) return 0;
    if (!startScene(chapter, 13)) return 0;
    // Stored only after startScene has succeeded, so a refused call cannot change the picture or
    // the duration of a scene already running.
    ChapterScene& c = s_chapterScene;
    c.endingPicture = endingPicture;
    c.endingSeconds = endingSeconds;
    c.timer = 0;
    s_soundFx.Play(kChapterEndingSound);
    fadeOut();
    return 1;
}

// Step 0 stops both the machine and the drawing. The music is resumed here because startScene
// stopped it.
void closeChapterScene() {
    endPanel(kPanelChapterScene);
    s_fullScreenPanel = 0;
    s_chapterScene.step = 0;
    s_agent.sendCommand(kChapterCommand, 0, 0, 0, 0, 0, 0);
    if (s_chapterSceneHooks.resumeMusic) s_chapterSceneHooks.resumeMusic();
}

int updateChapterScene() {
    if (!isChapterSceneOpen()) return 0;
    runStep();
    return 1;
}

void drawChapterScene() {
    // Steps 1, 2, 11 and 13 draw nothing here; the first two get their picture from
    // drawChapterDarkenedWorld.
    switch (s_chapterScene.step) {
        case 3: case 4: case 5: drawTitleCard(); break;
        case 6: case 7: case 8: case 9: case 10: drawChapterPage(); break;
        case 14: case 15: case 16: drawEndingPicture(); break;
        case 17: case 18: case 19: case 20: drawEndingPage(); break;
        default: break;
    }
}

void drawChapterDarkenedWorld() {
    const ChapterScene& c = s_chapterScene;
    if (!isChapterSceneOpen() || (c.step != 1 && c.step != 2)) return;
    // Darkness 2450 gives 32 - 24 = 8. Values from 3300 up would go negative and are held at 0.
    int level = 32 - c.darkness / 100;
    if (level < 0) level = 0;
    blendFillRect(0, 0, 0, s_screenWidth - 1, s_screenHeight - 1, level);
    // Drawn again after the blend, so the hero and the effects, the opening's own among them, keep
    // their full brightness.
    if (s_pPlayerActor) s_pPlayerActor->draw();
    for (SpriteEffectPool& pool : s_spriteEffectPools) pool.draw();
}

int chapterSceneHidesCursor() { return isChapterSceneOpen() && s_chapterScene.hideCursor ? 1 : 0; }

void onChapterEvent(uint32_t chapter, uint32_t step) {
    // This step is the hero's progress within the chapter, not ChapterScene::step. Any value but 0
    // is stored and starts no scene.
    s_hero.setChapterProgress(static_cast<uint16_t>(chapter), static_cast<uint16_t>(step));
    if (step == 0) openChapterOpening(static_cast<int>(chapter));
}

void setUpChapterScene(cTEXT* text) { s_text = text; }

void installChapterScene() {
    // The lambda only drops the return value of updateChapterScene.
    registerPanel(kPanelChapterScene, {nullptr, closeChapterScene, drawChapterScene, [] { updateChapterScene(); },
                                       isChapterSceneOpen});
    s_panelHooks.chapterEvent = onChapterEvent;
    s_panelHooks.openChapterEnding = openChapterEnding;
}

// This is not a close: s_currentPanel stays as it is, the server is not told and the music is not
// resumed.
void resetChapterSceneWords() { s_chapterScene = ChapterScene{}; }

void resetChapterScene() {
    resetChapterSceneWords();
    s_chapterSceneHooks = {};
    s_chapterImage.Release();
    s_chapterSprite.Release();
    s_text = nullptr;
}
