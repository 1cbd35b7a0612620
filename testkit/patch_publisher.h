#pragma once
// What a patch publisher puts on the web server for the launcher: numbered archives
// ("0101.nux"), each holding a few files, and "manifest.txt" naming their sizes and
// SHA-256. Tests serve the folder with the local servers of http_servers.h.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct PublishedPatch {
    int version = 0;
    std::string archive;  // the archive's bytes
    std::string sha256;   // lower-case hex
    std::string fileName; // "0101.nux"
};

// An archive for a version, made by the archive writer (layout as in archive_fixtures.h:
// 'P' compressed, 'Q' stored records): "patch<version>.txt" holding "version <n>\n",
// "data/v.txt" holding the version, and paddingBytes of noise in "pad<version>.bin".
std::string makePatchArchive(int version, size_t paddingBytes = 0, char layout = 'P');
// Writes the archive for each version into folder; returns what was written.
std::vector<PublishedPatch> publishPatches(const std::string& folder, const std::vector<int>& versions,
                                           size_t paddingBytes = 0, char layout = 'P');
// The manifest line of a patch: "<version> <size> <sha256>".
std::string manifestLine(const PublishedPatch& patch);
void writeManifest(const std::string& folder, const std::vector<PublishedPatch>& patches,
                   const std::string& extraLines = "");

// Publishes a launcher: "launcher.nux" holding "Startgate.new.exe" with the program's
// bytes, and "launcher.txt" describing both. exeSha256 empty: the program's own hash.
void publishLauncher(const std::string& folder, const std::string& program, int minDataVersion = 0,
                     const std::string& exeSha256 = "", int64_t exeSize = -1);

}  // namespace testkit
