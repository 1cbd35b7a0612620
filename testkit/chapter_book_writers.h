#pragma once
// Writers for the chapter scene, the book reader and the help window: the chapter records of
// the scenario project, the help text in its tab form, and small picture sets with the frames
// and actions those windows draw (solid blocks of known sizes, for tests; the demo builder
// draws its own art with the same frame numbers).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

constexpr int kChapterRecordBytes = 6212;
// One chapter record: the title at 4 (64 bytes), the opening text at 68 and the ending text
// at 1092 (1024 bytes each), each cut to leave its terminator.
Bytes chapterRecord(const std::string& title, const std::string& opening, const std::string& ending);
// The records one after the other, as ProjectFile::chapters takes them.
Bytes chapterRecords(const std::vector<Bytes>& records);

// The help text: a "tab" line with two quoted strings per entry, then "__end" unless left out.
std::string helpTabsText(const std::vector<std::pair<std::string, std::string>>& tabs, bool endMarker = true);

// The chapter picture set: action 0 the page frame (one black pixel), action c + 1 (c below
// `chapters`) the chapter's picture in two steps (opening, ending), each width x height of one
// light colour.
Bytes chapterImageFile(int chapters, int width, int height);
// A sprite set of `count` solid frames, frame i of the size sizes[i] (the last size repeats).
Bytes solidSpriteSet(int count, const std::vector<std::pair<int, int>>& sizes, uint16_t colour);
// An animation whose frame 0 is one solid block (the help window's illustration).
Bytes oneFrameAnimation(int width, int height, uint16_t colour);

}  // namespace testkit
