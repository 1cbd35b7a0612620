// What character creation reads: the job data with the creation flags of the demo world
// ("data/jobDataForJapan.dat") and the dictionary of the jobs' descriptions and main
// weapons ("data/textData2.dat"), both from sources/create_jobs.txt. The create screen's
// pictures are drawn with the select screen's (select_step.cpp).
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/app/character_create.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
#include "testkit/job_data_writer.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildCreateData(const BuildContext& ctx) {
    std::vector<std::vector<std::string>> records;
    if (!readSourceRecords(ctx.sourceFolder + "/create_jobs.txt", records)) return false;
    std::array<uint16_t, kCreateJobCount> flags{};
    std::vector<std::pair<std::string, std::string>> texts;
    std::set<std::string> keys;
    for (const auto& fields : records) {
        if (fields.size() != 4) return false;
        const int job = std::atoi(fields[0].c_str());
        if (job < 0 || job >= kCreateJobCount) return false;
        flags[static_cast<size_t>(job)] = static_cast<uint16_t>(std::atoi(fields[1].c_str()));
        char description[64], weapon[64];
        jobDescriptionKey(job, description, sizeof description);
        jobWeaponKey(job, weapon, sizeof weapon);
        if (!keys.insert(description).second) return false;  // two lines for one key
        texts.emplace_back(description, fields[2]);
        texts.emplace_back(weapon, fields[3]);
        keys.insert(weapon);
    }
    texts.emplace_back(kMainWeaponLabelKey, "Main weapon");
    plat::makeFolder(ctx.gameFolder + "/data");
    const std::vector<uint8_t> jobData = testkit::jobDataForJapanFile(flags);
    const testkit::Bytes dictionary = testkit::writeTextDictionary(texts);
    return plat::writeFileAtomically(ctx.gameFolder + "/data/jobDataForJapan.dat", jobData.data(), jobData.size()) &&
           plat::writeFileAtomically(ctx.gameFolder + "/data/textData2.dat", dictionary.data(), dictionary.size());
}

}  // namespace databuild
