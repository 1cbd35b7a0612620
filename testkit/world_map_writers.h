#pragma once
// Writers of the world map's three comma-separated tables under "data/interface/game":
// "wm_field.csv" (areas), "wm_dungeon.csv" (dungeons) and "wm_road.csv" (roads), one row a
// line, no header row, coordinates as an 800-wide screen has them.
#include <string>
#include <vector>

namespace testkit {

struct WorldMapAreaRow {
    int id = 0;
    int map = 0;
    std::string code;  // quoted in the file when it holds a comma, a quote or a line break
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 as the file holds them (2 past the edge)
    std::vector<int> dungeons;  // rows of wm_dungeon.csv
    int column6 = 0;
    int iconX = 0, iconY = 0;
    int icon = 0;
    int lowLevel = 0, highLevel = 0;
};

struct WorldMapDungeonRow {
    int id = 0;
    std::vector<int> maps;
    int lowLevel = 0, highLevel = 0;
    int disclosure = 0;
};

struct WorldMapRoadRow {
    int id = 0;
    int areaA = 0, areaB = 0;
    int length = 0;
    std::vector<int> points;  // x1, y1, x2, y2, ...
};

// A cell as the reader takes it back: quoted (quotes doubled) when it holds a separator or
// a quote.
std::string csvCell(const std::string& text);
std::string writeWorldMapFields(const std::vector<WorldMapAreaRow>& areas);
std::string writeWorldMapDungeons(const std::vector<WorldMapDungeonRow>& dungeons);
std::string writeWorldMapRoads(const std::vector<WorldMapRoadRow>& roads);

// The three files below folder/data/interface/game (folders made when missing), from texts
// as they stand, and from rows.
void writeWorldMapTexts(const std::string& folder, const std::string& fields, const std::string& dungeons,
                        const std::string& roads);
void writeWorldMapFiles(const std::string& folder, const std::vector<WorldMapAreaRow>& areas,
                        const std::vector<WorldMapDungeonRow>& dungeons, const std::vector<WorldMapRoadRow>& roads);

}  // namespace testkit
