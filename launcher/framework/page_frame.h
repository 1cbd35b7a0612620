#pragma once
// Pages: what the launcher's and the uninstaller's windows show. A page handles input,
// draws itself into the back buffer and may hand over to a next page; the canvas
// (dib_canvas.h) drives the current page from the idle tick. The two programs have two
// separate page interfaces; the uninstaller's lives in its own namespace.
#include <cstdint>

#include "platform/window.h"

namespace fw {

enum PageState : int { kPageActive = 1, kPageLeaving = 3 };

class cCommonFrame {
public:
    virtual ~cCommonFrame() = default;
    virtual void Enter(plat::WindowId) {}
    virtual void Leave() {}
    // 0 ends the program.
    virtual int Update() { return 1; }
    virtual void SocketEvent(uintptr_t, intptr_t) {}
    virtual void Draw() {}
    virtual int Init(plat::WindowId) { return 1; }
    virtual void OnPacket(const void*) {}

    int m_state = 0;
};

namespace uninstaller {

class cCommonFrame {
public:
    virtual ~cCommonFrame() = default;
    virtual void Enter() {}
    virtual void Leave() {}
    virtual int Update() { return 1; }
    virtual void Draw() {}
    virtual int Init() { return 1; }

    int m_state = 0;
};

}  // namespace uninstaller

}  // namespace fw
