#include "updater/HttpsGet.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace norvo::updater {

namespace {

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the transfer callbacks share.
struct Transfer {
    const std::function<bool(std::string_view)>& receive;
    std::size_t maximum = 0;
    std::size_t received = 0;
    bool tooLarge = false;
    bool refused = false;
    bool late = false;
    std::stop_token stop;
    const std::function<std::chrono::milliseconds(std::uint64_t)>* timeoutForLength = nullptr;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // Past the time limit of the length the current response announced.
    bool pastLimitFor(curl_off_t length) const {
        if (timeoutForLength == nullptr || !*timeoutForLength || length <= 0) return false;
        return std::chrono::steady_clock::now() - started >
               (*timeoutForLength)(static_cast<std::uint64_t>(length));
    }
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    // Returning less than given ends the transfer with an error.
    if (length > transfer.maximum - transfer.received) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += length;
    if (!transfer.receive(std::string_view(data, length))) {
        transfer.refused = true;
        return 0;
    }
    return length;
}

int progress(void* context, curl_off_t announced, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (transfer.stop.stop_requested()) return 1;
    if (!transfer.pastLimitFor(announced)) return 0;
    transfer.late = true;
    return 1;
}

// Applies every option; false when libcurl refuses one.
bool configure(CURL* handle, const HttpsGetRequest& request, Transfer& transfer) {
    const auto ok = [](CURLcode code) { return code == CURLE_OK; };
    return ok(curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str())) &&
           ok(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https")) &&
           ok(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https")) &&
           ok(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()))) &&
           ok(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                               static_cast<long>(request.stallTimeout.count()))) &&
           ok(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(request.maximumBodySize))) &&
           ok(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive)) &&
           ok(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer)) &&
           ok(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress)) &&
           ok(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer)) &&
           (!request.trustedCertificates ||
            ok(curl_easy_setopt(handle, CURLOPT_CAINFO, request.trustedCertificates->c_str())));
}

HttpsTransfer failed(std::string error) {
    return {HttpsTransfer::Outcome::failed, 0, std::move(error)};
}

} // namespace

HttpsTransfer httpsStream(const HttpsGetRequest& request,
                          const std::function<bool(std::string_view)>& receiver, std::stop_token stop) {
    initialiseOnce();
    if (stop.stop_requested()) return failed("stopped");
    const EasyHandle handle(curl_easy_init());
    if (!handle) return failed("no transfer handle");
    Transfer transfer{receiver, request.maximumBodySize};
    transfer.stop = std::move(stop);
    transfer.timeoutForLength = &request.timeoutForLength;
    if (!configure(handle.get(), request, transfer)) return failed("a transfer option was refused");
    const CURLcode code = curl_easy_perform(handle.get());
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {HttpsTransfer::Outcome::tooLarge, 0, {}};
    if (transfer.late) return failed(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    if (code != CURLE_OK) return failed(curl_easy_strerror(code));
    HttpsTransfer done{HttpsTransfer::Outcome::completed, 0, {}};
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &done.status) != CURLE_OK)
        return failed("no response status");
    return done;
}

std::optional<HttpsResponse> httpsGet(const HttpsGetRequest& request, std::stop_token stop) {
    HttpsResponse response;
    const auto transfer = httpsStream(
        request,
        [&response](std::string_view data) {
            response.body.append(data);
            return true;
        },
        std::move(stop));
    if (transfer.outcome != HttpsTransfer::Outcome::completed) return std::nullopt;
    response.status = transfer.status;
    return response;
}

} // namespace norvo::updater
