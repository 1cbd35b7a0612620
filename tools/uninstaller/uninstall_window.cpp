#include "tools/uninstaller/uninstall_window.h"

#include <cstdio>

int runUninstallerWindow() {
    // The window and its pages are not part of this build yet; only the silent removal is.
    std::fprintf(stderr, "Sweepaway: the window is not available; run with --silent\n");
    return 1;
}
