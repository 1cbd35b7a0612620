// Hostile bytes as the server's placed sprite effect (0x122a) and as the firework sound
// table. The frame's length field is set to the input's size and its bytes sit in a buffer
// of exactly that size, so a read past the frame is caught; whatever it names, at most one
// entry joins one pool. A table that is taken gives only terminated names of its fields to
// the sound player while fireworks of every kind run through their frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/firework_show.h"
#include "client/field/sprite_effect_pool.h"
#include "client/net/agent.h"
#include "client/net/messages/sprite_effect_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

// Effect 0 stands for the rocket and every burst: five actions of three frames at one frame
// a tick, the last two of them cues, so the sound table is walked down its columns.
void installFireworkEffect() {
    static uint8_t flags[3] = {0, 2, 2};
    static cANM_BASE sprite;
    sprite.m_pActions = new cANM_ACTION[5];
    sprite.m_iActionCount = 5;
    for (int i = 0; i < 5; ++i) {
        cANM_ACTION& a = sprite.m_pActions[i];
        a.m_iSteps = 3;
        a.m_iSpeed = 64;
        a.m_iDirections = 1;
        a.m_pStepFlags = flags;
        a.m_bArena = 1;  // nothing of it is the engine's to free
    }
    s_effectSprites[0] = &sprite;
    writeI32LE(s_effectSpriteTable.m_header, 1);
    for (int slot = kFireworkRocketSlot; slot <= 260; slot += 2) writeU16LE(s_effectSpriteTable.m_header + slot, 0);
}

void checkName(const char* name) {
    if (!name || std::strlen(name) >= kFireworkSoundNameSize) std::abort();
}

void placed(const uint8_t* data, size_t size) {
    if (size < 4 || size > 0xffff) return;
    uint8_t* frame = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(frame, data, size);
    writeU16LE(frame, static_cast<uint16_t>(size));
    writeU16LE(frame + 2, kPlaceSpriteEffectOpcode);
    // The header's pool table is the input as far as it goes, so every choice of pool is met.
    std::memset(s_effectSpriteTable.m_header + kEffectPoolTableOffset, 0, kMaxEffectCount);
    std::memcpy(s_effectSpriteTable.m_header + kEffectPoolTableOffset, data,
                size < static_cast<size_t>(kMaxEffectCount) ? size : static_cast<size_t>(kMaxEffectCount));
    resetSpriteEffectPools();
    packetHandler(kPlaceSpriteEffectOpcode)(frame);
    int live = 0;
    for (const SpriteEffectPool& pool : s_spriteEffectPools) live += pool.liveCount();
    if (live > 1) std::abort();
    std::free(frame);
}

void soundTable(const uint8_t* data, size_t size) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    const int taken = s_fireworkShow.readSoundTable(copy, size);
    std::free(copy);
    if (taken != (size >= static_cast<size_t>(kFireworkSoundFileSize))) std::abort();
    for (int k = 0; k < kFireworkSoundKinds; ++k)
        for (int a = 0; a < kFireworkSoundActions; ++a)
            for (int c = 0; c < kFireworkSoundColumns; ++c)
                if (const char* name = s_fireworkShow.soundName(k, a, c)) checkName(name);
    s_fireworkShow.reset();
    for (int kind = 0; kind < 14; ++kind) s_fireworkShow.add(kind, 0, 0, 0, kind);
    for (int frame = 0; frame < 400 && s_fireworkShow.count() > 0; ++frame) s_fireworkShow.update(0, 0, 0, 0, 0, 0);
    if (s_fireworkShow.count() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installSpriteEffectServices();
        installFireworkEffect();
        s_fireworkShow.m_playSound = checkName;
        return true;
    }();
    (void)ready;
    resetTextLogs();
    placed(data, size);
    soundTable(data, size);
    return 0;
}
