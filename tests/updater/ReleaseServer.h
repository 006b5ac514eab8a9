#pragma once

// The loopback TLS server publishing signed releases, as the update host
// would, with a key made for the test.

#include "TlsTestServer.h"
#include "UpdateFixtures.h"

#include <cstdlib>
#include <string>

namespace norvo::testing {

// The text a release's signature covers, written out here as the signing
// program must produce it.
inline std::string releaseStatementText(const std::string& version, const std::string& sha256) {
    return "norvo-video-frambly update v1\ncom.norvo.video-frambly\n" + version + "\n" + sha256 + "\n";
}

struct ReleaseServer {
    inline static const std::string archivePath = "/releases/Frambly-1.2.zip";

    ReleaseServer() {
        // The exchange must reach the loopback server, never a proxy.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
    }

    // Serves `zip` and a signature of it for `version` by `signer` (by
    // default this server's key).
    void publish(const std::string& zip, const std::string& version = "1.2",
                 const SigningKey* signer = nullptr) {
        server.respond(archivePath, {200, zip});
        server.respond(archivePath + ".sig",
                       {200, (signer ? *signer : key).sign(releaseStatementText(version, sha256Hex(zip)))});
    }

    std::string archiveURL() const { return server.url(archivePath); }

    TlsTestServer server;
    SigningKey key;
};

} // namespace norvo::testing
