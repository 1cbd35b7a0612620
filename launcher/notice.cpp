// Loading the notice: the server's "update.txt" when it can be fetched (and then kept as
// the local copy), else the local copy in the install folder.
#include "launcher/notice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/framework/text_output.h"
#include "launcher/launcher_globals.h"
#include "launcher/page.h"
#include "launcher/patch_link.h"
#include "platform/font.h"
#include "platform/fs.h"

bool looksLikeWebPage(const char* text, size_t size) {
    const std::string_view view(text, size);
    for (const char* mark : {"<html", "<HTML", "<!DOCTYPE", "<!doctype"})
        if (view.find(mark) != std::string_view::npos) return true;
    return false;
}

namespace {
// Reads at most the notice's limit: a server's copy of any other size is refused by its size
// before a byte is read (a hostile one could be gigabytes), a longer local copy is cut.
bool readNoticeFile(const std::string& path, std::string& out, bool cutLonger) {
    const int64_t size = plat::fileSize(path);
    if (size <= 0 || (!cutLonger && size > kMaxNoticeBytes)) return false;
    FILE* f = plat::openFile(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<char> bytes(static_cast<size_t>(kMaxNoticeBytes));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || got == 0) return false;
    out.assign(bytes.data(), got);
    // The text ends at its first NUL, as a C string would.
    out.resize(std::strlen(out.c_str()));
    return true;
}
}  // namespace

void cLauncher::loadNotice() {
    m_noticeText.clear();
    m_hasNotice = false;
    const std::string folder = s_installFolder;
    const size_t urlLength = std::strlen(m_baseUrl);
    if (urlLength && urlLength + 11 < 576 && s_patchLink.downloadFile) {
        std::string file, error;
        if (s_patchLink.downloadFile(std::string(m_baseUrl) + "update.txt", file, error)) {
            std::string text;
            if (readNoticeFile(file, text, false) && !looksLikeWebPage(text.data(), text.size())) {
                m_noticeText = text;
                m_hasNotice = true;
                // Kept whole or not at all: the player's copy is never left half written.
                plat::writeFileAtomically(folder + "\\update.txt", text.data(), text.size());
            }
            plat::setReadOnly(file, false);
            plat::removeFile(file);
        }
    }
    if (!m_hasNotice) m_hasNotice = readNoticeFile(folder + "\\update.txt", m_noticeText, true);
    int lines = m_hasNotice && !m_noticeText.empty() ? fw::countTextLines(kNoticeWidth, m_noticeText.c_str()) : 1;
    if (lines < 1) lines = 1;
    int visible = kNoticeHeight / (fw::s_text.lineHeight + 2);
    if (visible < 1) visible = 1;
    m_scrollBar.SetRange(lines, visible);
    m_scrollBar.SetScroll(0);
}
