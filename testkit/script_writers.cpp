/*
 * Builds cutscene scripts in two forms, binary and text. The command writers lay out their
 * arguments as 16-bit words, 32-bit words or a fixed-size name and hand the bytes to one helper
 * that adds type and length; cutStep groups the commands due at one time, and compiledScript
 * serialises the steps. The two samples describe the same script, so a change to one needs the
 * matching change in the other.
 */
#include "testkit/script_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

CutsceneCommand command(uint16_t type, Bytes data) {
    CutsceneCommand c;
    c.type = type;
    // The length is taken before the move on the next line empties data; it is 16 bits wide, so it
    // can express at most 65535 bytes.
    c.length = static_cast<uint16_t>(data.size());
    c.data = std::move(data);
    return c;
}

Bytes words16(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values) putU16(out, v);
    return out;
}

Bytes words32(std::initializer_list<int32_t> values) {
    Bytes out;
    for (int32_t v : values) putU32(out, static_cast<uint32_t>(v));
    return out;
}

Bytes nameField(const std::string& name) {
    Bytes out(kCutNameSize, 0);
    // Longer names are cut to kCutNameSize - 1 bytes, so the zero fill always leaves a terminator.
    std::memcpy(out.data(), name.data(), std::min(name.size(), static_cast<size_t>(kCutNameSize - 1)));
    return out;
}

}  // namespace

CutsceneCommand cutLoadAnm(int slot, const std::string& name) {
    // The slot is a 16-bit word here, though the play, move and delay commands store it in 32
    // bits; the name follows at offset 2.
    Bytes data = words16({static_cast<uint16_t>(slot)});
    const Bytes n = nameField(name);
    data.insert(data.end(), n.begin(), n.end());
    return command(kCutLoadAnm, data);
}

CutsceneCommand cutPlayAnm(int32_t slot, int32_t action, int32_t x, int32_t y, int32_t layer, int32_t scale,
                           int32_t shadowAfter) {
    return command(kCutPlayAnm, words32({slot, action, x, y, layer, scale, shadowAfter}));
}

CutsceneCommand cutLoadImage(const std::string& name) { return command(kCutLoadImage, nameField(name)); }

CutsceneCommand cutPutImage(uint16_t x, uint16_t y, uint16_t index, uint16_t layer) {
    return command(kCutPutImage, words16({x, y, index, layer}));
}

CutsceneCommand cutCancelPutImage() { return command(kCutCancelPutImage, {}); }

CutsceneCommand cutFade(uint16_t colourFrom, uint16_t levelFrom, uint16_t colourTo, uint16_t levelTo,
                        uint16_t duration, uint16_t layer) {
    return command(kCutFadeFilter, words16({colourFrom, levelFrom, colourTo, levelTo, duration, layer}));
}

// The value says hide, not show: the sample's "draw_map off" is stored as 1 and "draw_map on" as
// 0.
CutsceneCommand cutDrawMap(int32_t hide) { return command(kCutDrawMap, words32({hide})); }

// In the samples mode 0 is "set", 1 is "scroll" and 2 is "cancel", which leaves the other words 0.
CutsceneCommand cutSetFocus(uint16_t mode, uint16_t cellX, uint16_t cellY, uint16_t speed) {
    return command(kCutSetFocus, words16({mode, cellX, cellY, speed}));
}

CutsceneCommand cutPlayWav(const std::string& name) { return command(kCutPlayWav, nameField(name)); }

CutsceneCommand cutChangeAnmPos(int32_t slot, int32_t x, int32_t y) {
    return command(kCutChangeAnmPos, words32({slot, x, y}));
}

CutsceneCommand cutDelayAnm(int32_t slot, int32_t time) { return command(kCutDelayAnm, words32({slot, time})); }

CutsceneCommand cutEnd() { return command(kCutEnd, {}); }

CutsceneCommand cutRaw(uint16_t type, const Bytes& data) { return command(type, data); }

CutsceneStep cutStep(uint16_t time, std::vector<CutsceneCommand> commands) {
    CutsceneStep s;
    s.time = time;
    s.commandCount = static_cast<uint16_t>(commands.size());
    s.commands = std::move(commands);
    return s;
}

Bytes compiledScript(const std::vector<CutsceneStep>& steps, int32_t timeScale) {
    return serializeCutscene(steps, timeScale);
}

std::string scriptText(const std::vector<ScriptLine>& lines, bool closed) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += "time " + std::to_string(lines[i].time) + " " + lines[i].command;
        // A single line {5, "draw_map on"} gives "time 5 draw_map on end" when closed. An empty
        // list gives empty text, closed or not.
        text += (closed && i + 1 == lines.size()) ? " end\n" : "\n";
    }
    return text;
}

std::string sampleScriptText() {
    // The last entry comes out as "time 60 end end": the first end is the command, the second
    // closes the script.
    return scriptText({
        {0, "load_anm 0 \"data/event/boss.sad\""},
        {0, "load_image \"data/event/boss.smi\""},
        {0, "play_wav \"boss.wav\""},
        {0, "draw_map off"},
        {0, "set_fade_screen_filter black 0 white 80 duration 40 layer 10"},
        {10, "play_anm 0 anm 1 pos 10 12 layer 3 scale 150 invert_put_shadow_order;"},
        {10, "play_anm 0 pos 11 12;"},
        {20, "change_anm_pos 0 pos 12 13;"},
        {20, "delay_anm 0 time 100;"},
        {30, "put_image at 5 6 image 2 layer 4"},
        {40, "cancel_put_image"},
        {40, "set_focus scroll to 10 12 speed 50"},
        {50, "set_focus set to 3 4 speed 0"},
        {50, "set_focus cancel"},
        {60, "draw_map on"},
        {60, "end"},
    });
}

std::vector<CutsceneStep> sampleScriptSteps() {
    constexpr uint16_t kWhite555 = 0x7fff, kBlack = 0;
    // Lines sharing a time become one step, so the sixteen lines give seven steps. Animation
    // positions are cells turned into the centre of a 64 x 32 cell: cell 10, 12 becomes 10 * 64 +
    // 32 = 672 and 12 * 32 + 16 = 400. Image and focus positions stay as typed.
    return {
        cutStep(0, {cutLoadAnm(0, "data/event/boss.sad"), cutLoadImage("data/event/boss.smi"), cutPlayWav("boss.wav"),
                    cutDrawMap(1), cutFade(kBlack, 0, kWhite555, 80, 40, 10)}),
        cutStep(10, {cutPlayAnm(0, 1, 10 * 64 + 32, 12 * 32 + 16, 3, 150, 1),
                     cutPlayAnm(0, 1, 11 * 64 + 32, 12 * 32 + 16, 3, 100, 0)}),
        cutStep(20, {cutChangeAnmPos(0, 12 * 64 + 32, 13 * 32 + 16), cutDelayAnm(0, 100)}),
        cutStep(30, {cutPutImage(5, 6, 2, 4)}),
        cutStep(40, {cutCancelPutImage(), cutSetFocus(1, 10, 12, 50)}),
        cutStep(50, {cutSetFocus(0, 3, 4, 0), cutSetFocus(2, 0, 0, 0)}),
        cutStep(60, {cutDrawMap(0), cutEnd()}),
    };
}

}  // namespace testkit
