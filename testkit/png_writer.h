#pragma once
// A small PNG writer (8-bit RGB, zlib) so that a person can look at what a rendering test drew.
#include <cstdint>
#include <string>

namespace testkit {

// Writes width x height 16-bit pixels (rows `pitch` pixels apart) in the given pixel format
// (0 RGB565, 1 RGB555, 2 BGR565). Returns false when the file cannot be written.
bool writePng16(const std::string& path, const uint16_t* pixels, int width, int height, int pitch, int format);

// The current render target in the current pixel format.
bool writeRenderTargetPng(const std::string& path);

// Where a failing test leaves its picture: beside the tests' temporary folders, named after
// the running test ("dv-render-<suite>-<test>[-suffix].png").
std::string failurePngPath(const std::string& suffix = "");

// Writes the render target to failurePngPath(suffix) and returns a line naming the file, for
// a failure message.
std::string dumpRenderTargetForFailure(const std::string& suffix = "");

}  // namespace testkit
