#pragma once
// Writers of cutscene scripts: the compiled ".dat" form (the steps as the player stores them,
// built command by command with the fields each type stores) and the text form a script writer
// types ("time T command ...", closed by "end" right after the last command).
#include <cstdint>
#include <string>
#include <vector>

#include "client/effects/cutscene_player.h"
#include "testkit/picture_writers.h"

namespace testkit {

// One command of each type, its data laid out as the file stores it.
CutsceneCommand cutLoadAnm(int slot, const std::string& name);
CutsceneCommand cutPlayAnm(int32_t slot, int32_t action, int32_t x, int32_t y, int32_t layer, int32_t scale = 100,
                           int32_t shadowAfter = 0);
CutsceneCommand cutLoadImage(const std::string& name);
CutsceneCommand cutPutImage(uint16_t x, uint16_t y, uint16_t index, uint16_t layer);
CutsceneCommand cutCancelPutImage();
CutsceneCommand cutFade(uint16_t colourFrom, uint16_t levelFrom, uint16_t colourTo, uint16_t levelTo,
                        uint16_t duration, uint16_t layer);
CutsceneCommand cutDrawMap(int32_t hide);
CutsceneCommand cutSetFocus(uint16_t mode, uint16_t cellX, uint16_t cellY, uint16_t speed);
CutsceneCommand cutPlayWav(const std::string& name);
CutsceneCommand cutChangeAnmPos(int32_t slot, int32_t x, int32_t y);
CutsceneCommand cutDelayAnm(int32_t slot, int32_t time);
CutsceneCommand cutEnd();
// Any type and data as given (for files the reader must refuse).
CutsceneCommand cutRaw(uint16_t type, const Bytes& data);

CutsceneStep cutStep(uint16_t time, std::vector<CutsceneCommand> commands);
// The compiled file of the steps.
Bytes compiledScript(const std::vector<CutsceneStep>& steps, int32_t timeScale);

// A text script: one statement a line ("time T " + the command's text); closed puts the
// closing "end" right after the last command, where the compiler keeps its step.
struct ScriptLine {
    int time;
    std::string command;  // e.g. "play_anm 0 anm 1 pos 10 12 layer 3;"
};
std::string scriptText(const std::vector<ScriptLine>& lines, bool closed = true);

// Scripts that exercise every command of each form, for the fuzz seeds and the round trips:
// the text form and the steps it compiles to at time scale 100 with white and black at
// their RGB555 values.
std::string sampleScriptText();
std::vector<CutsceneStep> sampleScriptSteps();

}  // namespace testkit
