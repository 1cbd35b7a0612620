// The status window's three readers on hostile bytes, picked by the first byte: an interface
// layout (then every lookup and the dump's formatting), capa.dat, and the MessagePack preset
// file. Nothing may read outside the file image (AddressSanitizer watches) and no size may
// wrap into a small skip.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/hud/interface_layout.h"

namespace {

size_t touchLayout(const UILayout& l) {
    size_t sum = 0;
    for (int i = 0; i < l.imageCount; ++i) sum += l.images[i].sprite + static_cast<uint32_t>(l.images[i].x);
    for (int i = 0; i < l.textCount; ++i) sum += std::strlen(l.texts[i].text) + l.texts[i].align;
    for (int i = 0; i < l.buttonCount; ++i) {
        const UILayoutButton& b = l.buttons[i];
        if (b.children > kLayoutButtonChildCapacity) __builtin_trap();
        for (uint32_t k = 0; k < b.children; ++k) sum += b.child[k].frame(2) + std::strlen(b.child[k].caption[2]);
    }
    for (int i = 0; i < l.indexCount; ++i) sum += l.index[i].hash;
    for (const char* name : {"Button_Close", "Button_SubTab", "StatWhole_Area", "Detail_Scrollbar"}) {
        sum += l.findButton(name) != nullptr;
        sum += l.findRect(name) != nullptr;
        sum += l.findScroll(name) != nullptr;
    }
    sum += l.rectAt(1) != nullptr;
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    volatile size_t sink = 0;
    switch (data[0] % 3) {
    case 0: {
        static UILayout layout;  // allocated once, as the window's layouts are
        layout.loadFromMemory(bytes);
        sink = touchLayout(layout);
        break;
    }
    case 1: {
        static std::unique_ptr<CapaTable> table = std::make_unique<CapaTable>();
        table->loadFromMemory(bytes.data(), bytes.size());
        for (int i = 0; i < table->count; ++i) sink = sink + table->records[i].id + std::strlen(table->records[i].description);
        break;
    }
    default: {
        static std::unique_ptr<StatOrderPresets> presets = std::make_unique<StatOrderPresets>();
        presets->loadFromMemory(bytes);
        for (int p = 0; p < kPresetPages; ++p)
            for (int g = 0; g < kPresetGroups; ++g) {
                if (presets->idCount[p][g] > kPresetGroupCapacity) __builtin_trap();
                for (int i = 0; i < presets->idCount[p][g]; ++i) sink = sink + static_cast<size_t>(presets->ids[p][g][i]);
            }
        break;
    }
    }
    (void)sink;
    return 0;
}
