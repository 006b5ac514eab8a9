#include "ReleaseServer.h"

#include "support/LoopbackListener.h"
#include "support/MediaFixtures.h"
#include "updater/NorvoSelfUpdater.h"
#include "updater/NorvoSelfUpdaterError.h"
#include "updater/ReleaseSignature.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace norvo::updater {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedResponse;
using testing::SigningKey;
using testing::TemporaryFolder;
using testing::ZipEntry;
using Error = NorvoSelfUpdaterError;

const std::string& archivePath = testing::ReleaseServer::archivePath;

std::string statement(const std::string& version, const std::string& sha256) {
    return testing::releaseStatementText(version, sha256);
}

// What a call threw: an installer error, a transfer error, the stop, or
// nothing.
struct Thrown {
    std::optional<Error> error;
    bool transfer = false;
    bool stopped = false;
};

Thrown thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const NorvoSelfUpdaterFailure& failure) {
        return {failure.error()};
    } catch (const TransferError&) {
        return {std::nullopt, true};
    } catch (const InstallStopped&) {
        return {std::nullopt, false, true};
    }
    return {};
}

class UpdateDownload : public ::testing::Test, public testing::ReleaseServer {
protected:
    void SetUp() override {
        settings.publicKey = key.publicKey();
        settings.trustedCertificates = server.authorityFile();
        release = testing::zipBytes(testing::releaseEntries("1.2"));
    }

    std::filesystem::path work() const { return folder / "norvo-update-1"; }

    // Fetches the archive at `url` into a fresh work folder.
    std::filesystem::path fetch(const std::optional<std::string>& sha256, const std::string& version = "1.2",
                                std::optional<std::string> url = std::nullopt, std::stop_token stop = {}) {
        std::filesystem::remove_all(work());
        std::filesystem::create_directory(work());
        const auto address = WebAddress::parse(url.value_or(server.url(archivePath)));
        return NorvoSelfUpdater::fetchVerifiedApp(version, *address, sha256, work(), settings,
                                                  std::move(stop));
    }

    Thrown refusal(const std::optional<std::string>& sha256, const std::string& version = "1.2") {
        return thrownBy([&] { fetch(sha256, version); });
    }

    // What fetching the archive at `url` threw, stopped once `stop` is
    // requested or, should it still run, after a minute: a download that
    // hangs shows as stopped instead of holding the test.
    Thrown refusalUnless(std::stop_source stop, const std::optional<std::string>& sha256,
                         std::optional<std::string> url = std::nullopt) {
        auto outcome = std::async(std::launch::async, [&] {
            return thrownBy([&] { fetch(sha256, "1.2", url, stop.get_token()); });
        });
        if (outcome.wait_for(60s) == std::future_status::timeout) stop.request_stop();
        return outcome.get();
    }

    TemporaryFolder folder;
    InstallSettings settings;
    std::string release;
};

TEST_F(UpdateDownload, AVerifiedReleaseIsUnpackedAndItsAppFound) {
    publish(release);
    const auto app = fetch(testing::sha256Hex(release));
    EXPECT_EQ(app, work() / "unpacked" / "Frambly.app");
    EXPECT_EQ(
        testing::listTree(work()),
        (std::vector<std::string>{"unpacked", "unpacked/Frambly.app", "unpacked/Frambly.app/app-info.json",
                                  "unpacked/Frambly.app/bin", "unpacked/Frambly.app/bin/norvo-frambly",
                                  "update.zip", "update.zip.sig"}));
    EXPECT_EQ(testing::readFile(work() / "update.zip"), release);
    struct stat facts {};
    ASSERT_EQ(::stat((app / "bin/norvo-frambly").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0755u);
    EXPECT_EQ(server.requestLines(),
              (std::vector<std::string>{"GET /releases/Frambly-1.2.zip HTTP/1.1",
                                        "GET /releases/Frambly-1.2.zip.sig HTTP/1.1"}));
}

TEST_F(UpdateDownload, ABadAnswerIsADownloadErrorAndABrokenConnectionPassesItsOwn) {
    settings.maximumArchiveSize = 1024;
    const std::string big(2048, 'x');
    struct Case {
        const char* what;
        ScriptedResponse response;
        Thrown expected;
    };
    const std::vector<Case> cases = {
        {"404", {404, release}, {Error::download}},
        {"206", {206, release}, {Error::download}},
        {"an announced length past the cap", {200, big}, {Error::download}},
        {"bytes past the cap, no length announced", {200, big, {}, false, {}, false}, {Error::download}},
        {"a connection dropped before the announced end", {200, "PK", {}, false, 900}, {std::nullopt, true}},
    };
    for (const Case& c : cases) {
        server.respond(archivePath, c.response);
        const Thrown thrown = refusal(testing::sha256Hex(c.response.body));
        EXPECT_EQ(thrown.error, c.expected.error) << c.what;
        EXPECT_EQ(thrown.transfer, c.expected.transfer) << c.what;
        EXPECT_FALSE(std::filesystem::exists(work() / "unpacked")) << c.what;
    }
}

TEST_F(UpdateDownload, RedirectsAreFollowedToHttpsOnly) {
    publish(release);
    const std::string moved = "/moved.zip";
    server.respond(moved, {302, "", {"Location: " + server.url(archivePath)}});
    server.respond(moved + ".sig", {302, "", {"Location: " + server.url(archivePath + ".sig")}});
    EXPECT_NO_THROW(fetch(testing::sha256Hex(release), "1.2", server.url(moved)));

    const testing::LoopbackListener plain;
    server.respond(moved,
                   {302, "", {"Location: http://127.0.0.1:" + std::to_string(plain.port()) + archivePath}});
    EXPECT_TRUE(thrownBy([&] { fetch(testing::sha256Hex(release), "1.2", server.url(moved)); }).transfer);
    EXPECT_FALSE(plain.sawConnection());
}

TEST_F(UpdateDownload, TheChecksumIsRequiredAndComparedTrimmedInAnyCase) {
    publish(release);
    std::string upper = testing::sha256Hex(release);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(refusal(upper + "\n").error, std::nullopt);
    EXPECT_EQ(refusal(" \t" + testing::sha256Hex(release) + "\r\n").error, std::nullopt);

    const std::vector<std::optional<std::string>> refused = {std::nullopt,
                                                             "",
                                                             " \n",
                                                             testing::sha256Hex("other bytes"),
                                                             testing::sha256Hex(release).substr(1),
                                                             testing::sha256Hex(release) + "0"};
    for (const auto& sha256 : refused) {
        EXPECT_EQ(refusal(sha256).error, Error::checksum) << sha256.value_or("(none)");
        EXPECT_FALSE(std::filesystem::exists(work() / "unpacked"));
    }
}

TEST_F(UpdateDownload, OnlyTheMakersSignatureOfThisVersionAndArchiveIsAccepted) {
    const SigningKey other;
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const std::vector<Case> cases = {
        {"another key", [&] { publish(release, "1.2", &other); }},
        {"another version's signature", [&] { publish(release, "1.1"); }},
        {"no signature file",
         [&] {
             publish(release);
             server.respond(archivePath + ".sig", {404, ""});
         }},
        {"a signature file past 1 KiB",
         [&] {
             publish(release);
             server.respond(archivePath + ".sig", {200, std::string(1025, 's')});
         }},
        {"a signature of another archive",
         [&] {
             publish(release);
             server.respond(archivePath + ".sig", {200, key.sign(statement("1.2", testing::sha256Hex("x")))});
         }},
    };
    for (const Case& c : cases) {
        c.serve();
        EXPECT_EQ(refusal(testing::sha256Hex(release)).error, Error::badSignature) << c.what;
        EXPECT_FALSE(std::filesystem::exists(work() / "unpacked")) << c.what;
    }
    // A build without a key accepts nothing.
    publish(release);
    settings.publicKey.clear();
    EXPECT_EQ(refusal(testing::sha256Hex(release)).error, Error::badSignature);
}

TEST_F(UpdateDownload, ATamperedArchiveFailsItsChecksumAndItsSignature) {
    publish(release);
    std::string tampered = release;
    tampered[tampered.size() / 2] ^= 0x01;
    server.respond(archivePath, {200, tampered});
    EXPECT_EQ(refusal(testing::sha256Hex(release)).error, Error::checksum);
    // A feed checksum that names the tampered bytes does not help: the
    // signature covers the published ones.
    EXPECT_EQ(refusal(testing::sha256Hex(tampered)).error, Error::badSignature);
    EXPECT_FALSE(std::filesystem::exists(work() / "unpacked"));
}

TEST_F(UpdateDownload, TheAppMustBeAtTheTopNamedForThisApplicationAndVersion) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        std::string version;
        std::optional<Error> expected;
    };
    const auto inside = [](std::vector<ZipEntry> entries, const std::string& prefix) {
        for (ZipEntry& entry : entries)
            entry.name = prefix + entry.name;
        return entries;
    };
    const auto joined = [](std::vector<ZipEntry> first, const std::vector<ZipEntry>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const auto other = testing::releaseEntries("1.2", "A.app", "com.example.other");
    const std::vector<Case> cases = {
        {"the app in a sub-folder", inside(testing::releaseEntries("1.2"), "Release/"), "1.2",
         Error::notFound},
        {"no app", {{"README", "hello"}}, "1.2", Error::notFound},
        {"a file named like an app", {{"Frambly.app", "hello"}}, "1.2", Error::notFound},
        {"another identifier", testing::releaseEntries("1.2", "Frambly.app", "com.example.other"), "1.2",
         Error::wrongApp},
        {"no app-info", {{"Frambly.app/bin/norvo-frambly", "#!/bin/sh\n"}}, "1.2", Error::wrongApp},
        {"1.2.0 announced as 1.2", testing::releaseEntries("1.2.0"), "1.2", Error::wrongVersion},
        {"1.2 announced as 1.2.0", testing::releaseEntries("1.2"), "1.2.0", Error::wrongVersion},
        {"another version beside another app", joined(other, testing::releaseEntries("1.1", "B.app")), "1.2",
         Error::wrongVersion},
        {"this app after another one by name", joined(other, testing::releaseEntries("1.2", "B.app")), "1.2",
         std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string zip = testing::zipBytes(c.entries);
        publish(zip, c.version);
        EXPECT_EQ(refusal(testing::sha256Hex(zip), c.version).error, c.expected) << c.what;
    }
    const std::string mixed = testing::zipBytes(
        joined(joined(other, testing::releaseEntries("1.1", "B.app")),
               joined(testing::releaseEntries("1.2", "D.app"), testing::releaseEntries("1.2", "C.app"))));
    publish(mixed);
    EXPECT_EQ(fetch(testing::sha256Hex(mixed)).filename(), "C.app");
    // The refusals say what was wrong, not that the signature was.
    EXPECT_NE(std::string(errorDescription(Error::wrongApp)).find("another application"), std::string::npos);
    EXPECT_NE(std::string(errorDescription(Error::wrongVersion)).find("another version"), std::string::npos);
}

// The stall limit is 2 s here. A download goes on as long as bytes keep
// coming, however slowly: the archive, a byte every 5 ms, takes longer than
// the limit. Once nothing has come for the limit it fails with the
// transport's time-out: a server gone silent before its head, after it or in
// the middle of the body, or one that never completes the connection. The
// size cap holds however slowly the bytes come.
TEST_F(UpdateDownload, ADownloadGoesOnWhileBytesComeAndFailsOnceNoneHaveComeForTheStallLimit) {
    settings.downloadStallLimit = 2s;
    publish(release);
    ScriptedResponse slow{200, release};
    slow.trickle = 5ms;
    ScriptedResponse slowPastTheCap{200, std::string(3000, 'x'), {}, false, {}, false};
    slowPastTheCap.trickle = 10ms;
    const auto silentAfter = [&](std::size_t bytes) {
        ScriptedResponse silent{200, release};
        silent.silentAfter = bytes;
        return silent;
    };
    const auto timedOut = Thrown{std::nullopt, true};
    struct Case {
        const char* what;
        ScriptedResponse response;
        std::uint64_t cap;
        Thrown expected;
    };
    const std::vector<Case> cases = {
        {"a slow archive", slow, settings.maximumArchiveSize, {}},
        {"silent after half the archive", silentAfter(release.size() / 2), settings.maximumArchiveSize,
         timedOut},
        {"silent after the head", silentAfter(0), settings.maximumArchiveSize, timedOut},
        {"no answer to the request", {200, "", {}, true}, settings.maximumArchiveSize, timedOut},
        {"slow bytes past the cap, no length announced", slowPastTheCap, 100, {Error::download}},
    };
    for (const Case& c : cases) {
        server.respond(archivePath, c.response);
        settings.maximumArchiveSize = c.cap;
        const Thrown thrown = refusalUnless(std::stop_source(), testing::sha256Hex(release));
        EXPECT_EQ(thrown.error, c.expected.error) << c.what;
        EXPECT_EQ(thrown.transfer, c.expected.transfer) << c.what;
        EXPECT_FALSE(thrown.stopped) << c.what;
    }

    // A server that takes the connection and never answers the handshake.
    const testing::LoopbackListener mute;
    const Thrown thrown = refusalUnless(std::stop_source(), testing::sha256Hex(release),
                                        "https://127.0.0.1:" + std::to_string(mute.port()) + archivePath);
    EXPECT_TRUE(thrown.transfer);
    EXPECT_FALSE(thrown.stopped);
}

// A stop ends a download at once, however steadily its bytes keep coming:
// the server sees the client leave long before the body is through.
TEST_F(UpdateDownload, AStopEndsATricklingDownloadAtOnce) {
    publish(release);
    ScriptedResponse slow{200, std::string(3000, 'x')};
    slow.trickle = 20ms;
    server.respond(archivePath, slow);
    std::stop_source stop;
    // Stops once part of the body is in the archive's file.
    std::jthread stopper([&] {
        const auto end = std::chrono::steady_clock::now() + 30s;
        const auto received = [&] {
            std::error_code missing;
            const auto size = std::filesystem::file_size(work() / "update.zip", missing);
            return missing ? std::uintmax_t{0} : size;
        };
        while (received() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        stop.request_stop();
    });
    EXPECT_TRUE(refusalUnless(stop, testing::sha256Hex(slow.body)).stopped);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (server.bodyBytesSent().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server.bodyBytesSent().size(), 1u);
    EXPECT_GT(server.bodyBytesSent().front(), 0u);
    EXPECT_LT(server.bodyBytesSent().front(), slow.body.size() / 2);
}

TEST(UpdateSignatureAddress, SigIsAddedToThePath) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://h.example/a/F-1.2.zip", "https://h.example/a/F-1.2.zip.sig"},
        {"https://h.example:8443/F.zip?token=1#x", "https://h.example:8443/F.zip.sig?token=1#x"},
        {"https://h.example", std::nullopt},
        {"https://h.example/", std::nullopt},
        {"https://h.example?x=/a", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(NorvoSelfUpdater::signatureURL(*WebAddress::parse(url)), expected) << url;
}

TEST(ReleaseSigning, TheSigningKeyFileSignsWhatTheBuildsPublicKeyVerifies) {
    TemporaryFolder folder;
    const SigningKey key;
    key.writePrivateKey(folder / "key.pem");
    EXPECT_EQ(publicKeyText(folder / "key.pem"), key.publicKey());
    const std::string text = statement("1.2", testing::sha256Hex("archive"));
    EXPECT_EQ(releaseStatement("com.norvo.video-frambly", "1.2", testing::sha256Hex("archive")), text);
    const std::string signature = signReleaseStatement(text, folder / "key.pem");
    EXPECT_TRUE(verifyReleaseSignature(text, signature, key.publicKey()));
    EXPECT_FALSE(
        verifyReleaseSignature(statement("1.3", testing::sha256Hex("archive")), signature, key.publicKey()));
    EXPECT_FALSE(verifyReleaseSignature(text, signature, SigningKey().publicKey()));
    for (const std::string& malformed :
         {std::string(), std::string("MCowBQYDK2VwAyEA"), key.publicKey() + "AAAA"})
        EXPECT_FALSE(verifyReleaseSignature(text, signature, malformed)) << malformed;

    // A file that holds no Ed25519 key is refused.
    testing::writeFile(folder / "broken.pem",
                       "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    EXPECT_THROW(signReleaseStatement(text, folder / "broken.pem"), std::runtime_error);
    EXPECT_THROW(signReleaseStatement(text, folder / "missing.pem"), std::runtime_error);
}

} // namespace
} // namespace norvo::updater
