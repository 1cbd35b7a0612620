// The drop-clean window's lists and rules: what a template must be to be offered, the
// category list, the rows, the search and the bulk actions. Its input and drawing are in
// drop_clean_window_frame.cpp.
#include "client/hud/drop_clean_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/hud_cover_hooks.h"
#include "client/hud/hud_bar.h"
#include "client/hud/keyed_text.h"
#include "engine/core/text_bytes.h"

DropCleanWindow s_dropCleanWindow;
int s_dropCleanFocus = 0;

namespace {

struct CategoryGroup {
    const char* headerKey;
    std::vector<int> types;
};

// The order here is the order in the list, not the numeric one: 53 comes after 62.
std::vector<int> otherTypes() {
    std::vector<int> t;
    for (int i = 34; i <= 52; ++i) t.push_back(i);
    for (int i : {61, 62, 53, 57, 65, 66, 67}) t.push_back(i);
    for (int i = 71; i <= 78; ++i) t.push_back(i);
    return t;
}

// Built on the first call and then kept. The types must stay below 256, because buildCategoryList
// uses them as an index without a check. A type in no group, such as 79, gets no entry there;
// chooseSearchResult adds one when a result needs it.
const std::vector<CategoryGroup>& categoryGroups() {
    static const std::vector<CategoryGroup> groups = {
        {"CAT_HEADER_WEAPON", {18, 20, 28, 26, 21, 22, 23, 24, 29, 25, 4, 30, 32, 33, 54, 55, 56, 58, 59, 60, 63, 68, 80, 82, 70}},
        {"CAT_HEADER_ARMOR", {8, 0, 1, 10, 11, 6, 2, 5, 3, 16, 17, 7, 9, 19, 27, 31, 12, 13, 14, 15, 64, 69, 81, 83}},
        {"CAT_HEADER_OTHER", otherTypes()},
    };
    return groups;
}

constexpr int kSaveStatusTicks = 192;

// Listing texts are cut to this many characters before the bracket test.
constexpr int kListingNameSize = 50;

// Removes every occurrence of `part` from text (in place).
void removeAll(char* text, const char* part) {
    const size_t n = std::strlen(part);
    // strstr finds an empty text at once, so without this the loop would not end.
    if (n == 0) return;
    // The search goes on from the place of the removal, not behind it: taking "ab" out of "xababy"
    // gives "xaby" and then "xy".
    for (char* hit = std::strstr(text, part); hit; hit = std::strstr(hit, part))
        std::memmove(hit, hit + n, std::strlen(hit + n) + 1);
}

bool containsKeyText(const char* name, const char* key) {
    const char* t = findDropCleanText(key);
    // An empty key text matches nothing here; strstr alone would find it in any name.
    return *t && std::strstr(name, t) != nullptr;
}

unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Letters A-Z without case, every other byte exactly.
bool containsFolded(const char* text, const char* part) {
    // Tries each start in turn: "RING" is found in "Blood Ring" at offset 6. The test of p[i]
    // stops the comparison at the end of the text.
    const size_t n = std::strlen(part);
    for (const char* p = text; *p; ++p) {
        size_t i = 0;
        while (i < n && p[i] && foldAscii(static_cast<unsigned char>(p[i])) == foldAscii(static_cast<unsigned char>(part[i]))) ++i;
        if (i == n) return true;
    }
    return n == 0;
}

bool templateHasName(int index) { return itemTemplateTable()[index].name()[0] != '\0'; }

}  // namespace

// The clamp keeps each template index inside m_flags and the window's rows, and within the 16 bits
// a row holds.
int dropCleanTemplateCount() { return std::clamp(g_itemTemplateCount, 0, kDropCleanFlagCapacity); }

int templateType(int index) { return itemTemplateTable()[index].itemClass(); }

const char* templateNameAt(int index) { return itemTemplateTable()[index].name(); }

int isListableItem(const char* name) {
    if (!name || !*name) return 0;
    const char* valid = findDropCleanText("FILTER_VALID_NAME");
    if (*valid && std::strcmp(name, valid) == 0) return 0;
    char copy[kListingNameSize];
    copyTextDbcs(copy, name, sizeof copy);
    // The two tags are taken out of a copy first, so that their own brackets do not count. If a
    // tag were "[A]", then "[A] Sword" would pass and "[B] Sword" would be refused. The tests
    // further down use the full name again.
    removeAll(copy, findDropCleanText("FILTER_KEEP_TAG_RMU"));
    removeAll(copy, findDropCleanText("FILTER_KEEP_TAG_JMU"));
    if (std::strchr(copy, '[') || std::strchr(copy, ']')) return 0;
    if (containsKeyText(name, "FILTER_INFINITY") || containsKeyText(name, "FILTER_GRADE") ||
        containsKeyText(name, "FILTER_RANK"))
        return 0;
    const char* prefix = findDropCleanText("FILTER_IF_PREFIX");
    // An empty prefix is skipped, because comparing zero characters succeeds and would refuse
    // every name.
    if (*prefix && std::strncmp(name, prefix, std::strlen(prefix)) == 0) return 0;
    return 1;
}

void buildCategoryList(DropDownList& list) {
    list.reset();
    const int count = dropCleanTemplateCount();
    std::vector<uint8_t> present(256, 0);
    for (int i = 0; i < count; ++i) {
        const int type = templateType(i);
        // A named template is enough for its type to appear, even when isListableItem refuses it
        // and the category then has no rows.
        if (type < 256 && templateHasName(i)) present[type] = 1;
    }
    int firstType = -1;
    for (const CategoryGroup& g : categoryGroups()) {
        bool headerAdded = false;
        for (int type : g.types) {
            if (!present[type]) continue;
            // The header waits for the first type that occurs, so a group without any leaves no
            // lone header.
            if (!headerAdded) {
                list.add(findDropCleanText(g.headerKey), kDropDownHeaderValue);
                headerAdded = true;
            }
            const int index = list.add(typeName(type).c_str(), type);
            // This is a position in the list, not a type. It passes over the header, so the
            // selection made at the end is a real category.
            if (firstType < 0 && index >= 0) firstType = index;
        }
    }
    if (firstType >= 0) list.select(firstType);
}

int dropCleanVisibleRows() {
    const DropCleanWindow& w = s_dropCleanWindow;
    // For a height of 550 and a title of 17 that is 411 / 20 = 20 rows. The inner minimum of 20
    // pixels still gives one row in a very low window.
    return std::max(1, std::max(20, w.height - w.titleHeight - 122) / kDropCleanRowHeight);
}

void rebuildDropCleanRows() {
    DropCleanWindow& w = s_dropCleanWindow;
    w.rowCount = 0;
    const int count = dropCleanTemplateCount();
    for (int i = 0; i < count; ++i) {
        if (w.categoryFilter != -1 && templateType(i) != w.categoryFilter) continue;
        if (!isListableItem(templateNameAt(i))) continue;
        w.rows[w.rowCount++] = static_cast<uint16_t>(i);
    }
    w.scrollBar.SetRange(w.rowCount, dropCleanVisibleRows());
    // Set again after the new range, since a change of category may leave fewer rows than the old
    // position needs.
    w.scrollBar.SetScroll(w.scrollBar.m_iPosition);
}

const char* saveFailedStatus() {
    const char* t = findDropCleanText(kSaveFailedKey);
    return *t ? t : kSaveFailedText;
}

void showDropCleanStatus(const char* text, int ticks) {
    // The text is copied because callers may pass a local buffer, as switchProfile does.
    copyTextDbcs(s_dropCleanWindow.status, text, sizeof s_dropCleanWindow.status);
    s_dropCleanWindow.statusCountdown = ticks;
}

int applyBulkAction(int action) {
    DropCleanWindow& w = s_dropCleanWindow;
    DropCleanProfiles& p = s_dropCleanProfiles;
    const int count = dropCleanTemplateCount();
    if (action < kBulkListedOff || action > kBulkAllOn) return -1;
    // The window keeps no unsaved change: what the file did not take is undone.
    const std::vector<uint8_t> before(p.m_flags, p.m_flags + count);
    if (action <= kBulkListedOn) {
        // Off means not displayed, so the Off actions write 1 and the On actions write 0. The
        // listed rows are those of the category filter, including the ones scrolled out of view.
        for (int i = 0; i < w.rowCount; ++i) p.m_flags[w.rows[i]] = action == kBulkListedOff ? 1 : 0;
    } else {
        std::memset(p.m_flags, action == kBulkAllOff ? 1 : 0, count);
    }
    if (!p.saveProfileFlags(p.m_current, count)) {
        std::copy(before.begin(), before.end(), p.m_flags);
        showDropCleanStatus(saveFailedStatus(), kSaveStatusTicks);
        return 0;
    }
    showDropCleanStatus(findDropCleanText(action <= kBulkListedOn ? "SAVED_CAT" : "SAVED_ALL"), kSaveStatusTicks);
    return 1;
}

int toggleTemplateFlag(int templateIndex) {
    const int count = dropCleanTemplateCount();
    if (templateIndex < 0 || templateIndex >= count) return 0;
    DropCleanProfiles& p = s_dropCleanProfiles;
    p.m_flags[templateIndex] = p.m_flags[templateIndex] ? 0 : 1;
    if (p.saveProfileFlags(p.m_current, count)) return 1;
    // Inverting again undoes the change. A byte other than 0 or 1 comes back as 1, which means the
    // same.
    p.m_flags[templateIndex] = p.m_flags[templateIndex] ? 0 : 1;
    showDropCleanStatus(saveFailedStatus(), kSaveStatusTicks);
    return 0;
}

int searchTemplates(const char* text, uint16_t* out, int capacity) {
    if (!text || !*text) return 0;
    int found = 0;
    const int count = dropCleanTemplateCount();
    // Results come in template order and the scan stops once out is full, so later matches are
    // left out.
    for (int i = 0; i < count && found < capacity; ++i) {
        const char* name = templateNameAt(i);
        if (isListableItem(name) && containsFolded(name, text)) out[found++] = static_cast<uint16_t>(i);
    }
    return found;
}

int isDropCleanWindowOpen() { return s_dropCleanWindow.open; }

void installDropCleanHooks() {
    // The lambda reads the variable at the time of the question, so the hook needs installing just
    // once.
    s_hudBarHooks.dropCleanFocus = [] { return s_dropCleanFocus; };
    s_hudCoverHooks.dropCleanWindowOpen = isDropCleanWindowOpen;
}
