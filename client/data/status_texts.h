#pragma once
// The status window's texts, filled only from the language file: the information, stat and
// title lines (appended in file order), the first title line, the tab captions and the
// detail texts. "\n" in the file's text is a line break here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kStatusInfoTextCount = 64;
constexpr int kStatusStatTextCount = 80;
constexpr int kStatusTitleTextCount = 64;
constexpr int kStatusTabTextCount = 8;
constexpr int kStatusDetailTextCount = 1080;

// The language categories of the status texts.
constexpr uint32_t kCategoryStatusTabs = 71, kCategoryStatusLines = 132, kCategoryStatusDetails = 164;
// Category 132's indices: which list the text is appended to.
constexpr int64_t kStatusLineInfo = 72, kStatusLineStat = 73, kStatusLineTitle = 74;

// An empty text is a missing one.
extern std::array<std::string, kStatusInfoTextCount> g_statusInfoTexts;
extern std::array<std::string, kStatusStatTextCount> g_statusStatTexts;
extern std::array<std::string, kStatusTitleTextCount> g_statusTitleTexts;
extern std::array<std::string, kStatusTabTextCount> g_statusTabTexts;
extern std::array<std::string, kStatusDetailTextCount> g_statusDetailTexts;

// The three appended lists start again at their first entry (the start of an overlay).
void restartStatusTextLists();
// One entry of categories 71, 132 or 164; true when it was stored. Other categories, and
// indices the category does not have, store nothing.
bool applyStatusText(uint32_t category, int64_t index, const char* text, size_t length);

void resetStatusTexts();
