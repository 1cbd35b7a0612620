// The pictures of character select and character create, drawn in code, and the light
// animation both screens scatter over their background.
//
// "data/interface/select_avatar.sd": 0 the title plate; the plate of the captioned buttons
// (create and delete) 1 normal, 2 hover, 3 pressed; START 4 normal, 5 hover, 6 pressed,
// 7 disabled; BACK 8 normal, 9 hover, 10 pressed.
// "data/interface/create_avatar.sd": CREATE 0-3 and BACK 4-7 (normal, hover, pressed,
// disabled); 8 the job panel, 17 the name panel, 18 a divider, 19 the name field; job
// buttons of the small screen 9-12 (one to a row) and 13-16 (two to a row): normal, hover,
// checked, disabled; 20 and 21 the panels of the large screen, 22 a statistic box, 23 the
// job badge, 24 the weapon box; job buttons of the large screen 25-27 (one to a row) and
// 28-30 (two to a row): normal, hover, checked.
// "data/interface/light.sad": four frame sets of a light that swells and fades.
// "data/interface/heros/<job>.sad": the large turning picture of each demo job.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/job_preview.h"
#include "client/data/equipment_sprites.h"
#include "platform/fs.h"
#include "testkit/hero_figures.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kLightSets = 4, kLightSteps = 8;

const uint16_t kInk = rgb(250, 235, 200), kDimInk = rgb(90, 90, 90);

// The looks of a button in the order normal, hover, pressed and, when asked, disabled.
void addButtonLooks(std::vector<Picture>& set, int w, int h, const char* caption, int r, int g, int b,
                    bool disabled) {
    set.push_back(plate(w, h, r, g, b, caption, 3, kInk));
    set.push_back(plate(w, h, r + 50, g + 40, b + 20, caption, 3, kInk));
    set.push_back(plate(w, h, r - 30, g - 20, b - 10, caption, 3, kInk));
    if (disabled) set.push_back(plate(w, h, 60, 60, 60, caption, 3, kDimInk));
}

std::vector<Picture> selectPictures() {
    std::vector<Picture> set;
    set.push_back(plate(240, 56, 70, 40, 90, "DUSK VALE", 4, kInk));
    addButtonLooks(set, 240, 50, "", 90, 70, 50, false);
    addButtonLooks(set, 240, 50, "START", 120, 70, 40, true);
    addButtonLooks(set, 240, 50, "BACK", 70, 50, 80, false);
    return set;
}

// Job buttons carry the job's name as their caption, so their plates are blank: normal,
// hover, checked and (when `disabled`) disabled.
void addJobButtonLooks(std::vector<Picture>& set, int w, int h, bool disabled) {
    set.push_back(plate(w, h, 60, 50, 70, "", 1, kInk));
    set.push_back(plate(w, h, 100, 85, 110, "", 1, kInk));
    set.push_back(plate(w, h, 150, 100, 50, "", 1, kInk));
    if (disabled) set.push_back(plate(w, h, 45, 45, 45, "", 1, kInk));
}

std::vector<Picture> createPictures() {
    std::vector<Picture> set;
    addButtonLooks(set, 240, 50, "CREATE", 120, 70, 40, true);  // 0-3
    addButtonLooks(set, 240, 50, "BACK", 70, 50, 80, true);     // 4-7
    set.push_back(frameBox(305, 313, 4, 80, 65, 95));    // 8
    addJobButtonLooks(set, 280, 20, true);                // 9-12
    addJobButtonLooks(set, 138, 20, true);                // 13-16
    set.push_back(frameBox(305, 71, 4, 80, 65, 95));     // 17
    set.push_back(plate(297, 3, 120, 100, 130, "", 1, kInk));  // 18
    set.push_back(plate(124, 17, 20, 20, 30, "", 1, kInk));    // 19
    set.push_back(frameBox(330, 520, 5, 80, 65, 95));    // 20
    set.push_back(frameBox(800, 190, 5, 80, 65, 95));    // 21
    set.push_back(frameBox(56, 44, 3, 120, 90, 60));     // 22
    set.push_back(plate(40, 40, 150, 100, 50, "", 1, kInk));   // 23
    set.push_back(frameBox(100, 44, 3, 120, 90, 60));    // 24
    addJobButtonLooks(set, 290, 34, false);               // 25-27
    addJobButtonLooks(set, 143, 34, false);               // 28-30
    return set;
}

testkit::Bytes lightAnimation() {
    testkit::AnimationSpec desc;
    for (int set = 0; set < kLightSets; ++set) {
        testkit::ActionSpec a;
        a.steps = kLightSteps;
        a.speed = 8 + 4 * set;
        for (int step = 0; step < kLightSteps; ++step) {
            // Each set its own largest size; every light swells and fades once per cycle.
            const double swell = std::sin(3.14159265358979 * (step + 0.5) / kLightSteps);
            const int size = 3 + static_cast<int>(swell * (4 + 3 * set));
            a.frames.push_back(static_cast<uint16_t>(desc.body.frames.size()));
            a.stepFlags.push_back(0);
            a.stepValues.push_back(0);
            Picture p = glow(size);
            desc.body.frames.push_back(testkit::buildRleFrame16(size, size, size / 2, size / 2, p.pixels, kTransparent));
        }
        desc.actions.push_back(a);
    }
    return testkit::buildAnimationFile(desc);
}

}  // namespace

bool buildSelectPictures(const BuildContext& ctx) {
    const std::string folder = ctx.gameFolder + "/data/interface";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!writeSpriteSet(folder + "/select_avatar.sd", selectPictures())) return false;
    if (!writeSpriteSet(folder + "/create_avatar.sd", createPictures())) return false;
    const testkit::Bytes light = lightAnimation();
    if (!plat::writeFileAtomically(folder + "/light.sad", light.data(), light.size())) return false;
    std::filesystem::create_directories(folder + "/heros", error);
    for (int job : testkit::kFigureJobs) {
        const bool shield = std::string(kOffHandFileNames[job][0]) != "end";
        const testkit::Bytes picture = testkit::jobPreviewFile(job, shield);
        if (!plat::writeFileAtomically(folder + "/heros/" + kJobPreviewFiles[job], picture.data(), picture.size()))
            return false;
    }
    return true;
}

}  // namespace databuild
