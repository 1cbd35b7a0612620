// The pigeon post: the shop file the loader reads at start-up (the demo's post-shop entries)
// and the coo its delivery plays.
#include <cmath>
#include <vector>

#include "platform/fs.h"
#include "testkit/pigeon_post_writer.h"
#include "testkit/sound_writers.h"
#include "testkit/test_server_npc_shop.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kRate = 22050;

// Two soft falling coos: a tone gliding down a fifth, faded in and out.
std::vector<int16_t> coo() {
    std::vector<int16_t> samples;
    for (int call = 0; call < 2; ++call) {
        const int frames = kRate * 3 / 10;
        double phase = 0;
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / frames;
            const double hertz = 520.0 - 170.0 * t;
            phase += 2 * M_PI * hertz / kRate;
            const double envelope = std::sin(M_PI * t);
            samples.push_back(static_cast<int16_t>(9000 * envelope * std::sin(phase)));
        }
        samples.insert(samples.end(), kRate / 10, 0);
    }
    return samples;
}

}  // namespace

bool buildPigeonPostShop(const BuildContext& ctx) {
    const std::vector<uint8_t> bytes = testkit::pigeonPostShopFile(testkit::demoPostShopEntries());
    plat::makeFolder(ctx.gameFolder + "/data");
    plat::makeFolder(ctx.gameFolder + "/data/sound");
    const testkit::Bytes wav = testkit::pcm16Wav(coo(), 1, kRate);
    return plat::writeFileAtomically(ctx.gameFolder + "/data/pigeionPostShop.dat", bytes.data(), bytes.size()) &&
           plat::writeFileAtomically(ctx.gameFolder + "/data/sound/pigeon.wav", wav.data(), wav.size());
}

}  // namespace databuild
