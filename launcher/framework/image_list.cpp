/*
 * Keeps numbered picture lists in one static map and brings added pictures into their list's form.
 * Calls on an existing list look its id up first, so an unknown id ends in 0, -1, false or null.
 * Nothing here locks the map, so callers must not use it from several threads at once.
 */
#include "launcher/framework/image_list.h"

#include <algorithm>
#include <map>
#include <vector>

namespace fw {

namespace {

struct ImageList {
    int width, height;
    bool masked;
    std::vector<Picture> pictures;
};

struct Lists {
    std::map<ImageListId, ImageList> all;
    // Starts at 1 because 0 stands for no list.
    ImageListId next = 1;
};

Lists& lists() {
    static Lists l;
    return l;
}

ImageList* find(ImageListId id) {
    auto it = lists().all.find(id);
    return it == lists().all.end() ? nullptr : &it->second;
}

}  // namespace

ImageListId createImageList(int width, int height, bool masked) {
    if (width <= 0 || height <= 0) return 0;
    const ImageListId id = lists().next++;
    lists().all[id] = ImageList{width, height, masked, {}};
    return id;
}

bool destroyImageList(ImageListId list) { return lists().all.erase(list) != 0; }
bool isImageList(ImageListId list) { return find(list) != nullptr; }

int addToImageList(ImageListId id, const Picture& picture) {
    ImageList* l = find(id);
    if (!l || picture.width <= 0 || picture.height <= 0) return -1;
    Picture p = picture.width == l->width && picture.height == l->height ? picture
                                                                        : scalePicture(picture, l->width, l->height);
    if (!l->masked) p.opaque.clear();
    l->pictures.push_back(std::move(p));
    return static_cast<int>(l->pictures.size()) - 1;
}

// Cuts whole pictures from left to right and drops the remainder: a strip 40 wide in a list 16
// wide gives two, from x = 0 and x = 16, and leaves the last 8 columns. Unlike addToImageList it
// never scales: rows beyond the list's height are cut off, and a lower strip gives lower pictures.
int addStripToImageList(ImageListId id, const Picture& strip) {
    ImageList* l = find(id);
    if (!l || strip.width < l->width || strip.height <= 0) return -1;
    const int first = static_cast<int>(l->pictures.size());
    for (int left = 0; left + l->width <= strip.width; left += l->width) {
        Picture p;
        p.width = l->width;
        p.height = std::min(l->height, strip.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                p.pixels.push_back(strip.at(left + x, y));
                if (l->masked && !strip.opaque.empty()) p.opaque.push_back(strip.isOpaque(left + x, y) ? 1 : 0);
            }
        l->pictures.push_back(std::move(p));
    }
    return first;
}

int imageListCount(ImageListId id) {
    const ImageList* l = find(id);
    return l ? static_cast<int>(l->pictures.size()) : 0;
}

// The pointer leads into the list's vector. A later add may move the pictures and destroying the
// list frees them, so don't keep it across either.
const Picture* imageListPicture(ImageListId id, int index) {
    const ImageList* l = find(id);
    return l && index >= 0 && index < static_cast<int>(l->pictures.size()) ? &l->pictures[static_cast<size_t>(index)]
                                                                          : nullptr;
}

bool imageListSize(ImageListId id, int* width, int* height) {
    const ImageList* l = find(id);
    if (!l) return false;
    if (width) *width = l->width;
    if (height) *height = l->height;
    return true;
}

void resetImageLists() { lists() = Lists{}; }

}  // namespace fw
