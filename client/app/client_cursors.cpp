/*
 * Loads the mouse cursors into s_cursors, finds them by name and puts one on the screen. Names and
 * pictures share an index, so the two arrays must keep the same order. The table owns its handles:
 * loading again releases the old ones, so a handle fetched before that must be looked up anew.
 */
#include "client/app/client_cursors.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "engine/core/text_log.h"
#include "engine/sprite/cursor_file.h"
#include "platform/fs.h"
#include "platform/input.h"

const char* const kClientCursorNames[kClientCursorCount] = {
    "NORMAL_CURSOR", "EVENT", "UNLOCK", "OPEN_DOOR", "DISARM", "ATTACK", "WAIT", "VIEW",
    "DIALOG", "GOLD", "MOVE_FIELD", "OPEN_BOX", "PICK", "PLAYER", "POINT_DIALOG", "WARNING",
};
plat::CursorPicture s_cursors[kClientCursorCount] = {};

int loadClientCursors() {
    releaseClientCursors();
    int loaded = 0;
    for (int i = 0; i < kClientCursorCount; ++i) {
        const std::string path = installFile((std::string("data/cursor/") + kClientCursorNames[i] + ".cur").c_str());
        std::vector<uint8_t> bytes;
        CursorPictureData picture;
        const char* reason = "missing";
        if (!plat::readWholeFile(plat::nativePath(path), bytes) ||
            !parseCursorFile(bytes.data(), bytes.size(), picture, &reason)) {
            // An empty buffer is logged as missing, whatever reason the parser gave.
            writeLog("cursor %s: %s", kClientCursorNames[i], bytes.empty() ? "missing" : reason);
            continue;
        }
        s_cursors[i] = plat::createCursorPicture(picture.argb.data(), picture.width, picture.height, picture.hotX,
                                                 picture.hotY);
        // A picture that parsed but got no handle is not counted.
        loaded += s_cursors[i] != 0;
    }
    return loaded;
}

plat::CursorPicture clientCursor(const char* name) {
    // A null name ends the loop at once and gives 0.
    for (int i = 0; name && i < kClientCursorCount; ++i)
        if (std::strcmp(kClientCursorNames[i], name) == 0) return s_cursors[i];
    return 0;
}

void showClientCursor(plat::CursorPicture cursor) {
    // Tested first because this value is not 0 and, being no picture handle, would otherwise end
    // as the arrow.
    if (cursor == kHiddenCursorPicture) {
        plat::setCursorPicture(0);
        return;
    }
    if (cursor && plat::isCursorPicture(cursor)) {
        plat::setCursorPicture(cursor);
        return;
    }
    plat::setCursor(plat::Cursor::Arrow);
    plat::showCursor(true);
}

void releaseClientCursors() {
    for (plat::CursorPicture& c : s_cursors) {
        if (c) plat::destroyCursorPicture(c);
        // Clearing the entry keeps a second release from destroying the same handle twice.
        c = 0;
    }
}
