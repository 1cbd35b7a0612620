#pragma once
// Server messages whose body is little-endian words from +6, with bytes after them where the
// layout has them: the shape most fixed-size answers take.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

Frame makeWordsFrame(uint16_t opcode, std::initializer_list<uint16_t> words, const std::vector<uint8_t>& tail = {});

}  // namespace testkit
