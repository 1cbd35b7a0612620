/*
 * Draws the quest journal's pictures and puts them at fixed indices in the caller's frame lists.
 * Each add function first grows its list to one past its highest index, then overwrites only its
 * own slots, so frames already elsewhere in the list survive.
 */
#include "tools/databuild/quest_journal_art.h"

namespace databuild {

namespace {

constexpr int kTitleHeight = 17;

// Never shrinks a list; slots it adds hold a 1x1 transparent picture until something is drawn for
// them.
void growTo(std::vector<Picture>& frames, size_t n) {
    if (frames.size() < n) frames.resize(n, Picture(1, 1, kTransparent));
}

uint16_t gold() { return rgb(200, 160, 70); }

// A triangle pointing left or right, for the sides of the selected quest.
Picture pointer(bool right) {
    Picture p(8, 9, kTransparent);
    for (int x = 0; x < 8; ++x) {
        // Half the column's height, from 0 to 4. Pointing right, x = 0 gives 4 (rows 0 to 8) and x
        // = 7 gives 0, the tip on row 4.
        const int half = right ? 4 - x * 4 / 7 : x * 4 / 7;
        fillBox(p, x, 4 - half, x, 4 + half, rgb(255, 230, 90));
    }
    return p;
}

Picture folder(bool open) {
    Picture p(12, 10, kTransparent);
    fillBox(p, 0, 0, 4, 1, rgb(200, 160, 70));
    fillBox(p, 0, 2, 11, 9, rgb(200, 160, 70));
    outlineBox(p, 0, 2, 11, 9, rgb(110, 80, 30));
    // Painted after the outline, so the lighter flap covers its right and bottom edges.
    if (open) fillBox(p, 2, 4, 11, 9, rgb(240, 210, 120));
    return p;
}

}  // namespace

void addQuestJournalFrames2(std::vector<Picture>& frames) {
    growTo(frames, 118);
    frames[90] = frameBox(kJournalWindowWidth, kJournalWindowHeight, 3, 150, 118, 60);
    frames[91] = Picture(kJournalWindowWidth - 48, 2, gold());
    frames[116] = folder(false);
    frames[117] = folder(true);
}

void addQuestJournalFrames(std::vector<Picture>& frames) {
    growTo(frames, 254);
    frames[252] = pointer(true);
    frames[253] = pointer(false);
}

void addQuestJournalBackdrops(std::vector<Picture>& japan) {
    // Slots 0 and 1 are replaced even if the list already held pictures there.
    growTo(japan, 2);
    Picture backdrop(kJournalWindowWidth - 18, 120, rgb(24, 22, 34));
    outlineBox(backdrop, 0, 0, backdrop.width - 1, backdrop.height - 1, rgb(70, 60, 40));
    japan[0] = backdrop;
    japan[1] = plate(kJournalWindowWidth, kTitleHeight, 60, 50, 80, "QUESTS", 1, rgb(250, 240, 210));
}

}  // namespace databuild
