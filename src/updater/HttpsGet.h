#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace norvo::updater {

// How long an exchange may go without receiving anything, as the system's
// own network stack allows by default.
inline constexpr std::chrono::milliseconds defaultStallTimeout{60'000};

// One GET over HTTPS.
struct HttpsGetRequest {
    std::string url;
    // For the whole exchange, redirects included; zero for none, so that an
    // exchange goes on as long as data keeps arriving.
    std::chrono::milliseconds timeout{12'000};
    std::size_t maximumBodySize = 64 * 1024;
    // A PEM file of the certificate authorities to trust instead of the
    // system's; peers are always verified.
    std::optional<std::string> trustedCertificates;
    // The exchange fails once nothing has arrived for this long (above zero):
    // counted from its start and from each byte of a response's head or body
    // since, so a slow but live link is never cut off. Opening a connection
    // may take no longer either.
    std::chrono::milliseconds stallTimeout = defaultStallTimeout;
};

struct HttpsResponse {
    long status = 0; // of the last response, after redirects
    std::string body;
};

// Performs the request: https only, redirects followed to https addresses
// only, the peer's certificate and name verified, nothing cached. None when
// the exchange fails (no connection, a refused certificate or redirect, a
// time-out or stall, a body beyond the maximum, or `stop` requested
// meanwhile). Blocks; safe from any thread.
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
