#include "testkit/http_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "testkit/wait.h"

// POSIX leaves this declaration to the program. Handing it to posix_spawn gives the children this
// process's environment.
extern char** environ;

namespace testkit {
namespace {

// Returns the child's pid, or -1 when it could not be started. argv must not be empty, and its
// first entry must be a path, since posix_spawn does not search PATH.
pid_t spawn(const std::vector<std::string>& argv, bool quiet) {
    std::vector<char*> args;
    // posix_spawn wants char* but does not change the strings; the pointers stay valid because
    // argv outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        // These actions take place in the child only, so this process keeps its own output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// SOCK_CLOEXEC keeps spawned children from inheriting the socket; a child holding a copy would
// keep the port or connection open after it is closed here.
int loopbackSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// Port 0 is allowed and makes bind choose a free port, which getsockname then reports.
sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

const char* const kNginx = "/usr/sbin/nginx";
const char* const kOpenssl = "/usr/bin/openssl";
const char* const kPython = "/usr/bin/python3";
// The ports for nginx are found first and bound later by nginx itself, so one can be taken in
// between; each attempt picks new ones.
constexpr int kStartAttempts = 5;
// The request requests() asks to bring the access log up to date; it is left out of it.
const char* const kLogSyncPath = "/.requests-sync";

// An FTP server on a port of the system's choosing: the port is written to a file (whole,
// by a rename) once the server holds it. Arguments: root, port file, [user, password].
const char* const kFtpScript = R"(import os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, port_file, pass_file = sys.argv[1], sys.argv[2], sys.argv[3]
authorizer = DummyAuthorizer()
if len(sys.argv) > 5:
    authorizer.add_user(sys.argv[4], sys.argv[5], root)
else:
    authorizer.add_anonymous(root)
class Handler(FTPHandler):
    def ftp_PASS(self, line):
        with open(pass_file, "a") as f:
            f.write(line + "\n")
        return FTPHandler.ftp_PASS(self, line)
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
)";

// A listening socket on a free loopback port (its number in port), or -1.
int listenOnLoopback(int& port) {
    const int s = loopbackSocket();
    sockaddr_in addr = loopback(0);
    socklen_t size = sizeof addr;
    // The steps stop at the first that fails, and the socket is then closed and port left as it
    // was.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        if (s >= 0) close(s);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return s;
}

// The next connection, its request head read (into head when given); -1 when the
// listener was shut.
int acceptOneRequest(int listener, std::string* head = nullptr) {
    const int c = accept(listener, nullptr, nullptr);
    if (c < 0) return -1;
    std::string request;
    char buf[4096];
    // The whole text is searched each time, because the blank line that ends the head may be split
    // between two reads. If the peer closes early, the connection is still returned with whatever
    // part of the head arrived.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    if (head) *head = request;
    return c;
}

// Sends all of out; false when the peer went away first.
bool sendWhole(int c, const std::string& out) {
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE, which would by default end the test process.
        const ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// An earlier child is stopped first, so one object never holds two.
bool ChildProcess::start(const std::vector<std::string>& argv) {
    stop();
    m_pid = spawn(argv, true);
    return m_pid > 0;
}

// Also true when there is no child. Reaping the child here clears m_pid, so that a later stop()
// cannot signal an unrelated process that has been given the same number.
bool ChildProcess::ended() {
    if (m_pid <= 0) return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_pid = -1;
    return true;
}

// Blocks until the child is gone, so the child must be one that ends on SIGTERM. Calling it again,
// or without a child, does nothing.
void ChildProcess::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // A signal arriving in this process can interrupt the wait; giving up then would leave the
    // child unreaped.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

bool runToEnd(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv, true);
    if (pid <= 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal counts as failed, just like one with a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The port is free again once the socket is closed, so it is a suggestion and not a reservation;
// the caller must be ready for the bind to fail. 0 means that none was found.
int freeLoopbackPort() {
    const int s = loopbackSocket();
    if (s < 0) return 0;
    sockaddr_in addr = loopback(0);
    socklen_t size = sizeof addr;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

// This succeeds for whoever listens on the port, so a caller that needs its own server there has
// to establish that separately.
bool waitForListener(int port) {
    // Servers need a moment to bind; each failed connect is answered at once on loopback.
    return waitUntil([port] {
        const int s = loopbackSocket();
        sockaddr_in addr = loopback(port);
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return ok;
    });
}

WebServer::WebServer(const std::string& root, int bytesPerSecond) : m_bytesPerSecond(bytesPerSecond) {
    if (!executable(kNginx) || !executable(kOpenssl)) {
        m_missing = "nginx or openssl is not installed (scripts/setup.sh installs them)";
        return;
    }
    // Set before the certificates are made, so a later failure still shows that the tools were
    // present.
    m_installed = true;
    const std::string d = m_dir.path();
    m_dir.write("san.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    m_caFile = d + "/ca.pem";
    // Three commands in order: a self-signed authority, a server key with its request, and the
    // server certificate signed by that authority. Each uses files of those before it, and the
    // first failure skips the rest. A client has to trust m_caFile to accept the server.
    const bool certs =
        runToEnd({kOpenssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", d + "/ca.key", "-out", m_caFile, "-days", "2", "-subj", "/CN=Dusk Vale test authority",
                  "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
        runToEnd({kOpenssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1"}) &&
        runToEnd({kOpenssl, "x509", "-req", "-in", d + "/server.csr", "-CA", m_caFile, "-CAkey", d + "/ca.key",
                  "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile", d + "/san.cnf"});
    if (!certs) {
        m_missing = "the test certificates could not be made with openssl";
        return;
    }
    bool portTaken = false;
    for (int attempt = 0; attempt < kStartAttempts && !m_ready; ++attempt) {
        m_ready = startOnFreshPorts(root);
        // Overwritten on every attempt, so after the loop it tells about the last one only.
        portTaken = !m_ready && m_dir.read("error.log").find("Address already in use") != std::string::npos;
    }
    if (m_ready) return;
    m_missing = "nginx did not start: " + m_dir.read("error.log");
    if (portTaken) std::fprintf(stderr, "%s\n", kPortTakenLine);
}

// Makes one attempt: picks ports, writes the configuration, starts nginx and waits until it serves
// on both. On false no child is left running, so it can be called again.
bool WebServer::startOnFreshPorts(const std::string& root) {
    const std::string d = m_dir.path();
    m_httpPort = freeLoopbackPort();
    m_httpsPort = freeLoopbackPort();
    // The first port is released before the second is asked for, so both calls may return the same
    // number.
    if (!m_httpPort || !m_httpsPort || m_httpPort == m_httpsPort) return false;
    std::ostringstream conf;
    // With "daemon off" and "master_process off" nginx stays the very process that was spawned, so
    // m_process can watch and stop it. The log and temporary paths lie in the test's directory,
    // which spares nginx its system directories. A limit_rate of 0 means no limit. requests()
    // relies on the log format having a space on each side of the URI.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << d << "/nginx.pid;\n"
         << "error_log " << d << "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
         << "  log_format served '$request_method $uri $status';\n"
         << "  access_log " << d << "/access.log served;\n"
         << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
         << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
         << "  scgi_temp_path " << d << "/scgi;\n"
         << "  types { text/plain txt; }\n  default_type application/octet-stream;\n"
         << "  server {\n    listen 127.0.0.1:" << m_httpPort << ";\n    listen 127.0.0.1:" << m_httpsPort
         << " ssl;\n    limit_rate " << (m_bytesPerSecond > 0 ? m_bytesPerSecond : 0)
         << ";\n    ssl_certificate " << d << "/server.pem;\n    ssl_certificate_key " << d
         << "/server.key;\n    root " << root << ";\n  }\n}\n";
    m_dir.write("nginx.conf", conf.str());
    const std::string pidFile = d + "/nginx.pid";
    // A pid file left by an earlier attempt would look like a server that is already up, and an
    // old error log would blame this attempt for past errors.
    unlink(pidFile.c_str());
    unlink((d + "/error.log").c_str());
    if (!m_process.start({kNginx, "-p", d, "-e", d + "/error.log", "-c", d + "/nginx.conf"})) return false;
    // Something else may already listen on a port: only nginx's pid file, written once it
    // holds both, says that the listener is ours. A taken port ends nginx (after its own
    // retries, a few seconds).
    bool ended = false;
    // Watching for the child's end as well avoids waiting out the full time for a pid file that
    // will not come.
    const bool bound = waitUntil([&] { return (ended = m_process.ended()) || access(pidFile.c_str(), F_OK) == 0; });
    if (ended) return false;
    if (bound && waitForListener(m_httpPort) && waitForListener(m_httpsPort)) return true;
    // nginx is running but did not become reachable in time, so it is ended before the caller
    // tries other ports.
    m_process.stop();
    return false;
}

std::string WebServer::httpUrl() const { return "http://127.0.0.1:" + std::to_string(m_httpPort) + "/"; }
std::string WebServer::httpsUrl() const { return "https://127.0.0.1:" + std::to_string(m_httpsPort) + "/"; }

std::vector<std::string> WebServer::requests() const {
    // nginx writes a request's line after its last bytes have gone out, so a client can be
    // done before the line is there. nginx serves one event at a time: once it has answered
    // a request asked now, every earlier request has been written to the log.
    const int s = loopbackSocket();
    sockaddr_in addr = loopback(m_httpPort);
    const timeval bound{10, 0};  // a server that stopped answering ends the wait
    if (s >= 0 && setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) == 0 &&
        connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // An HTTP/1.0 request needs no Host header, and the server closes the connection after its
        // answer, which is what ends the read loop below. It does not matter that the path names
        // no file: the request is logged all the same.
        const std::string ask = std::string("GET ") + kLogSyncPath + " HTTP/1.0\r\n\r\n";
        if (send(s, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size())) {
            char buf[1024];
            while (recv(s, buf, sizeof buf, 0) > 0) {
            }
        }
    }
    if (s >= 0) close(s);
    std::vector<std::string> lines;
    std::ifstream log(m_dir.file("access.log"));
    // The spaces make this match the whole path only, so a request for a longer path that begins
    // the same way stays in the list.
    const std::string own = std::string(" ") + kLogSyncPath + " ";
    for (std::string line; std::getline(log, line);)
        if (line.find(own) == std::string::npos) lines.push_back(line);
    return lines;
}

FtpServer::FtpServer(const std::string& root, const std::string& user, const std::string& password) {
    // Python being there says nothing about the module, so a short run tries to import it.
    if (!executable(kPython) || !runToEnd({kPython, "-c", "import pyftpdlib"})) {
        m_missing = "python3-pyftpdlib is not installed (scripts/setup.sh installs it)";
        return;
    }
    const std::string portFile = m_dir.file("port");
    // With "-c" Python puts "-c" itself in sys.argv[0], so root is sys.argv[1]. A user and
    // password bring the length to 6, which passes the script's test for more than 5; without them
    // it is 4 and the login is anonymous.
    std::vector<std::string> argv = {kPython, "-c", kFtpScript, root, portFile, m_dir.file("passwords")};
    if (!user.empty()) argv.insert(argv.end(), {user, password});
    if (m_process.start(argv)) {
        // Ends when the port is known or the script has exited. The result is not needed, because
        // the check of m_port below covers both an exit and a timeout.
        waitUntil([&] {
            const std::string port = m_dir.read("port");
            if (!port.empty()) m_port = std::atoi(port.c_str());
            return m_port > 0 || m_process.ended();
        });
    }
    if (m_port <= 0 || !waitForListener(m_port)) {
        m_missing = "the FTP server did not start";
        m_process.stop();
        return;
    }
    m_ready = true;
}

std::string FtpServer::url() const { return "ftp://127.0.0.1:" + std::to_string(m_port) + "/"; }

std::vector<std::string> FtpServer::passwords() const {
    std::vector<std::string> lines;
    const std::string all = m_dir.read("passwords");
    for (size_t from = 0; from < all.size();) {
        const size_t end = all.find('\n', from);
        // A last line without its newline may still be being written, so it is left out: "a\nb"
        // gives only "a". An empty password still counts as an entry.
        if (end == std::string::npos) break;
        lines.push_back(all.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

struct LoopbackListener::Thread {
    std::thread thread;
};

// The socket is opened before the thread starts, so serve finds it set. serve may begin before
// this constructor returns, and without a socket no thread is made.
LoopbackListener::LoopbackListener(std::function<void(int)> serve) {
    m_socket = listenOnLoopback(m_port);
    if (m_socket >= 0) m_thread = new Thread{std::thread([this, serve = std::move(serve)] { serve(m_socket); })};
}

// The order matters: shutdown wakes an accept that is waiting, join waits for serve to return, and
// only then is the descriptor closed, so its number cannot be reused while the thread still uses
// it. serve must return once accept fails, or the join never ends.
LoopbackListener::~LoopbackListener() {
    if (m_socket >= 0) shutdown(m_socket, SHUT_RDWR);
    if (m_thread) {
        m_thread->thread.join();
        delete m_thread;
    }
    if (m_socket >= 0) close(m_socket);
}

std::string LoopbackListener::url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

// Answers one request, announcing the full length but sending at most m_cutAfter bytes of the
// body. With a body of 1000 and a cut at 400, the client is promised 1000 bytes and sees the
// connection close after 400.
void CutConnectionServer::serve(int listener) {
    const int c = acceptOneRequest(listener);
    if (c < 0) return;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                             "\r\nContent-Type: application/octet-stream\r\n\r\n";
    sendWhole(c, head + m_body.substr(0, m_cutAfter));
    close(c);
}

void UnannouncedLengthServer::serve(int listener) {
    const int c = acceptOneRequest(listener);
    if (c < 0) return;
    const auto sendAll = [c](const std::string& out) { return sendWhole(c, out); };
    // Without a Content-Length the closing of the connection is the only sign that the body is
    // complete.
    bool ok = sendAll("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    size_t sent = 0;
    for (size_t i = 0; ok && i < m_pieces.size(); ++i) {
        ok = sendAll(m_pieces[i]);
        sent += m_pieces[i].size();
        // Called between pieces with the total sent so far, not after the last one: pieces of 10,
        // 20 and 30 bytes give calls with 10 and 30. It runs on the server's thread, and the next
        // piece waits until it returns.
        if (ok && i + 1 < m_pieces.size() && m_afterPiece) m_afterPiece(sent);
    }
    close(c);
}

// Unlike the two servers above, this one answers one connection after another until the listener
// is shut, so a client can follow a chain of redirects.
void RedirectServer::serve(int listener) {
    for (;;) {
        std::string head;
        const int c = acceptOneRequest(listener, &head);
        if (c < 0) return;
        // "GET /path HTTP/1.1": the path between the first two spaces.
        const size_t from = head.find(' ') + 1;
        // When the head has no space, find gives npos and adding 1 wraps to 0, so a from of 0
        // means there is no path and "/" is used.
        const size_t to = head.find(' ', from);
        const std::string path = from > 0 && to != std::string::npos ? head.substr(from, to - from) : std::string("/");
        const std::string body = "moved elsewhere\n";
        // An empty location produces a 302 answer without a Location header.
        const std::string location = m_locationFor(path);
        sendWhole(c, "HTTP/1.1 302 Found\r\n" + (location.empty() ? std::string() : "Location: " + location + "\r\n") +
                         "Content-Length: " + std::to_string(body.size()) +
                         "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body);
        close(c);
    }
}

}  // namespace testkit
