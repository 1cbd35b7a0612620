#pragma once
// The scenario project "dusk vale.rpd": its version and title, the quest tables (plain
// layout), the secret dungeons, chapters and books; loading it also loads the scenario's
// item file and unit-kind table.
#include <cstdint>
#include <vector>

class cFILE;
class cNUX;

constexpr int kSecretDungeonRecordSize = 142;
constexpr long kPlainSkippedA = 819204;
constexpr long kPackedSkippedA = 819200;
constexpr long kSkippedB = 6404;
constexpr int kPlainChapterBlockSize = 198792;
constexpr int kProjectFileHeaderSize = 196;

struct SecretDungeonTable {
    std::vector<uint8_t> records;  // count x 142
    int count = 0;
    int defined = 0;
    int firstUndefined = -1;

    void allocate(int n);
    void recount();
    int16_t id(int i) const;
    const char* name(int i) const;
};
extern SecretDungeonTable g_secretDungeons;

// 1 when loaded; 0 on failure (also after every error box). The title buffer holds 128 bytes.
// With an archive the project is its entry of that name; without, the file of that name in
// "data/scenario".
int loadScenarioProject(char* title, const char* name, cNUX* archive = nullptr);
// The packed layout on its own, from the start of an open project file: the container, the
// item database of its scenario, the secret dungeons, chapters and books. 1 or 0.
int readProjectContainer(char* title, cFILE& file);
// The secret dungeons, chapters and books of a packed project's body.
int readSecretDungeonsAndBooks(cFILE& file);
// Start folder, then "data/scenario/<title>"; the title may not leave that folder.
int enterScenarioFolder(const char* title);
// The same with "data/scenario/<title>/map" (the map loader's folder).
int enterScenarioMapFolder(const char* title);
// Back to the start (install) folder as the working folder.
void enterInstallFolder();
// Everything the project fills, back to its empty state.
void resetScenarioProject();
