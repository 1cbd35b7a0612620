// Item texts from hostile input. The first byte picks what is driven:
//   0: an "item.dat" whose set texts are read (u32 offset, then the file's bytes);
//   1: an option template text walked as an option entry, a fixed option and a prefix
//      (two values and a code choice, then the text);
//   2: an item instance (27 bytes) named and described over a small fixed table.
// Every text must stay inside its buffer and every read inside the file (AddressSanitizer).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

#include "client/data/item_names.h"
#include "client/data/item_option_texts.h"
#include "client/data/item_sets.h"
#include "client/data/text_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"

namespace {

constexpr uint16_t kEntryCode = 60, kFixedCode = 42, kPrefixIndex = 4;

const std::string& scenarioFolder() {
    static std::string root;
    if (root.empty()) {
        const char* dir = std::getenv("TMPDIR");
        root = std::string(dir && *dir ? dir : "/tmp") + "/dv_fuzz_item_texts_" + std::to_string(getpid());
        plat::makeFolder(root);
        plat::makeFolder((root + "/data"));
        plat::makeFolder((root + "/data/scenario"));
        plat::makeFolder((root + "/data/scenario/fuzz"));
    }
    return root;
}

// A template row of the small table: its id and name, kind and option codes, class and
// first fixed option.
void putTemplate(uint16_t index, const char* name, uint16_t itemClass, uint16_t kind, uint16_t fixedOption) {
    ItemTemplate& t = itemTemplateTable()[index];
    std::memset(t.b, 0, sizeof t.b);
    t.setU32(kTplId, index);
    std::snprintf(reinterpret_cast<char*>(t.b + kTplName), 48, "%s", name);
    t.setU16(kTplClass, itemClass);
    t.setU16(kTplQuestRef, 9999 * 4);
    t.setU16(kTplNoteText, 0xffff);
    t.setU16(124, 0xffff);
    t.setU16(126, 0xffff);
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0x3ff);
    t.setU16(kTplRequiredLevel, 3);
    for (int k = 0; k < 4; ++k) t.setU16(kTplOptions + kItemOptionEntrySize * k, k == 0 ? kind : 0xffff);
    for (int k = 0; k < 6; ++k) t.setU16(kTplFixedOptions + kItemFixedOptionSize * k, k == 0 ? fixedOption : 0xffff);
    std::snprintf(reinterpret_cast<char*>(t.b + kTplDescription), 64, "The words of %s.", name);
    if (g_itemTemplateCount <= index) g_itemTemplateCount = index + 1;
}

void setUpTables() {
    static bool done = false;
    if (done) return;
    done = true;
    resetItemTables();
    putTemplate(1, "Plain", 43, kEntryCode, 0xffff);
    putTemplate(2, "Blade", 0, 231, kFixedCode);
    putTemplate(3, "Token", 43, 232, 0xffff);
    putTemplate(4, "Shard", 43, 211, 0xffff);
    putTemplate(5, "Beast", 43, 202, 0xffff);
    putTemplate(6, "Pet", 43, 251, 0xffff);
    itemTemplateTable()[6].setU16(kTplOptions + kItemOptionEntrySize, 230);
    itemTemplateTable()[6].setU16(kTplOptions + 2 * kItemOptionEntrySize, 150);
    itemTemplateTable()[6].setU16(kTplOptions + 3 * kItemOptionEntrySize, 222);
    ItemOptionRecord& p = itemOptionTable()[kPrefixIndex];
    writeU16LE(p.b, kPrefixIndex);
    writeU16LE(p.b + 4, kFixedCode);
    writeU16LE(p.b + 6, 1);
    writeU16LE(p.b + 8, 9);
    std::memcpy(p.b + 16, "Keen", 4);
    std::memcpy(p.b + 36, "Keenly", 6);
    g_itemOptionCount = kPrefixIndex + 1;
    allocateItemPieceRecords(2);
    g_itemPieceCount = 2;
}

void setTemplate(OptionTextTemplate* table, int capacity, uint32_t id, const char* text, size_t length) {
    for (int i = 0; i < capacity - 1; ++i) {
        if (table[i].id != id && table[i].id != kOptionEndId) continue;
        if (table[i].id == kOptionEndId) table[i + 1] = OptionTextTemplate{kOptionEndId, {}};
        table[i].id = id;
        // A whole row without a terminator is what a hostile file could leave.
        std::memset(table[i].text, 0, sizeof table[i].text);
        std::memcpy(table[i].text, text, length < sizeof table[i].text ? length : sizeof table[i].text);
        return;
    }
}

size_t touch(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    setUpTables();
    size_t sum = 0;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 3) {
        case 0: {
            if (restSize < 4) return 0;
            const std::string& root = scenarioFolder();
            FILE* f = std::fopen((root + "/data/scenario/fuzz/item.dat").c_str(), "wb");
            if (!f) return 0;
            if (restSize > 4) std::fwrite(rest + 4, 1, restSize - 4, f);
            std::fclose(f);
            // The reader returns to the start folder: the fuzzer's own folder (its corpus paths
            // may be relative) is set back afterwards.
            const std::string own = plat::currentFolder();
            std::snprintf(s_startDir, sizeof s_startDir, "%s", root.c_str());
            setItemTextScenario("fuzz");
            sum += touch(readItemSetText(readU32LE(rest)));
            plat::setCurrentFolder(own);
            break;
        }
        case 1: {
            if (restSize < 3) return 0;
            const char* text = reinterpret_cast<const char*>(rest + 3);
            setTemplate(g_optionTextTemplatesB, kOptionTemplateBCapacity, kEntryCode, text, restSize - 3);
            setTemplate(g_optionTextTemplates, kOptionTemplateCapacity, kFixedCode, text, restSize - 3);
            ItemInstance item;
            item.clear();
            item.setTemplateIndex(1);
            item.setValue(0, rest[0]);
            item.setValue(1, rest[1]);
            itemTemplateTable()[1].setU16(kTplOptions + 2, rest[2] & 1);
            itemTemplateTable()[1].setU16(kTplOptions + 4, (rest[2] >> 1) & 3);
            sum += touch(buildOptionEntryText(0, &item, nullptr));
            FixedOptionEntry e;
            e.code = kFixedCode;
            for (int k = 0; k < 8; ++k) e.values[k] = static_cast<uint16_t>(rest[k % 3] * 257);
            sum += touch(buildFixedOptionText(e));
            sum += touch(buildItemOptionText(kPrefixIndex, rest[0], rest[1], 0));
            sum += touch(buildItemOptionText(kPrefixIndex, rest[0], rest[1], 1));
            break;
        }
        default: {
            if (restSize < kItemInstanceSize) return 0;
            ItemInstance item;
            std::memcpy(item.b, rest, kItemInstanceSize);
            // Keep the template inside the small table most of the time.
            if (item.templateIndex() != 0xffff) item.setTemplateIndex(static_cast<uint16_t>(item.templateIndex() % 8));
            sum += touch(buildItemName(item, 1)) + touch(buildItemName(item, 0));
            sum += getItemNameColor(item) & 1;
            resetItemNames();
            sum += touch(buildItemDescription(item, -1, 0, 0));
            sum += touch(getItemDescriptionText(item, 2, 3, 0));
            sum += touch(buildPrefixSummary(item, 5));
            break;
        }
    }
    if (sum == 0xFFFFFFFFu) std::abort();
    return 0;
}
