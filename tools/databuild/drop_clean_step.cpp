// The loot filter window's wording, "data/interface/dropclean_text.dat", from the writer
// the tests use.
#include "testkit/drop_clean_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildDropCleanTexts(const BuildContext& ctx) {
    return testkit::writeKeyedTextFile(ctx.gameFolder + "/data/interface/dropclean_text.dat",
                                       testkit::demoDropCleanTexts());
}

}  // namespace databuild
