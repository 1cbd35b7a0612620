/*
 * Holds two tables of quest records and the chapter texts, and picks the quests a giver can offer.
 * allocate makes blank records and setRecord fills them from file blocks; the stage scripts are
 * filled separately by parseQuestScript. findNext then walks a table, testing giver, date, level
 * and job against the record's fields and the shared server date. Record pointers point into the
 * table's vector, so they become invalid when allocate or resetQuestTables runs.
 */
#include "client/data/quest_table.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/tokenizer.h"
#include "platform/text_encoding.h"

QuestTable g_questTables[2];
// While this is all zero, findNext passes over quests that have a date window, since such a window
// starts at a later value.
QuestDate g_questServerDate = {0, 0, 0};
cChapterManager g_chapterManager;

namespace {

// 1 for jobs of the first form, 0 for the others.
constexpr uint8_t kJobClassFlags[31] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};

// Serves only for comparing dates, not for counting days. Every month takes 31 steps, so order is
// kept: 31 March 2005 gives 745984 and 1 April 745985.
int dateValue(int year, int month, int day) { return (month + year * 12) * 31 + day; }

// Copy of a text up to and including its first n visible characters (spaces do not count).
const char* visiblePrefix(const char* text, int n, char* buffer) {
    // For "a b c" and n = 2 the copy is "a b": the space is copied but not counted. A two-byte
    // character counts once and is never split, even where the buffer ends. A lead byte right
    // before the terminator is taken as one byte, so the scan cannot step over the end.
    int used = 0, counted = 0;
    while (text[used] && counted < n) {
        const unsigned char c = static_cast<unsigned char>(text[used]);
        const int width = plat::isLeadByte(c) && text[used + 1] ? 2 : 1;
        if (used + width > kChapterTextBuffer - 1) break;
        used += width;
        if (c != ' ') ++counted;
    }
    std::memcpy(buffer, text, static_cast<size_t>(used));
    buffer[used] = 0;
    return buffer;
}

int countVisible(const char* text) {
    int counted = 0;
    for (int i = 0; text[i];) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        i += plat::isLeadByte(c) && text[i + 1] ? 2 : 1;
        if (c != ' ') ++counted;
    }
    return counted;
}

}  // namespace

int QuestRecord::allowsJob(int job) const {
    // Rule bit 1 admits jobs with flag 1, and rule bit 2 those with flag 0. Job 9 has flag 0, so
    // it needs rule bit 2 as well as bit 9 of the mask at 758.
    const int flag = job >= 0 && job < 31 ? kJobClassFlags[job] : 0;
    const uint16_t rule = u16(762);
    return ((rule & 1) || flag == 0) && ((rule & 2) || flag == 1) && ((readU32LE(b + 758) >> (job & 31)) & 1);
}

void QuestTable::allocate(uint32_t n) {
    m_records.clear();
    m_records.resize(n);
    for (QuestRecord& r : m_records) {
        // A blank record is never offered, because its zero rule word admits neither kind of job.
        std::memset(r.b, 0, sizeof r.b);
        writeI16LE(r.b, -1);
        writeU16LE(r.b + 620, 0xffff);
        writeU16LE(r.b + 766, 0xffff);
    }
}

void QuestTable::setRecord(uint32_t index, const uint8_t* block) {
    QuestRecord* r = record(index);
    if (!r) return;
    writeU16LE(r->b, static_cast<uint16_t>(index));
    std::memset(r->b + 2, 0, 64);
    for (int i = 0; i < 63 && block[2 + i]; ++i) r->b[2 + i] = block[2 + i];
    // Block bytes 66 to 12353 are the six stage texts of 2048 bytes, which are not copied here.
    // The 388 bytes after them fill the record from 378 to 765; the last word, at 766, is derived
    // from the giver's name below.
    std::memcpy(r->b + 378, block + 12354, 388);
    // The texts of the copied part end inside their fields.
    r->b[392 + 209] = 0;
    r->b[602 + 17] = 0;
    r->b[630 + 127] = 0;
    writeU16LE(r->b + 766, isDigitText(r->npcName()) ? static_cast<uint16_t>(std::atoi(r->npcName())) : 0xffff);
}

// Call it again with the same position to get the next match; when nothing is found the position
// is unchanged.
QuestRecord* QuestTable::findNext(int level, uint16_t npcKey, int job, uint32_t& position, const char* npcName,
                                  uint16_t numericNpc) {
    for (uint32_t i = position; i < m_records.size(); ++i) {
        const QuestRecord& r = m_records[i];
        if (r.npcKey() != 0xffff && r.npcKey() != npcKey) continue;
        // A giver stored as a number is matched by number only, any other by name.
        if (r.numericGiver() == 0xffff) {
            if (!npcName || strcasecmp(npcName, r.npcName()) != 0) continue;
        } else if (r.numericGiver() != numericNpc) {
            continue;
        }
        // A zero start year means no date window, and both ends of a window are included. In the
        // same way, a zero lowest level below switches off the level test.
        if (r.u16(380) != 0) {
            const int now = dateValue(g_questServerDate.year, g_questServerDate.month, g_questServerDate.day);
            if (now < dateValue(r.u16(380), r.u16(382), r.u16(384)) || now > dateValue(r.u16(386), r.u16(388), r.u16(390)))
                continue;
        }
        if (r.u16(622) != 0 && (level < r.u16(622) || level > r.u16(624))) continue;
        if (!r.allowsJob(job)) continue;
        position = i + 1;
        return &m_records[i];
    }
    return nullptr;
}

QuestRecord* QuestTable::findByName(const char* name) {
    if (!name) return nullptr;
    for (QuestRecord& r : m_records)
        if (strcasecmp(r.name(), name) == 0) return &r;
    return nullptr;
}

QuestRecord* getQuestTableRecord(int secondTable, uint32_t index) {
    // Only the low 24 bits select the record, so 0x01000005 reads record 5.
    return g_questTables[secondTable ? 1 : 0].record(index & 0xffffff);
}

void resetQuestTables() {
    g_questTables[0].allocate(0);
    g_questTables[1].allocate(0);
    g_questServerDate = {0, 0, 0};
}

// ---- Chapters ----

void cChapterManager::takeBlock(const uint8_t* block) {
    m_count = readU32LE(block);
    std::memcpy(m_chapters, block + 4, sizeof m_chapters);
    // Ends each text inside its field, so the getters can return pointers straight into the
    // records.
    for (auto& c : m_chapters) {
        c[67] = 0;
        c[1091] = 0;
        c[4163] = 0;
        for (int l = 0; l < 32; ++l) c[4164 + 64 * l + 63] = 0;
    }
}

const char* cChapterManager::getTitle(int chapter) const {
    // The count is stored as the block gives it, so the capacity is tested too. The other getters
    // use this function as their check of the chapter number.
    if (chapter < 0 || static_cast<uint32_t>(chapter) >= m_count || chapter >= kChapterCapacity) return nullptr;
    return reinterpret_cast<const char*>(m_chapters[chapter] + 4);
}

const char* cChapterManager::getLine(int chapter, int line) const {
    if (!getTitle(chapter) || line < 0 || line >= 32) return nullptr;
    return reinterpret_cast<const char*>(m_chapters[chapter] + 4164 + 64 * line);
}

const char* cChapterManager::getTextA(int chapter, int characters) const {
    if (!getTitle(chapter)) return nullptr;
    const char* text = reinterpret_cast<const char*>(m_chapters[chapter] + 68);
    // Each later call for a prefix overwrites this buffer, so copy the text if it must last.
    // getTextB has a buffer of its own.
    static char buffer[kChapterTextBuffer];
    return characters == -1 ? text : visiblePrefix(text, characters, buffer);
}

const char* cChapterManager::getTextB(int chapter, int characters) const {
    if (!getTitle(chapter)) return nullptr;
    const char* text = reinterpret_cast<const char*>(m_chapters[chapter] + 1092);
    static char buffer[kChapterTextBuffer];
    return characters == -1 ? text : visiblePrefix(text, characters, buffer);
}

int cChapterManager::countTextA(int chapter) const {
    return getTitle(chapter) ? countVisible(reinterpret_cast<const char*>(m_chapters[chapter] + 68)) : 0;
}

int cChapterManager::countTextB(int chapter) const {
    return getTitle(chapter) ? countVisible(reinterpret_cast<const char*>(m_chapters[chapter] + 1092)) : 0;
}

void cChapterManager::reset() {
    m_count = 0;
    std::memset(m_chapters, 0, sizeof m_chapters);
}
