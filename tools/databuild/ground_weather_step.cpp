// The ground and the weather of the demo world: the tiles of both demo map sets (Oldharbor's
// cobbles and planks, Grassland's grass, earth and flowers), drawn in code; the snowflake,
// the two raindrops and the splash; and two maps that show them, "[3]Frostfield.rmd" (snow,
// on the Grassland set) and "[4]Rainquay.rmd" (rain, on the Oldharbor set).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/map_writer.h"
#include "testkit/rle_builder.h"
#include "testkit/tile_writer.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr char kMapFolder[] = "data/scenario/Dusk Vale/map/";
constexpr uint16_t kWeatherSnowBits = 1u << 1;
constexpr uint16_t kWeatherRainBits = 1u << 2;
constexpr uint16_t kClear = 0;  // transparent key of the weather sprites

struct Rgb {
    int r, g, b;
};

uint16_t rgb555(Rgb c) {
    auto ch = [](int v) { return static_cast<uint16_t>((v < 0 ? 0 : v > 255 ? 255 : v) >> 3); };
    return static_cast<uint16_t>(ch(c.r) << 10 | ch(c.g) << 5 | ch(c.b));
}

// A small fixed hash so that every tile has its own grain and the build stays the same.
int grain(int tile, int x, int y) {
    uint32_t h = static_cast<uint32_t>(tile) * 73856093u ^ static_cast<uint32_t>(x) * 19349663u ^
                 static_cast<uint32_t>(y) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 33) - 16;
}

// A tile of a base colour with grain, and a feature drawn by `mark` (which may recolour
// a pixel).
template <class Mark>
std::vector<uint16_t> tile(int index, Rgb base, Mark mark) {
    std::vector<uint16_t> px(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const int g = grain(index, x, y);
            Rgb c{base.r + g, base.g + g, base.b + g};
            mark(x, y, c);
            px[static_cast<size_t>(y) * 64 + x] = rgb555(c);
        }
    return px;
}

std::vector<std::vector<uint16_t>> oldharborTiles() {
    auto cobbles = [](int x, int y, Rgb& c) {
        if (y % 8 == 0 || (x + (y / 8) * 6) % 12 == 0) c = {c.r - 40, c.g - 40, c.b - 36};
    };
    auto planks = [](int x, int y, Rgb& c) {
        (void)x;
        if (y % 6 == 0) c = {c.r - 45, c.g - 35, c.b - 25};
    };
    auto puddle = [](int x, int y, Rgb& c) {
        const int dx = x - 32, dy = 2 * (y - 16);
        if (dx * dx + dy * dy < 300) c = {70, 90, 120};
    };
    return {tile(0, {128, 124, 116}, cobbles), tile(1, {116, 112, 108}, cobbles), tile(2, {140, 104, 70}, planks),
            tile(3, {126, 94, 62}, planks),    tile(4, {128, 124, 116}, puddle),  tile(5, {150, 140, 112}, cobbles)};
}

std::vector<std::vector<uint16_t>> grasslandTiles() {
    auto none = [](int, int, Rgb&) {};
    auto flowers = [](int x, int y, Rgb& c) {
        if ((x * 7 + y * 13) % 97 == 0) c = {235, 220, 90};
        else if ((x * 11 + y * 5) % 113 == 0) c = {220, 110, 160};
    };
    auto path = [](int x, int y, Rgb& c) {
        if (y > 10 && y < 22) c = {150 + (x % 5), 120, 80};
    };
    auto stones = [](int x, int y, Rgb& c) {
        const int dx = x - 20, dy = 2 * (y - 12);
        if (dx * dx + dy * dy < 60) c = {140, 140, 132};
    };
    return {tile(0, {72, 140, 60}, none),    tile(1, {64, 128, 52}, none),   tile(2, {80, 148, 64}, flowers),
            tile(3, {72, 140, 60}, path),    tile(4, {58, 118, 48}, stones), tile(5, {88, 150, 70}, flowers),
            tile(6, {120, 96, 64}, none),    tile(7, {66, 132, 56}, path)};
}

testkit::Bytes frame(int w, int h, int ox, int oy, const std::vector<uint16_t>& px) {
    return testkit::buildRleFrame16(w, h, ox, oy, px, kClear);
}

// A six-pointed flake, 9 x 9, centred.
testkit::Bytes flake() {
    std::vector<uint16_t> px(81, kClear);
    const uint16_t white = rgb555({240, 246, 255}), blue = rgb555({190, 210, 240});
    for (int i = 0; i < 9; ++i) {
        px[4 * 9 + i] = white;
        px[i * 9 + 4] = white;
        if (i > 1 && i < 7) px[i * 9 + i] = px[i * 9 + (8 - i)] = blue;
    }
    return frame(9, 9, 4, 4, px);
}

// A slanted streak (the drops fall to the left); variant 1 is longer and paler.
testkit::Bytes drop(int length, Rgb colour) {
    const int w = length / 4 + 2;
    std::vector<uint16_t> px(static_cast<size_t>(w) * length, kClear);
    for (int y = 0; y < length; ++y) px[static_cast<size_t>(y) * w + (w - 1 - y / 4)] = rgb555(colour);
    return frame(w, length, w / 2, length, px);
}

// A ring that widens and fades on the ground, five frames.
std::vector<testkit::Bytes> splash() {
    std::vector<testkit::Bytes> frames;
    for (int f = 0; f < 5; ++f) {
        const int rx = 3 + 2 * f, ry = 1 + f / 2, w = 2 * rx + 3, h = 2 * ry + 3;
        std::vector<uint16_t> px(static_cast<size_t>(w) * h, kClear);
        const uint16_t c = rgb555({200 - 25 * f, 215 - 25 * f, 240 - 20 * f});
        for (int a = 0; a < 64; ++a) {
            const double t = a * 6.283185307 / 64;
            const int x = w / 2 + static_cast<int>(rx * std::cos(t)), y = h / 2 + static_cast<int>(ry * std::sin(t));
            px[static_cast<size_t>(y) * w + x] = c;
        }
        frames.push_back(frame(w, h, w / 2, h / 2, px));
    }
    return frames;
}

// A one-action animation whose frames are drawn by number.
testkit::Bytes frames(const std::vector<testkit::Bytes>& list) { return testkit::effectAnimationFile({list}, 64, false); }

// An open map of 40 x 40 cells over the first tileCount tiles of its set, with weather.
testkit::MapFile weatherMap(int number, const char* name, int set, int tileCount, uint16_t weather) {
    constexpr int kSide = 40;
    testkit::MapFile m;
    m.formatIndex = 51;
    m.tableCode = 1;
    m.width = m.height = kSide;
    m.name = name;
    m.mapSet = set;
    m.mapNumber = number;
    m.music = 2;
    m.weather = weather;
    m.ground.assign(kSide * kSide, 0);
    m.block.assign(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            m.ground[static_cast<size_t>(y) * kSide + x] = static_cast<uint16_t>((x * 5 + y * 3) % tileCount);
    m.monsters = {0};
    m.areas = {{5, name, {}, {}}};
    return m;
}

}  // namespace

bool buildGroundAndWeather(const BuildContext& ctx) {
    try {
        testkit::TileFile harbor, grass;
        harbor.tiles = oldharborTiles();
        grass.tiles = grasslandTiles();
        testkit::writeTileFileAt(ctx.gameFolder, "Oldharbor", harbor);
        testkit::writeTileFileAt(ctx.gameFolder, "Grassland", grass);

        const std::string game = "data/interface/game/";
        testkit::writeDataFile(ctx.gameFolder, game + "effect_rain1.sad", frames({flake()}));
        testkit::writeDataFile(ctx.gameFolder, game + "effect_rain2.sad",
                               frames({drop(14, {170, 190, 230}), drop(20, {200, 215, 240})}));
        testkit::writeDataFile(ctx.gameFolder, game + "effect_rain3.sad", frames(splash()));

        testkit::writeDataFile(ctx.gameFolder, std::string(kMapFolder) + "[3]Frostfield.rmd",
                               testkit::writeMapFile(weatherMap(3, "Frostfield", 0, 8, kWeatherSnowBits)));
        testkit::writeDataFile(ctx.gameFolder, std::string(kMapFolder) + "[4]Rainquay.rmd",
                               testkit::writeMapFile(weatherMap(4, "Rainquay", 10, 6, kWeatherRainBits)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ground and weather: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
