/*
 * Turns descriptions of pictures into the bytes of sprite, animation, object, image-set, container
 * and TGA files, and supplies repeatable sample content for them. The sprite, animation and object
 * builders fill a fixed header, append the shared output of spriteBodyBytes and their own
 * sections, and store the file size last. The container builder arranges the same frames and
 * action records in its own way and applies the keystream once the plain bytes are complete.
 * Several option fields replace a stored value without changing the data, which lets tests make
 * files that contradict themselves.
 */
#include "testkit/picture_writers.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/core/byte_order.h"
#include "engine/core/cipher_container.h"
#include "engine/core/key_material.h"
#include "engine/sprite/file_signatures.h"
#include "testkit/rle_builder.h"

namespace testkit {

// A frame index, when present, sets the number of frames, and several numbers may share one stored
// frame: index 0, 0, 1 over two stored frames counts three.
size_t frameCount(const SpriteBody& b) { return b.frameIndex.empty() ? b.frames.size() : b.frameIndex.size(); }

void putU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
static void putBytes(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }

void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    // An empty vector may have a null data pointer, so nothing is passed to fwrite and the file is
    // left empty.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes readFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// After a header of four words, each row is stored as a run count and its runs. A run holds a
// skip, a length and then an alpha and colour word for each pixel. Alphas of 0, 5, 5, 0, 9 give
// two runs: skip 1 length 2, then skip 1 length 1.
Bytes encodeAlphaFrame(const AlphaPicture& p) {
    Bytes out;
    putU16(out, static_cast<uint16_t>(p.width));
    putU16(out, static_cast<uint16_t>(p.height));
    putU16(out, static_cast<uint16_t>(p.originX));
    putU16(out, static_cast<uint16_t>(p.originY));
    for (int y = 0; y < p.height; ++y) {
        struct Run {
            int skip, start, length;
        };
        std::vector<Run> runs;
        int x = 0, last = 0;
        while (x < p.width) {
            while (x < p.width && p.pixels[y * p.width + x].alpha == 0) ++x;
            // Transparent pixels at the end of a row make no run, so a fully transparent row is
            // just a count of 0.
            if (x >= p.width) break;
            const int start = x;
            while (x < p.width && p.pixels[y * p.width + x].alpha != 0) ++x;
            // The skip counts from the end of the previous run, not from the left edge, while
            // start is kept only to find the pixels again below.
            runs.push_back({start - last, start, x - start});
            last = x;
        }
        putU16(out, static_cast<uint16_t>(runs.size()));
        for (const Run& r : runs) {
            putU16(out, static_cast<uint16_t>(r.skip));
            putU16(out, static_cast<uint16_t>(r.length));
            for (int i = 0; i < r.length; ++i) {
                putU16(out, p.pixels[y * p.width + r.start + i].alpha);
                putU16(out, p.pixels[y * p.width + r.start + i].color);
            }
        }
    }
    return out;
}

namespace {

// An offset table and its data block; offsets count `unit`-byte units. The stored frames go
// into the block in the body's storage order and frame i points at its stored frame; a frame
// number without a stored frame points at the end of the block.
void putFrameBlock(Bytes& out, const std::vector<Bytes>& stored, const SpriteBody& b, int unit) {
    std::vector<size_t> order = b.storageOrder;
    if (order.empty())
        for (size_t k = 0; k < stored.size(); ++k) order.push_back(k);
    // Offsets are assigned by walking the storage order. Stored frames of 10 and 6 bytes in the
    // order 1, 0 get offsets 6 and 0 with a unit of 1, and the end is 16. A frame left out of the
    // order is not written and its offset stays 0.
    std::vector<uint32_t> at(stored.size(), 0);
    uint32_t pos = 0;
    for (size_t k : order)
        if (k < stored.size()) {
            at[k] = pos;
            // The division drops a remainder, so with a unit of 2 each stored frame must have an
            // even size or later offsets fall short.
            pos += static_cast<uint32_t>(stored[k].size() / unit);
        }
    for (size_t i = 0; i < frameCount(b); ++i) {
        const size_t k = b.frameIndex.empty() ? i : b.frameIndex[i];
        putU32(out, k < stored.size() ? at[k] : pos);
    }
    // One entry more than there are frames, giving the end of the block and thereby the length of
    // what is stored last.
    putU32(out, pos);
    // Must visit the frames in the same order and with the same test as the pass that assigned the
    // offsets, or the table would point at the wrong data.
    for (size_t k : order)
        if (k < stored.size()) putBytes(out, stored[k]);
}

// Clears the whole field before copying the text without its NUL, so the text may be at most as
// long as the field.
void putSignature(Bytes& head, const char* text) {
    std::memset(head.data() + PICTURE_SIGNATURE_OFFSET, 0, PICTURE_SIGNATURE_FIELD);
    std::memcpy(head.data() + PICTURE_SIGNATURE_OFFSET, text, std::strlen(text));
}

// These four words fill bytes 44 to 51, right before the flags at 52. Callers write them only for
// version 2.
void putBoxes(Bytes& head, const SpriteBody& b) {
    writeU16LE(head.data() + 44, b.boxWidth);
    writeU16LE(head.data() + 46, b.boxHeight);
    writeU16LE(head.data() + 48, b.shadowBoxWidth);
    writeU16LE(head.data() + 50, b.shadowBoxHeight);
}

Bytes spriteBodyBytes(const SpriteBody& b) {
    Bytes out;
    // Colour and alpha frames of 16-bit bodies are counted in words, while the shadow and layer
    // masks below are counted in bytes at either depth.
    const int unit = b.bitsPerPixel == 16 ? 2 : 1;
    if (b.bitsPerPixel != 16) {
        for (int i = 0; i < 256; ++i) putU16(out, i < static_cast<int>(b.palette.size()) ? b.palette[i] : 0);
    }
    putFrameBlock(out, b.frames, b, unit);
    if (!b.alphaFrames.empty()) putFrameBlock(out, b.alphaFrames, b, unit);
    if (b.shadow) putFrameBlock(out, b.shadowFrames, b, 1);
    // Written even for a body without layer frames. The table then has frameCount + 1 zero offsets
    // and no data behind it.
    putFrameBlock(out, b.layerFrames, b, 1);
    return out;
}

// Must be called last, because the size stored in the first four bytes is the file's length at
// that moment. A stored value of 0 or more replaces it.
void finishSize(Bytes& file, int64_t stored) {
    writeU32LE(file.data(), stored >= 0 ? static_cast<uint32_t>(stored) : static_cast<uint32_t>(file.size()));
}

}  // namespace

Bytes buildSpriteFile(const SpriteBody& b) {
    Bytes file(PICTURE_HEADER_SIZE, 0);
    putSignature(file, b.version == 2 ? kSpriteSignatureV2 : kSpriteSignatureV1);
    if (b.version == 2) putBoxes(file, b);
    file[52] = b.alphaFrames.empty() ? 0 : 1;
    file[54] = static_cast<uint8_t>(b.bitsPerPixel);
    writeU16LE(file.data() + 56, static_cast<uint16_t>(frameCount(b)));
    // The layer and shadow flags sit at 59 and 60 here but at 60 and 61 in an animation file,
    // whose depth is at 63 and whose byte 54 holds the action count.
    file[59] = b.layer ? 1 : 0;
    file[60] = b.shadow ? 1 : 0;
    putBytes(file, spriteBodyBytes(b));
    finishSize(file, b.storedFileSize);
    return file;
}

// Builds a body from arithmetic alone, so equal arguments give equal bytes. The optional shadow,
// layer and alpha frames are derived from the same pixel pattern as the colour frame, and so agree
// with it on which pixels are covered.
SpriteBody sampleSpriteBody(int bitsPerPixel, int frames, bool shadow, bool layer, bool alpha, int version) {
    SpriteBody b;
    b.bitsPerPixel = bitsPerPixel;
    b.version = version;
    b.shadow = shadow;
    b.layer = layer;
    b.boxWidth = 24;
    b.boxHeight = 20;
    b.shadowBoxWidth = 24;
    b.shadowBoxHeight = 12;
    if (bitsPerPixel != 16)
        for (int i = 0; i < 256; ++i)
            b.palette.push_back(static_cast<uint16_t>((i * 5 & 31) << 10 | (i * 3 & 31) << 5 | (i & 31)));
    for (int f = 0; f < frames; ++f) {
        // Sizes and origins cycle at different rates to vary the frames: frame 0 is 3 by 2, and
        // frame 5 is 3 by 3 with its origin at 2, 2.
        const int w = 3 + f % 5, h = 2 + f % 4, ox = f % 3, oy = 1 + f % 2;
        std::vector<uint16_t> px(static_cast<size_t>(w) * h);
        std::vector<uint8_t> idx(px.size()), covered(px.size());
        AlphaPicture a{w, h, ox, oy, std::vector<AlphaPixel>(px.size())};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                // Leaves out every third pixel along the diagonals. Holes are 0 in all the forms,
                // while covered pixels stay non-zero: indices run from 1 to 250 and alphas start
                // at 8, so encodeAlphaFrame breaks its runs at the same places.
                const bool hole = (x + y + f) % 3 == 2;
                px[i] = hole ? 0
                             : static_cast<uint16_t>(((f * 7 + x * 3) & 31) << 10 | (y & 31) << 5 | ((x + 1) & 31));
                idx[i] = hole ? 0 : static_cast<uint8_t>(1 + (f * 31 + x * 7 + y) % 250);
                covered[i] = hole ? 0 : 1;
                a.pixels[i] = {static_cast<uint16_t>(hole ? 0 : 8 + (x * 9) % 56), px[i]};
            }
        b.frames.push_back(bitsPerPixel == 16 ? buildRleFrame16(w, h, ox, oy, px, uint16_t{0})
                                              : buildRleFrame8(w, h, ox, oy, idx, uint8_t{0}));
        if (shadow) {  // a flattened shape under the frame
            // Heights start at 2, so this is never more than h and the mask can be cut from the
            // front of covered: height 5 gives 3 rows.
            const int sh = h / 2 + 1;
            b.shadowFrames.push_back(
                buildMaskFrame(w, sh, ox, 0, std::vector<uint8_t>(covered.begin(), covered.begin() + w * sh)));
        }
        if (layer) b.layerFrames.push_back(buildMaskFrame(w, h, ox, oy, covered));
        if (alpha) b.alphaFrames.push_back(encodeAlphaFrame(a));
    }
    return b;
}

// Writes the step count, eight head words and then the arrays. The two flags among the head words
// follow from whether perDirection and offsets hold anything.
Bytes encodeActionRecord(const ActionSpec& a) {
    Bytes out;
    putU32(out, static_cast<uint32_t>(a.steps));
    // An action without steps is only its 4-byte count, with no head behind it.
    if (a.steps <= 0) return out;
    const uint32_t values[8] = {a.kind,     a.directions,
                                a.effect,   a.speed,
                                a.reserved, a.perDirection.empty() ? 0u : 1u,
                                a.offsets.empty() ? 0u : 1u, a.linked};
    for (uint32_t v : values) putU32(out, v);
    // Stops after the 36-byte head, which still announces steps and directions whose data does not
    // follow.
    if (a.headOnly) return out;
    const size_t s = static_cast<size_t>(a.steps), d = a.directions;
    // The first three arrays are padded with zeros or cut to the size the head implies. With 2
    // steps and 8 directions they take 2, 32 and 16 bytes. perDirection and offsets are written as
    // given, so the caller must size them.
    for (size_t i = 0; i < s; ++i) out.push_back(i < a.stepFlags.size() ? a.stepFlags[i] : 0);
    for (size_t i = 0; i < s * d; ++i) putU16(out, i < a.frames.size() ? a.frames[i] : 0);
    for (size_t i = 0; i < s * d; ++i) out.push_back(i < a.stepValues.size() ? a.stepValues[i] : 0);
    for (int32_t v : a.perDirection) putU32(out, static_cast<uint32_t>(v));
    for (int16_t v : a.offsets) putU16(out, static_cast<uint16_t>(v));
    return out;
}

// Writes the fields one at a time instead of copying the struct, so padding and the host's byte
// order do not affect the file.
static Bytes animationBlockBytes(const AnimationBlock& k) {
    Bytes out;
    putU32(out, k.valueA);
    out.insert(out.end(), k.bytesB, k.bytesB + 16);
    for (int32_t v : k.rect) putU32(out, static_cast<uint32_t>(v));
    putU32(out, k.valueC);
    putU32(out, static_cast<uint32_t>(k.anchorX));
    putU32(out, static_cast<uint32_t>(k.anchorY));
    putU32(out, k.valueD);
    putU32(out, k.valueE);
    putU16(out, k.valueF);
    putU16(out, k.valueG);
    return out;
}

// Appends the sprite body, the animation block and the action records in that order, with nothing
// in the header telling where the later parts start.
Bytes buildAnimationFile(const AnimationSpec& desc) {
    const SpriteBody& b = desc.body;
    Bytes file(PICTURE_HEADER_SIZE, 0);
    putSignature(file, b.version == 2 ? kAnimationSignatureV2 : kAnimationSignatureV1);
    if (b.version == 2) putBoxes(file, b);
    file[52] = b.alphaFrames.empty() ? 0 : 1;
    // A value of 0 or more changes only this byte, and the records given are still all written.
    file[54] = static_cast<uint8_t>(desc.headerActionCount >= 0 ? desc.headerActionCount : desc.actions.size());
    writeU16LE(file.data() + 56, static_cast<uint16_t>(frameCount(b)));
    file[60] = b.layer ? 1 : 0;
    file[61] = b.shadow ? 1 : 0;
    file[62] = static_cast<uint8_t>(desc.mirrorLayout);
    // The override touches the header alone. The palette and the offset units follow the body's
    // own depth.
    file[63] = static_cast<uint8_t>(desc.headerBitsPerPixel >= 0 ? desc.headerBitsPerPixel : b.bitsPerPixel);
    putBytes(file, spriteBodyBytes(b));
    putBytes(file, animationBlockBytes(desc.block));
    for (const ActionSpec& a : desc.actions) putBytes(file, encodeActionRecord(a));
    finishSize(file, b.storedFileSize);
    return file;
}


static ActionSpec sampleAction(uint32_t kind, uint32_t directions, int steps, int frames, bool offsets,
                               bool perDirection, uint32_t linked = 0xFFFF) {
    ActionSpec a;
    a.kind = kind;
    a.directions = directions;
    a.steps = steps;
    a.linked = linked;
    a.effect = kind % 3 == 0 ? 7 : kind % 7;
    // The first step is flagged 4 and the last 8. A single step is both and gets 4.
    for (int t = 0; t < steps; ++t)
        a.stepFlags.push_back(static_cast<uint8_t>(t == 0 ? 4 : t == steps - 1 ? 8 : 0));
    for (uint32_t r = 0; r < directions; ++r)
        for (int t = 0; t < steps; ++t) {
            // Rows are stored one direction after another, and the numbers wrap to stay within the
            // frames there are: with 2 steps and 6 frames, direction 3 uses frames 0 and 1 again.
            a.frames.push_back(static_cast<uint16_t>((r * steps + t) % frames));
            a.stepValues.push_back(static_cast<uint8_t>(r + t));
            // One x, y pair for each direction and step, in the same order as the frames: step 0
            // gives -3, 1 and step 1 gives -1, 0.
            if (offsets) a.offsets.insert(a.offsets.end(), {int16_t(t * 2 - 3), int16_t(1 - t)});
        }
    if (perDirection)
        for (uint32_t r = 0; r < directions; ++r) a.perDirection.push_back(static_cast<int32_t>(r * 10));
    return a;
}

AnimationSpec sampleAnimation(int bits, int version, int layout, bool layers) {
    AnimationSpec d;
    const int frames = 6;
    // The alpha frames are asked for only in 16-bit bodies with layers.
    d.body = sampleSpriteBody(bits, frames, layers, layers, layers && bits == 16, version);
    d.mirrorLayout = layout;
    d.block.anchorX = 3;
    d.block.anchorY = 5;
    d.block.rect[0] = 4;
    d.block.rect[2] = -4;
    ActionSpec none;
    // The empty action holds place 2 in the list, so the actions after it keep the numbers that
    // the linked values refer to.
    none.steps = 0;
    // Action 0 has eight directions and links to action 1, of a one-direction kind.
    d.actions = {sampleAction(4, 8, 2, frames, true, true, 1),
                 sampleAction(0, 1, 3, frames, true, false),
                 none,
                 sampleAction(5, 16, 1, frames, false, true, 4),
                 sampleAction(8, 1, 2, frames, false, false),
                 sampleAction(3, 4, 2, frames, true, false, 1),
                 sampleAction(1, 2, 2, frames, false, false),
                 sampleAction(2, 2, 1, frames, false, false, 0),
                 sampleAction(9, 1, 1, frames, false, false),
                 sampleAction(6, 3, 1, frames, false, false, 7)};  // fewer rows than the kind's range
    return d;
}

Bytes buildObjectFile(const ObjectSpec& desc) {
    const SpriteBody& b = desc.body;
    Bytes file(PICTURE_HEADER_SIZE, 0);
    const char* sig = desc.building ? (b.version == 2 ? kBuildingSignatureV2 : kBuildingSignatureV1)
                                    : (b.version == 2 ? kObjectSignatureV2 : kObjectSignatureV1);
    putSignature(file, sig);
    if (b.version == 2) putBoxes(file, b);
    file[52] = b.alphaFrames.empty() ? 0 : 1;
    file[54] = static_cast<uint8_t>(desc.layers.size());
    // Stored one higher than given, so effect 0 is written as 1.
    file[55] = static_cast<uint8_t>(desc.effect + 1);
    writeU16LE(file.data() + 56, static_cast<uint16_t>(frameCount(b)));
    file[61] = b.shadow ? 1 : 0;
    file[63] = static_cast<uint8_t>(desc.headerBitsPerPixel >= 0 ? desc.headerBitsPerPixel : 8);
    // Object bodies are written at 8 bits whatever the description says, so the palette is present
    // and offsets count bytes. headerBitsPerPixel changes only byte 63.
    SpriteBody body8 = b;
    body8.bitsPerPixel = 8;
    putBytes(file, spriteBodyBytes(body8));
    putU32(file, desc.objectValue);
    for (const ObjectLayerSpec& l : desc.layers) {
        putU16(file, static_cast<uint16_t>(l.values.size()));
        // A layer without values is just its zero count, with no level byte after it.
        if (l.values.empty()) continue;
        file.push_back(l.level);
        for (uint32_t v : l.values) putU32(file, v);
        for (size_t i = 0; i < l.values.size(); ++i) putU16(file, i < l.shorts.size() ? l.shorts[i] : 0);
    }
    if (desc.mode == 2) {
        // In mode 2 the size also counts eight filler bytes placed before the info, so 256 bytes
        // of info are announced as 264.
        putU32(file, static_cast<uint32_t>(desc.info.size() + 8));
        for (int i = 0; i < 8; ++i) file.push_back(0xEE);
        putBytes(file, desc.info);
    } else {
        putU32(file, static_cast<uint32_t>(desc.info.size()));
        putBytes(file, desc.info);
    }
    putU32(file, static_cast<uint32_t>(desc.block2.size()));
    putBytes(file, desc.block2);
    putU32(file, static_cast<uint32_t>(desc.block3.size()));
    putBytes(file, desc.block3);
    for (int i = 0; i < 16; ++i) file.push_back(0);
    // The mode, which decides the form of the info block above, is stored here, in the second-last
    // word of the file.
    putU32(file, desc.mode);
    putU32(file, desc.speed);
    finishSize(file, b.storedFileSize);
    return file;
}

// Writes 256 rows for dy from -128 to 127, each a run count followed by pairs of dx + 128 and
// length. A run at dy -1, dx -2 with length 3 puts 1, 126, 3 in row 127. Runs outside the range
// are dropped, and no runs at all give 256 zero bytes.
Bytes buildBlockingMask(const std::vector<BlockingRun>& runs) {
    std::vector<std::vector<const BlockingRun*>> rows(256);
    for (const BlockingRun& r : runs)
        if (r.dy >= -128 && r.dy < 128) rows[static_cast<size_t>(r.dy + 128)].push_back(&r);
    Bytes mask;
    for (const std::vector<const BlockingRun*>& row : rows) {
        // The count is a single byte, so a row can hold at most 255 runs.
        mask.push_back(static_cast<uint8_t>(row.size()));
        for (const BlockingRun* r : row) {
            mask.push_back(static_cast<uint8_t>(r->dx + 128));
            mask.push_back(static_cast<uint8_t>(r->length));
        }
    }
    return mask;
}

ObjectSpec maskedObject(const SpriteBody& body, const std::vector<BlockingRun>& runs) {
    ObjectSpec object;
    object.body = body;
    object.info = buildBlockingMask(runs);
    // Makes buildObjectFile store the mask behind its eight filler bytes.
    object.mode = 2;
    return object;
}

Bytes buildImageSetFile(const SmiSpec& desc) {
    Bytes file(60, 0);
    putU32(file, desc.bitsPerPixel);
    putU32(file, static_cast<uint32_t>(desc.images.size()));
    const bool wide = desc.bitsPerPixel != 8;
    Bytes data;
    std::vector<uint32_t> offsets;
    for (const SmiImage& im : desc.images) {
        // Offsets count from the start of the image data, in words unless the depth is 8. A 2 by 2
        // image of 16 bits takes 12 bytes with its size words, so the next one starts at 6.
        offsets.push_back(static_cast<uint32_t>(wide ? data.size() / 2 : data.size()));
        putU16(data, static_cast<uint16_t>(im.width));
        putU16(data, static_cast<uint16_t>(im.height));
        if (wide) {
            for (uint16_t v : im.pixels16) putU16(data, v);
        } else {
            data.insert(data.end(), im.pixels8.begin(), im.pixels8.end());
        }
    }
    // Closes the table with the end of the data, giving one entry more than there are images.
    offsets.push_back(static_cast<uint32_t>(wide ? data.size() / 2 : data.size()));
    for (uint32_t o : offsets) putU32(file, o);
    putBytes(file, data);
    if (!wide)
        for (int i = 0; i < 256; ++i) putU16(file, i < static_cast<int>(desc.palette.size()) ? desc.palette[i] : 0);
    return file;
}

Bytes buildContainerFile(const AnimationSpec& desc, const ContainerOptions& o) {
    namespace f = container_field;
    const SpriteBody& b = desc.body;
    // Counts stored frames, as the container writer does not use the body's frame index or storage
    // order.
    const size_t fc = b.frames.size();
    const bool wide = b.bitsPerPixel == 16;

    // Tables and their sections, in container order.
    std::vector<std::vector<Bytes>> tables;
    tables.push_back(b.frames);
    if (b.shadow) {
        // A shadow brings the number of tables to three, and without a layer the layer's table is
        // left empty but still present. A layer alone makes two.
        std::vector<Bytes> layer = b.layer ? b.layerFrames : std::vector<Bytes>{};
        if (o.shadowIsLastTable) {
            tables.push_back(layer);
            tables.push_back(b.shadowFrames);
        } else {
            tables.push_back(b.shadowFrames);
            tables.push_back(layer);
        }
    } else if (b.layer) {
        tables.push_back(b.layerFrames);
    }

    Bytes c(CONTAINER_HEAD_SIZE + o.anmStart, 0);
    // The buffer must be long enough for the field writes below whatever anmStart is. It is cut
    // back to the chosen length afterwards, so a small anmStart drops the fields beyond it.
    if (c.size() < 118) c.resize(118, 0);
    writeU32LE(c.data() + f::bitsPerPixel, static_cast<uint32_t>(b.bitsPerPixel));
    writeU32LE(c.data() + f::anchorX, static_cast<uint32_t>(desc.block.anchorX));
    writeU32LE(c.data() + f::anchorY, static_cast<uint32_t>(desc.block.anchorY));
    writeU16LE(c.data() + f::valueD, static_cast<uint16_t>(desc.block.valueD));
    writeU16LE(c.data() + f::valueE, static_cast<uint16_t>(desc.block.valueE));
    writeU16LE(c.data() + f::valueF, desc.block.valueF);
    writeU16LE(c.data() + f::valueG, desc.block.valueG);
    std::memcpy(c.data() + f::bytesB, desc.block.bytesB, 16);
    for (int i = 0; i < 4; ++i) writeU32LE(c.data() + f::rect + 4 * i, static_cast<uint32_t>(desc.block.rect[i]));
    writeU16LE(c.data() + f::actionCount, static_cast<uint16_t>(desc.actions.size()));
    writeU16LE(c.data() + f::frameCount, static_cast<uint16_t>(fc));
    c[f::byte58] = o.byte58;
    writeU16LE(c.data() + f::valueC, static_cast<uint16_t>(desc.block.valueC));
    uint16_t valueA = static_cast<uint16_t>(desc.block.valueA);
    // Bit 0x100 of valueA records that the shadow table was put after the layer table.
    if (o.shadowIsLastTable) valueA |= 0x100;
    writeU16LE(c.data() + f::valueA, valueA);
    c.resize(CONTAINER_HEAD_SIZE + o.anmStart, 0);

    for (const ActionSpec& a : desc.actions) {
        Bytes r = encodeActionRecord(a);
        // Later versions have eight more bytes after the 36-byte head. An action without steps is
        // only 4 bytes long and has no head to extend.
        if (o.version >= CONTAINER_LONG_HEAD_VERSION && a.steps > 0) r.insert(r.begin() + 36, 8, 0xAB);
        putBytes(c, r);
    }
    if (!wide)
        for (int i = 0; i < 256; ++i) putU16(c, i < static_cast<int>(b.palette.size()) ? b.palette[i] : 0);
    for (size_t t = 0; t < tables.size(); ++t) {
        const int unit = (t == 0 && wide) ? 2 : 1;
        uint32_t pos = 0;
        for (size_t i = 0; i < fc; ++i) {
            // A frame missing from a table adds nothing to pos, so its offset equals the next one
            // and its length reads as zero. Each table starts again from 0.
            putU32(c, pos);
            if (i < tables[t].size()) pos += static_cast<uint32_t>(tables[t][i].size() / unit);
        }
        putU32(c, pos);
    }
    // The tables end and the frame data begins here. The keystream covers the bytes from the head
    // up to this point, and the frame data stays plain.
    const size_t limit = c.size();
    for (const auto& t : tables)
        for (size_t i = 0; i < fc && i < t.size(); ++i) putBytes(c, t[i]);
    // Taken before the padding to the minimum size, so the stored end does not count those zeros.
    const size_t end = c.size();

    // These fields wait until now because limit and end are known only once the rest has been laid
    // out.
    writeU32LE(c.data() + f::magic, CONTAINER_MAGIC);
    writeU32LE(c.data() + f::limit, static_cast<uint32_t>(limit));
    writeU32LE(c.data() + f::end, static_cast<uint32_t>(end));
    writeU32LE(c.data() + f::keyWordA, o.keyWordA);
    writeU16LE(c.data() + f::version, static_cast<uint16_t>(o.version));
    writeU32LE(c.data() + f::keyWordB, o.keyWordB);
    writeU32LE(c.data() + f::anmStart, o.anmStart);
    // Normally derived from the two key words, which stay readable in the head. An offset of 0 or
    // more replaces it.
    const int offset = o.keyOffset >= 0 ? o.keyOffset : containerKeyOffset(o.keyWordA, o.keyWordB);
    // Must follow the last plain write to this range, since anything written later would not be
    // covered.
    applyContainerKeystream(c.data() + CONTAINER_HEAD_SIZE, limit - CONTAINER_HEAD_SIZE, offset, o.phase);
    if (c.size() < CONTAINER_MIN_SIZE) c.resize(CONTAINER_MIN_SIZE, 0);
    return c;
}

namespace {

// The 18-byte header, the image ID and the colour map (B, G, R triplets written at the
// entry size: 15 and 16 bits as A RRRRR GGGGG BBBBB, 24 bits B, G, R, 32 bits B, G, R, A).
Bytes tgaHead(int width, int height, int bitsPerPixel, const TgaOptions& o, const std::vector<uint8_t>& map) {
    Bytes out(18, 0);
    const size_t entries = map.size() / 3;
    out[0] = static_cast<uint8_t>(o.id.size());
    out[1] = entries ? 1 : 0;
    // Type 1 is a colour-mapped image and type 2 a true-colour one. A type 2 file may still carry
    // a map, which a reader has to skip.
    out[2] = bitsPerPixel == 8 ? 1 : 2;
    writeU16LE(out.data() + 3, static_cast<uint16_t>(entries ? o.firstEntry : 0));
    writeU16LE(out.data() + 5, static_cast<uint16_t>(entries));
    out[7] = entries ? static_cast<uint8_t>(o.entryBits) : 0;
    writeU16LE(out.data() + 12, static_cast<uint16_t>(width));
    writeU16LE(out.data() + 14, static_cast<uint16_t>(height));
    out[16] = static_cast<uint8_t>(bitsPerPixel);
    // One attribute bit for 16-bit pixels. The origin bits stay clear, which means bottom-left and
    // is why both builders write the last row first.
    out[17] = bitsPerPixel == 16 ? 1 : 0;
    for (const char c : o.id) out.push_back(static_cast<uint8_t>(c));
    for (size_t k = 0; k < entries; ++k) {
        const uint8_t b = map[3 * k], g = map[3 * k + 1], r = map[3 * k + 2];
        if (o.entryBits <= 16) {
            // Keeps the top five bits of each channel and leaves bit 15 clear: white, 255 three
            // times, becomes 0x7FFF.
            putU16(out, static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
        } else {
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
            if (o.entryBits == 32) out.push_back(0xFF);
        }
    }
    return out;
}

}  // namespace

Bytes buildTga16(int width, int height, const std::vector<uint16_t>& pixels, const TgaOptions& options,
                 const std::vector<uint8_t>& unusedMap) {
    Bytes out = tgaHead(width, height, 16, options, unusedMap);
    // pixels is given top row first and must hold width * height values.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) putU16(out, pixels[static_cast<size_t>(y) * width + x]);
    return out;
}

Bytes buildTga8(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& colourMap,
                const TgaOptions& options) {
    Bytes out = tgaHead(width, height, 8, options, colourMap);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) out.push_back(indices[static_cast<size_t>(y) * width + x]);
    return out;
}

}  // namespace testkit
