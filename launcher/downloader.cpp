#include "launcher/downloader.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/clock.h"
#include "platform/disk_space.h"
#include "platform/download.h"
#include "platform/fs.h"
#include "platform/sha256.h"

namespace {

constexpr int64_t kSpareBytes = 268435456;  // 256 MB
constexpr uint32_t kProgressIntervalMs = 100;
constexpr const char* kInterrupted = "The download was interrupted.";

void copyBounded(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

bool startsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Host, port and path of an http(s) URL, with the limits the launcher has always had.
bool validHttpUrl(const char* url, bool secure) {
    const char* host = std::strstr(url, "//") + 2;
    const char* slash = std::strchr(host, '/');
    const char* hostEnd = slash ? slash : host + std::strlen(host);
    const char* colon = static_cast<const char*>(std::memchr(host, ':', static_cast<size_t>(hostEnd - host)));
    long port = secure ? 443 : 80;
    if (colon) {
        if (colon + 1 == hostEnd) return false;
        port = 0;
        for (const char* p = colon + 1; p < hostEnd; ++p) {
            if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
            port = port * 10 + (*p - '0');
            if (port > 65535) return false;
        }
        hostEnd = colon;
    }
    const size_t hostLength = static_cast<size_t>(hostEnd - host);
    const size_t pathLength = slash ? std::strlen(slash) : 1;
    return port >= 1 && port <= 65535 && hostLength >= 1 && hostLength <= 255 && pathLength < 1024;
}

bool lowerHex64(const char* text, char out[65]) {
    if (!text || std::strlen(text) != 64) return false;
    for (int i = 0; i < 64; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    out[64] = 0;
    return true;
}

bool resizeFile(const std::string& path, int64_t size) {
    std::error_code error;
    std::filesystem::resize_file(plat::nativePath(path), static_cast<uintmax_t>(size), error);
    return !error;
}

// The temporary file of a download that is not a patch, held from the moment its name is
// picked: the name is claimed by creating the file exclusively, so a second download that
// picks in the same millisecond finds it taken and moves on instead of sharing it. Every
// way out but success removes it, exactly once: a second removal could take a later
// download's file that claimed the freed name meanwhile.
class ClaimedTemp {
public:
    ClaimedTemp() = default;
    ClaimedTemp(const ClaimedTemp&) = delete;
    ClaimedTemp& operator=(const ClaimedTemp&) = delete;
    ~ClaimedTemp() { discard(); }

    // Creates path exclusively; true when this download now holds it. errno tells EEXIST
    // (someone holds the name) from a file that cannot be created at all.
    bool claim(const std::string& path) {
        FILE* file = plat::openFile(path.c_str(), "wbx");
        if (!file) return false;
        m_file = file;
        m_path = path;
        return true;
    }
    bool held() const { return !m_path.empty(); }
    // The open file, handed to the writer, who closes it; the name stays claimed.
    FILE* takeFile() {
        FILE* file = m_file;
        m_file = nullptr;
        return file;
    }
    void discard() {
        if (m_file) std::fclose(m_file);
        m_file = nullptr;
        if (held()) plat::removeFile(m_path);
        m_path.clear();
    }
    // The download succeeded: the caller reads and deletes the file.
    void keep() { m_path.clear(); }

private:
    FILE* m_file = nullptr;
    std::string m_path;
};

// Picks "~dvl%08X.tmp" in folder from the tick count, the next value while one is taken.
// When the file cannot be created for another reason the name stays unclaimed and the
// transfer's own create reports it.
std::string claimTempName(const std::string& folder, ClaimedTemp& temp) {
    uint32_t stamp = plat::tickCount();
    for (;;) {
        char name[32];
        std::snprintf(name, sizeof name, "~dvl%08X.tmp", stamp++);
        std::string path = folder + "\\" + name;
        errno = 0;
        if (temp.claim(path) || errno != EEXIST) return path;
    }
}

}  // namespace

int isDownloadUrl(const char* url) {
    return url && (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
                   startsWithNoCase(url, "ftp://"));
}

int sha256File(const char* path, char* out, size_t outSize) {
    std::string hex;
    if (!path || !out || outSize <= 64 || !plat::sha256File(path, hex) || hex.size() != 64) return 0;
    std::memcpy(out, hex.c_str(), 65);
    return 1;
}

int parseFtpUrl(const char* url, char* host, size_t hostSize, int* port, char* user, size_t userSize,
                char* password, size_t passwordSize, char* path, size_t pathSize) {
    if (!url || !startsWithNoCase(url, "ftp://") || !host || !port || !user || !password || !path) return 0;
    if (hostSize == 0 || userSize == 0 || passwordSize == 0 || pathSize == 0) return 0;
    const char* rest = url + 6;
    const char* slash = std::strchr(rest, '/');
    if (!slash) return 0;
    *port = 21;
    copyBounded(user, userSize, "anonymous");
    password[0] = 0;
    const char* at = static_cast<const char*>(std::memchr(rest, '@', static_cast<size_t>(slash - rest)));
    if (at) {
        const char* colon = static_cast<const char*>(std::memchr(rest, ':', static_cast<size_t>(at - rest)));
        const char* userEnd = colon ? colon : at;
        std::snprintf(user, userSize, "%.*s", static_cast<int>(userEnd - rest), rest);
        if (colon) std::snprintf(password, passwordSize, "%.*s", static_cast<int>(at - colon - 1), colon + 1);
        rest = at + 1;
    }
    const char* hostEnd = slash;
    const char* colon = static_cast<const char*>(std::memchr(rest, ':', static_cast<size_t>(slash - rest)));
    if (colon) {
        *port = std::atoi(std::string(colon + 1, slash).c_str());
        hostEnd = colon;
    }
    const size_t hostLength = static_cast<size_t>(hostEnd - rest);
    const size_t pathLength = std::strlen(slash + 1);
    if (hostLength < 1 || hostLength > 255 || hostLength >= hostSize || pathLength >= 1024 || pathLength >= pathSize)
        return 0;
    std::snprintf(host, hostSize, "%.*s", static_cast<int>(hostLength), rest);
    std::snprintf(path, pathSize, "%s", slash + 1);
    return 1;
}

cDOWNLOADER::cDOWNLOADER() { ResetStats(); }

void cDOWNLOADER::ResetStats() {
    m_url[0] = 0;
    m_localFile[0] = 0;
    m_total = 0;
    m_announcedTotal = 0;
    m_received = 0;
    m_speed = 0;
    m_elapsed = 0;
    m_finishedBytes = 0;
    m_expectedSize = 0;
    m_expectedSha256[0] = 0;
    m_errorText[0] = 0;
    m_perMille = 0;
    m_cancel = 0;
    m_lastProgressCall = 0;
    RestartClock();
}

void cDOWNLOADER::RestartClock() { m_startTime = plat::tickCount(); }

void cDOWNLOADER::UpdateStats(int64_t received, int64_t total) {
    m_received = received;
    m_total = total;
    if (total > 0) m_perMille = static_cast<int>(received * 1000 / total);
    const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(plat::tickCount() - m_startTime));
    m_elapsed = elapsed;
    if (elapsed > 0) m_speed = received / elapsed;
}

void cDOWNLOADER::fail(const char* text) { copyBounded(m_errorText, sizeof m_errorText, text); }

void cDOWNLOADER::updateAfterBlock(int64_t received, DownloadProgressCallback progress) {
    // The server's own total: m_total follows what has arrived when it announced none.
    UpdateStats(received, m_announcedTotal > 0 ? m_announcedTotal : received);
    const uint32_t now = plat::tickCount();
    if (progress && now - m_lastProgressCall >= kProgressIntervalMs) {
        m_lastProgressCall = now;
        progress(this);
    }
}

int cDOWNLOADER::finish(const std::string& workFile, const std::string& finalName, bool patch, int64_t size,
                        DownloadProgressCallback progress) {
    if (patch && !plat::renameFile(workFile, finalName)) {
        fail("Cannot rename the downloaded patch.");
        return 0;
    }
    copyBounded(m_localFile, sizeof m_localFile, finalName.c_str());
    m_total = size;
    m_received = size;
    if (size > 0) m_perMille = 1000;
    // The report still counts the file as received, not yet as finished: callers add the
    // two, and the file would count twice until the next download starts.
    if (progress) progress(this);
    m_finishedBytes += size;
    return 1;
}

int cDOWNLOADER::Download(const char* url, DownloadProgressCallback progress, int, uint32_t expectedSizeLow,
                          int32_t expectedSizeHigh, const char* expectedSha256) {
    m_expectedSize = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(expectedSizeHigh)) << 32) |
                                          expectedSizeLow);
    m_received = 0;
    m_total = 0;
    m_announcedTotal = 0;
    // The cancel flag stays: a quit that came between two downloads stops the next one too.
    m_errorText[0] = 0;
    if (!lowerHex64(expectedSha256, m_expectedSha256)) m_expectedSha256[0] = 0;
    RestartClock();
    m_lastProgressCall = plat::tickCount();

    if (!isDownloadUrl(url)) {
        fail("Invalid download URL.");
        return 0;
    }
    if (m_cancel) {
        fail(kInterrupted);
        return 0;
    }
    copyBounded(m_url, sizeof m_url, url);
    m_localFile[0] = 0;

    std::string folder = m_installFolder;
    if (folder.empty()) folder = plat::currentFolder();
    if (folder.empty()) {
        fail("Cannot resolve the game folder.");
        return 0;
    }
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();

    const std::string urlText = url;
    const std::string fileName = urlText.substr(urlText.rfind('/') + 1);
    const bool patch = urlText.find(".nux") != std::string::npos;
    std::string finalName;
    std::string workFile;
    ClaimedTemp temp;
    if (patch) {
        if (folder.size() + fileName.size() + 8 >= 1040) {
            fail("The install path is too long.");
            return 0;
        }
        // The name comes from the server: it may never leave the install folder.
        if (!plat::joinInside(folder, fileName, finalName)) {
            fail("Invalid download URL.");
            return 0;
        }
        workFile = finalName + ".part";
    } else {
        finalName = claimTempName(folder, temp);
        workFile = finalName;
    }
    // A patch's work file is removed by name; a temporary file through its claim.
    const auto removeWorkFile = [&] {
        if (patch) plat::removeFile(workFile);
        else temp.discard();
    };
    if (finalName.size() >= 512) {
        fail("The download file name is too long.");
        return 0;
    }

    int64_t offset = patch ? plat::fileSize(workFile) : 0;
    if (offset < 0) offset = 0;
    int64_t needed = kSpareBytes;
    if (m_expectedSize > 0) {
        if (offset > m_expectedSize) {
            removeWorkFile();
            offset = 0;
        } else if (offset == m_expectedSize) {
            char hash[65];
            if (!m_expectedSha256[0] || (sha256File(workFile.c_str(), hash, sizeof hash) &&
                                         strcasecmp(hash, m_expectedSha256) == 0)) {
                m_received = offset;
                temp.keep();
                return finish(workFile, finalName, patch, offset, progress);
            }
            removeWorkFile();
            offset = 0;
        }
        if (m_expectedSize - offset > needed) needed = m_expectedSize - offset;
    }
    if (patch) {
        const int64_t space = plat::freeDiskSpace(folder);
        // Compared without adding to needed: an expected size from a file near the
        // largest number would pass 64 bits.
        if (space >= 0 && space - kSpareBytes < needed) {
            fail("Not enough free disk space for the patch.");
            return 0;
        }
    }

    const bool ftp = startsWithNoCase(url, "ftp://");
    char user[128] = "", password[128] = "";
    if (ftp) {
        char host[256], path[1024];
        int port = 0;
        if (!parseFtpUrl(url, host, sizeof host, &port, user, sizeof user, password, sizeof password, path,
                         sizeof path)) {
            fail("Invalid FTP URL.");
            return 0;
        }
        offset = 0;  // FTP always starts over
    } else if (!validHttpUrl(url, startsWithNoCase(url, "https://"))) {
        fail("Invalid HTTP URL.");
        return 0;
    }

    FILE* out = nullptr;
    int64_t written = 0;
    bool writeFailed = false;
    bool rangeRefused = false;
    int httpError = 0;
    plat::TransferRequest request;
    request.url = url;
    request.rangeFrom = offset;
    if (ftp) {
        request.user = user;
        request.password = password;
    }
    request.cancelled = [this] { return m_cancel != 0; };
    request.onStart = [&](const plat::TransferStart& start) {
        if (!ftp) {
            if (start.status == 416) {
                rangeRefused = true;
                return false;
            }
            // A redirect that is still the answer once the transfer has followed what it
            // may names no place to go: its body is no file.
            if (start.status >= 300) {
                httpError = start.status;
                return false;
            }
            if (offset > 0 && start.status != 206) offset = 0;
        }
        const int64_t announced = start.contentLength > 0 ? start.contentLength : 0;
        m_announcedTotal = ftp ? announced : (announced > 0 ? announced + offset : 0);
        m_total = m_announcedTotal;
        if (offset > 0 && resizeFile(workFile, offset)) out = plat::openFile(workFile.c_str(), "r+b");
        else offset = 0;
        if (out) {
            if (std::fseek(out, static_cast<long>(offset), SEEK_SET) != 0) {
                std::fclose(out);
                out = nullptr;
            }
        } else if (patch) {
            out = plat::openFile(workFile.c_str(), "wb");
        } else if (temp.held() || temp.claim(workFile)) {
            out = temp.takeFile();
        }
        if (!out) writeFailed = true;
        return out != nullptr;
    };
    request.onData = [&](const uint8_t* data, size_t size) {
        if (m_cancel) return false;
        if (std::fwrite(data, 1, size, out) != size) {
            writeFailed = true;
            return false;
        }
        written += static_cast<int64_t>(size);
        updateAfterBlock(offset + written, progress);
        return true;
    };
    const plat::TransferResult result = plat::runTransfer(request);
    bool closeFailed = false;
    if (out) closeFailed = std::fclose(out) != 0;

    if (m_cancel) {
        // A quit leaves nothing half written behind, not even a patch's resumable part.
        removeWorkFile();
        m_localFile[0] = 0;
        fail(kInterrupted);
        return 0;
    }
    if (rangeRefused) {
        removeWorkFile();
        fail("The resume range is not valid (HTTP 416).");
        return 0;
    }
    if (httpError) {
        if (!patch) removeWorkFile();
        std::snprintf(m_errorText, sizeof m_errorText, "The patch server returned HTTP %d.", httpError);
        return 0;
    }
    if (writeFailed && written == 0 && result.outcome == plat::TransferOutcome::Refused) {
        fail("Cannot create the patch file.");
        return 0;
    }
    switch (result.outcome) {
    case plat::TransferOutcome::CannotStart: fail("Cannot initialize WinINET."); return 0;
    case plat::TransferOutcome::Connect:
        fail(ftp ? "Cannot open the FTP file." : "Cannot connect to the patch server.");
        return 0;
    case plat::TransferOutcome::FtpFile: fail("Cannot open the FTP file."); return 0;
    case plat::TransferOutcome::TooManyRedirects:
        fail("The patch server redirected the download too many times.");
        return 0;
    case plat::TransferOutcome::RedirectRefused:
        fail("The patch server redirected the download to an address that is not http or https.");
        return 0;
    default: break;
    }

    int64_t size = plat::fileSize(workFile);
    if (size < 0) size = offset + written;
    if (result.outcome != plat::TransferOutcome::Done || closeFailed || writeFailed) {
        if (!patch) {
            removeWorkFile();
            m_localFile[0] = 0;
        }
        fail(kInterrupted);
        return 0;
    }
    if (m_expectedSize > 0 && size != m_expectedSize) {
        removeWorkFile();
        std::snprintf(m_errorText, sizeof m_errorText, "The downloaded size is wrong (expected %lld, got %lld).",
                      static_cast<long long>(m_expectedSize), static_cast<long long>(size));
        return 0;
    }
    if (m_expectedSha256[0]) {
        char hash[65];
        if (!sha256File(workFile.c_str(), hash, sizeof hash)) {
            removeWorkFile();
            fail("Cannot calculate the patch SHA-256.");
            return 0;
        }
        if (strcasecmp(hash, m_expectedSha256) != 0) {
            removeWorkFile();
            fail("The patch SHA-256 does not match. Please try again.");
            return 0;
        }
    }
    m_received = size;
    temp.keep();
    return finish(workFile, finalName, patch, size, progress);
}
