/*
 * Reads a compiled cutscene script into timed steps and plays them over the field. A load checks
 * the whole file before it replaces the held steps, rescales the map positions in them and starts
 * the clock at 0. Each update then runs the steps due at the current tick, advances the scene and
 * moves the clock on, while draw paints the scene layer by layer against the camera. Commands
 * reach the scene through s_currentCutscene, and the frame stepping reads s_cutsceneTick, so these
 * two globals are shared by all players and are set again by update and begin.
 */
#include "client/effects/cutscene_player.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/core/timer.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/primitives.h"
#include "engine/sound/sound_fx.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "platform/fs.h"

// Does not own the player. update sets it before any command runs, and run relies on that because
// it dereferences the pointer without a test.
CutscenePlayer* s_currentCutscene = nullptr;
int s_cutsceneTick = 64;

void resetCutsceneGlobals() {
    s_currentCutscene = nullptr;
    s_cutsceneTick = 64;
}

// The sizes are exact for the reader, which refuses a known command of any other length, and a
// minimum for run, whose fixed read offsets must stay inside them. A size of 0 means a known
// command without data, so it must not be confused with the -1 of an unknown type.
int cutsceneDataSize(int type) {
    switch (type) {
    case kCutLoadAnm: return 2 + kCutNameSize;
    case kCutPlayAnm: return 28;
    case kCutLoadImage: return kCutNameSize;
    case kCutPutImage: return 8;
    case kCutCancelPutImage: return 0;
    case kCutFadeFilter: return 12;
    case kCutDrawMap: return 4;
    case kCutSetFocus: return 8;
    case kCutPlayWav: return kCutNameSize;
    case kCutChangeAnmPos: return 12;
    case kCutDelayAnm: return 8;
    case kCutEnd: return 0;
    default: return -1;
    }
}

// ---- the compiled file ----

namespace {

// A 16-bit step count followed by the 32-bit time scale.
constexpr int kHeaderBytes = 6;
constexpr int kStepHeadBytes = 4;
constexpr int kCommandHeadBytes = 4;
// The largest file the limits allow: every step full of the largest command.
constexpr int64_t kLargestFile =
    kHeaderBytes + int64_t{kCutsceneMaxSteps} *
                       (kStepHeadBytes + int64_t{kCutsceneMaxCommands} * (kCommandHeadBytes + 2 + kCutNameSize));

struct Cursor {
    const uint8_t* p;
    size_t left;
    // Either hands out n bytes and moves past them, or returns false and leaves the cursor where
    // it was. Taking 0 bytes succeeds even at the very end, which a last command without data
    // needs.
    bool take(size_t n, const uint8_t** out) {
        if (n > left) return false;
        *out = p;
        p += n;
        left -= n;
        return true;
    }
};

// The terminator must lie inside the 256 bytes, so a name has at most 255 characters; run later
// passes these bytes on as C strings.
bool nameTerminated(const uint8_t* name) { return std::memchr(name, 0, kCutNameSize) != nullptr; }

// The slot a command names; false for the types that name none.
bool slotOf(const CutsceneCommand& c, int64_t* slot) {
    switch (c.type) {
    // The load command stores its slot in 16 bits and the others in 32 signed bits. The 64-bit
    // result holds both, so a negative slot reaches the range check unchanged.
    case kCutLoadAnm: *slot = readU16LE(c.data.data()); return true;
    case kCutPlayAnm:
    case kCutChangeAnmPos:
    case kCutDelayAnm: *slot = readI32LE(c.data.data()); return true;
    default: return false;
    }
}

// What the reader refuses in one command whose data has the type's size; null when sound.
const char* commandFault(const CutsceneCommand& c) {
    int64_t slot = 0;
    if (slotOf(c, &slot) && (slot < 0 || slot >= kCutsceneEntries)) return "an animation slot outside 0..199";
    if (c.type == kCutLoadAnm && !nameTerminated(c.data.data() + 2)) return "an unterminated file name";
    if ((c.type == kCutLoadImage || c.type == kCutPlayWav) && !nameTerminated(c.data.data()))
        return "an unterminated file name";
    return nullptr;
}

}  // namespace

// Counts and lengths come from the vectors themselves, not from commandCount or length, so those
// two fields need not be up to date. Each is stored in 16 bits and the script limits are not
// checked here, so the steps must already respect them.
std::vector<uint8_t> serializeCutscene(const std::vector<CutsceneStep>& steps, int timeScale) {
    std::vector<uint8_t> out(kHeaderBytes);
    writeU16LE(out.data(), static_cast<uint16_t>(steps.size()));
    writeI32LE(out.data() + 2, timeScale);
    for (const CutsceneStep& s : steps) {
        uint8_t head[kStepHeadBytes];
        writeU16LE(head, s.time);
        writeU16LE(head + 2, static_cast<uint16_t>(s.commands.size()));
        out.insert(out.end(), head, head + sizeof head);
        for (const CutsceneCommand& c : s.commands) {
            // The same buffer serves for the command head, which works because both heads are four
            // bytes long.
            writeU16LE(head, c.type);
            writeU16LE(head + 2, static_cast<uint16_t>(c.data.size()));
            out.insert(out.end(), head, head + sizeof head);
            out.insert(out.end(), c.data.begin(), c.data.end());
        }
    }
    return out;
}

// Works on a local list, so steps and timeScale change only when the whole file has passed; error
// is written only on a refusal. Bytes left over after the last step are ignored.
int parseCutscene(const uint8_t* bytes, size_t size, std::vector<CutsceneStep>& steps, int32_t& timeScale,
                  const char** error) {
    Cursor in{bytes, size};
    const uint8_t* p = nullptr;
    auto fail = [error](const char* why) {
        *error = why;
        return 0;
    };
    if (!in.take(kHeaderBytes, &p)) return fail("the file ends inside its header");
    const int count = readU16LE(p);
    // Checked before the list is allocated, so a damaged count cannot ask for up to 65535 steps.
    if (count > kCutsceneMaxSteps) return fail("more than 256 steps");
    std::vector<CutsceneStep> read(static_cast<size_t>(count));
    // Must be read before the loop, since p still points at the header here and the next take
    // moves it.
    const int32_t scale = readI32LE(p + 2);
    for (CutsceneStep& s : read) {
        if (!in.take(kStepHeadBytes, &p)) return fail("the file ends inside a step");
        s.time = readU16LE(p);
        s.commandCount = readU16LE(p + 2);
        if (s.commandCount > kCutsceneMaxCommands) return fail("more than 256 commands in a step");
        s.commands.resize(s.commandCount);
        for (CutsceneCommand& c : s.commands) {
            if (!in.take(kCommandHeadBytes, &p)) return fail("the file ends inside a command");
            c.type = readU16LE(p);
            c.length = readU16LE(p + 2);
            const int expected = cutsceneDataSize(c.type);
            // An unknown type is accepted as long as it carries no data; run then skips it.
            if (expected < 0 && c.length != 0) return fail("data for an unknown command type");
            if (expected >= 0 && c.length != expected) return fail("a command length that is not its type's size");
            if (!in.take(c.length, &p)) return fail("the file ends inside a command's data");
            c.data.assign(p, p + c.length);
            // Comes after the length check because commandFault reads at fixed offsets without
            // testing the size.
            if (const char* fault = commandFault(c)) return fail(fault);
        }
    }
    steps = std::move(read);
    timeScale = scale;
    return 1;
}

// ---- the player ----

CutscenePlayer::CutscenePlayer() = default;
CutscenePlayer::~CutscenePlayer() = default;

// m_nextStep indexes m_steps, so both are reset together.
void CutscenePlayer::clearSteps() {
    m_steps.clear();
    m_nextStep = 0;
}

// The clock, the end flag and the fader keep their values; placed entries go along with the
// animations they draw from.
void CutscenePlayer::release() {
    clearSteps();
    for (auto& a : m_scene.m_anims) a.reset();
    m_scene.m_imageSet.reset();
    m_scene.clearEntries();
}

// Leaves the scene's entries, picture and loaded files alone, so a script begun without a release
// before it plays on top of what is still there. m_nextStep is not reset here either; load does
// that through clearSteps.
void CutscenePlayer::begin() {
    m_time = 0;
    m_ended = 0;
    s_cutsceneTick = 64;
    m_scene.m_fader.unit = 64;
}

int CutscenePlayer::load(const char* path) {
    // A file whose size cannot be read gives 0 without a log line, unlike the refusals below.
    const int64_t size = plat::fileSize(path);
    if (size < 0) return 0;
    std::vector<uint8_t> bytes;
    // Tested before the file is read into memory. The limit works out as 6 + 256 * (4 + 256 * 262)
    // = 17171462 bytes.
    if (size > kLargestFile) {
        writeLog("cutscene script %s refused: larger than 256 full steps", path);
        return 0;
    }
    if (!plat::readWholeFile(plat::nativePath(path), bytes)) return 0;
    // Parsed into locals, so a refused script leaves the held steps and time scale untouched.
    std::vector<CutsceneStep> steps;
    int32_t scale = 0;
    const char* error = "";
    if (!parseCutscene(bytes.data(), bytes.size(), steps, scale, &error)) {
        writeLog("cutscene script %s refused: %s", path, error);
        return 0;
    }
    clearSteps();
    m_steps = std::move(steps);
    m_timeScale = scale;
    // Positions are stored for full-size maps; a half-size map draws its world at half.
    for (CutsceneStep& s : m_steps)
        for (CutsceneCommand& c : s.commands) {
            if (c.type != kCutPlayAnm && c.type != kCutChangeAnmPos) continue;
            // x follows the slot and action in a play command, at byte 8, but only the slot in a
            // position change, at byte 4; y is the next four bytes in both. With a scale of 50, x
            // = 1300 becomes 650. The product is taken in 64 bits so that a large position does
            // not overflow before the division.
            uint8_t* xy = c.data.data() + (c.type == kCutPlayAnm ? 8 : 4);
            writeI32LE(xy, static_cast<int32_t>(int64_t{readI32LE(xy)} * s_imageScale / 100));
            writeI32LE(xy + 4, static_cast<int32_t>(int64_t{readI32LE(xy + 4)} * s_imageScale / 100));
        }
    begin();
    return 1;
}

int CutscenePlayer::save(const char* path) const {
    const std::vector<uint8_t> bytes = serializeCutscene(m_steps, m_timeScale);
    return plat::writeFileAtomically(path, bytes.data(), bytes.size()) ? 1 : 0;
}

// Steps must be in rising order of time, because the test is for equality: one whose time has
// already passed would match no later tick and hold back all steps behind it. With times 0, 0 and
// 30, the first call runs two steps and the 31st call runs the third. m_ended does not stop the
// clock; that is left to the caller.
void CutscenePlayer::update() {
    s_currentCutscene = this;
    while (m_nextStep < static_cast<int>(m_steps.size()) && m_steps[m_nextStep].time == m_time) {
        const int index = m_nextStep++;
        for (const CutsceneCommand& c : m_steps[index].commands) run(c);
    }
    // Runs after the commands, so an animation or a fade started in this tick already takes its
    // first step in it.
    m_scene.update();
    ++m_time;
}

void CutscenePlayer::draw() const {
    const int cameraX = s_halfScaleView ? s_field.viewHalfX : s_field.viewX;
    const int cameraY = s_halfScaleView ? s_field.viewHalfY : s_field.viewY;
    m_scene.draw(cameraX, cameraY);
}

namespace {

// A name from a script becomes a path below the game folder, never outside it.
bool scriptFilePath(const uint8_t* name, std::string& path) {
    // False means the name was refused; the callers then keep a new object into which nothing was
    // loaded.
    return plat::joinInside(s_startDir, reinterpret_cast<const char*>(name), path);
}

}  // namespace

void CutscenePlayer::run(const CutsceneCommand& c) {
    const int size = cutsceneDataSize(c.type);
    // Repeats the reader's size check because m_steps is also filled by compileScript. Unknown
    // types leave here too.
    if (size < 0 || static_cast<int>(c.data.size()) < size) return;
    const uint8_t* d = c.data.data();
    CutsceneScene& scene = s_currentCutscene->m_scene;
    switch (c.type) {
    case kCutLoadAnm: {
        const int slot = readU16LE(d);
        if (slot >= kCutsceneEntries) return;
        auto anim = std::make_unique<cANM>();
        std::string path;
        if (scriptFilePath(d + 2, path)) anim->Load(path.c_str(), 1, nullptr, nullptr);
        // Replaces the slot's animation even if nothing was loaded. Entries already placed from
        // this slot draw the new one at once but keep the frame count and speed copied when they
        // were placed.
        scene.m_anims[slot] = std::move(anim);
        // The load's time is not the frame's: the pacing starts over.
        s_frameTimer.restart();
        break;
    }
    case kCutPlayAnm: {
        const int32_t slot = readI32LE(d);
        if (slot < 0 || slot >= kCutsceneEntries) return;
        // The data holds seven 32-bit fields in the order of the arguments: slot, action, x, y,
        // layer, scale and shadow order.
        scene.place(slot, readI32LE(d + 4), readI32LE(d + 8), readI32LE(d + 12), readI32LE(d + 16),
                    readI32LE(d + 20), readI32LE(d + 24));
        break;
    }
    case kCutLoadImage: {
        scene.m_imageSet = std::make_unique<cSMI>();
        std::string path;
        if (scriptFilePath(d, path)) scene.m_imageSet->load(path.c_str());
        s_frameTimer.restart();
        break;
    }
    case kCutPutImage:
        // Only records the picture; draw shows it each frame until the cancel command sets the
        // index to -1. An index read from 16 unsigned bits cannot be -1 itself.
        scene.m_imageX = readU16LE(d);
        scene.m_imageY = readU16LE(d + 2);
        scene.m_imageIndex = readU16LE(d + 4);
        scene.m_imageLayer = readU16LE(d + 6);
        break;
    case kCutCancelPutImage: scene.m_imageIndex = -1; break;
    case kCutFadeFilter: {
        CutsceneFader& f = scene.m_fader;
        f.colourFrom = readU16LE(d);
        f.levelFrom = readU16LE(d + 2);
        f.colourTo = readU16LE(d + 4);
        f.levelTo = readU16LE(d + 6);
        f.layer = readU16LE(d + 10);
        f.elapsed = 0;
        // The script value is scaled by 64/100, so 150 becomes 96 ticks. A value of 1 rounds down
        // to 0, which the fader treats as no fade at all.
        f.duration = readU16LE(d + 8) * f.unit / 100;
        break;
    }
    // The sense is the reverse of the command's name: a nonzero value hides the world.
    case kCutDrawMap: s_hideWorld = readI32LE(d) != 0 ? 1 : 0; break;
    case kCutSetFocus: {
        const int mode = readU16LE(d);
        // Cell coordinates become the pixel centre of a 64 by 32 cell: column 10, row 20 gives
        // 672, 656. Unlike the animation positions, these are not rescaled by load.
        const int x = readU16LE(d + 2) * 64 + 32;
        const int y = readU16LE(d + 4) * 32 + 16;
        if (mode == 0) s_actorManager.startCameraGlide(x, y, 0);
        else if (mode == 1) s_actorManager.startCameraGlide(x, y, readU16LE(d + 6));
        else if (mode == 2) s_actorManager.startCameraGlide(0, 0, 0);
        break;
    }
    case kCutPlayWav: s_soundFx.Play(reinterpret_cast<const char*>(d)); break;
    case kCutChangeAnmPos:
        // Moves one entry only, the first live one of the slot, and does nothing when there is
        // none.
        if (CutsceneEntry* e = scene.firstOfSlot(readI32LE(d))) {
            e->x = static_cast<uint16_t>(readI32LE(d + 4));
            e->y = static_cast<uint16_t>(readI32LE(d + 8));
        }
        break;
    case kCutDelayAnm:
        // 250 becomes 160 ticks. The wait holds back the frame stepping only; draw does not look
        // at it, so the entry stands visible on its current frame.
        if (CutsceneEntry* e = scene.firstOfSlot(readI32LE(d)))
            e->delay = static_cast<uint16_t>(int64_t{readI32LE(d + 4)} * 64 / 100);
        break;
    // Only raises the flag; the remaining commands of this step still run.
    case kCutEnd: s_currentCutscene->m_ended = 1; break;
    default: break;
    }
}

// ---- the scene ----

CutsceneScene::CutsceneScene() { clearEntries(); }
CutsceneScene::~CutsceneScene() = default;

// The constructor depends on this as well, since m_order has no initial values of its own.
void CutsceneScene::clearEntries() {
    for (int i = 0; i < kCutsceneEntries; ++i) m_entries[i] = CutsceneEntry{};
    std::fill(std::begin(m_order), std::end(m_order), kCutsceneFree);
    m_count = 0;
    m_freeHint = 0;
    m_imageIndex = -1;
}

// Drawing order is not strictly the order of placing: when an entry leaves, the last one moves
// into its position.
CutsceneEntry* CutsceneScene::firstOfSlot(int slot) {
    for (int i = 0; i < m_count; ++i) {
        CutsceneEntry& e = m_entries[m_order[i]];
        if (e.animSlot == slot) return &e;
    }
    return nullptr;
}

void CutsceneScene::place(int slot, int action, int x, int y, int layer, int scale, int shadowAfter) {
    if (m_count >= kCutsceneEntries) return;
    // The hint is kept at the lowest free index, or at 200 when every entry is live.
    int index = m_freeHint;
    while (index < kCutsceneEntries && m_entries[index].id != kCutsceneFree) ++index;
    if (index >= kCutsceneEntries) return;
    CutsceneEntry& e = m_entries[index];
    // A leaving entry has only its id marked free, so the old frame, delay and accumulator must be
    // wiped here.
    e = CutsceneEntry{};
    e.id = static_cast<uint16_t>(index);
    e.action = static_cast<uint16_t>(action);
    // Without an animation or such an action the frame count stays 0, and the next scene update
    // removes the entry again.
    const cANM* anim = slot >= 0 && slot < kCutsceneEntries ? m_anims[slot].get() : nullptr;
    if (const cANM_ACTION* a = anim ? anim->action(action) : nullptr) {
        e.frameCount = static_cast<uint16_t>(std::clamp(a->m_iSteps, 0, 0xFFFF));
        e.frameSpeed = static_cast<uint16_t>(std::clamp(a->m_iSpeed, 0, 0xFFFF));
    }
    // draw uses this as an index into m_anims without a check, so the caller must pass a slot in
    // 0..199, as run does.
    e.animSlot = static_cast<uint16_t>(slot);
    e.x = static_cast<uint16_t>(x);
    e.y = static_cast<uint16_t>(y);
    e.scale = static_cast<uint16_t>(scale);
    e.layer = layer;
    e.shadowAfter = shadowAfter;
    m_order[m_count++] = static_cast<uint16_t>(index);
    m_freeHint = index + 1;
    while (m_freeHint < kCutsceneEntries && m_entries[m_freeHint].id != kCutsceneFree) ++m_freeHint;
}

void CutsceneFader::update() {
    // Avoids the division by zero below; at level 0 draw leaves out the blend.
    if (duration == 0) {
        level = 0;
    } else {
        // Fading from 0 to 100 percent over 64 ticks, elapsed 32 gives p = 50 and a level of 50 *
        // 32 / 100 = 16.
        int64_t p = levelFrom + (int64_t{levelTo} - levelFrom) * elapsed / duration;
        if (p < 1) p = 0;
        if (p > 100) p = 100;
        level = static_cast<uint16_t>(p * 32 / 100);
    }
    // Without a duration the mix is all of the target colour (the level is 0 then anyway).
    const uint32_t e = duration == 0 ? 32u : static_cast<uint32_t>(std::clamp(elapsed * 32 / duration, 0, 32));
    // The two weights add up to 32: a quarter of the way through, e is 8 and the starting colour
    // still counts 24.
    colour = alphaBlendPixel(colourFrom, colourTo, 32 - e, e);
    // Counted after the mix, so the first tick shows the starting values exactly. It stops at the
    // duration, which keeps the final colour and level on screen until another fade command.
    if (elapsed < duration) ++elapsed;
}

void CutsceneScene::update() {
    m_fader.update();
    const int tick = s_cutsceneTick;
    for (int i = 0; i < m_count; ++i) {
        CutsceneEntry& e = m_entries[m_order[i]];
        if (e.delay != 0) {
            --e.delay;
            continue;
        }
        // With frameSpeed 32 and a threshold of 64 the accumulator goes 32, 64, then the third
        // tick moves to frame 1 and leaves 64 - 64 + 32 = 32. Frames advance by at most one per
        // tick, however high the speed, and a speed of 0 stays on the first frame.
        if (e.subFrame < tick) {
            e.subFrame = static_cast<uint16_t>(e.subFrame + e.frameSpeed);
        } else {
            ++e.frame;
            e.subFrame = static_cast<uint16_t>(e.subFrame - tick);
            if (e.frame < e.frameCount) e.subFrame = static_cast<uint16_t>(e.subFrame + e.frameSpeed);
        }
    }
    // Entries that passed their last frame leave after the pass; the last in the order takes
    // the place of each.
    for (int i = 0; i < m_count;) {
        CutsceneEntry& e = m_entries[m_order[i]];
        // The delay is not considered here, so an entry with no frames leaves even while it waits.
        if (e.frame < e.frameCount) {
            ++i;
            continue;
        }
        // Saved before the order position is overwritten. i stays put after a removal so that the
        // entry moved into its place is examined too: with order 5, 7, 9 and 5 finished, the order
        // becomes 9, 7 and 9 is tested next.
        const int index = m_order[i];
        e.id = kCutsceneFree;
        m_order[i] = m_order[m_count - 1];
        m_order[m_count - 1] = kCutsceneFree;
        --m_count;
        // Keeps the hint at the lowest free index, which place relies on to find every gap.
        if (index < m_freeHint) m_freeHint = index;
    }
}

void CutsceneScene::draw(int cameraX, int cameraY) const {
    // Within a layer the picture comes first, then the fade, then the animations. A fade therefore
    // covers all lower layers and the picture of its own layer, but not the animations there.
    // Anything with a layer outside 0..10 is not drawn.
    for (int layer = 0; layer < kCutsceneLayers; ++layer) {
        if (m_imageIndex != -1 && m_imageLayer == layer && m_imageSet) m_imageSet->Put(m_imageIndex, m_imageX, m_imageY);
        if (m_fader.level != 0 && m_fader.layer == layer) blendScreen(m_fader.colour, m_fader.level);
        for (int i = 0; i < m_count; ++i) {
            const CutsceneEntry& e = m_entries[m_order[i]];
            if (e.layer != layer) continue;
            cANM* anim = m_anims[e.animSlot].get();
            if (!anim) continue;
            const int x = e.x - cameraX, y = e.y - cameraY;
            // A scene's animations are drawn in their first direction; no command turns them.
            constexpr int direction = 0;
            if (e.shadowAfter != 1) anim->PutShadow(x, y, e.action, direction, e.frame, e.scale, e.scale, 16);
            anim->PutAction(x, y, e.action, direction, e.frame, e.scale, e.scale);
            if (e.shadowAfter == 1) anim->PutShadow(x, y, e.action, direction, e.frame, e.scale, e.scale, 16);
        }
    }
}
