/*
 * Stores the status window's texts as they arrive one entry at a time. applyStatusText picks the
 * list by category: tab captions and details go to a slot taken from the index, while the three
 * line lists grow through shared counters, so their order is the order of the calls.
 */
#include "client/data/status_texts.h"

#include <cstring>

std::array<std::string, kStatusInfoTextCount> g_statusInfoTexts;
std::array<std::string, kStatusStatTextCount> g_statusStatTexts;
std::array<std::string, kStatusTitleTextCount> g_statusTitleTexts;
std::array<std::string, kStatusTabTextCount> g_statusTabTexts;
std::array<std::string, kStatusDetailTextCount> g_statusDetailTexts;

namespace {

int s_nextInfo = 0, s_nextStat = 0, s_nextTitle = 0;

// The text up to its first zero byte, with each two-character "\n" made one line break.
std::string statusText(const char* text, size_t length) {
    const size_t n = strnlen(text, length);
    std::string out;
    out.reserve(n);
    // The four characters a\nb become three, with a line break in the middle; a backslash before
    // any other character, or at the end, is kept.
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A full list refuses the text and keeps its entries.
template <size_t N>
bool append(std::array<std::string, N>& list, int& next, std::string text) {
    if (next >= static_cast<int>(N)) return false;
    list[next++] = std::move(text);
    return true;
}

}  // namespace

void restartStatusTextLists() {
    // Only the positions go back: new texts overwrite from entry 0, and older entries beyond them
    // remain.
    s_nextInfo = s_nextStat = s_nextTitle = 0;
}

bool applyStatusText(uint32_t category, int64_t index, const char* text, size_t length) {
    // A text that starts with a zero byte passes this check and is stored as empty, still using up
    // a list entry.
    if (!text || length < 1) return false;
    switch (category) {
        case kCategoryStatusTabs: {
            // Only the entries whose low 12 bits are 2 are captions; the slot is in bits 12-15.
            const int64_t slot = (index >> 12) & 15;
            // Index 0x3002 has low bits 2 and slot 3, so it is stored; 0x0002 gives slot 0 and is
            // refused. Bits above 15 are ignored.
            if (index < 0 || (index & 0xfff) != 2 || slot < 1 || slot > 7) return false;
            g_statusTabTexts[slot] = statusText(text, length);
            return true;
        }
        case kCategoryStatusLines:
            if (index == kStatusLineInfo) return append(g_statusInfoTexts, s_nextInfo, statusText(text, length));
            if (index == kStatusLineStat) return append(g_statusStatTexts, s_nextStat, statusText(text, length));
            // The first title text is the title list's entry 0, which the title page reads.
            if (index == kStatusLineTitle) return append(g_statusTitleTexts, s_nextTitle, statusText(text, length));
            return false;
        case kCategoryStatusDetails:
            if (index < 0 || index >= kStatusDetailTextCount) return false;
            g_statusDetailTexts[index] = statusText(text, length);
            return true;
        default: return false;
    }
}

void resetStatusTexts() {
    for (std::string& s : g_statusInfoTexts) s.clear();
    for (std::string& s : g_statusStatTexts) s.clear();
    for (std::string& s : g_statusTitleTexts) s.clear();
    for (std::string& s : g_statusTabTexts) s.clear();
    for (std::string& s : g_statusDetailTexts) s.clear();
    restartStatusTextLists();
}
