/*
 * Joins little-endian words and tail bytes behind a six-byte header: two words and three tail
 * bytes make 13 bytes.
 */
#include "testkit/word_frames.h"

#include <algorithm>

namespace testkit {

Frame makeWordsFrame(uint16_t opcode, std::initializer_list<uint16_t> words, const std::vector<uint8_t>& tail) {
    const Frame body = joinFrames(wordsLE(words), tail);
    Frame f = makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::copy(body.begin(), body.end(), f.begin() + 6);
    return f;
}

}  // namespace testkit
