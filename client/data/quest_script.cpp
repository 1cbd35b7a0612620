/*
 * Parses the script text of a quest stage into a QuestScript and answers questions about parsed
 * stages. parseQuestScript takes the keywords at the head of the text with their arguments, and
 * what follows them becomes the stage's scriptText. The QuestScriptTable functions read the
 * result, some of them falling back to the quest's own default texts where a stage has none. One
 * decoder position runs through the whole parse, so each keyword branch has to consume its own
 * arguments before the next word is read.
 */
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/core/tokenizer.h"

namespace {

// Items a quest may name that no scenario has: a missing one is not reported.
const char* const kExemptItems[] = {"\x83\x68\x83\x8a\x83\x85\x81\x5b\x82\xcc\x93\xfa\x8b\x4c\x92\xa0"};  // ドリューの日記帳

// The quoted text after the current position; empty when there is none.
std::string quoted(CDecoder& decoder) {
    // The special results are recognised by address, not by content, so they must be tested before
    // the text is copied into a string.
    const char* s = decoder.GetStreamUntil('\'');
    if (s == kStreamNotFound || s == kSentinelValid || s == kSentinelClose) return std::string();
    return s;
}

const char* kindWord(const QuestRecord& q) { return q.kind() == 1 ? "arbeit" : "quest"; }

// Reads a number and a quoted name. A name made of digits is kept as a value with an empty text:
// number 5 with name '12' becomes {5, 12, ""}, while a text name is stored with numericName -1.
// hasEntry relies on that -1 to choose how to compare.
void readNameEntry(CDecoder& decoder, std::vector<QuestNameEntry>& list) {
    int status = 0;
    const int32_t number = decoder.GetNumber(&status, 0);
    const std::string name = quoted(decoder);
    // Tested only after both arguments are read, so an entry beyond the capacity is dropped
    // without leaving its arguments to be taken for keywords.
    if (list.size() >= kQuestListCapacity) return;
    if (isDigitText(name.c_str()))
        list.push_back({static_cast<uint16_t>(number), static_cast<int16_t>(std::atoi(name.c_str())), std::string()});
    else
        list.push_back({static_cast<uint16_t>(number), -1, name});
}

}  // namespace

// Compares byte for byte, unlike the script keywords, which ignore case.
int isItemExempt(const char* name) {
    if (!name) return 0;
    for (const char* e : kExemptItems)
        if (std::strcmp(e, name) == 0) return 1;
    return 0;
}

bool parseQuestScript(QuestRecord& quest, int stage, const char* text) {
    if (stage < 0 || stage >= kQuestStages || !text) return false;
    QuestScript& out = quest.scripts[stage];
    out.clear();
    // Texts, numbers and flags go to the stage as they are read; the lists are collected
    // and reach the stage only when the script is read to its end, so a script that stops
    // on an error keeps what it had set but none of its lists.
    QuestScript lists;
    bool keywordSeen = false, faulty = false;
    CDecoder decoder;
    decoder.UploadText(text, nullptr);
    for (;;) {
        const char* word = decoder.GetWord();
        if (std::strcmp(word, kSentinelFinish) == 0) continue;
        // The text ended without _codeEnd, so the whole of it, keywords included, becomes the
        // script text. Returning early when no keyword was seen loses nothing, since the lists are
        // still empty.
        if (std::strcmp(word, kSentinelEnd) == 0) {
            out.scriptText = text;
            if (!keywordSeen) return true;
            break;
        }
        if (strcasecmp(word, "field") == 0) {
            keywordSeen = true;
            for (;;) {
                int status = 0;
                const int32_t n = decoder.GetNumber(&status, 1);
                // The first thing that is not a number ends the list. A -1 is passed over, and
                // numbers beyond the capacity are read but not stored.
                if (status != kNumberOk) break;
                if (n != -1 && lists.fields.size() < kQuestListCapacity) lists.fields.push_back(static_cast<uint16_t>(n));
            }
        } else if (strcasecmp(word, "client") == 0) {
            keywordSeen = true;
            int status = 0;
            out.clientNpc = static_cast<int16_t>(decoder.GetNumber(&status, 0));
            const std::string t = quoted(decoder);
            // A numeric client leaves clientText empty, so getClientText then answers with the
            // quest's default text.
            if (isDigitText(t.c_str())) {
                out.clientNumber = static_cast<int16_t>(std::atoi(t.c_str()));
                out.clientText.clear();
            } else {
                out.clientText = t;
            }
        } else if (strcasecmp(word, "npc") == 0) {
            keywordSeen = true;
            readNameEntry(decoder, lists.npcs);
        } else if (strcasecmp(word, "monster") == 0) {
            keywordSeen = true;
            readNameEntry(decoder, lists.monsters);
        } else if (strcasecmp(word, "item") == 0) {
            keywordSeen = true;
            int status = 0;
            const int32_t count = decoder.GetNumber(&status, 0);
            const std::string name = quoted(decoder);
            // Compared whole: a number past 65535 must not wrap into a valid index.
            long index = -1;
            if (isDigitText(name.c_str())) {
                index = std::strtol(name.c_str(), nullptr, 10);
            } else if (!name.empty()) {
                if (const uint16_t found = findItemTemplateByName(name.c_str()); found != 0xffff) index = found;
            }
            // This ends the parse at once, so the stage gets no lists. A name that is not found,
            // handled below, only marks the script faulty and lets parsing continue.
            if (index > g_itemTemplateCount) {
                showErrorMessage("Error!! in load item", "can not find Item index [%ld] in Quest [%s]", index,
                                 quest.name());
                return false;
            }
            if (index >= 0 && status == kNumberOk) {
                // An exempt item that was not found passes through silently: it is neither listed
                // nor counted as a fault.
                if (lists.items.size() < kQuestListCapacity)
                    lists.items.push_back({static_cast<uint16_t>(index), static_cast<uint16_t>(count)});
            } else if (!isItemExempt(name.c_str())) {
                writeLog("can not find item '%s' in [%s %.3d %s]", name.c_str(), kindWord(quest), quest.number(),
                         quest.name());
                // Parsing goes on so that one run logs each missing item in the script.
                faulty = true;
            }
        } else if (strcasecmp(word, "value") == 0) {
            keywordSeen = true;
            out.valueText = quoted(decoder);
        } else if (strcasecmp(word, "countDown") == 0) {
            keywordSeen = true;
            out.countDownText = quoted(decoder);
        } else if (strcasecmp(word, "checker") == 0) {
            keywordSeen = true;
            out.checkerText = quoted(decoder);
        } else if (strcasecmp(word, "clearClient") == 0) {
            keywordSeen = true;
            out.flags |= 1;
        } else if (strcasecmp(word, "clearValue") == 0) {
            keywordSeen = true;
            out.flags |= 2;
        } else if (strcasecmp(word, "_codeEnd") == 0) {
            keywordSeen = true;
            // The script text starts on the line after _codeEnd: "_codeEnd\nHello" leaves "Hello".
            // Anything else on the _codeEnd line is skipped, and without a line break the script
            // text is empty.
            const char* lineEnd = std::strchr(text + decoder.position(), '\n');
            out.scriptText = lineEnd ? lineEnd + 1 : "";
            break;
        } else {
            // A text whose first word is no keyword has no keyword part at all and is taken whole
            // as the script. After a keyword, the same unknown word is an error.
            if (!keywordSeen) {
                out.scriptText = text;
                return true;
            }
            writeLog("error in load Quest : is incorrect quest keyword '%s'", word);
            return false;
        }
    }
    out.fields = std::move(lists.fields);
    out.items = std::move(lists.items);
    out.npcs = std::move(lists.npcs);
    out.monsters = std::move(lists.monsters);
    // A faulty script still hands over its lists, without the items that failed. So false can mean
    // either a stage with usable lists or one whose parse stopped before they were moved.
    if (faulty) {
        writeLog("error in load Quest : please check 'log.txt' file [%s]", quest.name());
        return false;
    }
    return true;
}

namespace QuestScriptTable {

static const QuestScript* stageOf(const QuestRecord& q, int stage) {
    return stage >= 0 && stage < kQuestStages ? &q.scripts[stage] : nullptr;
}

// -1 stands both for a stage out of range and for a stage without a client.
int getClientId(const QuestRecord& q, int stage) {
    const QuestScript* s = stageOf(q, stage);
    return s ? s->clientNpc : -1;
}

int getClientNumber(const QuestRecord& q, int stage) {
    const QuestScript* s = stageOf(q, stage);
    return s ? s->clientNumber : -1;
}

// The clear flag outranks both texts: with it set the answer is null even if the quest has a
// default. Otherwise the stage's text comes first, then the default, then null. The pointer refers
// to the quest's own storage and lasts until that stage is parsed again or the record goes away.
const char* getClientText(const QuestRecord& q, int stage) {
    const QuestScript* s = stageOf(q, stage);
    if (!s || (s->flags & 1)) return nullptr;
    if (!s->clientText.empty()) return s->clientText.c_str();
    return q.defaultClientText()[0] ? q.defaultClientText() : nullptr;
}

const char* getValueText(const QuestRecord& q, int stage) {
    const QuestScript* s = stageOf(q, stage);
    if (!s || (s->flags & 2)) return nullptr;
    if (!s->valueText.empty()) return s->valueText.c_str();
    return q.defaultValueText()[0] ? q.defaultValueText() : nullptr;
}

// Null only for a stage out of range; a stage without script text gives an empty string.
const char* getTitle(const QuestRecord& q, int stage, int preferChecker) {
    const QuestScript* s = stageOf(q, stage);
    if (!s) return nullptr;
    if (preferChecker && !s->checkerText.empty()) return s->checkerText.c_str();
    return s->scriptText.c_str();
}

// The number has to match first. An entry with a numeric name is then compared by numericName
// alone, and one with a text name by text, ignoring case, so a null name can match only numeric
// entries.
static int hasEntry(const std::vector<QuestNameEntry>& list, const char* name, int number, int numericName) {
    for (const QuestNameEntry& e : list) {
        if (e.number != number) continue;
        if (e.numericName != -1 ? e.numericName == numericName : (name && strcasecmp(e.name.c_str(), name) == 0))
            return 1;
    }
    return 0;
}

int hasNpc(const QuestRecord& q, const char* name, int stage, int number, int numericName) {
    const QuestScript* s = stageOf(q, stage);
    return s ? hasEntry(s->npcs, name, number, numericName) : 0;
}

int hasMonster(const QuestRecord& q, const char* name, int stage, int number, int numericName) {
    const QuestScript* s = stageOf(q, stage);
    return s ? hasEntry(s->monsters, name, number, numericName) : 0;
}

}  // namespace QuestScriptTable
