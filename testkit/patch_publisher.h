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

// An archive for a version: "patch<version>.txt" holding "version <n>\n", "data/v.txt"
// holding the version, and padding bytes so the archive is at least paddingBytes long.
std::string makePatchArchive(int version, size_t paddingBytes = 0);
// Writes the archive for each version into folder; returns what was written.
std::vector<PublishedPatch> publishPatches(const std::string& folder, const std::vector<int>& versions,
                                           size_t paddingBytes = 0);
// The manifest line of a patch: "<version> <size> <sha256>".
std::string manifestLine(const PublishedPatch& patch);
void writeManifest(const std::string& folder, const std::vector<PublishedPatch>& patches,
                   const std::string& extraLines = "");

}  // namespace testkit
