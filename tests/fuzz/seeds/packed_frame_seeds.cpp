// Valid packed projects, packed skill files and packed job files, behind the reader-choice byte.
#include <string>

#include "client/data/job2_file.h"
#include "client/data/table_key.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {
// Prepends the reader choice, so the payload starts at byte 1 of the seed and is otherwise
// unchanged.
std::vector<uint8_t> behind(uint8_t choice, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
}  // namespace

DV_FUZZ_SEEDS(packed_frame) {
    testkit::ProjectFile project;
    project.secretDungeons = {std::vector<uint8_t>(142, 0)};
    std::vector<uint8_t> container = testkit::writeProjectFile(project);
    container.resize(4096);  // the container reader takes any body length
    out.push_back({"project", behind(0, container)});

    testkit::PackedSkillFile skills;
    skills.recordSize = 300;
    for (uint16_t i : {0, 3, 9}) {
        std::vector<uint8_t> r(300, static_cast<uint8_t>(i));
        // Overwrites two bytes of a record filled with the same number, so that record 3 reads 3
        // at offset 16 and not 0x0303.
        writeU16LE(r.data() + 16, i);
        skills.records.push_back(r);
    }
    // The choice byte is 1 + 60 = 61: the low two bits hold 1 and the bits above them hold 15. The
    // job seed below is built the same way and gives 62.
    out.push_back({"skills", behind(1 + (15 << 2), testkit::writePackedSkillFile(skills))});

    testkit::PackedJob2File jobs;
    for (uint32_t id : {0u, 5u}) {
        std::vector<uint8_t> r(344, 0);
        writeU32LE(r.data(), id);
        // Each 344-byte record is packed by itself before it joins the file, so the file writer
        // receives packed records only.
        jobs.records.push_back(testkit::packJob2Record(r, 800));
    }
    out.push_back({"jobs", behind(2 + (15 << 2), testkit::writePackedJob2File(jobs))});

    // A packed project's body: the container's bytes after its 72-byte header, unscrambled.
    testkit::ProjectFile plainKey;
    plainKey.secretDungeons = {std::vector<uint8_t>(142, 0)};
    // Agrees with the single book added below.
    plainKey.chapterCount = 1;
    testkit::BookContent book;
    book.name = "Seed";
    book.steps.push_back({"Step", {{0, 0, 0, "entry"}}});
    plainKey.books = {book};
    const std::vector<uint8_t> packed = testkit::writeProjectFile(plainKey);
    TableKey key;
    // The key must come from the seed the project was written with, or the bytes below would not
    // be unscrambled.
    makeTableKey(plainKey.seed, key);
    std::vector<uint8_t> projectBody(packed.begin() + 72, packed.end());
    // Works in place on the copied body. The 72 is passed too because the slice no longer begins
    // at the container's first byte, while the key follows the place in the container.
    applyTableKey(projectBody.data(), projectBody.size(), 72, key, kItemKeyBase);
    out.push_back({"project_body", behind(3, projectBody)});

    // One list holds a numbered group and a keyed group, so a single pass takes both forms.
    out.push_back({"language", behind(4, testkit::writeLanguageFile({{testkit::LanguageGroupContent{67, false, {{1, "Name"}}},
                                                                      testkit::LanguageGroupContent{1, true, {{0, "v", "k"}}}}}))});
    // The _codeEnd line divides the command lines from the free text after it.
    const std::string script = "field 101 102 -1;\nclient 5 '12'\nnpc 3 'Keeper'\nitem 1 '4'\nvalue 'Go'\n_codeEnd\nText";
    out.push_back({"quest", behind(5, std::vector<uint8_t>(script.begin(), script.end()))});
}
