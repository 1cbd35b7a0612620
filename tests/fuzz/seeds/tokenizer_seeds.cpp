// Table and script texts as the data files hold them, behind the target's choice bytes: the
// first byte gives the number of choice bytes that follow (plus one), each choice picks a
// reader (its value modulo 13) and the next one its argument.
#include <string>

#include "tests/fuzz/seeds/seeds.h"

namespace {

// Readers of CDecoder as the target numbers them.
enum Op : uint8_t { Word = 0, Number = 1, Stream = 2, FieldText = 6, FieldNumber = 7, FieldNumbers = 8, Keyword = 10 };

// Bit 0x80 of the first byte reads the text through a file, bit 0x40 takes the launcher's
// tokenizer; 72 and 144 are multiples of 24 with only that bit of the two set.
enum Mode : uint8_t { Text = 0, File = 144, Launcher = 72 };

std::vector<uint8_t> bytesOf(const std::vector<uint8_t>& ops, const std::string& text, Mode mode = Text) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(mode + ops.size()));  // 1 + (byte % 24) bytes of choices in all
    out.insert(out.end(), ops.begin(), ops.end());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

}  // namespace

DV_FUZZ_SEEDS(tokenizer) {
    const std::string table = "1\t\"Long Sword\"\t 7, +2, -12\r\n2,\"Shield \"\"B\"\"\", 3,\t7\n3,+7, -12,\"1, 2\"\r\n";
    out.push_back({"table_fields", bytesOf({FieldNumber, FieldText, FieldNumber, FieldNumber, FieldNumbers}, table)});
    out.push_back({"table_numbers", bytesOf({FieldNumber, FieldNumber, FieldNumber, FieldNumber}, table)});
    // Cells that start with blanks, tabs, line breaks and signs, as the C library reads them.
    out.push_back({"signed_cells", bytesOf({FieldNumber, FieldNumber}, " 7,+7,\t7, -12,\n 8,-,+,  +3x\r\n")});
    const std::string script =
        "; comment\n{ quest 12 \"\x83\x65\x83\x58\x83\x67\" /* \x83\x65\x83\x58\x83\x67 */ { step 1 -4 ; } }\n"
        "IF 3 ELSE \"a\\nb\\\\c\" END\n";  // \x83\x65\x83\x58\x83\x67 = Shift-JIS "テスト"
    out.push_back({"script", bytesOf({Word, Number, Stream, Word, Keyword, Number}, script)});
    out.push_back({"script_file", bytesOf({Word, Stream, Number, Word}, script, File)});
    // The launcher's older tokenizer: words, streams and keywords.
    out.push_back({"launcher", bytesOf({0, 1, 2, 0}, "\"C:\\Games\\DuskVale.exe\" -patch IF \"x\"\n", Launcher)});
}
