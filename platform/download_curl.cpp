/*
 * Runs one blocking transfer on a libcurl easy handle and turns its result into the caller's
 * terms. runTransfer sets the options and performUntilDone moves the bytes; libcurl hands each
 * block to onBody, which reports the status through startOnce before passing data on. A Transfer
 * on runTransfer's stack carries the flags these callbacks raise, and classify reads them to tell
 * a caller's no from a network failure. The added authorities are shared between threads under
 * s_trustLock.
 */
#include <curl/curl.h>

#include <strings.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/download.h"

namespace plat {
namespace {

std::mutex s_trustLock;
std::vector<std::string> s_extraAuthorities;

// libcurl carries a pointer to this through the transfer, so it must outlive the perform call. It
// owns nothing; the handle and the result belong to runTransfer.
struct Transfer {
    const TransferRequest* request;
    CURL* curl;
    TransferResult* result;
    bool started = false;
    bool refused = false;
    bool stopped = false;
};

// The first call reads status and length from the handle and asks onStart; later calls repeat that
// answer without asking again.
bool startOnce(Transfer& t) {
    if (t.started) return !t.refused;
    t.started = true;
    long code = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.result->start.status = static_cast<int>(code);
    t.result->start.contentLength = length;
    if (t.request->onStart && !t.request->onStart(t.result->start)) t.refused = true;
    return !t.refused;
}

// The element size parameter is ignored because libcurl passes 1 for it. Returning
// CURL_WRITEFUNC_ERROR makes libcurl abort, and the refused or stopped flag keeps the reason.
size_t onBody(char* data, size_t, size_t size, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    if (!startOnce(t)) return CURL_WRITEFUNC_ERROR;
    if (size == 0) return 0;
    if (t.request->onData && !t.request->onData(reinterpret_cast<const uint8_t*>(data), size)) {
        t.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return size;
}

// The system's authorities plus the added ones, as one PEM bundle; empty when nothing
// was added (the transfer library then uses the system's own).
std::string trustBundle(CURL* curl) {
    std::lock_guard<std::mutex> lock(s_trustLock);
    if (s_extraAuthorities.empty()) return {};
    std::string bundle;
    auto append = [&bundle](const char* path) {
        // A null path or a file that cannot be opened adds nothing to the bundle.
        FILE* f = path ? std::fopen(path, "rb") : nullptr;
        if (!f) return;
        char block[16384];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) bundle.append(block, n);
        std::fclose(f);
        // A file may lack a final newline; without this one its last PEM line would run into the
        // next file's first.
        bundle += "\n";
    };
    char* systemFile = nullptr;
    // The bundle set later replaces libcurl's default authority file, so that file's contents are
    // copied in first.
    curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemFile);
    append(systemFile);
    for (const std::string& path : s_extraAuthorities) append(path.c_str());
    return bundle;
}

// The last answer was a redirect: an address the transfer then could not use came from
// the server, not from the caller.
bool lastAnswerRedirected(CURL* curl) {
    long status = 0;
    return curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 300 && status < 400;
}

TransferOutcome classify(CURLcode code, const Transfer& t) {
    // The flags come before the code: an abort from onBody reaches here as a write error, which
    // the switch would report as Interrupted or Connect.
    if (t.refused) return TransferOutcome::Refused;
    if (t.stopped) return TransferOutcome::Stopped;
    if (code == CURLE_TOO_MANY_REDIRECTS) return TransferOutcome::TooManyRedirects;
    // This must precede the switch, where the same code without a redirect counts as Connect.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && lastAnswerRedirected(t.curl)) return TransferOutcome::RedirectRefused;
    switch (code) {
    case CURLE_OK: return TransferOutcome::Done;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return TransferOutcome::Connect;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
        return TransferOutcome::FtpFile;
    case CURLE_OPERATION_TIMEDOUT:
        // A timeout before the body began counts as a failed connection, afterwards as a broken
        // one.
        return t.started ? TransferOutcome::Interrupted : TransferOutcome::Connect;
    default:
        return t.started ? TransferOutcome::Interrupted : TransferOutcome::Connect;
    }
}

// The transfer driven in steps of at most kCancelPollMs, so that a cancel is seen even
// while the connection waits for the server.
constexpr int kCancelPollMs = 50;

// Without a cancel callback the plain blocking call is enough. Otherwise the handle is driven
// through a multi handle, whose poll returns regularly so the callback can be asked.
CURLcode performUntilDone(CURL* curl, const TransferRequest& request, bool& cancelled) {
    if (!request.cancelled) return curl_easy_perform(curl);
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    for (int running = 1; running;) {
        if (request.cancelled()) {
            cancelled = true;
            break;
        }
        // This sets running to 0 once the transfer has ended, well or badly, which ends the loop
        // without another poll.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running && curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    int left = 0;
    // The multi interface delivers the transfer's own result as a message. After a cancel none is
    // waiting, so code stays CURLE_OK and only the cancelled flag tells the difference.
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

void initOnce() {
    static std::once_flag once;
    // Concurrent first transfers wait here until the one global set-up has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

TransferResult runTransfer(const TransferRequest& request) {
    initOnce();
    TransferResult result;
    CURL* curl = curl_easy_init();
    // The default outcome is CannotStart, so an untouched result already says what happened.
    if (!curl) return result;
    Transfer t{&request, curl, &result};
    // libcurl writes into this buffer during the transfer, so it must live as long as the handle
    // uses it.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // A patch host may sit behind a redirect (to https, to a mirror). A server may not
    // send the launcher to a local file or another protocol, nor round in circles.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "DuskValeLauncher");
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process
    // when transfers run on threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 20000L);
    // An idle connection counts as broken after 20 seconds without a byte.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 20L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string bundle = trustBundle(curl);
    // CURL_BLOB_NOCOPY makes libcurl read the string in place, so bundle must stay alive and
    // unchanged until the transfer is over.
    curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
    if (!bundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    // Only FTP logs in: over HTTP a user name would be sent as Basic authentication.
    if (strncasecmp(request.url.c_str(), "ftp://", 6) == 0) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Nothing may come from a cache between us and the server.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    // libcurl keeps the pointer and does not copy the list, so it is freed after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const bool ftp = request.url.size() >= 6 && strncasecmp(request.url.c_str(), "ftp://", 6) == 0;
    char range[48];
    if (request.rangeFrom > 0 && !ftp) {
        // The open end asks for everything that remains: rangeFrom 1000 gives "1000-". A server
        // may ignore it and send the whole body, which onStart can tell by status 200 instead of
        // 206.
        std::snprintf(range, sizeof range, "%lld-", static_cast<long long>(request.rangeFrom));
        curl_easy_setopt(curl, CURLOPT_RANGE, range);
    }
    bool cancelled = false;
    const CURLcode code = performUntilDone(curl, request, cancelled);
    // When a block has already arrived this changes nothing. Otherwise onStart is asked now and
    // may still refuse, which classify then sees.
    if (code == CURLE_OK && !cancelled) startOnce(t);  // an empty body still has a status
    result.outcome = cancelled ? TransferOutcome::Cancelled : classify(code, t);
    if (result.outcome == TransferOutcome::Done && t.refused) result.outcome = TransferOutcome::Refused;
    // The buffer holds the more specific text when libcurl wrote one; otherwise the general text
    // for the code serves.
    result.detail = errorText[0] ? errorText : curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

void addTrustedCertificateFile(const std::string& pemPath) {
    std::lock_guard<std::mutex> lock(s_trustLock);
    s_extraAuthorities.push_back(pemPath);
}

void resetTrustedCertificates() {
    std::lock_guard<std::mutex> lock(s_trustLock);
    s_extraAuthorities.clear();
}

}  // namespace plat
