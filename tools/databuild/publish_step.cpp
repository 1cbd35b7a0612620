// The demo patches: what a patch publisher puts on the web server for the launcher, made
// from the same sources and steps as the installation and packed by the archive writer,
// with the notice and the homepage the launcher's button opens.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/sha256.h"
#include "testkit/archive_fixtures.h"
#include "testkit/patch_publisher.h"
#include "testkit/temp_dir.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Declared by hand, so the parameters must match the definition or the program will not link.
bool buildMaps(const BuildContext& ctx);

namespace {

// Used both to read the map that buildMaps wrote and to name it inside the patch, so it must match
// the path that step writes, relative to the game folder.
constexpr const char* kSecondMap = "data/scenario/Dusk Vale/map/[2]Grassland.rmd";

// The bytes pass through unchanged, so this also loads pictures, maps and archives. It reports a
// failed read itself and leaves `out` as it was.
bool readText(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes)) {
        std::fprintf(stderr, "dv_build_data: cannot read %s\n", path.c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The files each version brings, in version order from kDemoFirstVersion + 1.
bool patchContents(const std::string& sourceFolder, const testkit::TempDir& work,
                   std::vector<std::vector<testkit::ArchiveFile>>& out, std::string& notice) {
    if (!readText(sourceFolder + "/notice.txt", notice)) return false;
    const std::string title = work.file("titleAnm.sd");
    if (!writeTitleAnimation(title, TitleSky::Night)) return false;
    std::string titleBytes, mapBytes;
    if (!readText(title, titleBytes)) return false;
    // The scratch folder stands in as the game folder, so building the map touches no
    // installation.
    const BuildContext maps{work.file("maps"), sourceFolder};
    if (!buildMaps(maps) || !readText(maps.gameFolder + "/" + kSecondMap, mapBytes)) return false;
    // The position decides the version: index 0 becomes kDemoFirstVersion + 1, index 1 the next.
    // Inserting a patch before others renumbers them.
    out = {
        {{"update.txt", notice}},
        {{"data/interface/titleAnm.sd", titleBytes}},
        {{kSecondMap, mapBytes}},
    };
    return true;
}

}  // namespace

// Archives reach the folder one at a time, so a failure part-way returns false but leaves the
// earlier ones there.
bool publishDemoPatches(const std::string& folder, const std::string& sourceFolder) {
    std::error_code error;
    // The error_code form reports failure without throwing; the folderExists check below decides,
    // so a folder that is already there is fine.
    std::filesystem::create_directories(folder, error);
    if (!plat::folderExists(folder)) {
        std::fprintf(stderr, "dv_build_data: cannot make %s\n", folder.c_str());
        return false;
    }
    testkit::TempDir work;
    std::vector<std::vector<testkit::ArchiveFile>> contents;
    std::string notice;
    if (!patchContents(sourceFolder, work, contents, notice)) return false;
    std::vector<testkit::PublishedPatch> patches;
    try {
        for (size_t i = 0; i < contents.size(); ++i) {
            testkit::PublishedPatch p;
            p.version = kDemoFirstVersion + 1 + static_cast<int>(i);
            char name[32];
            // The version is padded to at least four digits: 7 would give 0007.nux and 12345 would
            // give 12345.nux.
            std::snprintf(name, sizeof name, "%.4d.nux", p.version);
            p.fileName = name;
            const std::string source = work.file("patch" + std::to_string(p.version));
            testkit::makeWriterArchive('P', source, contents[i], work.file(p.fileName));
            if (!readText(work.file(p.fileName), p.archive)) return false;
            // The hash is taken from the same bytes that are written out on the next line, so the
            // two cannot differ.
            p.sha256 = plat::sha256Hex(p.archive.data(), p.archive.size());
            if (!plat::writeFileAtomically(folder + "/" + p.fileName, p.archive.data(), p.archive.size())) return false;
            patches.push_back(std::move(p));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dv_build_data: the archive writer failed: %s\n", e.what());
        return false;
    }
    // Written only after the loop has put each archive in place, so this manifest lists no patch
    // whose write failed.
    testkit::writeManifest(folder, patches);
    std::string homepage;
    if (!readText(sourceFolder + "/homepage.html", homepage)) return false;
    return plat::writeFileAtomically(folder + "/update.txt", notice.data(), notice.size()) &&
           plat::writeFileAtomically(folder + "/homepage.html", homepage.data(), homepage.size()) &&
           plat::fileExists(folder + "/manifest.txt");
}

}  // namespace databuild
