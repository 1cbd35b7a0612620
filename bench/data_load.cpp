// Loading a whole scenario (project, item file, unit-kind table, skill file) against
// reading the same files' bytes into memory, for a small scenario and for one with the
// largest counts the formats allow (16384 items, 4096 skills, 2460 unit kinds, 256 secret
// dungeons, 255 books of 18 steps of 8 entries).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/scenario_project.h"
#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;

struct Scenario {
    testkit::TempDir dir;
    std::vector<std::string> files;
};

Scenario* makeScenario(bool largest) {
    auto* s = new Scenario;
    const int items = largest ? 16384 : 300;
    const int skills = largest ? 4096 : 200;
    const int jobs = largest ? 2460 : 150;
    const int bookCount = largest ? 255 : 10;
    const std::string title = "Bench Vale";

    testkit::ProjectFile p;
    p.title = title;
    p.secretRecordSize = 142;
    p.secretDungeons.assign(largest ? 256 : 8, Bytes(142, 0));
    p.chapterCount = 32;
    for (int b = 0; b < bookCount; ++b) {
        testkit::BookContent book;
        book.name = "Book";
        book.text = std::string(200, 'b');
        // The largest case makes 255 x 18 x 8 = 36,720 entries, the small one 10 x 4 x 3 = 120.
        for (int st = 0; st < (largest ? 18 : 4); ++st) {
            testkit::BookStepContent step;
            step.text = "Step";
            for (int e = 0; e < (largest ? 8 : 3); ++e) step.entries.push_back({0, 0, 0, std::string(80, 'e')});
            book.steps.push_back(step);
        }
        p.books.push_back(book);
    }
    testkit::NewItemFile itemFile;
    // Each pass adds one record and one description, so index i means the same item in both lists.
    // The number takes the record's first four bytes, and the name at most 40 bytes from offset 4,
    // terminator included.
    for (int i = 0; i < items; ++i) {
        Bytes r(534, 0);
        writeU32LE(r.data(), static_cast<uint32_t>(i));
        std::snprintf(reinterpret_cast<char*>(r.data() + 4), 40, "Item %d", i);
        itemFile.records.push_back(r);
        itemFile.descriptions.push_back(std::string(120, 'd'));
    }
    itemFile.prefixes.assign(1024, Bytes(128, 0));
    for (int i = 0; i < 1024; ++i) writeU16LE(itemFile.prefixes[i].data(), static_cast<uint16_t>(i));
    itemFile.listing.assign(largest ? 10000 : 50, Bytes(68, 0));
    itemFile.pieces.assign(largest ? 10000 : 20, Bytes(210, 0));
    testkit::PackedJob2File jobFile;
    for (int j = 0; j < jobs; ++j) {
        Bytes r(344, 0);
        writeU32LE(r.data(), static_cast<uint32_t>(j));
        jobFile.records.push_back(testkit::packJob2Record(r, 800));
    }
    testkit::PackedSkillFile skillFile;
    for (int k = 0; k < skills; ++k) {
        Bytes image(kSkillRecordSize, 0);
        writeU16LE(image.data(), static_cast<uint16_t>(k));
        skillFile.records.push_back(testkit::packSkillRecord(image, skillFile.recordSize));
    }
    // The item and unit-kind files go in a folder named after the title stored in the project,
    // Bench Vale, not after the project's file name. Folder and title come from one string, so
    // they cannot drift apart. skill2.dat lies outside that folder and is loaded by a call of its
    // own.
    const std::vector<std::pair<std::string, Bytes>> all = {
        {"data/scenario/dusk vale.rpd", testkit::writeProjectFile(p)},
        {"data/scenario/" + title + "/item.dat", testkit::writeNewItemFile(itemFile)},
        {"data/scenario/" + title + "/job2.dat", testkit::writePackedJob2File(jobFile)},
        {"data/skill2.dat", testkit::writePackedSkillFile(skillFile)},
    };
    for (const auto& [name, bytes] : all) {
        testkit::writeDataFile(s->dir.path(), name, bytes);
        s->files.push_back(s->dir.path() + "/" + name);
    }
    return s;
}

// The first call builds both scenarios, whichever is asked for; later calls only pick one. The
// benchmarks call this ahead of their loops, so writing the files is not timed.
Scenario& scenario(bool largest) {
    static Scenario* small = makeScenario(false);
    static Scenario* big = makeScenario(true);
    return largest ? *big : *small;
}

void loadWhole(benchmark::State& state) {
    Scenario& s = scenario(state.range(0) != 0);
    plat::setHeadless(true);
    // Both scenarios use the same file names, so the start directory alone decides which one
    // loadScenarioProject reads; it has to be set again for every run.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(s.dir.path()).c_str());
    const std::string skillPath = s.dir.path() + "/data/skill2.dat";
    int64_t bytes = 0;
    for (const std::string& f : s.files) bytes += plat::fileSize(f);
    // The first load builds the fixed tables; every load after it only fills them.
    char warm[128];
    loadScenarioProject(warm, "dusk vale.rpd");
    for (auto _ : state) {
        char title[128];
        // Cleared before each load, so that the table does not still carry the name from the
        // previous iteration when loadSkillTable is called.
        g_skillTable.loadedName[0] = 0;
        if (!loadScenarioProject(title, "dusk vale.rpd") || !loadSkillTable(skillPath.c_str()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(title[0]);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Reads the same four files with no decoding. Each goes into a fresh vector, so allocating the
// memory is part of the measured cost.
void readBytes(benchmark::State& state) {
    Scenario& s = scenario(state.range(0) != 0);
    int64_t bytes = 0;
    for (auto _ : state) {
        // Starts from zero in every iteration: the total must be the bytes of one pass, since it
        // is multiplied by the iteration count at the end.
        bytes = 0;
        for (const std::string& f : s.files) {
            std::vector<uint8_t> data;
            plat::readWholeFile(f, data);
            bytes += static_cast<int64_t>(data.size());
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

// The argument reaches the functions as state.range(0): 0 picks the small scenario, 1 the largest.
BENCHMARK(loadWhole)->Arg(0)->Arg(1)->ArgName("largest")->Unit(benchmark::kMillisecond);
BENCHMARK(readBytes)->Arg(0)->Arg(1)->ArgName("largest")->Unit(benchmark::kMillisecond);
