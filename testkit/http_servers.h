#pragma once
// Real file servers on loopback for download tests: nginx for HTTP and HTTPS (with Range
// support) and pyftpdlib for FTP, each started on free ports with a configuration in its
// own temporary folder that needs no root rights, and stopped when the object goes.
// The HTTPS side uses a certificate issued by a test authority made for this run
// (caFile()); clients add it to their trusted authorities, never switch checks off.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "testkit/temp_dir.h"

namespace testkit {

// A child process started from an argument vector, ended (SIGTERM, then waited for) when
// the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool start(const std::vector<std::string>& argv);
    void stop();
    bool running() const { return m_pid > 0; }
    // True once the process has ended by itself (it is then collected).
    bool ended();

private:
    pid_t m_pid = -1;
};

// Runs a program to its end; true when it exited with 0.
bool runToEnd(const std::vector<std::string>& argv);
// A port on 127.0.0.1 that was free a moment ago: another process may take it before the
// caller binds it, so a server started on it must show that it holds it itself.
int freeLoopbackPort();
// Printed by a server that lost its ports to other processes at every attempt: the one
// failure the test command runs again (scripts/test.sh looks for this line).
inline constexpr const char* kPortTakenLine = "testkit: every port the server was given was taken by another process";
// Waits until something accepts connections on the port (bounded); false when nothing did.
bool waitForListener(int port);

class WebServer {
public:
    // Serves root over HTTP and HTTPS. Check ready() (missing() says why not); a test
    // skips only when nginx is not installed, any other start failure is a fault. With
    // bytesPerSecond above 0 every answer is sent no faster than that (a slow server).
    explicit WebServer(const std::string& root, int bytesPerSecond = 0);
    bool installed() const { return m_installed; }
    bool ready() const { return m_ready; }
    const std::string& missing() const { return m_missing; }
    std::string httpUrl() const;   // "http://127.0.0.1:PORT/"
    std::string httpsUrl() const;  // "https://127.0.0.1:PORT/"
    const std::string& caFile() const { return m_caFile; }
    // Request paths with their status ("GET /0101.nux 206") in the order served, every
    // request answered so far included.
    std::vector<std::string> requests() const;
    void stop() { m_process.stop(); }

private:
    // Starts nginx on two fresh ports; true once it holds both (it writes its pid file only
    // after binding them), false when it ended (a port was taken meanwhile) or never bound.
    bool startOnFreshPorts(const std::string& root);

    TempDir m_dir;
    ChildProcess m_process;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    int m_bytesPerSecond = 0;
    std::string m_caFile;
    bool m_installed = false;
    bool m_ready = false;
    std::string m_missing;
};

class FtpServer {
public:
    // Anonymous read access to root; with a user name, only that user with the password.
    // The server binds a port of the system's choosing and reports it, so no other process
    // can take it in between.
    explicit FtpServer(const std::string& root, const std::string& user = "", const std::string& password = "");
    bool ready() const { return m_ready; }
    const std::string& missing() const { return m_missing; }
    int port() const { return m_port; }
    std::string url() const;  // "ftp://127.0.0.1:PORT/"
    // The password of every login so far, in order, as the server received it.
    std::vector<std::string> passwords() const;

private:
    TempDir m_dir;
    ChildProcess m_process;
    int m_port = 0;
    bool m_ready = false;
    std::string m_missing;
};

// A listening socket on a free loopback port whose connections a thread of its own serves
// (serve gets the listener). The thread ends when the object goes: the listener is shut,
// which ends a waiting accept. A server keeps it as its last member, so that it goes
// first, while what serve reads is still there.
class LoopbackListener {
public:
    explicit LoopbackListener(std::function<void(int listener)> serve);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    bool ready() const { return m_socket >= 0; }
    std::string url() const;  // "http://127.0.0.1:PORT/"

private:
    int m_socket = -1;
    int m_port = 0;
    struct Thread;
    Thread* m_thread = nullptr;
};

// One HTTP answer on loopback that announces the whole body but closes the connection
// after cutAfter bytes of it: a connection cut mid-file. Serves one request.
class CutConnectionServer {
public:
    CutConnectionServer(std::string body, size_t cutAfter) : m_body(std::move(body)), m_cutAfter(cutAfter) {}
    std::string url() const { return m_listener.url(); }
    bool ready() const { return m_listener.ready(); }

private:
    void serve(int listener);
    std::string m_body;
    size_t m_cutAfter;
    LoopbackListener m_listener{[this](int listener) { serve(listener); }};
};

// One HTTP answer on loopback that announces no length: the body is the pieces sent one
// after the other, and the connection's close ends it. After every piece but the last,
// afterPiece gets the bytes sent so far (a test waits there until the client has read
// them, so that each piece reaches the client as a read of its own).
class UnannouncedLengthServer {
public:
    UnannouncedLengthServer(std::vector<std::string> pieces, std::function<void(size_t sent)> afterPiece)
        : m_pieces(std::move(pieces)), m_afterPiece(std::move(afterPiece)) {}
    std::string url() const { return m_listener.url(); }
    bool ready() const { return m_listener.ready(); }

private:
    void serve(int listener);
    std::vector<std::string> m_pieces;
    std::function<void(size_t)> m_afterPiece;
    LoopbackListener m_listener{[this](int listener) { serve(listener); }};
};

// HTTP answers on loopback that send every request elsewhere: "302 Found" to
// locationFor(path) (a whole address, or a path on this server; empty: no Location at
// all), with a small body of its own that a client that does not follow would keep.
// Serves one request after another until the object goes.
class RedirectServer {
public:
    explicit RedirectServer(std::function<std::string(const std::string& path)> locationFor)
        : m_locationFor(std::move(locationFor)) {}
    std::string url() const { return m_listener.url(); }
    bool ready() const { return m_listener.ready(); }

private:
    void serve(int listener);
    std::function<std::string(const std::string&)> m_locationFor;
    LoopbackListener m_listener{[this](int listener) { serve(listener); }};
};

}  // namespace testkit
