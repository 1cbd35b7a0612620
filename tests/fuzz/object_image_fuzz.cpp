// Object files and image sets: loaders, the information block walk, and every draw.

#include <cstdint>
#include <string>

#include "engine/sprite/image_set.h"
#include "engine/sprite/object_image.h"
#include "platform/msgbox.h"
#include "tests/fuzz/fuzz_input.h"

// Stores the input as one scratch file and hands it to each loader in turn, drawing only from
// those that accept it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    const std::string& path = fuzzinput::writeScratchFile("object", ".obj", data, size);
    if (path.empty()) return 0;
    cOBJ_ANM obj;
    if (obj.Load(path.c_str(), 1)) {
        for (int tick = 0; tick < 40; tick += 7) {
            s_animationTick = tick;
            obj.Put(40, 30);
        }
        // With m_iCount at 3 this asks for frames -1 to 3, so the indices just outside both ends
        // are tried too; the limit of 16 bounds the work when a file claims a huge count.
        for (int f = -1; f <= obj.m_iCount && f < 16; ++f) obj.PutFrame(f, 40, 30);
        obj.PutShadow(40, 30);
    }
    uint8_t info[256];
    // Runs even when Load refused the file, since it takes the path and not obj.
    readObjectInfoBlock(path.c_str(), info, sizeof info);
    cSMI set;
    if (set.load(path.c_str()))
        for (int i = -1; i <= set.m_iCount && i < 16; ++i) {
            set.Put(i, 10, 10);
            set.PutScaled(i, 10, 10, 150);
        }
    cSMI kept;
    if (kept.iLoad(path.c_str()))
        for (int i = -1; i <= kept.m_iCount && i < 16; ++i) {
            kept.Put(i, 10, 10);
            kept.PutScaled(i, 10, 10, 50);
        }
    plat::clearRecordedMessageBoxes();
    return 0;
}
