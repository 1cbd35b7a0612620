#include "client/field/field_map.h"

#include <cstring>

cFIELD s_field;

int cFIELD::isCellBlocked(int cx, int cy) const {
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 1;
    const long long cell = static_cast<long long>(cy) * width + cx;
    if (cell >= kMapCellCapacity) return 1;
    return blockLayer[cell] != 0;
}

void resetField() {
    s_field.width = s_field.height = 0;
    std::memset(s_field.fileName, 0, sizeof s_field.fileName);
    s_field.viewX = s_field.viewY = s_field.viewHalfX = s_field.viewHalfY = 0;
    s_field.pixelWidth = s_field.pixelHeight = 0;
    std::memset(s_field.blockLayer, 0, sizeof s_field.blockLayer);
}

void setFieldSize(int width, int height) {
    resetField();
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMapCellCapacity) return;
    s_field.width = width;
    s_field.height = height;
    s_field.pixelWidth = width * kCellWidth;
    s_field.pixelHeight = height * kCellHeight;
}
