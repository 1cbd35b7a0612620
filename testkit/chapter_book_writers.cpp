/*
 * Builds chapter records, help text and small solid-colour picture files as byte vectors. Text
 * goes into zeroed fixed-size fields, while pictures are made as RLE frames, gathered in a body
 * and, for animations, tied together by actions that name frames by index. A frame's index is its
 * place in the body, so the order of the pushes decides what an action shows.
 */
#include "testkit/chapter_book_writers.h"

#include <algorithm>
#include <cstring>

#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {

// Copies at most field - 1 bytes, so the zero already in the record ends the text: a 70-byte title
// keeps 63 bytes.
void putText(Bytes& record, size_t offset, size_t field, const std::string& text) {
    std::memcpy(record.data() + offset, text.data(), std::min(text.size(), field - 1));
}

Bytes solid(int w, int h, uint16_t colour) {
    return buildRleFrame16(w, h, 0, 0, std::vector<uint16_t>(static_cast<size_t>(w) * h, colour));
}

ActionSpec steppedAction(std::vector<uint16_t> frames) {
    ActionSpec a;
    a.steps = static_cast<int32_t>(frames.size());
    a.directions = 1;
    a.stepFlags.assign(frames.size(), 0);
    a.stepValues.assign(frames.size(), 0);
    // The move comes last because the lines above still need the size of `frames`.
    a.frames = std::move(frames);
    return a;
}

}  // namespace

Bytes chapterRecord(const std::string& title, const std::string& opening, const std::string& ending) {
    Bytes r(kChapterRecordBytes, 0);
    putText(r, 4, 64, title);
    putText(r, 68, 1024, opening);
    putText(r, 1092, 1024, ending);
    return r;
}

Bytes chapterRecords(const std::vector<Bytes>& records) {
    Bytes out;
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::string helpTabsText(const std::vector<std::pair<std::string, std::string>>& tabs, bool endMarker) {
    std::string s;
    for (const auto& [name, text] : tabs) s += "tab \"" + name + "\" \"" + text + "\"\r\n";
    if (endMarker) s += "__end\r\n";
    return s;
}

Bytes chapterImageFile(int chapters, int width, int height) {
    AnimationSpec desc;
    // The page frame: one pixel, so the picture under it stays to be seen.
    desc.body.frames.push_back(solid(1, 1, 0x0000));
    desc.actions.push_back(steppedAction({0, 0}));
    for (int c = 0; c < chapters; ++c) {
        // Taken before the pushes, so it is the index of the opening picture. Chapter 2 gets
        // frames 5 and 6, action 3 and the colours 0x77BD and 0x741D; each chapter lowers the
        // 5-bit fields in use by one, which works up to chapter 31.
        const uint16_t f = static_cast<uint16_t>(desc.body.frames.size());
        desc.body.frames.push_back(solid(width, height, static_cast<uint16_t>(0x7FFF - 0x0421 * c)));
        desc.body.frames.push_back(solid(width, height, static_cast<uint16_t>(0x7C1F - 0x0401 * c)));
        desc.actions.push_back(steppedAction({f, static_cast<uint16_t>(f + 1)}));
    }
    return buildAnimationFile(desc);
}

Bytes solidSpriteSet(int count, const std::vector<std::pair<int, int>>& sizes, uint16_t colour) {
    SpriteBody body;
    for (int i = 0; i < count; ++i) {
        // With no sizes given, each frame is 4 x 4. The conditional yields a temporary pair, which
        // the const reference keeps alive for the loop body.
        const auto& [w, h] = sizes.empty() ? std::pair<int, int>{4, 4} : sizes[std::min<size_t>(i, sizes.size() - 1)];
        body.frames.push_back(solid(w, h, colour));
    }
    return buildSpriteFile(body);
}

Bytes oneFrameAnimation(int width, int height, uint16_t colour) {
    AnimationSpec desc;
    desc.body.frames.push_back(solid(width, height, colour));
    desc.actions.push_back(steppedAction({0}));
    return buildAnimationFile(desc);
}

}  // namespace testkit
