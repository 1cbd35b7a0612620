#pragma once
// cDOWNLOADER: fetches one file over HTTP, HTTPS or FTP into the install folder.
//
// Patch archives (URLs that contain ".nux") go to "<name>.part" beside their final name,
// continue from that file on the next try, are checked for size and SHA-256 and only then
// renamed to their final name, so a broken download never replaces a good file. Every
// other URL goes to a uniquely named temporary file ("~dvlXXXXXXXX.tmp") that the caller
// reads and deletes (LocalFile() names it; ClearLocalFile() once it is gone).
//
// The statistics are written by the downloading thread and may be read by any other
// thread while a download runs (each is one atomic value).
//
// Owner's side: set the install folder once (SetInstallFolder, empty = current folder),
// then call Download on the thread that may block. The progress callback gets the client;
// it is called at most once per 100 ms while data arrives and once after a success.
#include <atomic>
#include <cstdint>
#include <string>

class cDOWNLOADER;
using DownloadProgressCallback = void (*)(cDOWNLOADER* client);

class cDOWNLOADER {
public:
    cDOWNLOADER();

    // 1 on success, 0 with the reason in ErrorText(). expectedSha256: 64 hex characters
    // or null/other length for none; size 0 for unknown.
    int Download(const char* url, DownloadProgressCallback progress, int unused, uint32_t expectedSizeLow,
                 int32_t expectedSizeHigh, const char* expectedSha256);
    void ResetStats();
    void RestartClock();
    void UpdateStats(int64_t received, int64_t total);

    void SetInstallFolder(const std::string& folder) { m_installFolder = folder; }

    const char* Url() const { return m_url; }
    const char* LocalFile() const { return m_localFile; }
    void ClearLocalFile() { m_localFile[0] = 0; }
    const char* ErrorText() const { return m_errorText; }

    int64_t Total() const { return m_total; }
    int64_t Received() const { return m_received; }
    int64_t Speed() const { return m_speed; }        // bytes per millisecond
    int64_t Elapsed() const { return m_elapsed; }    // ms
    int64_t FinishedBytes() const { return m_finishedBytes; }
    int PerMille() const { return m_perMille; }
    // Stops the running download at once and every later one until ResetStats; what it
    // was writing is deleted (a patch's ".part" too). Any thread.
    void Cancel() { m_cancel = 1; }

    // Anything the owner wants the progress callback to reach (the page).
    void* owner = nullptr;

private:
    void fail(const char* text);
    void updateAfterBlock(int64_t received, DownloadProgressCallback progress);
    int finish(const std::string& workFile, const std::string& finalName, bool patch, int64_t size,
               DownloadProgressCallback progress);

    char m_url[512] = {};
    char m_localFile[512] = {};
    std::atomic<int64_t> m_total{0};
    int64_t m_announcedTotal = 0;  // what the server announced (plus a resumed offset); 0 none
    std::atomic<int64_t> m_received{0};
    std::atomic<uint64_t> m_startTime{0};
    std::atomic<int64_t> m_speed{0};
    std::atomic<int64_t> m_elapsed{0};
    std::atomic<int64_t> m_finishedBytes{0};
    int64_t m_expectedSize = 0;
    char m_expectedSha256[65] = {};
    char m_errorText[512] = {};
    std::atomic<int> m_perMille{0};
    std::atomic<int> m_cancel{0};
    uint32_t m_lastProgressCall = 0;
    std::string m_installFolder;
};

// 1 for "http://", "https://" or "ftp://" (any letter case).
int isDownloadUrl(const char* url);
// The file's SHA-256 in 64 lower-case hex characters; 1 when out holds more than 64.
int sha256File(const char* path, char* out, size_t outSize);
// Splits "ftp://[user[:password]@]host[:port]/path"; 1 when the URL could be split.
int parseFtpUrl(const char* url, char* host, size_t hostSize, int* port, char* user, size_t userSize,
                char* password, size_t passwordSize, char* path, size_t pathSize);
