/*
 * Holds the registered pictures and cursors by name, and the loaded bitmaps by number. Loading
 * copies a registered picture into a new numbered entry, so a loaded bitmap can be recoloured or
 * deleted while its source stays as it was. All functions work on the one store that resources()
 * makes on first use.
 */
#include "launcher/framework/resources.h"

#include <map>

namespace fw {

namespace {

struct Resources {
    std::map<std::string, Picture> bitmaps, icons;
    std::map<std::string, plat::Cursor> cursors;
    std::map<BitmapId, Picture> loaded;
    BitmapId next = 1;
};

void addFrameworkResources(Resources& r) {
    // The splitter's cursors: a bar moved up and down, or left and right.
    r.cursors["CURSOR_HORZ_SPLIT"] = plat::Cursor::SizeNS;
    r.cursors["CURSOR_VERT_SPLIT"] = plat::Cursor::SizeWE;
}

Resources& resources() {
    static Resources r = [] {
        Resources made;
        addFrameworkResources(made);
        return made;
    }();
    return r;
}

// Keeps the top five bits of each colour byte: 0xC0C0C0 has 192 >> 3 = 24 in each, giving 0x6318.
uint16_t rgb555(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
}

}  // namespace

void addBitmapResource(const ResourceName& name, Picture picture) { resources().bitmaps[name.key] = std::move(picture); }
void addIconResource(const ResourceName& name, Picture picture) { resources().icons[name.key] = std::move(picture); }

BitmapId createBitmap(Picture picture) {
    // The pixel count has to match the size exactly, so a 2 x 3 picture needs 6; otherwise the
    // answer is 0, which is no valid id.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        return 0;
    Resources& r = resources();
    const BitmapId id = r.next++;
    r.loaded[id] = std::move(picture);
    return id;
}

BitmapId loadBitmap(void*, const ResourceName& name) {
    auto it = resources().bitmaps.find(name.key);
    return it == resources().bitmaps.end() ? 0 : createBitmap(it->second);
}

BitmapId loadMappedBitmap(void* instance, int number) {
    const BitmapId id = loadBitmap(instance, number);
    if (!id) return 0;
    const struct {
        uint16_t from, to;
    } map[] = {{rgb555(0x000000), rgb555(look::kWindowText)},
               {rgb555(0x808080), rgb555(look::kShadow)},
               {rgb555(0xC0C0C0), rgb555(look::kFace)},
               {rgb555(0xFFFFFF), rgb555(look::kHighlight)}};
    // Colours are compared after reduction to 15 bits, so shades that differ only in the low three
    // bits match too.
    for (uint16_t& p : resources().loaded[id].pixels)
        for (const auto& m : map)
            if (p == m.from) {
                p = m.to;
                // Stops at the first match, so a replaced colour is not mapped a second time.
                break;
            }
    return id;
}

bool deleteBitmap(BitmapId bitmap) { return resources().loaded.erase(bitmap) != 0; }

// The pointer holds until that bitmap is deleted or the store is reset; loading others does not
// move it.
const Picture* bitmapPicture(BitmapId bitmap) {
    auto it = resources().loaded.find(bitmap);
    return it == resources().loaded.end() ? nullptr : &it->second;
}

int bitmapCount() { return static_cast<int>(resources().loaded.size()); }

const Picture* findIcon(void*, const ResourceName& name) {
    auto it = resources().icons.find(name.key);
    return it == resources().icons.end() ? nullptr : &it->second;
}

bool loadCursor(void*, const ResourceName& name, plat::Cursor* out) {
    auto it = resources().cursors.find(name.key);
    if (it == resources().cursors.end()) return false;
    if (out) *out = it->second;
    return true;
}

void resetResources() {
    Resources& r = resources();
    // Numbering starts at 1 again, so ids from before the reset must not be kept.
    r = Resources{};
    addFrameworkResources(r);
}

}  // namespace fw
