// Hostile NPC talk through the dialogue box: the input's first byte chooses the size of the
// expansion buffer and whether the speaker is a live actor; the rest is one 0x115C frame
// (its length and number set), in a buffer of exactly its size. The talk goes through the
// dispatch into onNpcDialog and the box's input; then the speech and every answer are
// expanded into a buffer of the chosen size, which must hold a terminated text no longer than
// the function says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/text_table.h"
#include "client/panels/npc_dialog.h"
#include "tests/fuzz/message_world.h"

namespace {

constexpr uint16_t kSpeaker = 5;

void checkTerminated(const char* text, size_t size) {
    if (!std::memchr(text, 0, size)) std::abort();
}

void checkExpansion(const char* text, int size) {
    std::vector<char> out(static_cast<size_t>(size));
    const int n = expandNpcText(text, out.data(), size);
    if (n < 0 || n >= size || out[static_cast<size_t>(n)] != 0 || std::strlen(out.data()) != static_cast<size_t>(n))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<char*> messages = [] {
        std::vector<char*> m(2300, nullptr);
        m[kNpcTagHeroName] = const_cast<char*>("<name>");
        m[kNpcTagExtraLevel] = const_cast<char*>("<lv>");
        return m;
    }();
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    std::vector<uint8_t> frame = fuzzFrame(data + 1, size - 1);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    g_textTables[kMessageSlot] = messages.data();
    s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
    static const bool installed = [] {
        installNpcDialog();
        return true;
    }();
    (void)installed;
    resetNpcDialog();
    // A name that fills its field with a double-byte character at the end.
    std::memcpy(s_hero.m_name, "Ayla\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0", 17);
    s_hero.m_name[17] = 0;
    s_hero.m_level = choice & 0x40 ? 700 : 10;
    writeU16LE(frame.data() + 2, 0x115c);
    if (choice & 0x80) writeU16LE(frame.data() + 6, kSpeaker);
    deliverFrame(frame);

    const NpcDialog& d = s_npcDialog;
    checkTerminated(d.m_text, sizeof d.m_text);
    if (d.m_choiceCount > kNpcChoiceMax) std::abort();
    for (int i = 0; i < d.m_choiceCount; ++i) checkTerminated(d.m_choices[i], sizeof d.m_choices[i]);
    const int outSize = 1 + (choice & 0x3f) * 33;
    checkExpansion(d.m_text, outSize);
    for (int i = 0; i < d.m_choiceCount; ++i) checkExpansion(d.m_choices[i], outSize);
    // A number key answers through the agent (nothing is connected: nothing goes out).
    updateNpcDialog();
    closeNpcDialog();
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
    return 0;
}
