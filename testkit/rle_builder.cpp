/*
 * Encodes plain pixel arrays as run-length frame bytes. Each builder checks the pixel count,
 * writes an 8-byte header, then appends row after row: a run count, followed by a skip and a
 * length for each run and, except in masks, the covered pixels. The scan of a row is shared and
 * takes the layout's field limit as a parameter, while the 16-bit and 8-bit layouts differ in how
 * wide they write those fields.
 */
#include "testkit/rle_builder.h"

#include <stdexcept>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

// skip counts from the end of the previous run, not from the left edge, so a row decodes by adding
// up skips and lengths.
struct Run {
    int skip, length, first;  // first = column of the first covered pixel
};

// Runs of one row from a coverage predicate, split so no skip or length exceeds `limit`.
template <class Covered>
std::vector<Run> rowRuns(int width, int limit, Covered covered) {
    std::vector<Run> runs;
    int col = 0, end = 0;  // end = column after the previous run
    while (col < width) {
        if (!covered(col)) {
            ++col;
            continue;
        }
        int stop = col;
        while (stop < width && covered(stop)) ++stop;
        int gap = col - end;
        // With limit 255 and a gap of 600, two runs of skip 255 and length 0 go out and end moves
        // up by 510, which leaves a skip of 90 for the run that follows.
        while (gap > limit) {  // a gap too long for one skip becomes empty runs
            runs.push_back({limit, 0, end + limit});
            end += limit;
            gap -= limit;
        }
        // The first piece carries the remaining gap; later ones start at end and so have skip 0.
        // 600 covered pixels at limit 255 become lengths 255, 255 and 90.
        for (int at = col; at < stop;) {
            const int len = std::min(limit, stop - at);
            runs.push_back({at - end, len, at});
            at += len;
            end = at;
        }
        col = stop;
    }
    // Uncovered pixels after the last run are not recorded, so a wholly transparent row yields no
    // runs.
    return runs;
}

void header(FrameBytes& out, int width, int height, int originX, int originY) {
    if (width < 0 || width > RLE_FRAME_MAX_WIDTH || height < 0 || height > 0xFFFF)
        throw std::invalid_argument("frame size out of range");
    out.resize(8);
    writeU16LE(out.data(), static_cast<uint16_t>(width));
    writeU16LE(out.data() + 2, static_cast<uint16_t>(height));
    writeI16LE(out.data() + 4, static_cast<int16_t>(originX));
    writeI16LE(out.data() + 6, static_cast<int16_t>(originY));
}

void put16(FrameBytes& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 2);
    writeU16LE(out.data() + at, static_cast<uint16_t>(v));
}

void checkSize(size_t have, int width, int height) {
    if (have != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::invalid_argument("pixel count does not match the frame size");
}

// 8-bit layouts: one byte count, byte skip and length, `dataOf(col)` bytes per pixel.
template <class Covered, class Data>
FrameBytes build8(int width, int height, int originX, int originY, Covered covered, Data data, bool withData) {
    FrameBytes out;
    header(out, width, height, originX, originY);
    for (int r = 0; r < height; ++r) {
        const auto runs = rowRuns(width, 255, [&](int c) { return covered(r, c); });
        // The count is one byte, so 256 runs would be stored as 0. Empty runs from split gaps
        // count too.
        if (runs.size() > 255) throw std::invalid_argument("too many runs in one row for an 8-bit layout");
        out.push_back(static_cast<uint8_t>(runs.size()));
        for (const Run& run : runs) {
            out.push_back(static_cast<uint8_t>(run.skip));
            out.push_back(static_cast<uint8_t>(run.length));
            if (withData)
                for (int i = 0; i < run.length; ++i) out.push_back(data(r, run.first + i));
        }
    }
    return out;
}

}  // namespace

FrameBytes buildRleFrame16(int width, int height, int originX, int originY, const std::vector<uint16_t>& pixels,
                           std::optional<uint16_t> transparent) {
    checkSize(pixels.size(), width, height);
    FrameBytes out;
    header(out, width, height, originX, originY);
    for (int r = 0; r < height; ++r) {
        const uint16_t* row = pixels.data() + static_cast<size_t>(r) * width;
        // A row {T, 5, 6, T} with T transparent gives one run and the words 1, 1, 2, 5, 6.
        const auto runs = rowRuns(width, 0xFFFF, [&](int c) { return !transparent || row[c] != *transparent; });
        if (runs.size() > 0xFFFF) throw std::invalid_argument("too many runs in one row");
        put16(out, static_cast<uint32_t>(runs.size()));
        for (const Run& run : runs) {
            put16(out, static_cast<uint32_t>(run.skip));
            put16(out, static_cast<uint32_t>(run.length));
            for (int i = 0; i < run.length; ++i) put16(out, row[run.first + i]);
        }
    }
    return out;
}

FrameBytes buildRleFrame8(int width, int height, int originX, int originY, const std::vector<uint8_t>& indices,
                          std::optional<uint8_t> transparent) {
    checkSize(indices.size(), width, height);
    auto at = [&](int r, int c) { return indices[static_cast<size_t>(r) * width + c]; };
    return build8(
        width, height, originX, originY, [&](int r, int c) { return !transparent || at(r, c) != *transparent; }, at,
        true);
}

FrameBytes buildMaskFrame(int width, int height, int originX, int originY, const std::vector<uint8_t>& covered) {
    checkSize(covered.size(), width, height);
    auto at = [&](int r, int c) { return covered[static_cast<size_t>(r) * width + c]; };
    // at also fills the data parameter but is not called through it, since withData is false.
    return build8(
        width, height, originX, originY, [&](int r, int c) { return at(r, c) != 0; }, at, false);
}

// Rows are joined end to end without a width check; their total must match width x height when a
// builder takes the result.
std::vector<uint8_t> coverageFromText(const std::vector<std::string>& rows) {
    std::vector<uint8_t> out;
    for (const std::string& row : rows)
        for (char ch : row) out.push_back(ch == '.' ? 0 : 1);
    return out;
}

}  // namespace testkit
