/*
 * Runs the PocketSphinx recogniser over small sh scripts that take the helper's place. Each script
 * plays one way the helper can answer and end: it prints "ready", word lines or garbage, then
 * exits with a code, is killed, or hangs. For every case the test checks that the recognition task
 * makes exactly one report, with the expected words or error, and leaves no child process behind.
 * A last test checks that a recogniser whose helper is missing is not available.
 */
#include "SpeechFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <mutex>

namespace norvo::testing {
namespace {

using editor::SpeechRecognitionError;
using editor::SpeechRecognitionResult;

// What a recognition task reported.
struct Reports {
    std::mutex mutex;
    int count = 0;
    std::string last;

    // The handler's arguments are folded into `last`. An error gives its kind and description. A
    // result gives "final:" or "partial:" followed by each segment's substring after a space, so a
    // result with no segments reads just "final:".
    void add(const std::optional<SpeechRecognitionResult>& result,
             const std::optional<SpeechRecognitionError>& error) {
        std::lock_guard guard(mutex);
        ++count;
        if (error) {
            last = (error->kind == SpeechRecognitionError::Kind::unavailable ? "unavailable: " : "failed: ") +
                   error->localizedDescription;
        } else {
            last = result->isFinal ? "final:" : "partial:";
            for (const auto& segment : result->segments)
                last += " " + segment.substring;
        }
    }
};

TEST(HelperTranscription, WhatTheHelperSaysAndHowItEndsBecomeOneReport) {
    struct Case {
        const char* name;
        const char* script; // the helper's body, run by sh
        std::string expected;
    };
    // In the "unlikely" case, words with a probability below 0.2 are dropped: 0.05 and 0.1999 go,
    // while 0.2 and 0.97 stay. Exits 13, 14 and 15 after "ready" name the read, no-sound and
    // decode failures. An exit before "ready" means unavailable. A kill, exit 1 after "ready", or
    // garbage followed by a hang all read as an unexpected stop. A word line without its newline
    // is not reported.
    const std::vector<Case> cases{
        {"words", R"(echo ready; printf '0.50\t0.20\t0.9\tgo\n1.00\t0.30\t1.0\tforward\n')",
         "final: go forward"},
        {"words the recogniser holds unlikely",
         R"(echo ready; printf '0.5\t0.2\t0.05\tah\n1\t0.3\t0.2\tgo\n2\t0.3\t0.1999\tum\n3\t0.2\t0.97\tnow\n')",
         "final: go now"},
        {"no words", "echo ready", "final:"},
        {"ended before its model loaded", "exit 1", "unavailable: The speech model could not be loaded."},
        {"no sound", "echo ready; exit 14", "failed: \u201Cclip.wav\u201D has no sound."},
        {"sound that does not decode", "echo ready; exit 15",
         "failed: The sound of \u201Cclip.wav\u201D could not be decoded."},
        {"killed", "echo ready; kill -9 $$", "failed: Speech recognition stopped unexpectedly."},
        {"library exit after ready", "echo ready; exit 1",
         "failed: Speech recognition stopped unexpectedly."},
        {"garbled and then hanging", "echo ready; echo garbage; exec sleep 60",
         "failed: Speech recognition stopped unexpectedly."},
        {"words without a line break, then a failure", R"(echo ready; printf '0.50\t0.20\t1\tgo'; exit 13)",
         "failed: \u201Cclip.wav\u201D could not be read."},
    };
    TemporaryFolder folder;
    const auto clip = folder / "clip.wav";
    // The clip only has to exist: no script reads it.
    std::ofstream(clip) << "RIFF";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto helper = folder / "helper";
        std::filesystem::remove(helper);
        std::ofstream(helper) << "#!/bin/sh\n" << c.script << "\n";
        // The owner gets execute rights, so the script can be run as the helper.
        std::filesystem::permissions(helper, std::filesystem::perms::owner_all);

        speech::PocketSphinxRecognizer recognizer({helper, speech::defaultSpeechModelRoot});
        const auto forLocale = recognizer.recognizer("en-US");
        ASSERT_TRUE(forLocale && forLocale->isAvailable());
        Reports reports;
        const auto task = forLocale->recognitionTask(
            {clip.string()}, [&](auto result, auto error) { reports.add(result, error); });
        // The test waits for the first report, then for every helper to be reaped, and only then
        // checks the count. A second report arriving during the wait would still make the count
        // differ from 1.
        ASSERT_TRUE(eventually([&] {
            std::lock_guard guard(reports.mutex);
            return reports.count > 0;
        }));
        EXPECT_TRUE(eventually([] { return childProcesses().empty(); })) << "a helper is left";
        std::lock_guard guard(reports.mutex);
        EXPECT_EQ(reports.count, 1);
        EXPECT_EQ(reports.last, c.expected);
    }
}

// A helper path that does not exist still yields a recogniser for the locale. It reports itself
// unavailable but still on-device.
TEST(HelperTranscription, ARecogniserWithoutItsHelperIsNotAvailable) {
    speech::PocketSphinxRecognizer recognizer(
        {"/nonexistent/norvo-speech-helper", speech::defaultSpeechModelRoot});
    const auto forLocale = recognizer.recognizer("en-US");
    ASSERT_TRUE(forLocale);
    EXPECT_FALSE(forLocale->isAvailable());
    EXPECT_TRUE(forLocale->supportsOnDeviceRecognition());
}

} // namespace
} // namespace norvo::testing
