/*
 * Drives the launcher's page from start to game launch. Init prepares the folder, the version and
 * the buttons and opens the server connection; SocketEvent then sends the query, and OnPacket
 * turns the reply into the inputs of one patch run. From there control lies with the tick: Update
 * copies the worker's state, shows errors, applies a staged launcher and answers clicks, while
 * Draw paints what m_launcherState selects. The line texts are shared with the worker and are
 * touched under m_textLock, and the worker must be joined before its session is reset.
 */
#include "launcher/page.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_set.h"
#include "launcher/framework/text_output.h"
#include "launcher/framework/wnd.h"
#include "engine/core/tokenizer.h"
#include "launcher/game_start.h"
#include "launcher/launcher_globals.h"
#include "launcher/patch_link.h"
#include "launcher/version_files.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/opener.h"
#include "platform/process.h"

cLauncher s_launcherPage;
const int kNoticeScrollFrames[14] = {0, 1, 2, 0xFFFF, 3, 4, 5, 0xFFFF, 6, 7, 8, 9, 10, 11};
PatchLink s_patchLink;

void resetPatchLink() { s_patchLink = PatchLink{}; }

namespace {
constexpr uint32_t kTextColour = 0x8AD0EE;
constexpr uint16_t kBoxColour = 0x0820;
constexpr uint16_t kFrameColour = 0x6268;
constexpr uint16_t kRuleColour = 0x4165;
constexpr int kPatchServerTimeoutSeconds = 20;
constexpr int kMaxConnectAttempts = 3;
constexpr int kPageRight = 711;  // the inner right edge of the page's boxes
constexpr const char* kBadVersionText = "version.ini is missing or invalid.\nPlease reinstall Dusk Vale.";

// 0, so that a failing step can return the box.
int errorBox(const char* text) { return showErrorMessage(launcherText(0), "%s", text); }

// Integer arithmetic in hundredths of a megabyte, cut and not rounded: 1572864 bytes give 150,
// printed as 1.50. The format must take a string, two ints and two long longs in this order,
// because the compiler cannot check it here. A negative byte count is shown as zero.
void formatMegabytes(char* out, size_t size, const char* format, const char* label, int step, int count, int64_t bytes) {
    if (bytes < 0) bytes = 0;
    const int64_t hundredths = bytes * 100 / 1048576;
    std::snprintf(out, size, format, label, step, count, static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
}

int clampPercent(int value) { return value < 0 ? 0 : value > 100 ? 100 : value; }

void drawBlendedBox(int x1, int y1, int x2, int y2) {
    fw::cDRAW::FillRectAM(kBoxColour, x1, y1, x2, y2, 18);
    fw::cDRAW::BoxAM(kFrameColour, 24, x1, y1, x2, y2, 1);
}

// The agent hands its replies to the window, which gives them to its current page.
void receiveReply(void* canvas, const uint8_t* message) { static_cast<fw::cDIBCANVAS*>(canvas)->OnPacket(message); }
}  // namespace

// Puts the page back to its state before the server was asked. The worker is joined before the
// session is reset, since it writes there, and before m_textLock is taken: the worker needs that
// lock in updateProgressTexts, so joining while holding it could wait for ever.
void cLauncher::clearFields() {
    joinPatchWorker();
    m_patch.resetSession();
    m_patchRunBegun = false;
    std::lock_guard<std::mutex> hold(m_textLock);
    m_launcherState = kLauncherAsking;
    m_statusLine[0] = m_elapsedLine[0] = m_filesLine[0] = m_currentFileLine[0] = m_speedLine[0] = 0;
    m_replyTime = 0;
    m_bytesDone = 0;
    m_noticeText.clear();
    m_hasNotice = false;
    m_scrollBar.SetRange(1, 10);
    m_scrollBar.SetScroll(0);
    m_noticePending = 0;
    m_serverMessage[0] = 0;
    m_baseUrl[0] = 0;
    m_currentVersion = m_latestVersion = m_noPatch = 0;
    m_patchCount = m_patchStep = 0;
    m_resumeVersion = 0;
    m_errorText[0] = 0;
    m_errorPending = m_quitAfterError = m_applyUpdatePending = 0;
    m_filePerMille = m_extracting = 0;
    m_extractPerMille = -1;
    m_updateSucceeded = m_updateFailed = 0;
    m_connectAttempts = 0;
    m_fallbackHost.clear();
}

// With the first-draw flag cleared, Update holds the notice back until this visit has been painted
// once.
void cLauncher::Enter(plat::WindowId window) {
    m_firstDrawDone = 0;
    Init(window);
}

// Draw paints only in the active state, so painting ends here. A patch run in progress is not
// stopped by this.
void cLauncher::Leave() { m_state = fw::kPageLeaving; }

// Only waits, without asking the worker to end; a run in full progress is ended early through
// stopPatchRun.
void cLauncher::joinPatchWorker() {
    m_patchThread.join();
}

// The cancel has to come first, otherwise the join would last until the run ended by itself.
void cLauncher::stopPatchRun() {
    m_patch.cancel();
    joinPatchWorker();
}

// Each flag is read and cleared in one atomic step, so a message is taken once and one set in
// between is kept for the next tick. The error goes through "%s" because its own text may contain
// percent signs.
void cLauncher::takePatchMessages() {
    if (m_patch.noticePending.exchange(0)) m_noticePending = 1;
    if (m_patch.applyUpdatePending.exchange(0)) m_applyUpdatePending = 1;
    if (m_patch.quitAfterError.exchange(0)) m_quitAfterError = 1;
    std::string error;
    if (m_patch.takePendingError(error)) reportError("%s", error.c_str());
}

// Update calls this first on each tick after a run has begun, so the rest of the tick and the next
// Draw work from the copied values. From then on the session decides the launcher state, and what
// OnPacket set on the page is overwritten.
void cLauncher::takeWorkerState() {
    const PatchSession& s = m_patch;
    m_currentVersion = s.currentVersion.load();
    m_patchCount = s.patchCount.load();
    m_patchStep = s.patchStep.load();
    m_resumeVersion = s.resumeVersion.load();
    m_filePerMille = s.filePerMille.load();
    m_extracting = s.extracting.load();
    m_extractPerMille = s.extractPerMille.load();
    m_bytesDone = s.bytesDone.load();
    takePatchMessages();
    {
        // The worker's status (unpacking, or the launcher update's own lines) stands only
        // while it applies; otherwise the download line of the progress hook stays.
        std::lock_guard<std::mutex> lock(m_patch.textLock);
        const int id = m_patch.statusTextId;
        if ((s.extracting && id >= 0) || (id < 0 && !m_patch.statusLine.empty())) {
            // Both locks are held here, the session's first and the page's second. Code that takes
            // both must keep this order, or the two threads could block each other.
            std::lock_guard<std::mutex> hold(m_textLock);
            std::snprintf(m_statusLine, sizeof m_statusLine, "%s",
                          id >= 0 ? launcherText(id) : m_patch.statusLine.c_str());
        }
    }
    // The worker enables the start only after "version.ini" was written and read back;
    // its own success flag is set before that and may still be taken back.
    m_updateSucceeded = s.startEnabled.load();
    m_updateFailed = s.runFailed.load();
    m_launcherState = s.launcherState.load();
}

// Returns 1 when the page is ready and 0 after a failure that the player has been told about. The
// state becomes active only at the very end, so Draw shows nothing of a page whose preparation
// failed.
int cLauncher::Init(plat::WindowId window) {
    clearFields();
    if (!plat::keyExists(s_registryRoot, s_productKey)) return errorBox(launcherText(14));
    std::string path;
    // A value too long for the folder buffer is refused: cut short it would name another folder.
    if (!plat::readString(s_registryRoot, s_productKey, "Path", path) || path.empty() ||
        path.size() >= sizeof s_installFolder)
        return errorBox(launcherText(14));
    std::snprintf(s_installFolder, sizeof s_installFolder, "%s", path.c_str());
    if (!plat::setCurrentFolder(s_installFolder)) return errorBox(launcherText(15));

    // Zero is the answer for a version that could not be read, and it ends the preparation:
    // without an installed version neither the resume point nor the patch steps can be worked out.
    m_currentVersion = readInstalledVersion(s_installFolder, 0);
    if (m_currentVersion == 0) return errorBox(kBadVersionText);
    // A resume point of an earlier run, or none (an invalid progress file is deleted).
    m_resumeVersion = readProgressFile(s_installFolder, m_currentVersion);

    if (s_patchLink.cleanUpSelfUpdate) s_patchLink.cleanUpSelfUpdate(*this);

    m_buttons.Reset();
    m_buttons.AddButton(kButtonHomepage, 190, 348, 6, 7, 7, fw::kNoButtonFrame, 8);
    m_buttons.AddButton(kButtonExit, 662, 348, 15, 16, 16, fw::kNoButtonFrame, 17);
    m_buttons.AddButton(kButtonStart, 516, 348, 3, 4, 4, fw::kNoButtonFrame, 5);
    m_buttons.AddButton(kButtonFolder, 453, 348, 12, 13, 13, fw::kNoButtonFrame, 14);
    m_buttons.AddButton(kButtonSettings, 453, 371, 18, 19, 19, fw::kNoButtonFrame, 20);
    if (s_portalMode == kPortalModeTessera) m_buttons.DisableButton(kButtonHomepage);
    // The start button stays off until Update finds the page idle, patching not ruled out by the
    // server's reply, and the run reported as successful.
    m_buttons.DisableButton(kButtonStart);
    if (m_startControl) m_startControl->Disable();

    m_scrollBar.Init(m_scrollSprite, 0, kNoticeScrollFrames);
    m_scrollBar.m_bStretchBody = 1;
    m_scrollBar.SetPosition(kNoticeScrollX, kNoticeScrollY, kNoticeScrollLength);
    m_scrollBar.SetRange(1, 10);

    m_noticePending = 1;
    m_window = window;
    // clearFields zeroed both flags, so one that is set here comes from the clean-up call above.
    // The server is then not asked, and the flag is left for Update to act on.
    if (!m_applyUpdatePending && !m_quitAfterError) {
        if (!queryPatchServer() && !fetchFallbackHost()) return 0;
    }
    m_state = fw::kPageActive;
    return 1;
}

std::string cLauncher::launcherIni() const {
    return m_programFolder.empty() ? std::string() : m_programFolder + "launcher.ini";
}

// Starts one connection attempt; 1 means it is under way, not that it is established. The counter
// rises before the test, so the first two calls after clearFields may connect and the third fails
// without trying (3 < 3 is false). That ends the cycle of timeout, fallback and new attempt.
int cLauncher::queryPatchServer() {
    ++m_connectAttempts;
    m_agent.Init(m_window);
    if (m_host) m_agent.setReplySink(receiveReply, m_host);
    PatchServerAddress address = readPatchServerAddress(launcherIni());
    // Once a fallback text named a host, the queries go there; the port stays the profile's.
    if (!m_fallbackHost.empty()) address.host = m_fallbackHost;
    if (m_connectAttempts < kMaxConnectAttempts &&
        m_agent.Connect(address.host.c_str(), address.port, kPatchServerTimeoutSeconds))
        return 1;
    m_agent.Disconnect();
    return 0;
}

namespace {
// The profile's "Host" holds 63 characters; a host named by the fallback text is held to the same.
constexpr size_t kFallbackHostMax = 63;
}  // namespace

// Second chance after a failed or timed-out connection: fetch a text, take a host from it, connect
// again. Returns 1 when a new attempt is under way. Otherwise the player sees a message and the 0
// makes Init fail or Update end the launcher.
int cLauncher::fetchFallbackHost() {
    std::string file, error;
    const std::string url = readFallbackAddress(launcherIni());
    const bool fetched = s_patchLink.downloadFile && s_patchLink.downloadFile(url, file, error);
    if (fetched) {
        cDECODER decoder;
        if (decoder.Upload(file.c_str(), nullptr)) {
            // A text with no quoted host, or an empty one, names none: the decoder answers
            // with its marker words, which are no host to connect to.
            const char* host = decoder.GetStream();
            const bool named = host != kStreamNotFound && host != kLegacyValid && host != kLegacyClose;
            if (named) m_fallbackHost.assign(host, strnlen(host, kFallbackHostMax));
        }
        // The attribute is cleared first because removing a read-only file can be refused. The
        // temporary file goes whether or not a host was found in it.
        plat::setReadOnly(file, false);
        plat::removeFile(file);
        // Asked even when the text named no host: the address used before then gets another
        // attempt, which counts like any other.
        if (queryPatchServer()) return 1;
    }
    showMessage(launcherText(10), "%s", launcherText(29));
    return 0;
}

// The low 16 bits of lParam carry the event code. The agent handles the event first, because the
// test below reads the connection state it leaves behind. If the connection failed no query goes
// out, and the page waits for the timeout seen in Update.
void cLauncher::SocketEvent(uintptr_t wParam, intptr_t lParam) {
    const int event = static_cast<int>(lParam & 0xFFFF);
    m_agent.OnSocketEvent(m_window, event, static_cast<plat::SocketHandle>(wParam));
    if (event == FD_CONNECT && m_agent.m_connectRequested && m_agent.m_socket.m_connected) {
        uint8_t query[kPatchQuerySize];
        buildPatchQuery(query);
        m_agent.Send(query, sizeof query);
    }
}

void cLauncher::OnPacket(const void* message) {
    // One run per start: a late second reply must not change the inputs of the run begun.
    if (m_patchRunBegun) return;
    PatchReply reply;
    const auto* bytes = static_cast<const uint8_t*>(message);
    // A message starts with its own length, which is passed on as the size to read. A reply that
    // cannot be read changes nothing: the page keeps asking until a good one arrives or the time
    // runs out.
    if (!readPatchReply(bytes, readU16LE(bytes), reply)) return;
    m_latestVersion = reply.latestVersion;
    m_noPatch = reply.noPatch;
    std::snprintf(m_baseUrl, sizeof m_baseUrl, "%s", reply.baseUrl);
    std::snprintf(m_serverMessage, sizeof m_serverMessage, "%s", reply.message);
    const size_t urlLength = std::strlen(m_baseUrl);
    // homepageAddress joins a page name directly to this address, so it has to end in a slash. One
    // is added only when it and the terminator fit: in the 512 bytes a text of 510 characters
    // still gets it, one of 511 does not. An empty address stays empty.
    if (urlLength && m_baseUrl[urlLength - 1] != '/' && urlLength + 1 < sizeof m_baseUrl) std::strcat(m_baseUrl, "/");

    // Asks for the notice again, as Init did, now that the base address is known.
    m_noticePending = 1;
    // All inputs of the session are set before the worker is started, since it may read them at
    // once.
    m_patch.installFolder = s_installFolder;
    m_patch.baseUrl = m_baseUrl;
    m_patch.noPatch = m_noPatch != 0;
    m_patch.currentVersion = m_currentVersion;
    m_patch.latestVersion = m_latestVersion;
    m_patch.resumeVersion = m_resumeVersion;
    // This step sets the patch count and may change the resume point, so both are read back into
    // the page below.
    computePatchSteps(m_patch);
    const int count = m_patch.patchCount;
    m_patchCount = count;
    m_resumeVersion = m_patch.resumeVersion;
    m_launcherState = count > 0 ? kLauncherPatching : kLauncherIdle;
    if ((m_noPatch || count > 0) && m_startControl) m_startControl->Disable();
    m_replyTime = plat::tickCount();
    m_agent.Disconnect();
    if (!s_patchLink.startWorker) return;
    m_patchRunBegun = true;
    s_patchLink.startWorker(*this);
}

std::string cLauncher::homepageAddress() const {
    if (m_homepageUrl.find("://") != std::string::npos) return m_homepageUrl;
    // A page of the patch server's web site: known once the server has answered.
    if (m_homepageUrl.empty() || !m_baseUrl[0]) return std::string();
    return m_baseUrl + m_homepageUrl;
}

// The flag is set last, after the text is complete, so Update cannot pick up a half-written
// message. Text beyond 511 characters is cut, and a second error before the next tick replaces the
// first.
void cLauncher::reportError(const char* format, ...) {
    {
        std::lock_guard<std::mutex> hold(m_textLock);
        va_list args;
        va_start(args, format);
        std::vsnprintf(m_errorText, sizeof m_errorText, format, args);
        va_end(args);
    }
    m_errorPending = 1;
}


// One tick of the page; 0 tells the caller to end the launcher. The worker's state is copied
// before anything else, so an error, a staged launcher or a finished run is handled in the same
// tick that takes it over.
int cLauncher::Update() {
    if (m_patchRunBegun) takeWorkerState();
    if (m_errorPending.exchange(0)) {
        // The text is copied so that m_textLock is free again while the box is open; the worker
        // would otherwise stand still in updateProgressTexts until the player closed it.
        char text[sizeof m_errorText];
        {
            std::lock_guard<std::mutex> hold(m_textLock);
            std::memcpy(text, m_errorText, sizeof text);
        }
        errorBox(text);
        // The quit request is looked at only after an error was shown, so the launcher does not
        // close without a reason on screen.
        if (m_quitAfterError.exchange(0)) return 0;
    }
    // The request is cleared even when no entry is set to carry it out, so it is tried once. If
    // the swap does not start a new launcher, this one carries on with the tick.
    if (m_applyUpdatePending.exchange(0) && s_patchLink.applySelfUpdate && s_patchLink.applySelfUpdate(*this)) return 0;
    // The limit covers the wait for the reply and not just for the connection, because PollConnect
    // goes on measuring once connected. It is asked only in the asking state, which a reply ends.
    if (m_launcherState == kLauncherAsking && m_agent.PollConnect() == 3 && !fetchFallbackHost()) return 0;
    if (m_launcherState == kLauncherIdle && !m_noPatch && m_updateSucceeded) {
        m_buttons.EnableButton(kButtonStart);
        if (m_startControl) m_startControl->Enable();
    }
    const int clicked = m_buttons.Process(s_input.mouseX, s_input.mouseY, s_input.leftPressed, s_input.leftDown);
    m_scrollBar.Process(s_input.mouseX, s_input.mouseY, s_input.keyPressed, s_input.leftPressed, s_input.leftDown);
    // The notice is loaded on the window thread, so this waits until the page has been painted
    // once.
    if (m_noticePending && m_firstDrawDone) {
        loadNotice();
        m_noticePending = 0;
    }
    switch (clicked) {
    case kButtonHomepage: {
        // No address (none configured, or a page of the server's site asked for before the
        // server answered) is told like an opener that failed, with the text configured.
        const std::string address = homepageAddress();
        if (address.empty() || !plat::openWebPage(address))
            showErrorMessage(launcherText(0), "Could not open the homepage.\n%s",
                             address.empty() ? m_homepageUrl.c_str() : address.c_str());
        break;
    }
    case kButtonExit:
        // Outside a patch run the button ends the launcher at once; during one the player has to
        // confirm.
        if (m_launcherState != kLauncherPatching) return 0;
        return askYesNo(launcherText(2), "%s", launcherText(3)) == plat::kAnswerYes ? 0 : 1;
    case kButtonStart:
        if (StartGameClient(*this)) plat::sleepMs(500);
        break;
    case kButtonFolder: {
        const std::string folder = plat::nativePath(s_installFolder);
        if (!plat::openFolder(folder))
            showErrorMessage(launcherText(0), "Could not open the install folder.\n%s", folder.c_str());
        break;
    }
    case kButtonSettings: {
        const std::string settings = std::string(s_installFolder) + "\\Tunebench.exe";
        if (!plat::startProgram(settings, {}, s_installFolder))
            showErrorMessage(launcherText(0), "Could not start the settings program.\n%s",
                             plat::nativePath(settings).c_str());
        break;
    }
    default: break;
    }
    return 1;
}

// Runs on the worker's thread, hence the lock. With no patches to fetch only the status and the
// speed line are written; the file lines and the progress figures stay as they were.
void cLauncher::updateProgressTexts(const DownloadProgress& progress) {
    std::lock_guard<std::mutex> hold(m_textLock);
    if (m_patchCount == 0) {
        std::snprintf(m_statusLine, sizeof m_statusLine, "%s", launcherText(24));
    } else {
        std::snprintf(m_statusLine, sizeof m_statusLine, "%s", launcherText(19));
        const size_t slash = progress.url.rfind('/');
        const std::string name = slash == std::string::npos ? progress.url : progress.url.substr(slash + 1);
        const int64_t got = progress.received * 100 / 1048576, total = progress.total * 100 / 1048576;
        std::snprintf(m_currentFileLine, sizeof m_currentFileLine, "%s(%lld.%02lldMB/%lld.%02lldMB)", name.c_str(),
                      static_cast<long long>(got / 100), static_cast<long long>(got % 100),
                      static_cast<long long>(total / 100), static_cast<long long>(total % 100));
        m_filePerMille = progress.perMille;
        // Counts the whole run: the downloads already finished plus what has arrived of this one.
        m_bytesDone = progress.finishedBytes + progress.received;
        formatMegabytes(m_filesLine, sizeof m_filesLine, "%s... %d/%d files(%lld.%02lldMB Received)", launcherText(4),
                        m_patchStep, m_patchCount, m_bytesDone);
    }
    // Bytes per millisecond before the point; after it, the last three digits of that speed
    // in kilobytes per second.
    const int64_t speed = progress.bytesPerMs;
    if (speed == 0)
        std::snprintf(m_speedLine, sizeof m_speedLine, "%s : 0 KB/Sec", launcherText(6));
    else
        std::snprintf(m_speedLine, sizeof m_speedLine, "%s : %lld.%03lld KB/Sec", launcherText(6),
                      static_cast<long long>(speed), static_cast<long long>(speed * 1000 / 1024 % 1000));
}

// Paints the texts and both bars under m_textLock, since the worker may be rewriting the lines
// meanwhile. The elapsed time runs from the server's reply: 3725 seconds appear as 01:02:05.
void cLauncher::drawProgress() {
    std::lock_guard<std::mutex> hold(m_textLock);
    const uint32_t seconds = (plat::tickCount() - m_replyTime) / 1000;
    std::snprintf(m_elapsedLine, sizeof m_elapsedLine, "%s : %.2u:%.2u:%.2u", launcherText(5), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    const int count = m_patchCount, step = m_patchStep;
    int filePercent = clampPercent(m_filePerMille / 10);
    // While an archive is unpacked and its share is known, the file bar follows the unpacking. A
    // negative share means unknown, and the bar keeps the download's figure.
    if (m_extracting && m_extractPerMille >= 0) {
        filePercent = clampPercent(m_extractPerMille / 10);
        formatMegabytes(m_filesLine, sizeof m_filesLine, "%s... %d/%d files(%lld.%02lldMB Received)",
                        launcherText(30), step, count, m_bytesDone);
    }
    // Steps count from 1, so the finished ones are step - 1. Step 2 of 4 with half its file done
    // gives (200 - 100 + 50) / 4 = 37 percent. At step 0 the sum can be negative and is clamped to
    // 0; with no patches both bars show the same.
    const int overall = count == 0 ? filePercent : clampPercent((step * 100 - 100 + filePercent) / count);
    if (m_uiSprite) {
        m_uiSprite->Put(203, 306, 1, overall, 100, 7, 32);
        m_uiSprite->Put(203, 316, 2, filePercent, 100, 7, 32);
    }
    fw::putText(203, 274, 0xFFFFFF, m_statusLine);
    fw::putText(203, 289, 0xFFFFFF, m_filesLine);
    fw::putText(523, 289, 0xFFFFFF, m_elapsedLine);
    fw::putText(203, 326, 0xFFFFFF, m_currentFileLine);
    // At its place unless a fast line's figures would carry it past the page's right edge.
    fw::putText(std::min(563, kPageRight - fw::getTextWidth(m_speedLine)), 326, 0xFFFFFF, m_speedLine);
}

void cLauncher::drawNoticeArea() {
    drawBlendedBox(184, 2, 717, 265);
    char header[128];
    // The text is itself the format, so it must hold exactly one integer conversion. Until the
    // server has answered the newest version is 0 and the installed one is shown.
    std::snprintf(header, sizeof header, launcherText(31), m_latestVersion > 0 ? m_latestVersion : m_currentVersion);
    fw::selectBoldFont();
    fw::putText(202, 5, kTextColour, header);
    fw::cDRAW::HLine(kRuleColour, 190, 711, 22, 1);
    fw::putText(202, 26, kTextColour, launcherText(32));
    fw::selectNormalFont();
    if (m_serverMessage[0]) fw::drawTextLines(202, 46, kNoticeWidth, 17, 0xF8F8F8, m_serverMessage, 0);
    fw::cDRAW::HLine(kRuleColour, 190, 711, 64, 1);
    if (m_hasNotice)
        fw::drawTextLines(kNoticeX, kNoticeY, kNoticeWidth, kNoticeHeight, 0xECECEC, m_noticeText.c_str(),
                          m_scrollBar.m_iPosition);
}

// A failed run takes precedence; otherwise the line depends on whether there were patches to
// install.
void cLauncher::drawIdleStateLine() {
    const int text = m_updateFailed ? kUpdateFailedTextId : m_patchCount == 0 ? 24 : 23;
    fw::putText(203, 276, 0xFFFFFF, launcherText(text));
}

void cLauncher::drawAskingStateLine() { fw::putText(203, 276, 0xFFFFFF, launcherText(18)); }

// The first pass sets the flag that lets Update load the notice. The text shadow is changed for
// this page only and put back at the end, so an early return added in between would have to
// restore it too.
void cLauncher::Draw() {
    if (m_state != fw::kPageActive) return;
    m_firstDrawDone = 1;
    fw::setTextShadow(0, 0);
    drawNoticeArea();
    m_scrollBar.Draw();
    m_buttons.Draw();
    switch (m_launcherState) {
    case kLauncherAsking: drawAskingStateLine(); break;
    case kLauncherIdle: drawIdleStateLine(); break;
    case kLauncherPatching: drawProgress(); break;
    default: break;
    }
    fw::restoreTextShadow();
}

// Also drops what start-up supplies, such as the pictures, the host window and the folders, which
// clearFields leaves alone. Those have to be set again before the page is entered. As there, the
// worker is joined before its session is reset.
void resetLauncherPage() {
    s_launcherPage.joinPatchWorker();
    s_launcherPage.m_patch.resetSession();
    s_launcherPage.m_patchRunBegun = false;
    s_launcherPage.m_agent.Reset();
    s_launcherPage.m_buttons.Init(nullptr, 20, 0);
    s_launcherPage.m_state = 0;
    s_launcherPage.m_firstDrawDone = 0;
    s_launcherPage.m_uiSprite = s_launcherPage.m_scrollSprite = nullptr;
    s_launcherPage.m_startControl = nullptr;
    s_launcherPage.m_host = nullptr;
    s_launcherPage.m_programFolder.clear();
    s_launcherPage.m_homepageUrl.clear();
    s_launcherPage.m_window = 0;
}
