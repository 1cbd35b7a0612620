#pragma once
// Image lists: numbered small pictures of one size, as the list view, the tree view and
// the toolbar draw them. Pictures added are scaled to the list's size; a strip is cut
// into pictures of the list's width. Lists are handles that are never reused.
#include <cstdint>

#include "launcher/framework/control_look.h"

namespace fw {

using ImageListId = uint32_t;  // 0 = none

// 0 for a size that is not positive. Without a mask the pictures are drawn opaque.
ImageListId createImageList(int width, int height, bool masked);
bool destroyImageList(ImageListId list);
bool isImageList(ImageListId list);
// The index the picture got, or -1.
int addToImageList(ImageListId list, const Picture& picture);
// The index of the strip's first picture, or -1.
int addStripToImageList(ImageListId list, const Picture& strip);
int imageListCount(ImageListId list);
// Null for an index outside the list.
const Picture* imageListPicture(ImageListId list, int index);
bool imageListSize(ImageListId list, int* width, int* height);

// Tests: every list forgotten.
void resetImageLists();

}  // namespace fw
