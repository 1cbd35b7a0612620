// Drives CDecoder (and the launcher's cDECODER) with hostile text: the first bytes choose a sequence of readers and their
// arguments, the rest is the text. Every returned string must fit its buffer and the
// position must stay inside the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/tokenizer.h"
#include "platform/msgbox.h"

namespace {

void checkText(const char* s, size_t limit) {
    if (s && std::strlen(s) >= limit) std::abort();
}

const std::string& scratchFile() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/tokenizer_fuzz_" + std::to_string(getpid()) + ".txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t controlLength = 1 + data[0] % 24;
    if (size <= controlLength) return 0;
    const uint8_t* control = data + 1;
    const size_t ops = controlLength - 1;
    const uint8_t* body = data + controlLength;
    const size_t bodyLength = size - controlLength;

    static const KeywordEntry kTable[] = {{"IF", 1}, {"ELSE", 2}, {"END", kCodeEnd}};
    if (data[0] & 0x40) {
        // The launcher's older tokenizer: words, streams and keywords only.
        const std::string text(reinterpret_cast<const char*>(body), bodyLength);
        cDECODER legacy;
        legacy.UploadText(text.c_str(), kTable);
        for (int round = 0; round < 256; ++round) {
            const uint8_t op = ops ? control[round % ops] : static_cast<uint8_t>(round);
            switch (op % 3) {
                case 0: checkText(legacy.GetWord(), cDECODER::kWordSize); break;
                case 1: checkText(legacy.GetStream(), cDECODER::kStreamSize); break;
                case 2: legacy.lookupKeyword(legacy.GetWord()); break;
            }
            if (legacy.position() < 0 || legacy.position() > legacy.length()) std::abort();
        }
        plat::clearRecordedMessageBoxes();
        return 0;
    }
    CDecoder d;
    if (data[0] & 0x80) {
        // Through a real file: zero bytes stay inside the text and nothing terminates it.
        FILE* f = std::fopen(scratchFile().c_str(), "wb");
        if (!f) return 0;
        std::fwrite(body, 1, bodyLength, f);
        std::fclose(f);
        if (!d.Upload(scratchFile().c_str(), kTable)) return 0;
    } else {
        const std::string text(reinterpret_cast<const char*>(body), bodyLength);
        d.UploadText(text.c_str(), kTable);
    }

    int end = 0;
    int32_t numbers[4];
    for (int round = 0; round < 256; ++round) {
        const uint8_t op = ops ? control[round % ops] : static_cast<uint8_t>(round);
        const uint8_t arg = ops ? control[(round + 1) % ops] : 0;
        switch (op % 13) {
            case 0: checkText(d.GetWord(arg & 1, (arg & 2) ? arg : CDecoder::kNoDelimiter), CDecoder::kWordSize); break;
            case 1: {
                int status = -1;
                d.GetNumber(&status, arg & 1);
                if (status < 0 || status > 2) std::abort();
                break;
            }
            case 2: checkText(d.GetStream(), CDecoder::kStreamSize); break;
            case 3: checkText(d.GetStreamUntil(arg), CDecoder::kStreamSize); break;
            case 4: checkText(d.readUntil(arg), CDecoder::kStreamSize); break;
            case 5: checkText(d.GetTextUntil(arg), CDecoder::kStreamSize); break;
            case 6: checkText(d.GetFieldText(&end), CDecoder::kStreamSize); break;
            case 7: d.GetFieldNumber(&end); break;
            case 8: {
                end = 0;
                const int n = d.GetFieldNumbers(numbers, &end);
                if (n < 0 || n > 4) std::abort();
                break;
            }
            case 9: d.skip(static_cast<int8_t>(arg)); break;
            case 10: d.lookupKeyword(d.GetWord()); break;
            case 11: d.peekNonBlank(); d.skipToNumber(); break;
            case 12: d.skipPast(arg); d.seekChar(arg); d.skipTokenChar(); break;
        }
        if (d.position() < 0 || d.position() > d.length()) std::abort();
        if (d.position() >= d.length() && round > 16) break;
    }
    return 0;
}
