/*
 * Wraps libcurl's easy interface in an HTTPS-only GET. httpsStream makes one handle per call and
 * configures it with callbacks that all share a Transfer on its stack. It runs the transfer to the
 * end and reports completed with the status, tooLarge, or failed with a message. Body bytes go
 * straight to the caller's receiver, which can end the transfer by returning false; httpsGet
 * gathers them into a string. Header and body callbacks refresh lastArrival, and the progress
 * callback ends the transfer when that goes stale or a stop is requested.
 */
#include "updater/HttpsGet.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace norvo::updater {

namespace {

// The deleter frees the handle with curl_easy_cleanup on every return path of httpsStream.
struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

void initialiseOnce() {
    // call_once runs the global initialisation exactly once, even when several threads start
    // transfers at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// What the transfer callbacks share.
struct Transfer {
    // Refers to the caller's receiver; a Transfer lives only inside httpsStream, within that call.
    const std::function<bool(std::string_view)>& receive;
    std::size_t maximum = 0;
    std::chrono::milliseconds stallTimeout{0};
    std::size_t received = 0;
    bool tooLarge = false;
    bool refused = false;
    bool stalled = false;
    std::stop_token stop;
    // The clock starts at construction, so the wait for the first byte counts towards a stall.
    Clock::time_point lastArrival = Clock::now();

    void arrived() { lastArrival = Clock::now(); }
    bool silentTooLong() const { return Clock::now() - lastArrival > stallTimeout; }
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    transfer.arrived();
    // Returning less than given ends the transfer with an error.
    if (length > transfer.maximum - transfer.received) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += length;
    if (!transfer.receive(std::string_view(data, length))) {
        // Returning 0 makes libcurl end with a write error, so a refusal comes back as failed with
        // that error's text.
        transfer.refused = true;
        return 0;
    }
    return length;
}

// A response's head counts as arrival as much as its body does.
std::size_t receiveHead(char*, std::size_t size, std::size_t count, void* context) {
    static_cast<Transfer*>(context)->arrived();
    // Returning the full size lets the transfer go on; header bytes do not count against the body
    // limit.
    return size * count;
}

// Called often while data flows and about once a second while none does.
int progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(context);
    // A non-zero return aborts the transfer, so a stop request ends it as failed.
    if (transfer.stop.stop_requested()) return 1;
    if (!transfer.silentTooLong()) return 0;
    // The flag tells a stall apart from a stop, so that httpsStream can report it as a time-out.
    transfer.stalled = true;
    return 1;
}

// Applies every option; false when libcurl refuses one.
bool configure(CURL* handle, const HttpsGetRequest& request, Transfer& transfer) {
    const auto ok = [](CURLcode code) { return code == CURLE_OK; };
    // && stops at the first refused option. Only https is allowed, for the first request and for
    // up to 5 redirects, with peer and host checks on. stallTimeout also serves as the connect
    // time-out, NOSIGNAL keeps libcurl from using signals for time-outs, and MAXFILESIZE stops a
    // body whose announced length is over the limit before it is read. Without
    // trustedCertificates, libcurl's default certificate store applies.
    return ok(curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str())) &&
           ok(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https")) &&
           ok(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https")) &&
           ok(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()))) &&
           ok(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                               static_cast<long>(request.stallTimeout.count()))) &&
           ok(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(request.maximumBodySize))) &&
           ok(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive)) &&
           ok(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer)) &&
           ok(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, receiveHead)) &&
           ok(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer)) &&
           ok(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L)) &&
           ok(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress)) &&
           ok(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer)) &&
           (!request.trustedCertificates ||
            ok(curl_easy_setopt(handle, CURLOPT_CAINFO, request.trustedCertificates->c_str())));
}

// Failures always carry status 0.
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
    // Aggregate initialisation fills receive, maximum and stallTimeout in declaration order.
    Transfer transfer{receiver, request.maximumBodySize, request.stallTimeout};
    transfer.stop = std::move(stop);
    if (!configure(handle.get(), request, transfer)) return failed("a transfer option was refused");
    const CURLcode code = curl_easy_perform(handle.get());
    // The size check comes first because an abort from the write callback also shows up as an
    // error code; CURLE_FILESIZE_EXCEEDED covers an announced length over the limit.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {HttpsTransfer::Outcome::tooLarge, 0, {}};
    // This comes before the generic check, since a progress abort would otherwise be reported as
    // aborted by callback rather than as a time-out.
    if (transfer.stalled) return failed(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    if (code != CURLE_OK) return failed(curl_easy_strerror(code));
    HttpsTransfer done{HttpsTransfer::Outcome::completed, 0, {}};
    // After redirects, libcurl reports the last response's code.
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &done.status) != CURLE_OK)
        return failed("no response status");
    return done;
}

std::optional<HttpsResponse> httpsGet(const HttpsGetRequest& request, std::stop_token stop) {
    HttpsResponse response;
    const auto transfer = httpsStream(
        request,
        [&response](std::string_view data) {
            // This receiver never refuses; the body limit is already enforced in receive.
            response.body.append(data);
            return true;
        },
        std::move(stop));
    // tooLarge and failed both become nullopt.
    if (transfer.outcome != HttpsTransfer::Outcome::completed) return std::nullopt;
    response.status = transfer.status;
    return response;
}

} // namespace norvo::updater
