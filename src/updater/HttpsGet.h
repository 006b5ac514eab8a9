#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace norvo::updater {

// One GET over HTTPS.
struct HttpsGetRequest {
    std::string url;
    // For the whole exchange, redirects included; zero for no limit (a
    // download still fails once nothing has arrived for `stallTimeout`).
    std::chrono::milliseconds timeout{12'000};
    std::size_t maximumBodySize = 64 * 1024;
    // A PEM file of the certificate authorities to trust instead of the
    // system's; peers are always verified.
    std::optional<std::string> trustedCertificates;
    std::chrono::seconds stallTimeout{30};
    // When set, a response that announces its length must also be through
    // within the time this gives for that length (from the exchange's
    // start), which may be far less than `timeout`, set for the largest body.
    std::function<std::chrono::milliseconds(std::uint64_t length)> timeoutForLength;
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

// How a streamed exchange ended.
struct HttpsTransfer {
    enum class Outcome {
        completed, // `status` holds the last response's status
        tooLarge,  // the announced length or the bytes received passed the maximum
        failed,    // the exchange broke off; `error` says how
    };
    Outcome outcome = Outcome::failed;
    long status = 0;
    std::string error;
};

// Performs the request as `httpsGet` does, handing the body to `receive` as it
// arrives (only the last response's body; false from `receive` ends the
// exchange as failed). Blocks; safe from any thread.
HttpsTransfer httpsStream(const HttpsGetRequest& request,
                          const std::function<bool(std::string_view)>& receive, std::stop_token stop = {});

} // namespace norvo::updater
