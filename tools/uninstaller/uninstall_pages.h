#pragma once
// The uninstaller's two pages: cWelcome says what will be removed and offers next and
// cancel; cUninstallData runs the removal on a thread of its own, shows the install folder
// and a progress bar, and reports the outcome.
#include <atomic>
#include <string>

#include "engine/core/thread.h"
#include "launcher/framework/page_buttons.h"
#include "launcher/framework/page_frame.h"
#include "launcher/framework/sprite_set.h"
#include "platform/thread.h"
#include "platform/window.h"

// What the removal thread hands to the window thread. The message and the counters are
// complete before the finished flag is set (release), and read after it was seen (acquire).
struct RemovalState {
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
    std::atomic<int> progressTotal{0};
    std::atomic<int> progressDone{0};
    std::string message;      // written by the thread before finished
    std::string currentItem;  // written before the thread starts
};
extern RemovalState s_removal;
void resetRemovalState();

// The pages' buttons (one group, refilled by each page) and the pictures the pages and
// the window are drawn with (the compiled-in set, uninstall_sprite_data.h).
extern fw::cBUTTONGROUP s_pageButtons;
extern fw::cSPRITE s_uninstallSprite;

// The button ids of the pages.
enum : int { kPageNext = 0, kPageCancel = 1 };
// Frames of the pages in the sprite set.
enum : int { kFrameField = 14, kFrameBarFill = 16, kFrameBarBack = 17 };

class cWelcome : public fw::uninstaller::cCommonFrame {
public:
    void Enter() override { Init(); }
    void Leave() override;
    int Init() override;
    int Update() override;
    void Draw() override;
};

class cUninstallData : public fw::uninstaller::cCommonFrame {
public:
    ~cUninstallData() override;
    void Enter() override { Init(); }
    void Leave() override;
    int Init() override;
    int Update() override;
    void Draw() override;
    // Waits for the removal thread to end.
    void WaitForRemoval();
    // The removal thread was started and has not finished.
    bool RemovalRunning() const;

private:
    cTHREAD m_thread;
};

namespace fw {
class cUNINSTALLCANVAS;
}
// The canvas that hosts the pages; null forgets it.
void setPageCanvas(fw::cUNINSTALLCANVAS* canvas);
// Joins the compiled-in pieces and builds s_uninstallSprite from them; false when the set
// cannot be built.
bool loadUninstallSprite();
// The page the program shows first and the one "next" leads to.
extern cWelcome s_welcomePage;
extern cUninstallData s_uninstallDataPage;

// Shown boxes use the uninstaller's code page.
void showUninstallBox(const std::string& caption, const std::string& text);
