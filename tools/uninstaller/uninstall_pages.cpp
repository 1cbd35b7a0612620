/*
 * Runs the two uninstaller pages and the worker thread that does the removal. The welcome page
 * hands over to the removal page through the canvas, and entering the removal page starts the
 * thread. From then on the thread and the page share only s_removal: the thread fills in the
 * result and sets finished last, and the page's Update polls that flag on each tick, joins the
 * thread and shows the outcome. Both pages refill the same button group in Init, and an Update
 * that returns 0 ends the program.
 */
#include "tools/uninstaller/uninstall_pages.h"

#include <algorithm>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/msgbox.h"
#include "platform/native_paths.h"
#include "platform/fs.h"
#include "platform/text_encoding.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/removal.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstall_sprite_data.h"
#include "tools/uninstaller/uninstall_text.h"
#include "tools/uninstaller/uninstaller_app.h"

RemovalState s_removal;
fw::cBUTTONGROUP s_pageButtons;
fw::cSPRITE s_uninstallSprite;
cWelcome s_welcomePage;
cUninstallData s_uninstallDataPage;

namespace {

constexpr int kButtonY = 495, kNextX = 530, kCancelX = 610;
constexpr int kNoFrame = fw::kNoButtonFrame;

fw::cUNINSTALLCANVAS* s_pageCanvas = nullptr;

// The id of the button released over itself in this tick, -1 when none.
int clickedButton() {
    return s_pageButtons.Process(s_input.mouseX, s_input.mouseY, s_input.leftPressed, s_input.leftDown);
}

void addCancelButton() { s_pageButtons.AddButton(kPageCancel, kCancelX, kButtonY, 4, 5, 6, kNoFrame, kNoFrame); }

// Folder names and the removal's messages are file-system text (UTF-8); the page and the
// boxes show game text.
std::string shown(const std::string& native) { return plat::fromUtf8(native, plat::kCodePageJapanese); }

// A frame of the set at 100 % (or the given width in per cent), effect 7, alpha 32.
void putFrame(int x, int y, int frame, int scaleX = 100) { s_uninstallSprite.Put(x, y, frame, scaleX, 100, 7, 32); }

// Runs on the worker thread. It first moves the process's current folder to the temporary one, so
// that the folder being deleted is not the one the process stands in.
unsigned long removalThread(void*) {
    RemovalState& r = s_removal;
    plat::setCurrentFolder(plat::temporaryFolder());
    std::string message;
    const int ok = removeEverything(s_product.installFolder, s_product.productKey, s_product.uninstallKey,
                                    s_product.title, message);
    r.message = message;
    r.progressDone.store(1);
    r.failed.store(ok ? 0 : 1);
    // This store publishes the plain string message, so it has to follow every other write to r.
    // The window thread may read the message as soon as it sees the flag.
    r.finished.store(1, std::memory_order_release);
    // This comes after finished is set, yet it is still complete before the page reports, because
    // Update joins the thread first.
    if (s_uninstallOptions.selfCopy) scheduleSelfDelete();
    return 0;
}

}  // namespace

// Call this only while no removal thread runs: the two strings have no lock of their own.
void resetRemovalState() {
    s_removal.finished = 0;
    s_removal.failed = 0;
    s_removal.progressTotal = 0;
    s_removal.progressDone = 0;
    s_removal.message.clear();
    s_removal.currentItem.clear();
}

void setPageCanvas(fw::cUNINSTALLCANVAS* canvas) { s_pageCanvas = canvas; }

bool loadUninstallSprite() {
    // The pieces joined into one block, which goes once the set holds its own copy.
    std::vector<uint8_t> block;
    // The extra byte leaves room for the padding of an odd length. A 5-byte file is three units,
    // so six bytes are pushed, and the set is still given the true length of 5.
    block.reserve(kUninstallSpriteFileBytes + 1);
    for (const UninstallSpritePiece& piece : kUninstallSpritePieces)
        for (size_t i = 0; i < piece.count; ++i) {
            // Low byte first, whatever the byte order of the machine.
            block.push_back(static_cast<uint8_t>(piece.units[i]));
            block.push_back(static_cast<uint8_t>(piece.units[i] >> 8));
        }
    return block.size() >= kUninstallSpriteFileBytes &&
           s_uninstallSprite.LoadFromMemory(kUninstallSpriteFrames, block.data(), kUninstallSpriteFileBytes);
}

void showUninstallBox(const std::string& caption, const std::string& text) {
    // The text goes through "%s" because it can hold a path, and a percent sign in it must not be
    // taken for a format.
    showMessage(caption.c_str(), "%s", text.c_str());
}

// Draw shows nothing in this state until Init makes the page active again.
void cWelcome::Leave() { m_state = fw::kPageLeaving; }

int cWelcome::Init() {
    s_pageButtons.Reset();
    s_pageButtons.AddButton(kPageNext, kNextX, kButtonY, 1, 2, 3, kNoFrame, kNoFrame);
    addCancelButton();
    s_pageButtons.SetPressOffset(1, 1);
    m_state = fw::kPageActive;
    return 1;
}

int cWelcome::Update() {
    switch (clickedButton()) {
    case kPageNext:
        // The removal page's Init starts deleting without a further question, so this click is the
        // user's go-ahead.
        if (s_pageCanvas) s_pageCanvas->SetNextPage(&s_uninstallDataPage);
        return 1;
    case kPageCancel: return 0;
    default: return 1;
    }
}

void cWelcome::Draw() {
    if (m_state != fw::kPageActive) return;
    s_pageButtons.Draw();
    fw::setTextShadow(0, 0);
    fw::drawTextLines(190, 200, 450, 400, 0x000000, uninstallTextWithName(16).c_str(), 0);
    fw::drawTextLines(190, 260, 450, 400, 0x000000, uninstallText(17), 0);
    fw::restoreTextShadow();
}

cUninstallData::~cUninstallData() { WaitForRemoval(); }

void cUninstallData::Leave() { m_state = fw::kPageLeaving; }

int cUninstallData::Init() {
    m_state = fw::kPageActive;
    // An earlier thread could still be writing s_removal, so it is joined before the state is
    // cleared.
    WaitForRemoval();
    resetRemovalState();
    // The whole removal counts as one step, so the bar shows either 0 or 100 per cent.
    s_removal.progressTotal = 1;
    // Written before the thread starts, because Draw reads it without a lock.
    s_removal.currentItem = s_product.installFolder.substr(0, 255);
    s_pageButtons.Reset();
    addCancelButton();
    s_pageButtons.SetPressOffset(1, 1);
    // A thread that cannot start is recorded as a finished, failed removal, so the next Update
    // reports it the usual way and ends the page.
    if (!m_thread.start(removalThread, nullptr)) {
        s_removal.message = "cannot start the removal";
        s_removal.failed = 1;
        s_removal.finished.store(1, std::memory_order_release);
    }
    return 1;
}

// Blocks the calling thread until the removal ends. It is also called when no thread was started.
void cUninstallData::WaitForRemoval() { m_thread.join(); }

bool cUninstallData::RemovalRunning() const {
    // The handle is needed as well as the flag, because finished is also 0 before a removal has
    // begun.
    return m_thread.m_hThread && !s_removal.finished.load(std::memory_order_acquire);
}

int cUninstallData::Update() {
    // Tested before the buttons, so a removal that is already done reports its result even if
    // cancel is clicked in the same tick.
    if (s_removal.finished.load(std::memory_order_acquire)) {
        WaitForRemoval();
        if (!s_removal.failed) showUninstallBox(uninstallText(9), uninstallText(10));
        else if (!s_removal.message.empty()) showUninstallBox(uninstallText(3), shown(s_removal.message));
        else showUninstallBox(uninstallText(3), uninstallText(14));
        return 0;
    }
    if (clickedButton() == kPageCancel) {
        // The removal goes on while the question is open. Answering no returns to the page, and
        // the next tick picks up whatever the thread has reached.
        if (askYesNo(uninstallText(7), "%s", uninstallText(8)) == plat::kAnswerYes) {
            showUninstallBox(uninstallTextWithName(0), uninstallText(14));
            // The program ends now; the removal thread ends with it wherever it is.
            return 0;
        }
    }
    return 1;
}

void cUninstallData::Draw() {
    if (m_state != fw::kPageActive) return;
    s_pageButtons.Draw();
    fw::setTextShadow(0, 0);
    putFrame(190, 412, kFrameField);
    fw::putText(204, 410, 0x000000, shown(s_product.installFolder).c_str());
    putFrame(190, 465, kFrameField);
    fw::putText(204, 463, 0x000000, shown(s_removal.currentItem).c_str());
    const int total = s_removal.progressTotal.load(), done = s_removal.progressDone.load();
    putFrame(191, 439, kFrameBarBack);
    // The fill is scaled in width only, and a total of 0 gives an empty bar instead of a division
    // by zero.
    putFrame(191, 439, kFrameBarFill, total > 0 ? done * 100 / total : 0);
    fw::restoreTextShadow();
}
