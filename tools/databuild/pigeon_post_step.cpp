// The pigeon-post shop file the loader requires. What an entry holds beyond its first field
// belongs to the shop's panel, which this build does not have, so the demo shop is empty.
#include "platform/fs.h"
#include "testkit/pigeon_post_writer.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildPigeonPostShop(const BuildContext& ctx) {
    const std::vector<uint8_t> bytes = testkit::pigeonPostShopFile({});
    plat::makeFolder(ctx.gameFolder + "/data");
    return plat::writeFileAtomically(ctx.gameFolder + "/data/pigeionPostShop.dat", bytes.data(), bytes.size());
}

}  // namespace databuild
