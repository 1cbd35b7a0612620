#pragma once
// One HTTP, HTTPS or FTP transfer through libcurl. Certificates and host names are always
// verified; tests add their own certificate authority with addTrustedCertificateFile.
// Connect and idle time-outs are 20 seconds each. An HTTP(S) redirect is followed, at most
// kMaxRedirects in a row and only to http or https. The caller owns the file: the body
// arrives through the sink in blocks as the network delivers it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

constexpr long kMaxRedirects = 5;

struct TransferStart {
    int status;             // HTTP status code; for FTP the server's reply code (0 unknown)
    int64_t contentLength;  // announced size of the body (FTP: the file's size); -1 unknown
};

struct TransferRequest {
    std::string url;           // http://, https:// or ftp://
    int64_t rangeFrom = 0;     // > 0: HTTP asks for the bytes from here on (Range)
    // FTP: the login, always given (a URL without one logs in as "anonymous" with an empty
    // password, never the transfer library's own stand-in password).
    std::string user = "anonymous";
    std::string password;
    // Called once before the first body byte (or at the end of a transfer without a
    // body) with the status; returning false ends the transfer without taking the body.
    std::function<bool(const TransferStart&)> onStart;
    // Each received block; false ends the transfer (a failed write, a cancel).
    std::function<bool(const uint8_t*, size_t)> onData;
    // Asked at least every 50 ms (wall time) while the transfer connects, waits or
    // receives; true ends it at once (outcome Cancelled), even when no byte arrives.
    std::function<bool()> cancelled;
};

enum class TransferOutcome {
    Done,         // the server sent the whole body
    Refused,      // onStart said no
    Stopped,      // onData said no
    CannotStart,  // the transfer library could not be set up
    Connect,      // no connection, name lookup or certificate failure
    FtpFile,      // the FTP server refused login or the file
    Interrupted,  // the connection broke or timed out during the body
    Cancelled,    // the request's cancelled() said so
    TooManyRedirects,   // more than kMaxRedirects in a row (a loop, most likely)
    RedirectRefused,    // a redirect to a scheme other than http or https
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::CannotStart;
    TransferStart start{0, -1};
    std::string detail;  // the transfer library's own description, for logs
};

TransferResult runTransfer(const TransferRequest& request);

// Adds a PEM certificate authority to those trusted by every later HTTPS transfer.
void addTrustedCertificateFile(const std::string& pemPath);
void resetTrustedCertificates();

}  // namespace plat
