// The one list of the demo data set's steps. A new kind of data file adds its step here.
#include "tools/databuild/steps.h"

namespace databuild {

// Declarations of the steps (each defined in a file of its own in this folder).
bool buildTextData(const BuildContext& ctx);
bool buildInstallFiles(const BuildContext& ctx);
bool buildTitlePictures(const BuildContext& ctx);
bool buildGuideData(const BuildContext& ctx);
bool buildSprites(const BuildContext& ctx);

const StepEntry* buildSteps(int* count) {
    static const StepEntry steps[] = {
        {"text data", buildTextData},
        {"install files", buildInstallFiles},
        {"title pictures", buildTitlePictures},
        {"guide data", buildGuideData},
        {"sprites", buildSprites},
        {nullptr, nullptr},
    };
    *count = int(sizeof steps / sizeof steps[0]) - 1;
    return steps;
}

}  // namespace databuild
