// The text form of a cutscene script, compiled into steps (a developer step; the game plays
// the compiled file). A statement is "time T command arguments"; statements of one time
// join one step, times must not go back, and the word "end" right after a command closes
// the script. Positions are written in map cells and stored as the pixel at a cell's centre.
#include <cstring>
#include <string>

#include "client/effects/cutscene_player.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/core/tokenizer.h"
#include "engine/render/render_target.h"

namespace {

constexpr char kOrderTitle[] = "\xb9\xab\xba\xf1 \xbd\xba\xc5\xa9\xb8\xb3\xc5\xcd \xb5\xf0\xc4\xda\xb5\xe5 \xbf\xa1\xb7\xaf!!";
/* 무비 스크립터 디코드 에러!! */
constexpr char kOrderText[] =
    "'%s' \xc6\xc4\xc0\xcf\xbf\xa1 \xbd\xc3\xb0\xa3\xc0\xcc \xbc\xf8\xbc\xad\xb4\xeb\xb7\xce "
    "\xb9\xe8\xbf\xad\xb5\xc7\xc1\xf6 \xbe\xca\xbe\xd2\xbd\xc0\xb4\xcf\xb4\xd9.";
/* '%s' 파일에 시간이 순서대로 배열되지 않았습니다. */
constexpr char kWhatText[] = "%s\xb0\xa1 \xb9\xb9\xbf\xa1\xbf\xe4?"; /* %s가 뭐에요? */

// A cell is 64 by 32 pixels, so cell 3 has its centre at x 224 and y 112. The 64-bit argument
// keeps the product from overflowing before it is narrowed.
int cellX(int64_t cell) { return static_cast<int>(cell * 64 + 32); }
int cellY(int64_t cell) { return static_cast<int>(cell * 32 + 16); }

// Builds one step at a time in m_current: startTime opens it, add appends commands and store moves
// it to m_steps. The finished list is moved out at the end, so an object compiles one script, and
// a failure leaves the caller's vector untouched.
class ScriptCompiler {
public:
    // The decoder and the path are held by reference and pointer, so both must outlive the
    // compiler.
    ScriptCompiler(CDecoder& text, const char* path, int timeScale) : m_text(text), m_path(path), m_scale(timeScale) {}

    // 1 with the steps, 0 when the script cannot be used.
    int compile(std::vector<CutsceneStep>& out);

private:
    // kDone ends the script and keeps the steps stored so far; kFailed makes compile return 0.
    enum Flow { kGoOn, kDone, kFailed };

    bool is(const char* word, const char* expected) const { return std::strcmp(word, expected) == 0; }
    const char* word() { return m_text.GetWord(); }
    // A number the script leaves out reads as 0.
    int32_t number() {
        int status = kNumberNone;
        const int32_t v = m_text.GetNumber(&status, 0);
        return status == kNumberOk ? v : 0;
    }
    Flow refuse(const char* why) {
        writeLog("cutscene script %s refused: %s", m_path, why);
        return kFailed;
    }

    Flow startTime(int32_t t);
    Flow store();
    Flow command(const char* name);
    Flow add(uint16_t type, const std::vector<uint8_t>& data);
    Flow addName(uint16_t type, int slot, bool withSlot);
    Flow playAnm();
    Flow keywordsUntilEnd(int slot, uint16_t type);
    Flow fade();
    Flow focus();
    Flow drawMap();
    Flow putImage();

    CDecoder& m_text;
    const char* m_path;
    int m_scale;
    std::vector<CutsceneStep> m_steps;
    CutsceneStep m_current;
    bool m_building = false;
    // Below 0, so that a script beginning with time 0 opens a step instead of joining one.
    int64_t m_lastTime = -1;
    // What a play_anm, set_focus or draw_map leaves out keeps the previous one's value.
    int32_t m_action = 0, m_x = cellX(0), m_y = cellY(0), m_layer = 0;
    // 2 is the cancelled state. set_focus with an unknown word keeps the mode of the one before.
    uint16_t m_focusMode = 2;
    int32_t m_hide = 0;
};

// Values are cut to their low 16 bits: 70000 is stored as 4464, and -1 as 0xFFFF.
std::vector<uint8_t> words16(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out(values.size() * 2);
    size_t i = 0;
    for (int32_t v : values) writeU16LE(out.data() + 2 * i++, static_cast<uint16_t>(v));
    return out;
}

std::vector<uint8_t> words32(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out(values.size() * 4);
    size_t i = 0;
    for (int32_t v : values) writeI32LE(out.data() + 4 * i++, v);
    return out;
}

ScriptCompiler::Flow ScriptCompiler::store() {
    // The limit is checked before the move, so a refused step stays in m_current.
    if (m_steps.size() >= static_cast<size_t>(kCutsceneMaxSteps)) return refuse("more than 256 time steps");
    m_current.commandCount = static_cast<uint16_t>(m_current.commands.size());
    m_steps.push_back(std::move(m_current));
    // A moved-from step has no dependable contents, so a new one takes its place before anything
    // is added.
    m_current = CutsceneStep{};
    m_building = false;
    return kGoOn;
}

ScriptCompiler::Flow ScriptCompiler::startTime(int32_t t) {
    // Times are compared as written, before scaling. At scale 50 the times 10 and 11 are both
    // stored as 5 yet remain two steps.
    if (t == m_lastTime) return kGoOn;
    if (t < m_lastTime) {
        showErrorMessage(kOrderTitle, kOrderText, m_path);
        return kFailed;
    }
    // The scale is a percentage: time 200 at scale 150 becomes 300. The product is taken in 64
    // bits, and the result must fit the step's 16-bit time.
    const int64_t scaled = int64_t{t} * m_scale / 100;
    if (scaled < 0 || scaled > 0xFFFF) return refuse("a time outside the stored range");
    // The step before is closed only after the new time has been accepted.
    if (m_building && store() == kFailed) return kFailed;
    m_current = CutsceneStep{};
    m_current.time = static_cast<uint16_t>(scaled);
    m_building = true;
    m_lastTime = t;
    return kGoOn;
}

ScriptCompiler::Flow ScriptCompiler::add(uint16_t type, const std::vector<uint8_t>& data) {
    if (m_current.commands.size() >= static_cast<size_t>(kCutsceneMaxCommands))
        return refuse("more than 256 commands at one time");
    CutsceneCommand c;
    c.type = type;
    c.length = static_cast<uint16_t>(data.size());
    c.data = data;
    m_current.commands.push_back(std::move(c));
    m_building = true;
    return kGoOn;
}

ScriptCompiler::Flow ScriptCompiler::addName(uint16_t type, int slot, bool withSlot) {
    if (withSlot && (slot < 0 || slot >= kCutsceneEntries)) return refuse("an animation slot outside 0..199");
    // The record starts zeroed, so unused name bytes are 0. The size given for the type must hold
    // kCutNameSize bytes, plus 2 when a slot comes first, because the copy gets that limit for any
    // type.
    std::vector<uint8_t> data(static_cast<size_t>(cutsceneDataSize(type)), 0);
    char* name = reinterpret_cast<char*>(data.data() + (withSlot ? 2 : 0));
    copyTextDbcs(name, m_text.GetStream(), kCutNameSize);
    if (withSlot) writeU16LE(data.data(), static_cast<uint16_t>(slot));
    return add(type, data);
}

ScriptCompiler::Flow ScriptCompiler::playAnm() {
    const int32_t slot = number();
    if (slot < 0 || slot >= kCutsceneEntries) return refuse("an animation slot outside 0..199");
    // Unlike the action, position and layer, these two return to their defaults with every
    // play_anm.
    int32_t scale = 100, shadowAfter = 0;
    // Keywords may come in any order, and unknown words are skipped. Text that ends before the
    // closing mark fails the whole script.
    for (;;) {
        const char* w = word();
        if (is(w, kSentinelFinish)) break;
        if (is(w, kSentinelEnd)) return kFailed;
        if (is(w, "anm")) {
            m_action = number();
        } else if (is(w, "pos")) {
            m_x = cellX(number());
            m_y = cellY(number());
        } else if (is(w, "layer")) {
            m_layer = number();
        } else if (is(w, "scale")) {
            scale = number();
        } else if (is(w, "invert_put_shadow_order")) {
            shadowAfter = 1;
        }
    }
    return add(kCutPlayAnm, words32({slot, m_action, m_x, m_y, m_layer, scale, shadowAfter}));
}

// change_anm_pos (pos) and delay_anm (time): a slot, then keywords up to ';'.
ScriptCompiler::Flow ScriptCompiler::keywordsUntilEnd(int slot, uint16_t type) {
    if (slot < 0 || slot >= kCutsceneEntries) return refuse("an animation slot outside 0..199");
    // These are not remembered between statements: a change_anm_pos without pos stores pixel 0, 0,
    // not the last position or a cell's centre.
    int32_t a = 0, b = 0;
    for (;;) {
        const char* w = word();
        if (is(w, kSentinelFinish)) break;
        if (is(w, kSentinelEnd)) return kFailed;
        if (type == kCutChangeAnmPos && is(w, "pos")) {
            a = cellX(number());
            b = cellY(number());
        } else if (type == kCutDelayAnm && is(w, "time")) {
            a = number();
        }
    }
    return add(type, type == kCutChangeAnmPos ? words32({slot, a, b}) : words32({slot, a}));
}

ScriptCompiler::Flow ScriptCompiler::fade() {
    // The colours are taken from the renderer's variables as they stand while compiling, so those
    // must be set beforehand. Any other word is stored as 0xFFFF.
    auto colour = [this]() -> int32_t {
        const char* w = word();
        if (is(w, "white")) return s_colWhite;
        if (is(w, "black")) return s_colBlack;
        return 0xFFFF;
    };
    const int32_t from = colour();
    const int32_t levelFrom = number();
    const int32_t to = colour();
    const int32_t levelTo = number();
    // The arguments have a fixed order, and the words before duration and layer are read and
    // dropped without a check. Leaving one out would shift the numbers after it.
    word();
    const int32_t duration = number();
    word();
    const int32_t layer = number();
    return add(kCutFadeFilter, words16({from, levelFrom, to, levelTo, duration, layer}));
}

ScriptCompiler::Flow ScriptCompiler::focus() {
    const char* w = word();
    if (is(w, "scroll")) {
        m_focusMode = 1;
    } else if (is(w, "set")) {
        m_focusMode = 0;
    } else if (is(w, "cancel")) {
        m_focusMode = 2;
    } else {
        // An unknown word is reported but does not stop the compiling.
        showErrorMessage("set_focus", kWhatText, w);
    }
    // A cancel reads no arguments, so the next word is already the following statement.
    if (m_focusMode == 2) return add(kCutSetFocus, words16({2, 0, 0, 0}));
    word();
    const int32_t x = number();
    const int32_t y = number();
    word();
    const int32_t speed = number();
    // The numbers go in as written, without cellX or cellY.
    return add(kCutSetFocus, words16({m_focusMode, x, y, speed}));
}

ScriptCompiler::Flow ScriptCompiler::drawMap() {
    const char* w = word();
    if (is(w, "on")) {
        m_hide = 0;
    } else if (is(w, "off")) {
        m_hide = 1;
    } else {
        showErrorMessage("draw_map", kWhatText, w);
    }
    // The stored value is 1 for hidden and 0 for shown; an unknown word repeats the last state.
    return add(kCutDrawMap, words32({m_hide}));
}

ScriptCompiler::Flow ScriptCompiler::putImage() {
    word();
    const int32_t x = number();
    const int32_t y = number();
    word();
    const int32_t index = number();
    word();
    const int32_t layer = number();
    return add(kCutPutImage, words16({x, y, index, layer}));
}

ScriptCompiler::Flow ScriptCompiler::command(const char* name) {
    if (is(name, "load_anm")) {
        // The slot stands before the name in the text, so it has to be read before addName takes
        // the name.
        const int32_t slot = number();
        return addName(kCutLoadAnm, slot, true);
    }
    if (is(name, "load_image")) return addName(kCutLoadImage, 0, false);
    if (is(name, "play_wav")) return addName(kCutPlayWav, 0, false);
    if (is(name, "put_image")) return putImage();
    if (is(name, "cancel_put_image")) return add(kCutCancelPutImage, {});
    if (is(name, "change_anm_pos")) return keywordsUntilEnd(number(), kCutChangeAnmPos);
    if (is(name, "delay_anm")) return keywordsUntilEnd(number(), kCutDelayAnm);
    if (is(name, "play_anm")) return playAnm();
    if (is(name, "set_fade_screen_filter")) return fade();
    if (is(name, "set_focus")) return focus();
    if (is(name, "draw_map")) return drawMap();
    if (is(name, "end")) return add(kCutEnd, {});
    // Any other word closes the script; the step being built is not kept.
    return kDone;
}

int ScriptCompiler::compile(std::vector<CutsceneStep>& out) {
    const char* w = word();
    // A script that is just "end" gives a single empty step rather than an empty list.
    if (is(w, "end")) {
        m_steps.emplace_back();
        out = std::move(m_steps);
        return 1;
    }
    for (;;) {
        if (is(w, kSentinelFinish)) {
            w = word();
            continue;
        }
        // Any word other than "time" ends the script without an error.
        if (!is(w, "time")) break;
        if (startTime(number()) == kFailed) return 0;
        const Flow flow = command(word());
        if (flow == kFailed) return 0;
        if (flow == kDone) break;
        w = word();
        // A step is stored by a later time or by this word. Leaving the loop in another way hands
        // over only the steps stored before.
        if (is(w, "end")) {
            if (store() == kFailed) return 0;
            break;
        }
    }
    out = std::move(m_steps);
    return 1;
}

}  // namespace

int CutscenePlayer::compileScript(const char* path, int timeScale) {
    CDecoder text;
    if (!text.Upload(path, nullptr)) return 0;
    m_timeScale = timeScale;
    // The old steps go before compiling starts, so a refused script leaves the player with none,
    // while a file that fails to load leaves the steps and time scale as they were.
    clearSteps();
    std::vector<CutsceneStep> steps;
    ScriptCompiler compiler(text, path, timeScale);
    if (!compiler.compile(steps)) return 0;
    m_steps = std::move(steps);
    return 1;
}
