#include "TlsTestServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace norvo::testing {

// Owners of the OpenSSL objects, each freed by its own function; outside the
// unnamed namespace, since the keys the server (a class of the header) holds
// are made of them.
namespace tls {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;
using Context = std::unique_ptr<SSL_CTX, ContextFree>;
using Connection = std::unique_ptr<SSL, SslFree>;

} // namespace tls

namespace {

using tls::Certificate;
using tls::Key;

void requireForServer(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(std::string("TLS test server: ") + what);
}

Key makeKey() {
    Key key(EVP_EC_gen("P-256"));
    requireForServer(key != nullptr, "cannot make a key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    requireForServer(extension != nullptr, "cannot make an extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `commonName` with `key`, signed by `issuerKey` (itself
// when `issuer` is null), valid from an hour ago for a day.
Certificate makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                            long serial) {
    Certificate certificate(X509_new());
    requireForServer(certificate != nullptr, "cannot make a certificate");
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    if (issuer) {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
        addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    } else {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    }
    requireForServer(X509_sign(certificate.get(), issuerKey, EVP_sha256()) > 0, "cannot sign a certificate");
    return certificate;
}

} // namespace

struct TlsTestServer::Keys {
    Key authorityKey = makeKey();
    Certificate authority =
        makeCertificate("Frambly Test Authority", authorityKey.get(), nullptr, authorityKey.get(), 1);
    Key serverKey = makeKey();
    Certificate server =
        makeCertificate("127.0.0.1", serverKey.get(), authority.get(), authorityKey.get(), 2);
    tls::Context context{SSL_CTX_new(TLS_server_method())};
};

TlsTestServer::TlsTestServer() : keys_(std::make_unique<Keys>()) {
    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    requireForServer(keys_->context &&
                         SSL_CTX_use_certificate(keys_->context.get(), keys_->server.get()) == 1 &&
                         SSL_CTX_use_PrivateKey(keys_->context.get(), keys_->serverKey.get()) == 1,
                     "cannot set up TLS");

    char path[] = "/tmp/frambly-test-authority-XXXXXX";
    const int fd = ::mkstemp(path);
    requireForServer(fd >= 0, "cannot make the authority file");
    FILE* file = ::fdopen(fd, "w");
    requireForServer(file && PEM_write_X509(file, keys_->authority.get()) == 1,
                     "cannot write the authority file");
    std::fclose(file);
    authorityFile_ = path;

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    requireForServer(listener_ >= 0, "cannot make a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    requireForServer(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                         ::listen(listener_, 8) == 0 &&
                         ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
                     "cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
    ::unlink(authorityFile_.c_str());
}

void TlsTestServer::respond(const std::string& path, ScriptedResponse response) {
    const std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::string TlsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TlsTestServer::requestLines() const {
    const std::lock_guard lock(mutex_);
    return requestLines_;
}

std::vector<std::string> TlsTestServer::lastHeaders() const {
    const std::lock_guard lock(mutex_);
    return lastHeaders_;
}

std::vector<std::size_t> TlsTestServer::bodyBytesSent() const {
    const std::lock_guard lock(mutex_);
    return bodyBytesSent_;
}

void TlsTestServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        answer(client);
        ::close(client);
    }
}

void TlsTestServer::answer(int client) {
    // A client that stops talking never holds the server past a few seconds.
    const timeval limit{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    tls::Connection ssl(SSL_new(keys_->context.get()));
    SSL_set_fd(ssl.get(), client);
    if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();
        return; // the client refused the certificate, or went away
    }
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int read = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (read <= 0) return;
        request.append(buffer, static_cast<std::size_t>(read));
    }
    const std::string head = request.substr(0, request.find("\r\n\r\n"));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= head.size();) {
        const std::size_t end = std::min(head.find("\r\n", start), head.size());
        lines.push_back(head.substr(start, end - start));
        start = end + 2;
    }
    const std::string& requestLine = lines.front();
    const std::size_t pathStart = requestLine.find(' ') + 1;
    const std::string path = requestLine.substr(pathStart, requestLine.find(' ', pathStart) - pathStart);
    ScriptedResponse response{404, {}, {}, false, {}, true};
    {
        const std::lock_guard lock(mutex_);
        requestLines_.push_back(requestLine);
        lastHeaders_.assign(lines.begin() + 1, lines.end());
        if (const auto found = routes_.find(path); found != routes_.end()) response = found->second;
    }
    if (response.stall) {
        holdUntilClientLeaves(client, ssl.get());
        return;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " Scripted\r\nConnection: close\r\n";
    if (response.sendsLength)
        reply += "Content-Length: " + std::to_string(response.declaredLength.value_or(response.body.size())) +
                 "\r\n";
    for (const std::string& header : response.headers)
        reply += header + "\r\n";
    reply += "\r\n";
    const std::size_t bodyEnd =
        std::min(response.silentAfter.value_or(response.body.size()), response.body.size());
    const bool trickles = response.trickle.count() > 0;
    if (!trickles) reply.append(response.body, 0, bodyEnd);
    bool open = true;
    for (std::size_t sent = 0; open && sent < reply.size();) {
        const int written = SSL_write(ssl.get(), reply.data() + sent, static_cast<int>(reply.size() - sent));
        open = written > 0;
        if (open) sent += static_cast<std::size_t>(written);
    }
    std::size_t bodySent = open && !trickles ? bodyEnd : 0;
    while (trickles && open && !stopping_ && bodySent < bodyEnd) {
        std::this_thread::sleep_for(response.trickle);
        open = SSL_write(ssl.get(), response.body.data() + bodySent, 1) == 1;
        if (open) ++bodySent;
    }
    if (open && response.silentAfter) holdUntilClientLeaves(client, ssl.get());
    {
        const std::lock_guard lock(mutex_);
        bodyBytesSent_.push_back(bodySent);
    }
    SSL_shutdown(ssl.get());
}

void TlsTestServer::holdUntilClientLeaves(int client, SSL* ssl) const {
    char buffer[4096];
    while (!stopping_) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        if (SSL_read(ssl, buffer, sizeof buffer) <= 0) {
            ERR_clear_error();
            return;
        }
    }
}

} // namespace norvo::testing
