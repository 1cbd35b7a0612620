/*
 * Writes the files a launcher downloads into a folder. A patch goes from makePatchArchive, which
 * builds it in a temporary directory and reads it back, to publishPatches, which hashes and stores
 * it, and the returned records are what writeManifest lists. publishLauncher does the same for one
 * program and describes it in a text file. Sizes and hashes are taken from the bytes in memory
 * that are also written out.
 */
#include "testkit/patch_publisher.h"

#include <cstdio>

#include "platform/fs.h"
#include "platform/sha256.h"
#include "testkit/archive_fixtures.h"
#include "testkit/temp_dir.h"

namespace testkit {

std::string makePatchArchive(int version, size_t paddingBytes, char layout) {
    std::vector<ArchiveFile> files = {
        {"patch" + std::to_string(version) + ".txt", "version " + std::to_string(version) + "\n"},
        {"data/v.txt", std::to_string(version)},
    };
    if (paddingBytes > 0) {
        std::string padding(paddingBytes, '\0');
        // Seeding from the version makes the noise repeatable and different between versions.
        // Noise barely compresses, so the archive grows by about paddingBytes in a compressed
        // layout too.
        uint32_t x = static_cast<uint32_t>(version) * 2654435761u;
        for (char& c : padding) {
            x = x * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods.
            c = static_cast<char>(x >> 24);
        }
        files.push_back({"pad" + std::to_string(version) + ".bin", padding});
    }
    TempDir work;
    makeWriterArchive(layout, work.file("src"), files, work.file("patch.nux"));
    std::vector<uint8_t> bytes;
    plat::readWholeFile(work.file("patch.nux"), bytes);
    return {bytes.begin(), bytes.end()};
}

std::vector<PublishedPatch> publishPatches(const std::string& folder, const std::vector<int>& versions,
                                           size_t paddingBytes, char layout) {
    std::vector<PublishedPatch> out;
    for (int v : versions) {
        PublishedPatch p;
        p.version = v;
        p.archive = makePatchArchive(v, paddingBytes, layout);
        p.sha256 = plat::sha256Hex(p.archive.data(), p.archive.size());
        char name[32];
        // The precision pads with zeros to four digits: 101 becomes "0101.nux", while 12345 keeps
        // its five digits.
        std::snprintf(name, sizeof name, "%.4d.nux", v);
        p.fileName = name;
        plat::writeFileAtomically(folder + "/" + name, p.archive.data(), p.archive.size());
        out.push_back(std::move(p));
    }
    return out;
}

std::string manifestLine(const PublishedPatch& patch) {
    return std::to_string(patch.version) + " " + std::to_string(patch.archive.size()) + " " + patch.sha256;
}

void writeManifest(const std::string& folder, const std::vector<PublishedPatch>& patches,
                   const std::string& extraLines) {
    // extraLines lands between the heading and the patch lines and must bring its own line ends.
    std::string text = "# Dusk Vale patches\r\n" + extraLines;
    for (const PublishedPatch& p : patches) text += manifestLine(p) + "\r\n";
    plat::writeFileAtomically(folder + "/manifest.txt", text.data(), text.size());
}

void publishLauncher(const std::string& folder, const std::string& program, int minDataVersion,
                     const std::string& exeSha256, int64_t exeSize) {
    TempDir work;
    makeWriterArchive('P', work.file("src"), {{"Startgate.new.exe", program}}, work.file("launcher.nux"));
    std::vector<uint8_t> nux;
    plat::readWholeFile(work.file("launcher.nux"), nux);
    plat::writeFileAtomically(folder + "/launcher.nux", nux.data(), nux.size());
    // exeSize and exeSha256 change only this description, so a test can announce a program that
    // differs from the packed one. A size of 0 is stored as 0, since only a negative one means the
    // real size.
    const std::string text = "[Launcher]\r\nExeSize=" +
                             std::to_string(exeSize >= 0 ? exeSize : static_cast<int64_t>(program.size())) +
                             "\r\nExeSha256=" +
                             (exeSha256.empty() ? plat::sha256Hex(program.data(), program.size()) : exeSha256) +
                             "\r\nNuxSize=" + std::to_string(nux.size()) +
                             "\r\nNuxSha256=" + plat::sha256Hex(nux.data(), nux.size()) +
                             "\r\nMinDataVersion=" + std::to_string(minDataVersion) + "\r\n";
    plat::writeFileAtomically(folder + "/launcher.txt", text.data(), text.size());
}

}  // namespace testkit
