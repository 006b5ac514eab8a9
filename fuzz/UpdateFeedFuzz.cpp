// Feeds arbitrary bytes to the update feed's reader the way a check does. The
// decision never throws; an entry offered has an https download address with
// a host and a version newer than the running one; whatever reads as an entry
// writes and reads back as the same entry. The bytes are also compared as two
// versions (split at the first line break), which must never both be newer
// than each other, nor one newer than itself.
#include "core/updates/Updater.h"
#include "core/updates/Versioning.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkVersions(std::string_view text) {
    const std::size_t line = text.find('\n');
    const std::string_view a = text.substr(0, line);
    const std::string_view b = line == std::string_view::npos ? std::string_view() : text.substr(line + 1);
    check(!(norvo::Versioning::isNewer(a, b) && norvo::Versioning::isNewer(b, a)));
    check(!norvo::Versioning::isNewer(a, a));
    if (norvo::Versioning::isNewer(a, b))
        check(norvo::Versioning::isValid(a) && norvo::Versioning::isValid(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const norvo::UpdateCheckOutcome outcome = norvo::Updater::availableUpdate(body, "1.4");
    check(outcome.entry.has_value() == (outcome.kind == norvo::UpdateCheckOutcome::Kind::newer));
    if (outcome.entry) {
        const auto address = outcome.entry->downloadURL();
        check(address && address->scheme == "https" && !address->host.empty());
        check(norvo::Versioning::isNewer(outcome.entry->version, "1.4"));
    }

    try {
        const norvo::UpdateInfo entry = norvo::readUpdateInfo(body);
        check(norvo::readUpdateInfo(norvo::updateFeedText(entry)) == entry);
    } catch (const std::exception&) {
        // Not an entry: refused with an error, as the check expects.
    }
    checkVersions(body);
    return 0;
}
