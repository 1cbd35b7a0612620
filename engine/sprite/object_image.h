#pragma once
// Map objects and buildings: an 8-bit sprite set whose frame 0 is the object and whose
// further frames are a looping overlay (torches, water, smoke), with layer records, an
// optional information block for the field world, and the overlay's speed.
#include <cstddef>
#include <cstdint>

#include "engine/sprite/sprite.h"

class cFILE;
class cNUX;
class cMCU;

// The sprite animation counter the game advances once per frame; the overlays follow it.
extern int s_animationTick;

struct ObjectLayer {
    uint8_t arena = 0;
    uint32_t* values = nullptr;
    uint16_t* shorts = nullptr;
    uint8_t level = 7;
};

class cOBJ_ANM : public cSPRITE {
public:
    cOBJ_ANM() = default;
    ~cOBJ_ANM();

    int Load(const char* path, int ownsPalette, cNUX* archive = nullptr, cMCU* arena = nullptr);
    void Release();
    void Put(int x, int y);
    void PutFrame(int frame, int x, int y);
    void PutShadow(int x, int y);
    // The overlay frame shown at a tick (1 when there is no overlay).
    int overlayFrame(int tick) const;

    uint16_t m_layerCount = 0;
    ObjectLayer* m_pLayers = nullptr;
    uint8_t* m_pAux = nullptr;
    uint8_t* m_pInfo = nullptr;
    size_t m_infoSize = 0;
    uint32_t m_objectValue = 0;
    uint32_t m_mode = 0;
    int32_t m_speed = 8;
    int32_t m_effect = 7;
    uint16_t m_loaded = 0;
    uint16_t m_scale = 100;

private:
    int readBody(cFILE* file, int ownsPalette, cMCU* arena);
    void releaseLayers();
};

// Copies the information block of an object file (at most capacity bytes) into buffer and
// returns its length when the file's mode is 2, else 0. A block larger than the buffer is
// refused (0).
int readObjectInfoBlock(const char* path, uint8_t* buffer, size_t capacity);
