#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

namespace norvo::updater {

// One GET of a small document over HTTPS.
struct HttpsGetRequest {
    std::string url;
    std::chrono::milliseconds timeout{12'000}; // for the whole exchange, redirects included
    std::size_t maximumBodySize = 64 * 1024;
    // A PEM file of the certificate authorities to trust instead of the
    // system's; peers are always verified.
    std::optional<std::string> trustedCertificates;
};

struct HttpsResponse {
    long status = 0; // of the last response, after redirects
    std::string body;
};

// Performs the request: https only, redirects followed to https addresses
// only, the peer's certificate and name verified, nothing cached. None when
// the exchange fails (no connection, a refused certificate or redirect, the
// time-out, a body beyond the maximum, or `stop` requested meanwhile). Blocks;
// safe from any thread.
std::optional<HttpsResponse> httpsGet(const HttpsGetRequest& request, std::stop_token stop = {});

} // namespace norvo::updater
