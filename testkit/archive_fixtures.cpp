/*
 * Makes archives in two ways: by driving the program's own writers over files put on disk, or by
 * laying out V1 and V2 bytes directly. The two byte builders share one plan: an optional prefix, a
 * zeroed header, the records, an end byte and a footer that points back to the header. The header
 * is filled in last, when the counts and the total length are known. The deltas and switches in
 * the records change single fields and leave the rest consistent. Two seeded generators supply
 * repeatable file contents.
 */
#include "testkit/archive_fixtures.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/nux_codec.h"
#include "platform/fs.h"

namespace testkit {

namespace {

void putU16(std::string& out, uint16_t v) {
    char b[2];
    writeU16LE(b, v);
    out.append(b, 2);
}
void putU32(std::string& out, uint32_t v) {
    char b[4];
    writeU32LE(b, v);
    out.append(b, 4);
}
void putU64(std::string& out, uint64_t v) {
    char b[8];
    writeU64LE(b, v);
    out.append(b, 8);
}

// A fixed pattern (3, 10, 17, ...) that repeats after 256 bytes, so a prefixed archive is the same
// on each run.
std::string prefix(size_t n) {
    std::string p;
    for (size_t i = 0; i < n; ++i) p.push_back(static_cast<char>(i * 7 + 3));
    return p;
}


}  // namespace

void makeWriterArchive(char layout, const std::string& sourceFolder, const std::vector<ArchiveFile>& files,
                       const std::string& archivePath) {
    std::string base = sourceFolder;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The position itself is not used; the search only proves that a folder part is left once
    // trailing slashes are gone.
    const size_t cut = base.find_last_of('/');
    if (cut == std::string::npos) throw std::runtime_error("makeWriterArchive needs a full source path");
    plat::makeFolder(base);
    for (const ArchiveFile& f : files) {
        std::string full = base;
        size_t pos = 0;
        std::string rel = f.path;
        // Makes one folder per slash, outermost first: "a/b/c.txt" makes "a", then "a/b". fopen
        // creates no folders, so this has to come before it.
        while ((pos = rel.find('/', pos)) != std::string::npos) {
            plat::makeFolder(plat::toGamePath(base + "/" + rel.substr(0, pos)));
            ++pos;
        }
        full += "/" + rel;
        FILE* out = std::fopen(full.c_str(), "wb");
        if (!out) throw std::runtime_error("cannot write " + full);
        std::fwrite(f.data.data(), 1, f.data.size(), out);
        std::fclose(out);
    }
    // The writers take game paths: names on disk come back as game text.
    const std::string gameBase = plat::toGamePath(base);
    bool ok = false;
    switch (layout) {
        case 'S':
            ok = cNUX::MergeCreate(archivePath.c_str()) == 1;
            for (const ArchiveFile& f : files)
                ok = ok && cNUX::MergeFile(plat::toGamePath(base + "/" + f.path).c_str()) == 1;
            // MergeClose stands on the left of && so that it runs even after a failed merge.
            ok = (cNUX::MergeClose() == 1) && ok;
            break;
        case 'M':
            ok = cNUX::MergeCreate(archivePath.c_str()) == 1 && cNUX::MergeFolder(gameBase.c_str(), 0, 1) == 1;
            ok = (cNUX::MergeClose() == 1) && ok;
            break;
        case 'P':
        case 'Q':
            // The presser takes in the folder, not the `files` list, so sourceFolder should hold
            // nothing else: a leftover file would push the total past `expected`.
            ok = cNUX::PressCreate(archivePath.c_str(), layout == 'Q') == 1 && cNUX::PressFolder(gameBase.c_str(), 0, 1) == 1;
            if (ok) {
                // The close answers the total of the files' sizes, and 0 when it failed, which
                // is also the total of empty files: the error box it shows tells the two apart.
                uint64_t expected = 0;
                for (const ArchiveFile& f : files) expected += f.data.size();
                const int errorsBefore = s_errorCount;
                const uint64_t total = cNUX::PressClose();
                if (total != expected || s_errorCount != errorsBefore)
                    throw std::runtime_error("archive writer could not close " + archivePath + " (answered " +
                                             std::to_string(total) + ", expected " + std::to_string(expected) + ")");
            } else {
                cNUX::PressClose();
            }
            break;
        // An unknown layout leaves `ok` false and ends in the throw below, after the files were
        // written.
        default:
            break;
    }
    if (!ok) throw std::runtime_error("archive writer failed for " + archivePath);
}

// `files` and `total` cover file records only; folder records are left out of both. Positions are
// kept as offsets, since the string may move its storage as it grows.
std::string buildV1Archive(const std::vector<V1Record>& records, size_t prefixBytes, bool endMark) {
    std::string out = prefix(prefixBytes);
    const uint32_t headerPos = static_cast<uint32_t>(out.size());
    uint32_t files = 0, total = 0;
    out.append(12, '\0');
    for (const V1Record& r : records) {
        if (r.folder) {
            out.push_back('\x01');
            putU32(out, kNuxV1Magic);
            // The length is a single byte, so a folder name can have at most 255 bytes.
            out.push_back(static_cast<char>(r.name.size()));
            out += r.name;
            continue;
        }
        std::string body = r.data;
        char digit = '0';
        // A ready stream is taken as it is, with the caller's method digit. r.data must still be
        // given, because the uncompressed size and the CRC come from it.
        if (!r.precompressed.empty()) {
            body = r.precompressed;
            digit = r.method;
        } else if (r.method != '0' && !r.forceStored) {
            size_t packedLength = 0;
            uint8_t* packed = packBuffer(r.data.data(), r.data.size(), &packedLength);
            // packBuffer puts its own header before the stream, with the method digit at byte 5. A
            // '0' there, or no buffer at all, leaves the data stored under digit '0'; otherwise
            // that header is stripped, as the record has its own.
            if (packed != nullptr && packed[5] != '0') {
                body.assign(reinterpret_cast<char*>(packed) + kPackHeaderSize, packedLength - kPackHeaderSize);
                digit = r.method;
            }
            delete[] packed;
        }
        std::string ext;
        // The extension ends in two zero bytes, so size 5 gives 'E' 'E' 'E' 0 0. Sizes below 3
        // write none, and the size field is then 0 too.
        if (r.extensionSize >= 3) {
            ext.assign(r.extensionSize, 'E');
            ext[r.extensionSize - 2] = ext[r.extensionSize - 1] = '\0';
        }
        NuxRecordHeader h;
        const int n = static_cast<int>(r.name.size());
        // 25 fixed bytes plus the name: for a 5-byte name the CRC lies at 25, the extension size
        // at 28, and the header is 30 bytes long. The size must fit one byte, which limits names
        // to 230 bytes.
        h.size = static_cast<uint8_t>(25 + n);
        std::memcpy(h.bytes, "-sn0-", 5);
        // Replaces the '0' in the tag, so method '5' reads "-sn5-".
        h.bytes[3] = static_cast<uint8_t>(digit);
        // The packed size counts the extension as well as the body, while the next field holds the
        // plain data size.
        h.putHeaderValue(5, 4, static_cast<uint32_t>(body.size() + ext.size()));
        h.putHeaderValue(9, 4, static_cast<uint32_t>(r.data.size()));
        h.bytes[17] = 0x20;
        h.bytes[18] = 1;
        h.bytes[19] = static_cast<uint8_t>(n);
        std::memcpy(h.bytes + 20, r.name.data(), r.name.size());
        h.putHeaderValue(20 + n, 2, static_cast<uint16_t>(updateCrc16(0, r.data.data(), r.data.size()) + r.crcDelta));
        h.bytes[22 + n] = 0x20;
        h.putHeaderValue(23 + n, 2, r.extensionSize >= 3 ? r.extensionSize : 0);
        out.push_back(static_cast<char>(h.size));
        // Taken once the header bytes are set, since a later change would make the sum wrong. Only
        // its low 8 bits are stored.
        out.push_back(static_cast<char>(h.headerSum() + r.headerSumDelta));
        out.append(reinterpret_cast<const char*>(h.bytes), h.size);
        out += ext;
        out += body;
        ++files;
        total += static_cast<uint32_t>(r.data.size());
    }
    if (endMark) out.push_back('\0');
    putU32(out, headerPos);
    putU32(out, kNuxV1Magic);
    writeU32LE(&out[headerPos], files);
    // By now the footer is in place, so this is the length of the whole file, prefix included.
    writeU32LE(&out[headerPos + 4], static_cast<uint32_t>(out.size()));
    writeU32LE(&out[headerPos + 8], total);
    return out;
}

std::string buildV2Archive(const std::vector<V2Record>& records, const V2Options& o) {
    std::string out = prefix(o.prefixBytes);
    const uint64_t headerPos = out.size();
    out.append(kNuxV2HeaderSize, '\0');
    uint64_t files = 0, total = 0;
    for (const V2Record& r : records) {
        // These kinds are one lone byte. A kEnd here puts an end mark in the middle of the
        // records, whatever o.endRecord says.
        if (r.kind == V2Record::kEnd || r.kind == V2Record::kOther) {
            out.push_back(static_cast<char>(r.kind));
            continue;
        }
        const std::string path = r.path;
        if (r.kind == V2Record::kFolder) {
            out.push_back('\x01');
            out.push_back(static_cast<char>(r.flags));
            putU16(out, static_cast<uint16_t>(path.size()));
            out += path;
            continue;
        }
        std::string payload = r.data;
        // compressBound gives room for the worst case, compress2 sets `cap` to the length used,
        // and the resize cuts the rest. Data that does not shrink stays compressed all the same,
        // unlike in V1.
        if (r.method == 8) {
            uLongf cap = compressBound(static_cast<uLong>(r.data.size()));
            payload.assign(cap, '\0');
            compress2(reinterpret_cast<Bytef*>(payload.data()), &cap, reinterpret_cast<const Bytef*>(r.data.data()),
                      static_cast<uLong>(r.data.size()), 6);
            payload.resize(cap);
        }
        // Replaces the payload and its size field, but the uncompressed size and the CRC below
        // still describe r.data.
        if (!r.rawPayload.empty()) payload = r.rawPayload;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(r.data.data()), static_cast<uInt>(r.data.size())));
        out.push_back('\x02');
        out.push_back(static_cast<char>(r.method));
        out.push_back(static_cast<char>(r.flags));
        putU16(out, static_cast<uint16_t>(path.size()));
        putU64(out, payload.size());
        // Signed arithmetic lets a delta lower the size: 10 with -3 declares 7, and a sum below
        // zero wraps to a huge value. The archive total further down uses the real size.
        putU64(out, static_cast<uint64_t>(static_cast<int64_t>(r.data.size()) + r.declaredSizeDelta));
        putU32(out, crc ^ r.crcXor);
        out += path;
        out += payload;
        ++files;
        total += r.data.size();
    }
    if (o.endRecord) out.push_back('\0');
    // The filler moves the footer away from the end record, and the total length in the header
    // counts it.
    out.append(o.bytesAfterEnd, '\0');
    putU64(out, headerPos);
    out += "NUX2";
    writeU32LE(&out[headerPos], o.version);
    writeU32LE(&out[headerPos + 4], o.flags);
    writeU64LE(&out[headerPos + 8], static_cast<uint64_t>(static_cast<int64_t>(files) + o.fileCountDelta));
    writeU64LE(&out[headerPos + 16], out.size());
    writeU64LE(&out[headerPos + 24], static_cast<uint64_t>(static_cast<int64_t>(total) + o.totalDelta));
    return out;
}

std::string makeTextData(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"vale ", "dusk ", "sword ", "potion ", "guild ", "quest\r\n", "map ",
                                         "12 ", "armor ", "the ", "of ", "shop "};
    std::string s;
    s.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the higher ones choose the word. 12
        // is the length of kWords and must change with it.
        s += kWords[(x >> 16) % 12];
    }
    s.resize(size);
    return s;
}

std::string makeNoiseData(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    // Xorshift would stay at zero forever if it started there. The 32-bit seed changes only the
    // low half of the constant, so the start is nonzero for any seed.
    uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace testkit
