/*
 * Builds the client's own files in memory by appending little-endian fields to a growing byte
 * vector. The text bodies are made first, plain, and frameTextFile then puts the frame words
 * before them, pads short files and scrambles the body. That order matters, because the scrambling
 * starts where the body starts. writeTextDataFolder joins these steps and puts two finished files
 * on disk.
 */
#include "testkit/app_writers.h"

#include <cstring>

#include "client/data/text_file.h"
#include "client/data/text_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"
#include "platform/fs.h"

namespace testkit {
namespace {

void u32(Bytes& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    writeU32LE(out.data() + at, v);
}

// Writes a field of exactly `size` bytes, which must be at least 1. Text is cut at size - 1, so a
// zero always ends it: a 64-byte field keeps at most 63 bytes of text.
void fixed(Bytes& out, const std::string& text, size_t size) {
    const size_t at = out.size();
    out.resize(at + size, 0);
    std::memcpy(out.data() + at, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// The length counts the text's bytes alone, and no terminating zero follows, unlike the entries of
// appendStringTable.
void lengthPrefixed(Bytes& out, const std::string& text) {
    u32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

Bytes frameTextFile(const Bytes& body, TextFrameForm form, uint32_t phaseWord, uint32_t formBChoice) {
    Bytes out;
    if (form == TextFrameForm::A) {
        u32(out, kTextFrameMagic);
        u32(out, 0);
        u32(out, 0);
        u32(out, phaseWord);
    } else if (form == TextFrameForm::B) {
        u32(out, formBChoice);
        u32(out, kTextFrameFormB);
    }
    const size_t start = out.size();
    out.insert(out.end(), body.begin(), body.end());
    // Padding comes before the check below, which gets a bare pointer and no length.
    if (out.size() < kTextFileMinSize) out.resize(kTextFileMinSize, 0);
    uint32_t phase = 0;
    // Reads the frame back with the client's own detection, which also yields the phase used for
    // the scrambling. An empty result tells the caller that the body cannot be stored in this
    // form.
    if (textFrameBodyStart(out.data(), &phase) != start) return {};  // the body looks like another form
    if (start && phase) descrambleTextBody(out.data(), out.size(), start, phase);
    return out;
}

// Drops as many leading bytes as the new frame will add (16, 8 or 0), so whatever lies behind the
// frame keeps its file offset.
Bytes languageFileInForm(const Bytes& file, TextFrameForm form, uint32_t phaseWord, uint32_t formBChoice) {
    if (file.size() < kTextFileMinSize) return {};
    const size_t start = form == TextFrameForm::A ? 16 : form == TextFrameForm::B ? 8 : 0;
    Bytes body(file.begin() + static_cast<long>(start), file.end());
    // Form C drops nothing, so the old form A magic would still lead the body and be taken for a
    // frame.
    if (form == TextFrameForm::C) writeU32LE(body.data(), 0);  // no frame word
    Bytes out = frameTextFile(body, form, phaseWord, formBChoice);
    // frameTextFile writes zero at 8 for form A, so the header word there is put back. In the
    // other forms it travels as part of the body.
    if (form == TextFrameForm::A && !out.empty()) std::memcpy(out.data() + 8, file.data() + 8, 4);
    return out;
}

void appendStringTable(Bytes& out, const std::vector<std::string>& texts) {
    u32(out, static_cast<uint32_t>(texts.size()));
    for (const std::string& t : texts) {
        const size_t at = out.size();
        out.resize(at + 2);
        // The stored length includes the terminating zero: "abc" gives 04 00, the three letters,
        // then 00. A text may have up to 65534 bytes before this 16-bit field wraps.
        writeU16LE(out.data() + at, static_cast<uint16_t>(t.size() + 1));
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
}

Bytes writeTextDataBody(const TextDataContent& c) {
    Bytes out;
    for (const auto& table : c.tables) appendStringTable(out, table);
    lengthPrefixed(out, c.help);
    lengthPrefixed(out, c.oxQuizHelp);
    lengthPrefixed(out, c.wordQuizHelp);
    for (const auto& face : c.fontFaces) fixed(out, face, 64);
    u32(out, c.record86Count);
    // A count above 100 is still stored but gets no records, so the next field follows it at once.
    if (c.record86Count <= 100) out.resize(out.size() + 86 * c.record86Count, 0x86);
    u32(out, 0);
    u32(out, static_cast<uint32_t>(c.optionTemplates.size()));
    for (const auto& [id, text] : c.optionTemplates) {
        u32(out, id);
        fixed(out, text, 256);
    }
    u32(out, static_cast<uint32_t>(c.longOptions.size()));
    for (const auto& [id, text] : c.longOptions) {
        u32(out, id);
        fixed(out, text, 512);
    }
    u32(out, c.record66Count);
    out.resize(out.size() + 66 * c.record66Count, 0x66);
    if (c.endMarker) u32(out, kTextDataEndMarker);
    return out;
}

std::vector<std::string> messageTable(int count, const std::vector<std::pair<int, std::string>>& texts) {
    std::vector<std::string> table;
    for (int i = 0; i < count; ++i) table.push_back("message " + std::to_string(i));
    // When a number is given twice the later text wins; at() throws for a number outside 0 ..
    // count - 1.
    for (const auto& [n, text] : texts) table.at(static_cast<size_t>(n)) = text;
    return table;
}

Bytes writeTextDictionary(const std::vector<std::pair<std::string, std::string>>& pairs, uint32_t headerSize) {
    Bytes body;
    u32(body, static_cast<uint32_t>(pairs.size()));
    // Zero-fills the rest of the header after the pair count. headerSize must be at least 4, or
    // this would cut the count off; with 8, the pairs start at body byte 8, file byte 24.
    body.resize(headerSize, 0);
    for (const auto& [key, value] : pairs) {
        lengthPrefixed(body, key);
        lengthPrefixed(body, value);
    }
    Bytes out = frameTextFile(body, TextFrameForm::A, 0);
    // Set after framing, which leaves zero in this word.
    writeU32LE(out.data() + 8, headerSize);
    return out;
}

Bytes writeConfigFile(const ClientConfig& config, const Bytes& tail) {
    Bytes out(kConfigRecordSize);
    encodeClientConfig(config, out.data());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::string launcherIni(const std::string& host) { return "[Server]\r\nHost=" + host + "\r\n"; }

void writeTextDataFolder(const std::string& folder, const TextDataContent& content, TextFrameForm form,
                         const std::vector<std::string>& nameFilter) {
    plat::makeFolder(folder + "/data");
    const Bytes text = frameTextFile(writeTextDataBody(content), form);
    plat::writeFileAtomically(folder + "/data/textData.dat", text.data(), text.size());
    Bytes filterBody;
    appendStringTable(filterBody, nameFilter);
    const Bytes filter = frameTextFile(filterBody, form);
    plat::writeFileAtomically(folder + "/data/nameFilter.dat", filter.data(), filter.size());
}

}  // namespace testkit
