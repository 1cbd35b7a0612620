/*
 * Turns area, dungeon and road rows into three CSV texts and writes them below a data folder. Each
 * row writer joins its cells in a fixed column order, without a header row, and ends the line with
 * CR LF. writeWorldMapFiles runs all three and passes the texts to writeWorldMapTexts, which does
 * the writing.
 */
#include "testkit/world_map_writers.h"

#include "testkit/data_writers.h"

namespace testkit {

namespace {

// A number-list cell: blanks between the numbers; a lone slash for an empty list, since an
// empty cell would end the table.
std::string numberList(const std::vector<int>& values) {
    if (values.empty()) return "/";
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

std::string pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// Text without a comma, quote or line break passes through unchanged, so an empty text gives an
// empty cell. Anything else is put in quotes with inner quotes doubled: a"b becomes "a""b".
std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string writeWorldMapFields(const std::vector<WorldMapAreaRow>& areas) {
    std::string out;
    for (const WorldMapAreaRow& a : areas) {
        // Nine cells: the rectangle's four numbers share one, and an area without dungeons gets a
        // slash in the fifth.
        out += std::to_string(a.id) + "," + std::to_string(a.map) + "," + csvCell(a.code) + "," +
               numberList({a.x0, a.y0, a.x1, a.y1}) + "," + numberList(a.dungeons) + "," + std::to_string(a.column6) +
               "," + pair(a.iconX, a.iconY) + "," + std::to_string(a.icon) + "," + pair(a.lowLevel, a.highLevel) +
               "\r\n";
    }
    return out;
}

std::string writeWorldMapDungeons(const std::vector<WorldMapDungeonRow>& dungeons) {
    std::string out;
    for (const WorldMapDungeonRow& d : dungeons) {
        // Id 2 with maps 5 and 6, levels 10 to 20 and disclosure 1 gives "2,5 6,10 20,1".
        out += std::to_string(d.id) + "," + numberList(d.maps) + "," + pair(d.lowLevel, d.highLevel) + "," +
               std::to_string(d.disclosure) + "\r\n";
    }
    return out;
}

std::string writeWorldMapRoads(const std::vector<WorldMapRoadRow>& roads) {
    std::string out;
    for (const WorldMapRoadRow& r : roads) {
        out += std::to_string(r.id) + "," + std::to_string(r.areaA) + "," + std::to_string(r.areaB) + "," +
               std::to_string(r.length) + "," + numberList(r.points) + "\r\n";
    }
    return out;
}

void writeWorldMapFiles(const std::string& folder, const std::vector<WorldMapAreaRow>& areas,
                        const std::vector<WorldMapDungeonRow>& dungeons, const std::vector<WorldMapRoadRow>& roads) {
    writeWorldMapTexts(folder, writeWorldMapFields(areas), writeWorldMapDungeons(dungeons), writeWorldMapRoads(roads));
}

// Takes finished texts, so a caller can also store tables that the row writers would not produce.
void writeWorldMapTexts(const std::string& folder, const std::string& fields, const std::string& dungeons,
                        const std::string& roads) {
    writeDataFile(folder, "data/interface/game/wm_field.csv", bytesOf(fields));
    writeDataFile(folder, "data/interface/game/wm_dungeon.csv", bytesOf(dungeons));
    writeDataFile(folder, "data/interface/game/wm_road.csv", bytesOf(roads));
}

}  // namespace testkit
