#pragma once

// An HTTPS server on 127.0.0.1 for the updater's tests: its own certificate
// authority and a certificate for 127.0.0.1 are made when it starts, nothing
// is read from disk or the network. It answers each path with a scripted
// response, one connection at a time.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace norvo::testing {

struct ScriptedResponse {
    int status = 200;
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    // Reads the request and answers nothing until the client gives up.
    bool stall = false;
    // The Content-Length sent instead of the body's own (a connection that
    // drops before the announced end).
    std::optional<std::size_t> declaredLength;
    // False: no Content-Length, the body ends when the connection closes.
    bool sendsLength = true;
    // Above zero: the body is sent one byte at a time, this long apart.
    std::chrono::milliseconds trickle{0};
    // Only this many bytes of the body are sent; then nothing more, the
    // connection held open until the client hangs up.
    std::optional<std::size_t> silentAfter;
};

class TlsTestServer {
public:
    TlsTestServer();
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // Answers requests for `path`; any other path gets 404 with an empty body.
    void respond(const std::string& path, ScriptedResponse response);

    int port() const { return port_; }
    // "https://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    // A PEM file holding this server's certificate authority.
    const std::string& authorityFile() const { return authorityFile_; }

    // The request lines received so far ("GET /path HTTP/1.1").
    std::vector<std::string> requestLines() const;
    // The header lines of the last request.
    std::vector<std::string> lastHeaders() const;
    // How many body bytes each answer wrote before it ended (the client
    // hanging up ends it), in the order the answers ended.
    std::vector<std::size_t> bodyBytesSent() const;

private:
    void serve();
    void answer(int client);
    void holdUntilClientLeaves(int client, SSL* ssl) const;

    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string authorityFile_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedResponse> routes_;
    std::vector<std::string> requestLines_;
    std::vector<std::string> lastHeaders_;
    std::vector<std::size_t> bodyBytesSent_;
    std::thread thread_;
};

} // namespace norvo::testing
