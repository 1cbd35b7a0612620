#include "tools/uninstaller/uninstall_pages.h"

#include <algorithm>

#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/msgbox.h"
#include "platform/native_paths.h"
#include "platform/fs.h"
#include "platform/push_button.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/removal.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstall_text.h"
#include "tools/uninstaller/uninstaller_app.h"

RemovalState s_removal;
int s_pageCommand = -1;
cWelcome s_welcomePage;
cUninstallData s_uninstallDataPage;

namespace {

constexpr int kCodePage = 932;
constexpr unsigned kBoxInfo = 0x40, kBoxYesNo = 0x24;
constexpr int kButtonY = 495, kNextX = 530, kCancelX = 610, kButtonW = 72, kButtonH = 24;
constexpr uint16_t kFieldFill = 0x7FFF, kFieldLine = 0x4210, kBarBack = 0x6318, kBarFill = 0x0210;
constexpr int kFieldW = 450, kFieldH = 18, kBarW = 448, kBarH = 12;

fw::cUNINSTALLCANVAS* s_pageCanvas = nullptr;
plat::WindowId s_pageWindow = 0;
plat::WindowId s_nextButton = 0, s_cancelButton = 0;

void removeButtons() {
    for (plat::WindowId* b : {&s_nextButton, &s_cancelButton}) {
        if (*b) plat::destroyWindow(*b);
        *b = 0;
    }
}

// What the window shows under a page: its face and a banner down the left side.
void drawPageBackground() {
    constexpr uint16_t kFace = 0x6B5A, kBanner = 0x2D7F;
    fw::cDRAW::FillRect(kFace, 0, 0, 2000, 2000);
    fw::cDRAW::FillRect(kBanner, 0, 0, 170, 2000);
}

int takeCommand() {
    const int id = s_pageCommand;
    s_pageCommand = -1;
    return id;
}

// A field box behind a line of text (the frames that the pages draw under the folder and
// the current item).
void drawField(int x, int y) {
    fw::cDRAW::FillRect(kFieldFill, x, y, x + kFieldW - 1, y + kFieldH - 1);
    fw::cDRAW::Box(kFieldLine, x, y, x + kFieldW - 1, y + kFieldH - 1, 1);
}

unsigned long removalThread(void*) {
    RemovalState& r = s_removal;
    plat::setCurrentFolder(plat::temporaryFolder());
    std::string message;
    const int ok = removeEverything(s_product.installFolder, s_product.productKey, s_product.uninstallKey,
                                    s_product.title, message);
    r.message = message;
    r.progressDone.store(1);
    r.failed.store(ok ? 0 : 1);
    r.finished.store(1, std::memory_order_release);
    if (s_uninstallOptions.selfCopy) scheduleSelfDelete();
    return 0;
}

}  // namespace

void resetRemovalState() {
    s_removal.finished = 0;
    s_removal.failed = 0;
    s_removal.progressTotal = 0;
    s_removal.progressDone = 0;
    s_removal.message.clear();
    s_removal.currentItem.clear();
    s_pageCommand = -1;
}

void setPageCanvas(fw::cUNINSTALLCANVAS* canvas) {
    s_pageCanvas = canvas;
    s_pageWindow = canvas ? canvas->m_hWnd : 0;
    if (!canvas) removeButtons();
}

void showUninstallBox(const std::string& caption, const std::string& text) {
    plat::messageBox(text.c_str(), caption.c_str(), kBoxInfo, kCodePage);
}

void cWelcome::Leave() {
    removeButtons();
    m_state = fw::kPageLeaving;
}

int cWelcome::Init() {
    removeButtons();
    s_nextButton = plat::createPushButton(s_pageWindow, kPageNext, kUninstallNextCaption, kNextX, kButtonY, kButtonW, kButtonH);
    s_cancelButton =
        plat::createPushButton(s_pageWindow, kPageCancel, kUninstallCancelCaption, kCancelX, kButtonY, kButtonW, kButtonH);
    s_pageCommand = -1;
    m_state = fw::kPageActive;
    return 1;
}

int cWelcome::Update() {
    switch (takeCommand()) {
    case kPageNext:
        if (s_pageCanvas) s_pageCanvas->SetNextPage(&s_uninstallDataPage);
        return 1;
    case kPageCancel: return 0;
    default: return 1;
    }
}

void cWelcome::Draw() {
    drawPageBackground();
    if (m_state != fw::kPageActive) return;
    fw::setTextShadow(0, 0);
    fw::drawTextLines(190, 200, 450, 400, 0x000000, uninstallTextWithName(16).c_str(), 0);
    fw::drawTextLines(190, 260, 450, 400, 0x000000, uninstallText(17), 0);
    fw::restoreTextShadow();
}

cUninstallData::~cUninstallData() { WaitForRemoval(); }

void cUninstallData::Leave() {
    removeButtons();
    m_state = fw::kPageLeaving;
}

int cUninstallData::Init() {
    m_state = fw::kPageActive;
    WaitForRemoval();
    resetRemovalState();
    s_removal.progressTotal = 1;
    s_removal.currentItem = s_product.installFolder.substr(0, 255);
    removeButtons();
    s_cancelButton =
        plat::createPushButton(s_pageWindow, kPageCancel, kUninstallCancelCaption, kCancelX, kButtonY, kButtonW, kButtonH);
    m_thread = plat::startThread(removalThread, nullptr);
    if (!m_thread) {
        s_removal.message = "cannot start the removal";
        s_removal.failed = 1;
        s_removal.finished.store(1, std::memory_order_release);
    }
    return 1;
}

void cUninstallData::WaitForRemoval() {
    if (m_thread) plat::joinThread(m_thread);
    m_thread = nullptr;
}

int cUninstallData::Update() {
    if (s_removal.finished.load(std::memory_order_acquire)) {
        WaitForRemoval();
        if (!s_removal.failed) showUninstallBox(uninstallText(9), uninstallText(10));
        else if (!s_removal.message.empty()) showUninstallBox(uninstallText(3), s_removal.message);
        else showUninstallBox(uninstallText(3), uninstallText(14));
        return 0;
    }
    if (takeCommand() == kPageCancel) {
        if (plat::messageBox(uninstallText(8), uninstallText(7), kBoxYesNo, kCodePage) == plat::kAnswerYes) {
            showUninstallBox(uninstallTextWithName(0), uninstallText(14));
            return 0;
        }
    }
    return 1;
}

void cUninstallData::Draw() {
    drawPageBackground();
    if (m_state != fw::kPageActive) return;
    fw::setTextShadow(0, 0);
    drawField(190, 412);
    fw::putText(204, 414, 0x000000, s_product.installFolder.c_str());
    drawField(190, 465);
    fw::putText(204, 467, 0x000000, s_removal.currentItem.c_str());
    const int total = s_removal.progressTotal.load(), done = s_removal.progressDone.load();
    const int width = total > 0 ? std::min(kBarW, kBarW * done / total) : 0;
    fw::cDRAW::FillRect(kBarBack, 191, 439, 191 + kBarW - 1, 439 + kBarH - 1);
    if (width > 0) fw::cDRAW::FillRect(kBarFill, 191, 439, 191 + width - 1, 439 + kBarH - 1);
    fw::restoreTextShadow();
}
