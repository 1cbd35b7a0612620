/*
 * Turns 16-bit pixels into 24-bit RGB PNG files, so that a test can keep the picture it drew. A
 * failure dump names the file after the running test, then passes the global render target and
 * pixel format to the writer as they stand at that moment. The writer widens the pixels row by
 * row, deflates them in one go and wraps the result in chunks.
 */
#include "testkit/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/render_target.h"

namespace testkit {
namespace {

void putU32BE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, but the checksum covers type and data, so start is taken after
// the length is written. The type must have four characters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putU32BE(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32BE(out, static_cast<uint32_t>(crc));
}

// Channel bits widened to 8 bits by repeating their top bits, so white stays 255.
uint8_t widen(uint32_t v, int bits) {
    // For 5 bits, 16 becomes 128 | 4 = 132; a width other than 5 is handled as 6.
    return static_cast<uint8_t>(bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4));
}

void toRgb(uint16_t p, int format, uint8_t* rgb) {
    if (format == PIXFMT_RGB555) {
        rgb[0] = widen((p >> 10) & 31, 5);
        rgb[1] = widen((p >> 5) & 31, 5);
        rgb[2] = widen(p & 31, 5);
    } else {
        // A format that is neither RGB555 nor BGR565 is read as RGB565: 0xF800 gives red there,
        // blue in BGR565.
        const uint8_t hi = widen((p >> 11) & 31, 5), lo = widen(p & 31, 5);
        rgb[0] = format == PIXFMT_BGR565 ? lo : hi;
        rgb[1] = widen((p >> 5) & 63, 6);
        rgb[2] = format == PIXFMT_BGR565 ? hi : lo;
    }
}

}  // namespace

bool writePng16(const std::string& path, const uint16_t* pixels, int width, int height, int pitch, int format) {
    // The pitch counts pixels, not bytes; those beyond the width are skipped.
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            toRgb(pixels[static_cast<size_t>(y) * pitch + x], format, rgb);
            raw.insert(raw.end(), rgb, rgb + 3);
        }
    }
    // This is the worst-case size; compress2 replaces it with the real one, and the resize cuts
    // off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    putU32BE(ihdr, static_cast<uint32_t>(width));
    putU32BE(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing comes first so that the file is closed even after a short write, and a failed flush
    // also returns false.
    return std::fclose(f) == 0 && ok;
}

bool writeRenderTargetPng(const std::string& path) {
    const RenderTarget& t = s_renderTarget;
    return writePng16(path, t.pixels, t.width, t.height, t.width, s_pixelFormat);
}

std::string failurePngPath(const std::string& suffix) {
    std::string name = "dv-render";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += "-";
        name += info->test_suite_name();
        name += "-";
        name += info->name();
    }
    if (!suffix.empty()) name += "-" + suffix;
    // Parameterised test names contain slashes, which would otherwise name directories that don't
    // exist.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ' ') c = '_';
    return (std::filesystem::temp_directory_path() / (name + ".png")).string();
}

std::string dumpRenderTargetForFailure(const std::string& suffix) {
    const std::string path = failurePngPath(suffix);
    return writeRenderTargetPng(path) ? "picture written to " + path : "could not write picture " + path;
}

}  // namespace testkit
