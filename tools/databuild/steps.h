#pragma once
// The demo data set: each step writes the files of one kind into a game folder, with the
// same writers the tests use. A step reports what it could not write and returns false.
#include <cstdint>
#include <string>

namespace databuild {

// Options common to every step.
struct BuildContext {
    std::string gameFolder;  // the folder the client runs in (its "data" folder is below it)
    std::string sourceFolder;  // the repository's tools/databuild/sources
};

using Step = bool (*)(const BuildContext&);

struct StepEntry {
    const char* name;
    Step run;
};

// The data version of a freshly built installation; the published patches follow it.
constexpr int kDemoFirstVersion = 100;

// The object images every demo map set has (the maps' instances and doors name them).
constexpr uint16_t kDemoGateImage = 0;   // a gate; its mask blocks its cell and the two beside it
constexpr uint16_t kDemoHouseImage = 1;  // a house, without a mask
// The decorations' images (".rfo" of each demo set): upright ones sorted with the actors,
// and a flat one that lies under them.
constexpr uint16_t kDemoBarrelImage = 0;
constexpr uint16_t kDemoLampImage = 1;
constexpr uint16_t kDemoGrateImage = 2;  // flat
constexpr int kDemoDecorationImages = 3;
// The key item that opens the warehouse gate of "[1]Oldharbor.rmd" (door object slot 0).
constexpr uint16_t kWarehouseKeyItem = 120;

// The steps in the order they run; a later step may read what an earlier one wrote.
const StepEntry* buildSteps(int* count);
// The step of that name alone (for a part of the set); false when it fails or there is none.
bool runStep(const BuildContext& ctx, const char* name);

// "data/interface/titleAnm.sd" under one of the title's skies.
enum class TitleSky { Dusk, Night };
bool writeTitleAnimation(const std::string& path, TitleSky sky);

// The patches that carry a demo installation from kDemoFirstVersion to kDemoLatestVersion,
// published into `folder` as the patch server's web folder: "0101.nux" .. "0103.nux" made by
// the archive writer, "manifest.txt" with their sizes and SHA-256, and "update.txt" (the
// notice the launcher shows). 101 brings the notice as the installation's own copy, 102 the
// title's night sky, 103 the second demo map. False with a line on stderr when it fails.
constexpr int kDemoLatestVersion = 103;
bool publishDemoPatches(const std::string& folder, const std::string& sourceFolder);

// The key under which the client and the launcher look for the installation ("Path").
constexpr const char* kInstallKey = "software\\Fenwick Softworks\\Dusk Vale for Umber";
// Names the folder as the installation in the user's key store; false when it cannot.
bool registerDemoInstall(const std::string& gameFolder);

}  // namespace databuild
