#pragma once
// Writer of the world map's button layout "data/interface/game/wm_config.csv": one header
// row of nine cells, then one row of nine cells per button (x, y, the five frames, the
// caption offset as two numbers in one cell, and a note the client does not read).
#include <string>
#include <vector>

namespace testkit {

struct WorldMapConfigRowSpec {
    int x = 0, y = 0;
    int frames[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // normal, hover, pressed, checked, disabled
    int captionX = 0, captionY = 0;
    std::string note = "-";  // never empty: an empty cell ends the table
};

std::string writeWorldMapConfig(const std::vector<WorldMapConfigRowSpec>& rows);
// The layout the demo world and the scenes use: the three tabs along the bottom left,
// three rows that make no button, and the close button in the bottom right corner.
std::vector<WorldMapConfigRowSpec> demoWorldMapConfig();
// The file below folder/data/interface/game (folders made when missing).
void writeWorldMapConfigFile(const std::string& folder, const std::vector<WorldMapConfigRowSpec>& rows);

}  // namespace testkit
