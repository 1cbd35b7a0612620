// Item texts: set texts of an "item.dat", option templates, and item instances.
#include "testkit/item_writers.h"
#include "tests/fuzz/seeds/seeds.h"

#include <cstring>
#include <string>

#include "engine/core/byte_order.h"

// Makes seeds of three kinds, told apart by their first byte: 0 for a set text, 1 for an option
// template, 2 for an item instance. A set-text seed holds a 32-bit offset and then the whole file,
// so the file is repeated once for each offset the writer reports. Template seeds put three fixed
// bytes before the raw text, and item seeds are the bytes of an item spec.
DV_FUZZ_SEEDS(item_texts) {
    std::vector<uint32_t> offsets;
    const testkit::Bytes file = testkit::itemFileTexts({"A set of old steel.", "The helm of the set."}, &offsets);
    for (size_t i = 0; i < offsets.size(); ++i) {
        testkit::Bytes seed = {0, 0, 0, 0, 0};
        // The offset fills bytes 1 to 4 and leaves the kind byte at 0.
        writeU32LE(seed.data() + 1, offsets[i]);
        seed.insert(seed.end(), file.begin(), file.end());
        out.push_back({"set_text_" + std::to_string(i), seed});
    }
    for (const char* text : {"Attack [+0] and [-1]", "[(0*1)] / [(0/1)] [*0]", "Power [0 and on", "[+(0-1)] [2] ["}) {
        testkit::Bytes seed = {1, 7, 3, 2};
        seed.insert(seed.end(), text, text + std::strlen(text));
        // Numbered by the seeds already queued, so with two set texts ahead the first template is
        // template_2.
        out.push_back({std::string("template_") + std::to_string(out.size()), seed});
    }
    for (uint16_t t = 1; t <= 6; ++t) {
        testkit::ItemSpec s{.templateIndex = t, .count = 2, .value1 = 1, .value2 = 2, .flags = 0x12};
        s.options[0] = testkit::ItemOptionSpec{4, 3, 0};
        testkit::Bytes seed = {2};
        const testkit::Bytes item = testkit::itemBytes(s);
        seed.insert(seed.end(), item.begin(), item.end());
        out.push_back({"item_" + std::to_string(t), seed});
    }
}
