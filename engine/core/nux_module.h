#pragma once
// State the archive extractor and the archive writer share: one archive is read or written
// per process at a time.
#include <atomic>
#include <cstdint>
#include <cstdio>

struct NuxModuleState {
    FILE* archive = nullptr;  // the extractor's archive file
    FILE* output = nullptr;   // the writer's output; the compressed layout's temp files too
    std::atomic<int32_t> abort{0};
    uint64_t totalBytes = 0;
    uint64_t entryCount = 0;
    uint64_t completedBytes = 0;
};
extern NuxModuleState s_nuxModule;
void resetNuxWriter();
void resetNuxExtractor();
