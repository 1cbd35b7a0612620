// The status window's page table: tabs 1 to 5 are filled by the pages' own files.
#include "client/hud/status_window.h"

namespace {
StatusPage s_pages[kStatusTabCount];
}

void setStatusPage(int tab, const StatusPage& page) {
    if (tab < 1 || tab >= kStatusTabCount) return;
    s_pages[tab] = page;
}

const StatusPage& statusPage(int tab) {
    static const StatusPage kNone{};
    if (tab < 1 || tab >= kStatusTabCount) return kNone;
    return s_pages[tab];
}
