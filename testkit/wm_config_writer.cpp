/*
 * Turns button rows into the CSV text of the world map's layout, supplies the demo rows and writes
 * the text into a data folder. Rows carry no number of their own, so their order in the vector
 * decides which button each one describes.
 */
#include "testkit/wm_config_writer.h"

#include "testkit/data_writers.h"
#include "testkit/world_map_writers.h"

namespace testkit {

std::string writeWorldMapConfig(const std::vector<WorldMapConfigRowSpec>& rows) {
    std::string out = "x,y,normal,hover,pressed,checked,disabled,caption,note\r\n";
    for (const WorldMapConfigRowSpec& r : rows) {
        out += std::to_string(r.x) + "," + std::to_string(r.y);
        for (int f : r.frames) out += "," + std::to_string(f);
        // The caption's two numbers share one cell, which keeps the row at nine. The demo's close
        // button becomes "760,560,44,45,46,65535,65535,6 6,close".
        out += "," + std::to_string(r.captionX) + " " + std::to_string(r.captionY) + "," + csvCell(r.note) + "\r\n";
    }
    return out;
}

std::vector<WorldMapConfigRowSpec> demoWorldMapConfig() {
    std::vector<WorldMapConfigRowSpec> rows;
    // Tabs 1000-1002: frames 40-43 of the world-map sprite (normal, hover, pressed, checked).
    for (int i = 0; i < 3; ++i) rows.push_back({10 + 82 * i, 424, {40, 41, 42, 43, 0xFFFF}, 10, 6, "tab"});
    // Rows 3-5 are read and make no button.
    for (int i = 0; i < 3; ++i) rows.push_back({0, 0, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0, 0, "unused"});
    // The three unused rows hold places 3 to 5, which puts this one at 6, counted from 0 after the
    // header.
    rows.push_back({760, 560, {44, 45, 46, 0xFFFF, 0xFFFF}, 6, 6, "close"});
    return rows;
}

void writeWorldMapConfigFile(const std::string& folder, const std::vector<WorldMapConfigRowSpec>& rows) {
    const std::string text = writeWorldMapConfig(rows);
    writeDataFile(folder, "data/interface/game/wm_config.csv", Bytes(text.begin(), text.end()));
}

}  // namespace testkit
