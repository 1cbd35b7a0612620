// The tab-separated skill table as the skill script.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/strings.h"
#include "engine/core/tokenizer.h"
#include "platform/fs.h"
#include "platform/text_encoding.h"
#include "tools/devutil/devutil.h"

namespace {

// "━" rule of the comment lines.
const char kRule[] = "\xa6\xac";

// Reads up to the delimiter and limits the result to capacity - 1 bytes, as a char array of that
// capacity with its terminator would hold. A null from the decoder becomes an empty string.
std::string field(CDecoder& d, unsigned char delimiter, size_t capacity) {
    const char* s = d.readUntil(delimiter);
    std::string out = s != nullptr ? s : "";
    // Cut at a whole character.
    if (out.size() >= capacity) {
        size_t keep = 0;
        while (keep < out.size()) {
            const size_t len = plat::isLeadByte(static_cast<unsigned char>(out[keep])) ? 2 : 1;
            // Characters take one or two bytes, and one that does not fit whole is left out. With
            // capacity 32 the limit is 31: if 30 bytes are kept and a two-byte character follows,
            // 30 + 2 exceeds 31 and the text ends at 30.
            if (keep + len > capacity - 1) break;
            keep += len;
        }
        out.resize(keep);
    }
    return out;
}

int fixed(const std::string& text) { return parseFixedDecimal(text.c_str(), 1000, 2); }

void ruleLine(FILE* out, const char* lead) {
    std::fputs(lead, out);
    for (int i = 0; i < 40; ++i) std::fputs(kRule, out);
    std::fputs("\n", out);
}

}  // namespace

int exportSkillScript(const char* tablePath, const char* scriptPath) {
    CDecoder d;
    // The table is loaded before the script is opened, so an unreadable table leaves an existing
    // script untouched.
    if (!d.Upload(tablePath, nullptr)) return -1;
    FILE* out = plat::openFile(scriptPath, "wb");
    if (out == nullptr) return -1;
    int count = 0;
    // One pass reads one skill and writes its block. The reads consume the table strictly in
    // order, so adding, removing or moving one shifts every column after it.
    for (;;) {
        int status = 0;
        const int index = d.GetNumber(&status, 0);
        // No further number where an index should stand is the normal end of the table.
        if (status == kNumberNone) break;
        d.readUntil('"');
        // The name runs from the double quote to the next carriage return, not to a tab; the read
        // after it drops the rest up to the tab before the description.
        const std::string name = field(d, '\r', 32);
        d.readUntil('\t');
        const std::string description = field(d, '\t', 256);
        const std::string powerUp = field(d, '\t', 64);
        d.GetWord();
        const int difficulty = d.GetNumber(&status, 0);
        // Passes over four tab-ended stretches that the script does not use.
        for (int i = 0; i < 4; ++i) d.readUntil('\t');
        // A cost cell holds a base and a growth per level, split at the plus sign and the letter
        // L: "10+2L" gives the text 10 for cpCost and 2 for cpCostPerLevel. The gain cell below is
        // split the same way.
        const int cpCost = fixed(field(d, '+', 64));
        const int cpCostPerLevel = fixed(field(d, 'L', 64));
        d.readUntil('\t');
        const int cpGain = fixed(field(d, '+', 64));
        const int cpGainPerLevel = fixed(field(d, 'L', 64));
        d.readUntil('\n');

        ruleLine(out, "//");
        std::fprintf(out, "// %s\n", name.c_str());
        std::fprintf(out, "\xbd\xba\xc5\xb3\t\"%s\";\n", name.c_str());  // 스킬
        std::fputs("{\n", out);
        std::fprintf(out, "\t\xbd\xba\xc5\xb3\xc0\xce\xb5\xa6\xbd\xba\t\t\t\t\t%d;\n", index);  // 스킬인덱스
        std::fputs("\t\xc0\xaf\xc7\xfc\t\t\t\t\t\t\xc0\xcf\xb9\xdd\xc5\xb8\xb0\xdd;\n", out);   // 유형 일반타격
        std::fprintf(out, "\t\xb1\xe2\xbc\xfa\xb3\xad\xc0\xcc\xb5\xb5\t\t\t\t\t%d;\n", difficulty);  // 기술난이도
        std::fputs(" \n", out);
        // The literal is broken before CP because C is a hex digit: joined up, it would be read as
        // part of the \xf0 escape.
        std::fprintf(out, "\t\xbc\xd2\xb8\xf0" "CP\t\t\t\t\t\t%d;\n", cpCost);                       // 소모CP
        std::fprintf(out, "\t\xbc\xd2\xb8\xf0" "CPper\xb7\xb9\xba\xa7\t\t\t\t%d;\n", cpCostPerLevel);  // 소모CPper레벨
        std::fprintf(out, "\t\xc8\xb9\xb5\xe6" "CP\t\t\t\t\t\t%d;\n", cpGain);                       // 획득CP
        std::fprintf(out, "\t\xc8\xb9\xb5\xe6" "CPper\xb7\xb9\xba\xa7\t\t\t\t%d;\n", cpGainPerLevel);  // 획득CPper레벨
        std::fputs(" \n", out);
        std::fputs("\t\xc5\xd7\xbd\xba\xc6\xae\xc1\xdf;\n", out);  // 테스트중
        std::fputs(" \n", out);
        std::fprintf(out, "\t\xbc\xb3\xb8\xed\t\t\t\t\t\t\"%s\"\n", description.c_str());          // 설명
        std::fprintf(out, "\t\xc6\xc4\xbf\xf6\xbe\xf7\xc7\xfc\xc5\xc2\t\t\t\t\t\"%s\"\n", powerUp.c_str());  // 파워업형태
        std::fputs("}\n", out);
        std::fprintf(out, "// %s\n", name.c_str());
        ruleLine(out, "//");
        std::fputs(" \n", out);
        ++count;
    }
    // The count is given only when the whole script reached the file; otherwise the result is -1,
    // however many skills were formatted.
    return closeWrittenFile(out) ? count : -1;
}
