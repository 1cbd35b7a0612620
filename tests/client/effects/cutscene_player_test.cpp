// The cutscene player: compiled files written, read and refused; text scripts compiled; the
// steps run in time order; the scene's entries, fader and picture updated and drawn.
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/render/pixel_blend.h"
#include "tests/client/effects/cutscene_fixture.h"

namespace cut {
namespace {

using testkit::cutStep;

// Steps are compared by their file form, which takes in the times, the commands, their data and
// the time scale in one check.
std::vector<uint8_t> bytesOf(const std::vector<CutsceneStep>& steps, int scale) {
    return serializeCutscene(steps, scale);
}

// ---- compiled files ----

TEST_F(CutsceneTest, SaveAndLoadGiveBackTheStepsTheCompilerMade) {
    // The sample script exists as text and as ready-made steps. The compiled text must match the
    // steps, the saved file must match the test kit's own writer, and the loaded file must
    // serialize back to the same bytes.
    CutscenePlayer p;
    ASSERT_EQ(compileText(p, testkit::sampleScriptText(), 100), 1);
    EXPECT_EQ(bytesOf(p.m_steps, 100), bytesOf(testkit::sampleScriptSteps(), 100));
    EXPECT_EQ(p.m_steps.size(), 7u);

    const std::string path = dir.file("data/event/saved.dat");
    ASSERT_EQ(p.save(path.c_str()), 1);
    const testkit::Bytes file = testkit::readFile(path);
    EXPECT_EQ(file, testkit::compiledScript(testkit::sampleScriptSteps(), 100));
    // The layout: step count, time scale, then the first step's time, count and first command.
    EXPECT_EQ(readU16LE(file.data()), 7);
    EXPECT_EQ(readI32LE(file.data() + 2), 100);
    // The header takes 6 bytes (2 of count, 4 of scale), so the first step's head lies at 6, its
    // first command's type at 10, the data length at 12 and the data at 14.
    EXPECT_EQ(readU16LE(file.data() + 6), 0);
    EXPECT_EQ(readU16LE(file.data() + 8), 5);
    EXPECT_EQ(readU16LE(file.data() + 10), kCutLoadAnm);
    // The data length of load_anm, whose name starts two bytes in, after the slot.
    EXPECT_EQ(readU16LE(file.data() + 12), 258);

    CutscenePlayer q;
    ASSERT_EQ(q.load(path.c_str()), 1);
    EXPECT_EQ(bytesOf(q.m_steps, q.m_timeScale), file);
    EXPECT_EQ(q.m_time, 0);
    EXPECT_EQ(q.m_ended, 0);
    // A missing file gives 0, and so does saving into a folder that does not exist: save does not
    // create it.
    EXPECT_EQ(q.load(dir.file("missing.dat").c_str()), 0);
    EXPECT_EQ(q.save(dir.file("no/such/folder/x.dat").c_str()), 0);
}

// Each file is refused whole: the steps held before stay, and the reason is logged.
TEST_F(CutsceneTest, HostileFilesAreRefusedAndLeaveTheOldStepsAlone) {
    const std::vector<CutsceneStep> good = {cutStep(0, {testkit::cutDrawMap(1)}), cutStep(5, {testkit::cutEnd()})};
    const testkit::Bytes goodFile = testkit::compiledScript(good, 64);
    // Builds a file of one command without data, then patches the length word at offset 12 (6 of
    // header, 4 of step head, 2 of type) and appends that many zero bytes. The file is long enough
    // for the length it states, so a refusal can only come from the length not fitting the type.
    auto withLength = [](uint16_t type, uint16_t length) {
        testkit::Bytes b = testkit::compiledScript({cutStep(0, {testkit::cutRaw(type, {})})}, 64);
        writeU16LE(b.data() + 12, length);
        b.resize(b.size() + length, 0);
        return b;
    };
    // One more than the 256 steps, or commands in a step, that the format admits.
    std::vector<CutsceneStep> tooManySteps(257, cutStep(0, {}));
    std::vector<CutsceneCommand> tooManyCommands(257, testkit::cutEnd());
    // Filling the whole name field leaves no terminating zero. The sound's name starts with the
    // data at 14, the animation's two bytes later, behind the slot.
    testkit::Bytes unterminated = testkit::compiledScript({cutStep(0, {testkit::cutPlayWav("x.wav")})}, 64);
    std::memset(unterminated.data() + 14, 'a', kCutNameSize);
    testkit::Bytes unterminatedAnm = testkit::compiledScript({cutStep(0, {testkit::cutLoadAnm(1, "x")})}, 64);
    std::memset(unterminatedAnm.data() + 16, 'a', kCutNameSize);
    // The cuts follow the layout: 5 bytes end inside the 6-byte header, 8 after a step's time, 12
    // after a command's type. The last step is 8 bytes long, 4 of step head and 4 of command head,
    // so taking 9 off reaches into the data of the command before it, and taking 4 off leaves a
    // step head that promises a command which is not there.
    const struct {
        const char* what;
        testkit::Bytes file;
    } cases[] = {
        {"cut in the header", testkit::Bytes(goodFile.begin(), goodFile.begin() + 5)},
        {"cut in a step head", testkit::Bytes(goodFile.begin(), goodFile.begin() + 8)},
        {"cut in a command head", testkit::Bytes(goodFile.begin(), goodFile.begin() + 12)},
        {"cut in the data", testkit::Bytes(goodFile.begin(), goodFile.end() - 9)},
        {"cut before the last step", testkit::Bytes(goodFile.begin(), goodFile.end() - 4)},
        {"257 steps", testkit::compiledScript(tooManySteps, 64)},
        {"257 commands", testkit::compiledScript({cutStep(0, tooManyCommands)}, 64)},
        {"a length short of the type's", withLength(kCutPlayAnm, 27)},
        {"a length beyond the type's", withLength(kCutDrawMap, 8)},
        {"no data for a type with data", withLength(kCutPlayAnm, 0)},
        {"data for an ending command", withLength(kCutEnd, 4)},
        {"data for an unknown type", withLength(77, 4)},
        {"load_anm slot 200", testkit::compiledScript({cutStep(0, {testkit::cutLoadAnm(200, "a.sad")})}, 64)},
        {"play_anm slot 200", testkit::compiledScript({cutStep(0, {testkit::cutPlayAnm(200, 0, 0, 0, 0)})}, 64)},
        {"play_anm slot -1", testkit::compiledScript({cutStep(0, {testkit::cutPlayAnm(-1, 0, 0, 0, 0)})}, 64)},
        {"change_anm_pos slot 300", testkit::compiledScript({cutStep(0, {testkit::cutChangeAnmPos(300, 0, 0)})}, 64)},
        {"delay_anm slot 200", testkit::compiledScript({cutStep(0, {testkit::cutDelayAnm(200, 5)})}, 64)},
        {"an unterminated sound name", unterminated},
        {"an unterminated animation name", unterminatedAnm},
    };
    const std::string path = dir.file("hostile.dat");
    for (const auto& c : cases) {
        CutscenePlayer p;
        // Each case starts from a fresh player holding the good steps. Comparing with goodFile
        // also shows that the refused file's time scale was not taken over.
        ASSERT_EQ(loadSteps(p, good), 1);
        testkit::writeFile(path, c.file);
        EXPECT_EQ(p.load(path.c_str()), 0) << c.what;
        EXPECT_EQ(bytesOf(p.m_steps, p.m_timeScale), goodFile) << c.what;
        EXPECT_EQ(p.m_steps.size(), 2u) << c.what;
    }
    // An unknown type without data is kept and does nothing.
    CutscenePlayer p;
    // The end behind the unknown command in the same step still has to run, so m_ended shows that
    // the player went past it.
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutRaw(77, {}), testkit::cutEnd()})}), 1);
    p.update();
    EXPECT_EQ(p.m_ended, 1);
}

// ---- text scripts ----

TEST_F(CutsceneTest, TimesZeroZeroFiftyAtScale64FormTwoStepsThatRunAtTicksZeroAnd32) {
    CutscenePlayer p;
    ASSERT_EQ(compileText(p, testkit::scriptText({{0, "draw_map off"}, {0, "put_image at 1 2 image 0 layer 3"},
                                                  {50, "draw_map on"}}),
                          64),
              1);
    // Both commands at time 0 share the first step. The second step's time is 50 * 64 / 100 = 32.
    ASSERT_EQ(p.m_steps.size(), 2u);
    EXPECT_EQ(p.m_steps[0].time, 0);
    EXPECT_EQ(p.m_steps[0].commands.size(), 2u);
    EXPECT_EQ(p.m_steps[1].time, 32);
    EXPECT_EQ(p.m_timeScale, 64);

    const std::string path = dir.file("scaled.dat");
    ASSERT_EQ(p.save(path.c_str()), 1);
    CutscenePlayer q;
    ASSERT_EQ(q.load(path.c_str()), 1);
    // The first update handles tick 0, so tick 32 is reached by the 33rd: one here, 31 in run and
    // one more below.
    q.update();
    EXPECT_EQ(s_hideWorld, 1);
    EXPECT_EQ(q.m_scene.m_imageIndex, 0);
    run(q, 31);
    EXPECT_EQ(s_hideWorld, 1) << "tick 31";
    q.update();
    EXPECT_EQ(s_hideWorld, 0) << "tick 32";
    // Two steps, both done: the index stands one past the last.
    EXPECT_EQ(q.m_nextStep, 2);
}

// A step is stored only once something closes it, a later time or the script's final end. In the
// second case nothing follows time 5, so its command is dropped and the step of time 0 remains
// with its one command. Such a loss still returns 1. A refusal returns 0 and stores nothing. Times
// are kept in 16 bits, so 70000 is beyond the 65535 they can hold.
TEST_F(CutsceneTest, TheCompilerKeepsOrRefusesWhatTheScriptSays) {
    const struct {
        const char* what;
        std::string text;
        int result;
        std::vector<int> times;  // the steps kept, by time at scale 100
        std::vector<int> commands;
    } cases[] = {
        {"only end", "end", 1, {0}, {0}},
        {"no final end loses the last time", testkit::scriptText({{0, "draw_map off"}, {5, "draw_map on"}}, false), 1,
         {0}, {1}},
        {"a semicolon before the end loses it too", "time 0 draw_map off ; time 5 end ; end", 1, {0}, {1}},
        {"another word ends the script", testkit::scriptText({{0, "draw_map off"}, {5, "jump 3"}}), 1, {0}, {1}},
        {"times going back", testkit::scriptText({{10, "draw_map off"}, {5, "draw_map on"}}), 0, {}, {}},
        {"a keyword list cut by the end", "time 0 play_anm 0 anm 1 pos 2 3", 0, {}, {}},
        {"slot 200", testkit::scriptText({{0, "load_anm 200 \"a.sad\""}}), 0, {}, {}},
        {"a time beyond the stored range", testkit::scriptText({{70000, "end"}}), 0, {}, {}},
        {"unknown keywords are passed over", testkit::scriptText({{0, "delay_anm 3 soon 4 time 10;"}}), 1, {0}, {1}},
    };
    for (const auto& c : cases) {
        // A new player for each case, so the empty lists expected of a refusal cannot hold steps
        // from an earlier script.
        CutscenePlayer p;
        EXPECT_EQ(compileText(p, c.text), c.result) << c.what;
        std::vector<int> times, commands;
        for (const CutsceneStep& s : p.m_steps) {
            times.push_back(s.time);
            commands.push_back(static_cast<int>(s.commands.size()));
        }
        EXPECT_EQ(times, c.times) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
    }
    CutscenePlayer p;
    EXPECT_EQ(p.compileScript(dir.file("missing.txt").c_str(), 64), 0);
}

// Two kinds of mistake: a time that goes back refuses the whole script with one box naming the
// file, while an unknown word is reported in a box titled with its command and the compiling goes
// on.
TEST_F(CutsceneTest, OutOfOrderTimesAndUnknownWordsShowTheErrorBox) {
    CutscenePlayer p;
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(compileText(p, testkit::scriptText({{10, "draw_map off"}, {5, "end"}})), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_NE(plat::recordedMessageBoxes()[0].text.find("script.txt"), std::string::npos);

    // An unknown word keeps the value of the command before it.
    plat::clearRecordedMessageBoxes();
    ASSERT_EQ(compileText(p, testkit::scriptText({{0, "draw_map off"},
                                                  {0, "draw_map sideways"},
                                                  {1, "set_focus scroll to 4 5 speed 9"},
                                                  {1, "set_focus glide to 6 7 speed 3"}})),
              1);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 2u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "draw_map");
    EXPECT_EQ(plat::recordedMessageBoxes()[1].caption, "set_focus");
    // Only the word's value is carried over. The glide line gets 1, the value of scroll, but keeps
    // its own numbers 6, 7 and 3; the sideways line gets the 1 of off.
    const std::vector<CutsceneStep> expected = {
        cutStep(0, {testkit::cutDrawMap(1), testkit::cutDrawMap(1)}),
        cutStep(1, {testkit::cutSetFocus(1, 4, 5, 9), testkit::cutSetFocus(1, 6, 7, 3)}),
    };
    EXPECT_EQ(bytesOf(p.m_steps, 100), bytesOf(expected, 100));
}

// The limits are those of the loader, so a script that compiles does not exceed what load accepts
// in steps or commands.
TEST_F(CutsceneTest, ScriptsBeyondTheLimitsAreRefused) {
    std::vector<testkit::ScriptLine> steps, commands;
    // 257 different times make 257 steps; the line below puts 257 commands into the single step of
    // time 0.
    for (int t = 0; t < 257; ++t) steps.push_back({t, "cancel_put_image"});
    for (int i = 0; i < 257; ++i) commands.push_back({0, "cancel_put_image"});
    CutscenePlayer p;
    EXPECT_EQ(compileText(p, testkit::scriptText(steps)), 0);
    EXPECT_EQ(compileText(p, testkit::scriptText(commands)), 0);
    // Dropping one line leaves exactly 256 steps, the largest number accepted. The same player is
    // used again, so the two refusals must not have spoiled it.
    steps.pop_back();
    EXPECT_EQ(compileText(p, testkit::scriptText(steps)), 1);
    EXPECT_EQ(p.m_steps.size(), 256u);
}

// ---- playing ----

TEST_F(CutsceneTest, AnEntryPlaysItsActionOnceAndLeaves) {
    CutscenePlayer p;
    // The arguments of play_anm are the animation slot, the action, the map position and the
    // layer. The slot has to be loaded by an earlier command, here in the same step.
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutLoadAnm(2, kAnim), testkit::cutPlayAnm(2, 1, 300, 200, 4)})}), 1);
    p.update();
    ASSERT_EQ(p.m_scene.m_count, 1);
    const CutsceneEntry& e = p.m_scene.m_entries[0];
    EXPECT_EQ(e.frameCount, kFrames);
    EXPECT_EQ(e.frameSpeed, 64);
    EXPECT_EQ(e.action, 1);
    EXPECT_EQ(e.scale, 100);
    // Speed 64: the accumulator fills on the first tick, then every tick turns a frame; the
    // tick that passes the last one takes the entry away.
    int frames = 1;
    // The bound of 100 ends the test if the entry never leaves.
    while (p.m_scene.m_count == 1 && frames < 100) {
        p.update();
        ++frames;
    }
    // Tick 1 fills the accumulator, ticks 2 to 4 turn to the second, third and fourth frame, and
    // tick 5 passes the last: five updates for four frames.
    EXPECT_EQ(frames, kFrames + 1);
    EXPECT_EQ(p.m_scene.m_entries[0].id, kCutsceneFree);
    EXPECT_EQ(p.m_scene.m_order[0], kCutsceneFree);
    // The freed place is the first to be tried for the next entry.
    EXPECT_EQ(p.m_scene.m_freeHint, 0);
}

// Commands run before the entries are updated within the same tick, so a delay given in the step
// that plays the entry already counts down in that update.
TEST_F(CutsceneTest, TwoHundredEntriesAtMostAndDelayedOnesWaitSixtyFourPercentOfTheirTime) {
    std::vector<CutsceneCommand> plays(201, testkit::cutPlayAnm(0, 0, 10, 10, 0));
    // The load goes in front of the 201 plays, and the 202 commands still fit in one step.
    plays.insert(plays.begin(), testkit::cutLoadAnm(0, kAnim));
    CutscenePlayer p;
    ASSERT_EQ(loadSteps(p, {cutStep(0, plays)}), 1);
    p.update();
    EXPECT_EQ(p.m_scene.m_count, 200);
    // The hint stands one past the last place when the scene is full; the 201st play is dropped
    // without stopping the player.
    EXPECT_EQ(p.m_scene.m_freeHint, 200);

    CutscenePlayer q;
    // delay_anm and change_anm_pos find the entry by the number it was played with, here 1. The
    // delay is 100 * 64 / 100 = 64 ticks.
    ASSERT_EQ(loadSteps(q, {cutStep(0, {testkit::cutLoadAnm(1, kAnim), testkit::cutPlayAnm(1, 0, 10, 10, 0),
                                        testkit::cutDelayAnm(1, 100), testkit::cutChangeAnmPos(1, 70, 80)})}),
              1);
    q.update();
    const CutsceneEntry& e = q.m_scene.m_entries[0];
    EXPECT_EQ(e.x, 70);
    EXPECT_EQ(e.y, 80);
    EXPECT_EQ(e.delay, 63);  // set to 64, and this tick's count already taken
    run(q, 63);
    EXPECT_EQ(e.delay, 0);
    EXPECT_EQ(e.subFrame, 0);
    // The tick that brings the delay to 0 does not animate yet. The one after it is the first to
    // add the frame speed of 64.
    q.update();
    EXPECT_EQ(e.subFrame, 64);
}

// The scaling happens while loading and changes the stored command data, so s_imageScale has to be
// set before the load and no update is needed to see it.
TEST_F(CutsceneTest, AHalfSizeMapHalvesTheMapPositionsButNotThePicture) {
    s_imageScale = 50;
    CutscenePlayer p;
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutPlayAnm(0, 0, 640, 320, 0), testkit::cutChangeAnmPos(0, 100, 60),
                                        testkit::cutPutImage(40, 30, 0, 0)})}),
              1);
    const auto& c = p.m_steps[0].commands;
    // Positions are percentages of the map's full size: 640 * 50 / 100 = 320, and 320 becomes 160.
    // In play_anm they lie behind the slot and the action, in change_anm_pos behind the slot
    // alone.
    EXPECT_EQ(readI32LE(c[0].data.data() + 8), 320);
    EXPECT_EQ(readI32LE(c[0].data.data() + 12), 160);
    EXPECT_EQ(readI32LE(c[1].data.data() + 4), 50);
    EXPECT_EQ(readI32LE(c[1].data.data() + 8), 30);
    // The picture is placed on the screen and not on the map, so 40 and 30 stay.
    EXPECT_EQ(readU16LE(c[2].data.data()), 40);
    EXPECT_EQ(readU16LE(c[2].data.data() + 2), 30);
}

// An update works out level and colour from the elapsed count and then raises the count, so the
// values seen after an update belong to the count before it. Levels run from 0 to 32, with 32
// covering fully.
TEST_F(CutsceneTest, TheFaderMovesFromItsLevelToTheOtherOverItsDuration) {
    CutscenePlayer p;
    // 100 ticks at unit 64 are 64 ticks; from black at 0 % to white at 100 %.
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutFade(0, 0, s_colWhite, 100, 100, 2)})}), 1);
    p.update();
    const CutsceneFader& f = p.m_scene.m_fader;
    EXPECT_EQ(f.duration, 64);
    EXPECT_EQ(f.level, 0);
    EXPECT_EQ(f.colour, 0);
    EXPECT_EQ(f.elapsed, 1);
    run(p, 31);  // elapsed was 31 at the last of these: 48 %
    // 31 * 100 / 64 is 48 percent, and 48 * 32 / 100 gives level 15. The colour is mixed by the
    // same 15 parts of 32, with 17 left of the first colour.
    EXPECT_EQ(f.level, 48 * 32 / 100);
    EXPECT_EQ(f.colour, alphaBlendPixel(0, s_colWhite, 32 - 15, 15));
    // That makes 72 updates against a duration of 64: the count stops at the duration and the fade
    // holds its final level and colour.
    run(p, 40);
    EXPECT_EQ(f.elapsed, 64);
    EXPECT_EQ(f.level, 32);
    EXPECT_EQ(f.colour, s_colWhite);
    // No duration: no level.
    CutsceneFader none;
    none.levelTo = 100;
    none.update();
    EXPECT_EQ(none.level, 0);
}

TEST_F(CutsceneTest, TheEndRaisesTheFlagAndFocusCommandsMoveTheCamera) {
    CutscenePlayer p;
    // The first number is the kind of focus: 0 sets a point, 2 gives it up, and 1 scrolls to a
    // point at the given speed. Each step has its own tick, so every update below shows the effect
    // of one kind.
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutSetFocus(0, 10, 20, 0)}), cutStep(1, {testkit::cutSetFocus(2, 0, 0, 0)}),
                            cutStep(2, {testkit::cutSetFocus(1, 3, 4, 50), testkit::cutEnd()})}),
              1);
    int32_t point[2];
    p.update();
    ASSERT_EQ(s_actorManager.m_cameraGlide.getPoint(point), 1);
    // The script counts in map cells of 64 by 32; the camera aims at the middle of the cell, here
    // 672 and 656.
    EXPECT_EQ(point[0], 10 * 64 + 32);
    EXPECT_EQ(point[1], 20 * 32 + 16);
    p.update();
    EXPECT_EQ(s_actorManager.m_cameraGlide.getPoint(point), 0);
    EXPECT_EQ(p.m_ended, 0);
    p.update();
    EXPECT_EQ(s_actorManager.m_cameraGlide.endX, 3 * 64 + 32);
    EXPECT_EQ(s_actorManager.m_cameraGlide.duration, 500u);
    EXPECT_EQ(p.m_ended, 1);
    // The end only raises the flag; the player is still the current one afterwards.
    EXPECT_EQ(s_currentCutscene, &p);
}

// ---- drawing ----

TEST_F(CutsceneTest, LayersDrawThePictureTheFadeAndTheEntriesInTheirOrder) {
    CutscenePlayer p;
    // The picture on layer 1, the fade (black, opaque) on layer 5, an entry under the fade on
    // layer 3 and one over it on layer 8.
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutLoadAnm(0, kAnim), testkit::cutLoadImage(kImages),
                                        testkit::cutPutImage(10, 20, 0, 1), testkit::cutFade(0, 100, 0, 100, 50, 5),
                                        testkit::cutPlayAnm(0, 0, kViewX + 100, kViewY + 100, 3),
                                        testkit::cutPlayAnm(0, 0, kViewX + 200, kViewY + 100, 8)})}),
              1);
    // The update runs the commands and the draw paints what they set up; a draw without an update
    // before it would have nothing to show. The fade goes from 100 to 100 percent, so it is opaque
    // from its first tick.
    p.update();
    p.draw();
    EXPECT_EQ(pixel(0, 0), 0) << "the fade covers the screen";
    EXPECT_EQ(pixel(12, 22), 0) << "the picture lies under the fade";
    // The entry stands at screen (100, 100), its map position less the view's corner. The square
    // reaches upwards from that point, so the probe is 4 rows above it.
    EXPECT_EQ(pixel(100, 96), 0) << "so does the entry of layer 3";
    EXPECT_EQ(pixel(200, 96), kSquare) << "the entry of layer 8 stands on it";

    // Without the fade the picture and the first entry show, at screen places.
    clearScreenToColor(kBackground);
    // Only an update works the level out again, so the 0 set by hand lasts through the next draw,
    // and a fade of level 0 paints nothing.
    p.m_scene.m_fader.level = 0;
    p.draw();
    EXPECT_EQ(pixel(10, 20), kPicture);
    // The 6 x 4 picture at (10, 20) covers columns 10 to 15 and rows 20 to 23: this is its last
    // pixel, and the next column is background again.
    EXPECT_EQ(pixel(15, 23), kPicture);
    EXPECT_EQ(pixel(16, 23), kBackground);
    EXPECT_EQ(pixel(100, 96), kSquare);
    EXPECT_EQ(pixel(100, 120), kBackground);

    // Cancelled, the picture goes; the player's release takes everything.
    clearScreenToColor(kBackground);
    // An index of -1 stands for no picture, as 0 is the first one of the set.
    p.m_scene.m_imageIndex = -1;
    p.draw();
    EXPECT_EQ(pixel(12, 22), kBackground);
    p.release();
    clearScreenToColor(kBackground);
    // Drawing has to stay possible after the release, with no steps, entries or animations left.
    p.draw();
    EXPECT_EQ(pixel(100, 96), kBackground);
    EXPECT_EQ(p.m_steps.size(), 0u);
    EXPECT_EQ(p.m_scene.m_count, 0);
}

// 120 - 20 and 110 - 10 put the entry at (100, 100). Taken against the full view's corner of (100,
// 50) it would stand at (20, 60), so the probe tells the two apart.
TEST_F(CutsceneTest, OnTheHalfSizeViewEntriesStandAgainstTheHalfView) {
    s_halfScaleView = 1;
    s_field.viewHalfX = 20;
    s_field.viewHalfY = 10;
    CutscenePlayer p;
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutLoadAnm(0, kAnim), testkit::cutPlayAnm(0, 0, 120, 110, 0)})}), 1);
    p.update();
    p.draw();
    EXPECT_EQ(pixel(100, 96), kSquare);
}

TEST_F(CutsceneTest, NamesThatLeaveTheGameFolderLoadNothing) {
    const std::string outside = dir.file("outside.sad");
    // A well-formed animation, so when slot 1, which names it by its full path, ends up without
    // actions, the reason is the name and not the contents.
    testkit::writeFile(outside, testkit::effectAnimFile(testkit::uniformEffectAnim(1, kFrames)));
    CutscenePlayer p;
    ASSERT_EQ(loadSteps(p, {cutStep(0, {testkit::cutLoadAnm(0, "../outside.sad"), testkit::cutLoadAnm(1, outside),
                                        testkit::cutPlayAnm(0, 0, kViewX + 50, kViewY + 50, 0),
                                        testkit::cutPlayAnm(1, 0, kViewX + 80, kViewY + 50, 0)})}),
              1);
    p.update();
    // The slot receives an animation object even when nothing is loaded. It has no actions, so
    // play_anm, update and draw must all cope with an empty animation.
    ASSERT_NE(p.m_scene.m_anims[0], nullptr);
    EXPECT_EQ(p.m_scene.m_anims[0]->m_iActionCount, 0);
    EXPECT_EQ(p.m_scene.m_anims[1]->m_iActionCount, 0);
    p.draw();
    // Both probes lie 4 rows above the entries' points at (50, 50) and (80, 50), where a loaded
    // animation would have painted its square.
    EXPECT_EQ(pixel(50, 46), kBackground);
    EXPECT_EQ(pixel(80, 46), kBackground);
}

}  // namespace
}  // namespace cut
