/*
 * Writes the small fixed set of files for a client start under one folder; the title goes both
 * into the project file and into the path of the item and unit-kind files, so the two agree.
 */
#include "testkit/scenario_writer.h"

#include <cstring>

#include "client/data/skill_table.h"
#include "testkit/data_writers.h"
#include "testkit/demo_item_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/map_list_writer.h"
#include "testkit/map_writer.h"

namespace testkit {

void writeStartFiles(const std::string& folder, const std::string& title) {
    ProjectFile project;
    project.title = title;
    Bytes dungeon(142, 0);
    dungeon[0] = dungeon[1] = 0xff;  // an undefined secret dungeon
    project.secretDungeons = {dungeon};
    Bytes kind(344, 0);
    // The 11 characters are copied without a terminator; the zero fill of the record supplies it.
    std::memcpy(kind.data() + 4, "Ember Slime", 11);
    writeDataFile(folder, "data/scenario/dusk vale.rpd", writeProjectFile(project));
    writeDataFile(folder, "data/scenario/" + title + "/item.dat", writeNewItemFile(demoItemFile()));
    writeDataFile(folder, "data/scenario/" + title + "/job2.dat", writeOldJob2File({kind}, true));
    writeMapListFiles(folder, {{1, "Oldharbor"}});
    writeDataFile(folder, "data/checkObjectData.dat", writeObjectCounts({{10, 2, 0, 0}}));
    writeDataFile(folder, "data/fighterData.dat", writeFighterDataFile({{1, 9999, 100, 200, 1000, 5}}));
    PackedSkillFile skills;
    EffectSkillFields slash;
    slash.name = "Slash";
    // The record is packed to the file's own recordSize, so the two cannot differ.
    skills.records = {packSkillRecord(writeEffectSkillImage(slash), skills.recordSize)};
    writeDataFile(folder, "data/skill2.dat", writePackedSkillFile(skills));
    // The title, guild-skill and guild mark tables, with nothing defined.
    writeGuildTitleFiles(folder, {}, {}, {});
}

}  // namespace testkit
