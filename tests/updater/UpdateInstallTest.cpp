/*
 * Tests the self-updater's install of a signed 1.2 over an installed 1.1 served from a loopback
 * release server. Some tests run the install in-process through SelfUpdater::install; others run
 * the separate install helper program in its own process group. A relaunch is observed through the
 * arguments file that the release's script writes when started, and cleanup is observed through
 * the private base. Other tests cover unsafe bases and locations refused before any request, error
 * mapping, stopping a download or an armed swap, leftovers beside the installed copy, and removal
 * of abandoned work folders.
 */
#include "ReleaseServer.h"

#include "support/MediaFixtures.h"
#include "updater/SelfUpdater.h"
#include "updater/WorkFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <system_error>
#include <thread>

extern char** environ;

namespace norvo::updater {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryFolder;

// A copy of 1.1 in a release folder the user owns, a signed 1.2 on the
// loopback server and a private base for the install.
class UpdateInstall : public ::testing::Test, public testing::ReleaseServer {
protected:
    void SetUp() override {
        // The installed 1.1 and the served 1.2 carry the same argumentsFile, so whichever copy is
        // started writes its version and arguments to `launched`.
        testing::writeCopy(installed, "1.1", launched.string());
        zip = testing::zipBytes(
            testing::releaseEntries("1.2", "Frambly.app", "com.norvo.video-frambly", launched.string()));
        // publish is called with the default version and key, so the archive is signed with the
        // fixture's `key`, whose public half goes into `settings.publicKey`.
        publish(zip);
        settings.installRoot = installed;
        settings.privateBase = base;
        settings.publicKey = key.publicKey();
        settings.trustedCertificates = server.authorityFile();
        // Pins the non-root case, so each test runs the same way whether or not the tests run as
        // root.
        settings.system.runsAsRoot = [] { return false; };
    }

    // The feed entry for 1.2, whose checksum matches the published archive; tests alter single
    // fields of it to provoke failures.
    UpdateInfo entry() const { return {"1.2", archiveURL(), std::nullopt, testing::sha256Hex(zip)}; }

    // Runs the install helper as the running copy, in a process group of its
    // own; returns its process.
    pid_t startHelper(const std::string& project, const std::optional<std::filesystem::path>& marker) {
        // The helper's arguments, in the order it reads them, carry the same values the in-process
        // tests pass through `settings` and `entry()`; the marker path is appended only when
        // given.
        std::vector<std::string> arguments = {NORVO_UPDATE_INSTALL_HELPER,
                                              installed.string(),
                                              base.string(),
                                              archiveURL(),
                                              testing::sha256Hex(zip),
                                              "1.2",
                                              key.publicKey(),
                                              server.authorityFile(),
                                              project};
        if (marker) arguments.push_back(marker->string());
        std::vector<char*> argv;
        // argv points into `arguments`, which is not resized afterwards, so the pointers stay
        // valid through the spawn.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const int status = ::posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
        ::posix_spawnattr_destroy(&attributes);
        // posix_spawn reports failure through its return value, not errno.
        if (status != 0) throw std::runtime_error("cannot start the install helper");
        return pid;
    }

    // Waits until the swap script has relaunched a copy; its version and
    // arguments.
    std::vector<std::string> relaunched() const {
        // If the file never appears within 15 s, readFile returns "" and the result is an empty
        // vector, which fails the comparison.
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (!std::filesystem::exists(launched) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        std::vector<std::string> lines;
        std::string text = testing::readFile(launched);
        // Splits on newlines. For example, "1.2\n--\n/p\n" gives {"1.2", "--", "/p"}, and the
        // trailing newline ends the loop without adding an empty line.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t stop = text.find('\n', start);
            lines.push_back(text.substr(start, stop - start));
            start = stop + 1;
        }
        return lines;
    }

    // True once the install has left nothing in the private base.
    bool baseEmptied() const {
        // Polls because the swap script clears the base after the install has returned, in a
        // separate process.
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (!testing::listTree(base).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return testing::listTree(base).empty();
    }

    // The top-level names in the private base.
    std::set<std::string> baseNames() const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(base))
            names.insert(item.path().filename().string());
        return names;
    }

    // For example, pid 4242 gives "norvo-update-4242"; the work folder under the base carries this
    // name and the swap script the same name plus ".sh".
    std::string workName(pid_t pid) const { return "norvo-update-" + std::to_string(pid); }

    // Waits until the swap script `script` runs: its shell has its file open.
    bool scriptRuns(pid_t script) const {
        // The install runs inside this test process, so the script file is named after this
        // process's pid, not the script's.
        const auto file = base / (workName(::getpid()) + ".sh");
        const auto fds = std::filesystem::path("/proc") / std::to_string(script) / "fd";
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < end) {
            std::error_code error;
            // Reading through an error_code turns a process that has not started or has already
            // gone into an empty listing, and polling carries on.
            for (const auto& fd : std::filesystem::directory_iterator(fds, error))
                if (std::filesystem::read_symlink(fd.path(), error) == file) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Waits until process `pid` downloads the archive, the `requests`th request.
    bool downloading(pid_t pid, std::size_t requests) const {
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < end) {
            // Requires both the new request and the partial update.zip, so the folder left by an
            // earlier run cannot satisfy the wait.
            if (server.requestLines().size() >= requests &&
                std::filesystem::exists(base / workName(pid) / "update.zip"))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The archive, one byte every 50 ms (half a minute or so).
    void trickle() {
        testing::ScriptedResponse slow{200, zip};
        slow.trickle = 50ms;
        server.respond(archivePath, slow);
    }

    // Each test gets its own temporary folder; every path below lies inside it.
    TemporaryFolder folder;
    // The installed copy's name has no ".app", and the base path contains spaces.
    std::filesystem::path installed = folder / "Release/Frambly";
    std::filesystem::path base = folder / "cache/Norvo Video Frambly/Updates";
    std::filesystem::path launched = folder / "launched";
    // The served archive's bytes, kept so checksums can be computed from them.
    std::string zip;
    InstallSettings settings;
};

TEST_F(UpdateInstall, AnInstalledCopyIsReplacedAndRelaunchedWithItsProject) {
    // A single quote, a $(...) and spaces in the project path check that the path reaches the
    // relaunched copy literally through every shell step.
    const std::string project = (folder / "My 'Cut' $(x).frambly").string();
    const pid_t helper = startHelper(project, std::nullopt);
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The new copy's script printed its version, then "--" and the project as its arguments.
    EXPECT_EQ(relaunched(), (std::vector<std::string>{"1.2", "--", project}));
    EXPECT_EQ(readAppInfo(installed)->version, "1.2");
    EXPECT_TRUE(baseEmptied());
    // Only the replaced copy is left in the release folder: no staging or backup entry beside it.
    EXPECT_EQ(testing::listTree(folder / "Release"),
              (std::vector<std::string>{"Frambly", "Frambly/app-info.json", "Frambly/bin",
                                        "Frambly/bin/norvo-frambly"}));
    struct stat facts {};
    ASSERT_EQ(::lstat(base.c_str(), &facts), 0);
    // lstat rather than stat, so the mode checked is that of the base itself and a link would not
    // pass.
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
}

TEST_F(UpdateInstall, TheSwapOutlivesTheAppsProcessGroup) {
    const auto marker = folder / "installed";
    // The marker path appended to the helper's arguments; the loop below waits for it to appear
    // before killing the group.
    const pid_t helper = startHelper("", marker);
    // Once the install has returned, the app's whole process group goes.
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    // Kills every process in the helper's group; the swap must already run outside that group to
    // still relaunch 1.2.
    ASSERT_EQ(::kill(-helper, SIGKILL), 0);
    ASSERT_EQ(::waitpid(helper, nullptr, 0), helper);
    // The project was "", and the relaunch received no argument beyond the version.
    EXPECT_EQ(relaunched(), std::vector<std::string>{"1.2"});
    EXPECT_EQ(readAppInfo(installed)->version, "1.2");
    EXPECT_TRUE(baseEmptied());
}

TEST_F(UpdateInstall, AnUnsafeBaseOrLocationEndsTheInstallBeforeAnyDownload) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool readOnlyLocation = false;
    };
    // Returns a preparation step that creates the base with `mode`, so several cases share one
    // shape.
    const auto baseWithMode = [this](std::filesystem::perms mode) {
        return [this, mode] {
            std::filesystem::create_directories(base);
            std::filesystem::permissions(base, mode);
        };
    };
    using std::filesystem::perms;
    std::vector<Case> cases = {
        {"a base that is a link",
         [this] {
             std::filesystem::create_directories(folder / "elsewhere");
             // The link's target is private and empty; the check at the end of the loop shows
             // nothing was written through the link.
             std::filesystem::permissions(folder / "elsewhere", perms::owner_all);
             std::filesystem::create_directories(base.parent_path());
             std::filesystem::create_directory_symlink(folder / "elsewhere", base);
         }},
        {"a group-writable base", baseWithMode(perms::owner_all | perms::group_write)},
        {"a world-writable base", baseWithMode(perms::owner_all | perms::others_write | perms::others_exec)},
        {"a file for a base",
         [this] {
             std::filesystem::create_directories(base.parent_path());
             testing::writeFile(base, "", 0600);
         }},
        {"another user's base",
         [this, baseWithMode] {
             // Creates the base owned by this user, then makes it belong to another user, either
             // by chown or by pointing privateBase at "/".
             baseWithMode(perms::owner_all)();
             // As root a folder is handed to nobody; otherwise the root
             // folder is another user's.
             if (::geteuid() == 0)
                 ASSERT_EQ(::chown(base.c_str(), 65534, 65534), 0);
             else
                 settings.privateBase = "/";
         }},
        {"a copy that cannot replace itself",
         [this] { settings.system.isWritableFolder = [](const std::filesystem::path&) { return false; }; },
         true},
    };
    for (Case& c : cases) {
        // Each case starts from no base and no link target, with settings restored, since earlier
        // cases change both.
        std::filesystem::remove_all(folder / "cache");
        std::filesystem::remove_all(folder / "elsewhere");
        settings.privateBase = base;
        // Restoring the real system undoes the isWritableFolder override from the last case.
        settings.system = InstallSystem::real();
        settings.system.runsAsRoot = [] { return false; };
        c.prepare();
        try {
            // Only the location refusal is expected as UpdateFailure; every base problem is
            // expected as std::system_error.
            SelfUpdater::install(entry(), std::nullopt, settings);
            ADD_FAILURE() << c.what << ": installed";
        } catch (const SelfUpdater::UpdateFailure& failure) {
            EXPECT_TRUE(c.readOnlyLocation) << c.what;
            EXPECT_EQ(failure.error(), SelfUpdater::UpdateError::readOnlyLocation) << c.what;
        } catch (const std::system_error&) {
            EXPECT_FALSE(c.readOnlyLocation) << c.what;
        }
        // No request at all shows that each refusal came before the download.
        EXPECT_TRUE(server.requestLines().empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(base / ("norvo-update-" + std::to_string(::getpid()))))
            << c.what;
        EXPECT_TRUE(!std::filesystem::exists(folder / "elsewhere") ||
                    std::filesystem::is_empty(folder / "elsewhere"))
            << c.what;
    }
}

TEST_F(UpdateInstall, AnEntryWithoutADownloadAddressTouchesNothing) {
    // A plain http address, an unparsable one and an empty one must each be refused as a download
    // error.
    for (const char* url : {"http://127.0.0.1/Frambly-1.2.zip", "not an address", ""}) {
        UpdateInfo unusable = entry();
        unusable.url = url;
        try {
            SelfUpdater::install(unusable, std::nullopt, settings);
            ADD_FAILURE() << url << ": installed";
        } catch (const SelfUpdater::UpdateFailure& failure) {
            EXPECT_EQ(failure.error(), SelfUpdater::UpdateError::download) << url;
        }
    }
    // Not even the base's parent is created when the address is refused.
    EXPECT_FALSE(std::filesystem::exists(base.parent_path()));
    EXPECT_TRUE(server.requestLines().empty());
}

TEST_F(UpdateInstall, InstallerErrorsReachTheEditorCaseForCaseAndOthersPassUnchanged) {
    using From = NorvoSelfUpdaterError;
    using To = SelfUpdater::UpdateError;
    // Each installer error must map to the editor's error and back, and the editor's message must
    // be the installer's description, compared as C strings.
    const std::vector<std::pair<From, To>> cases = {
        {From::download, To::download},
        {From::checksum, To::checksum},
        {From::unpack, To::unpack},
        {From::notFound, To::notFound},
        {From::badSignature, To::badSignature},
        {From::wrongApp, To::wrongApp},
        {From::readOnlyLocation, To::readOnlyLocation},
        {From::wrongVersion, To::wrongVersion},
    };
    for (const auto& [from, to] : cases) {
        EXPECT_EQ(SelfUpdater::updateError(from), to);
        EXPECT_STREQ(SelfUpdater::UpdateFailure(to).what(), errorDescription(from).data());
        EXPECT_EQ(SelfUpdater::installerError(to), from);
    }
    // Through an install: a checksum refused, then a broken connection.
    UpdateInfo wrongSum = entry();
    // The served archive is correct; only the expected checksum differs, so the refusal is a
    // checksum error.
    wrongSum.sha256 = testing::sha256Hex("other");
    try {
        SelfUpdater::install(wrongSum, std::nullopt, settings);
        ADD_FAILURE() << "installed";
    } catch (const SelfUpdater::UpdateFailure& failure) {
        EXPECT_EQ(failure.error(), To::checksum);
    }
    server.respond(archivePath, {200, "PK", {}, false, 900});
    // A broken transfer propagates as TransferError rather than being wrapped in UpdateFailure,
    // and the installed copy stays at 1.1.
    EXPECT_THROW(SelfUpdater::install(entry(), std::nullopt, settings), TransferError);
    EXPECT_EQ(readAppInfo(installed)->version, "1.1");
}

// A process standing in for the running copy, until it is ended.
class RunningCopyStandIn {
public:
    // /bin/sleep 60 outlives any single case, so the process ends only when end() is called.
    RunningCopyStandIn() {
        char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("60"), nullptr};
        if (::posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start a stand-in");
    }
    ~RunningCopyStandIn() { end(); }
    pid_t pid() const { return pid_; }
    void end() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

TEST_F(UpdateInstall, AStoppedInstallLeavesNothingAndStartsNothing) {
    // Stopped while the archive trickles in, and once the install has
    // returned with its swap waiting for the app to quit; not stopped, to
    // show that a relaunch is seen.
    enum class Stop { whileDownloading, afterItReturned, never };
    // The cases run in this order in one fixture, so each one resets the served response, the
    // launched file and the request count it compares against.
    for (const Stop when : {Stop::whileDownloading, Stop::afterItReturned, Stop::never}) {
        const char* what = when == Stop::whileDownloading  ? "stopped while downloading"
                           : when == Stop::afterItReturned ? "stopped after it returned"
                                                           : "not stopped";
        // A trickled archive keeps the download going long enough for the stop to arrive during
        // it; the other cases restore the normal response.
        if (when == Stop::whileDownloading)
            trickle();
        else
            publish(zip);
        std::filesystem::remove(launched);
        const std::size_t requests = server.requestLines().size();
        // Whatever the swap script starts stays a process of this one's.
        const testing::StartedProcesses processes;
        RunningCopyStandIn app;
        settings.waitFor = app.pid();
        std::stop_source stop;
        std::optional<StartedSwap> started;
        bool stopped = false;
        // `started` and `stopped` are written only by this thread and read only after it is
        // joined.
        std::thread installing([&] {
            try {
                started.emplace(SelfUpdater::install(entry(), std::nullopt, settings, stop.get_token()));
            } catch (const InstallStopped&) {
                stopped = true;
            }
        });
        if (when == Stop::whileDownloading) {
            // The install runs in this process, so the work folder carries getpid(); one request
            // more than the baseline is this install's download.
            EXPECT_TRUE(downloading(::getpid(), requests + 1)) << what;
        } else {
            installing.join();
            ASSERT_TRUE(started) << what;
            // Waits until the script has its file open, so the stop reaches a script that is
            // already running.
            EXPECT_TRUE(scriptRuns(started->process())) << what;
        }
        if (when != Stop::never) stop.request_stop();
        // The whileDownloading case joins only here, after the stop has interrupted the download.
        if (installing.joinable()) installing.join();
        EXPECT_EQ(stopped, when == Stop::whileDownloading) << what;
        if (when != Stop::never) {
            EXPECT_TRUE(testing::listTree(base).empty()) << what;
        }

        // The app quits: a swap still armed runs now.
        app.end();
        if (started) {
            // A withdrawn swap reports so; the script is reaped in every case so that it cannot be
            // taken for a process left behind.
            EXPECT_EQ(started->withdrawn(), when != Stop::never) << what;
            int status = 0;
            ASSERT_EQ(::waitpid(started->process(), &status, 0), started->process()) << what;
        }
        if (when == Stop::never) {
            // The relaunched copy has ended once every process is reaped.
            processes.reapAll();
            EXPECT_EQ(testing::readFile(launched), "1.2\n") << what;
            EXPECT_EQ(readAppInfo(installed)->version, "1.2") << what;
        } else {
            // The script has ended and nothing it could have started is
            // left, running or ended: nothing was started.
            EXPECT_TRUE(processes.noOtherProcess()) << what;
            EXPECT_FALSE(std::filesystem::exists(launched)) << what;
            EXPECT_EQ(readAppInfo(installed)->version, "1.1") << what;
        }
        EXPECT_TRUE(testing::listTree(base).empty()) << what;
    }
}

TEST_F(UpdateInstall, BesideEntriesNoSwapMadeNothingIsDownloadedAndACutShortSwapIsPutBackFirst) {
    // Entries beside the installed copy that the install itself would use: a staging name and a
    // backup name.
    const std::string newEntry = installed.string() + ".new";
    const std::string backup = installed.string() + ".bak";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // The install must refuse when an entry is already there, and it must restore a swap that
        // was cut short.
        std::string refusedFor; // the entry the refusal names; empty: installed
    };
    const std::vector<Case> cases = {
        {"the user's own backup", [&] { testing::writeCopy(backup, "0.9", ""); }, backup},
        {"a file named like the staging folder", [&] { testing::writeFile(newEntry, "notes"); }, newEntry},
        {"a swap cut short between its renames",
         [&] {
             // A marker inside the copy, and the copy renamed to its backup name, leave the state
             // of a swap interrupted between its renames.
             testing::writeFile(installed / ".norvo-update-swap", "");
             std::filesystem::rename(installed, backup);
         },
         ""},
    };
    for (const Case& c : cases) {
        c.prepare();
        const std::size_t requests = server.requestLines().size();
        std::stop_source stop;
        try {
            const StartedSwap started =
                SelfUpdater::install(entry(), std::nullopt, settings, stop.get_token());
            EXPECT_TRUE(c.refusedFor.empty()) << c.what << ": installed";
            // Withdrawn before it could swap: only the putting back is seen.
            stop.request_stop();
            ::kill(started.process(), SIGKILL);
            ::waitpid(started.process(), nullptr, 0);
            EXPECT_EQ(readAppInfo(installed)->version, "1.1") << c.what;
            // The expected listing has neither a backup nor the marker file, so putting back
            // leaves the plain copy.
            EXPECT_EQ(testing::listTree(installed.parent_path()),
                      (std::vector<std::string>{"Frambly", "Frambly/app-info.json", "Frambly/bin",
                                                "Frambly/bin/norvo-frambly"}))
                << c.what;
        } catch (const std::system_error& refusal) {
            EXPECT_FALSE(c.refusedFor.empty()) << c.what << ": " << refusal.what();
            // A refusal is file_exists, its message names the blocking entry, and no request was
            // made.
            EXPECT_EQ(refusal.code(), std::errc::file_exists) << c.what;
            EXPECT_NE(std::string(refusal.what()).find(c.refusedFor), std::string::npos) << refusal.what();
            EXPECT_EQ(server.requestLines().size(), requests) << c.what << ": downloaded";
            EXPECT_TRUE(std::filesystem::exists(c.refusedFor)) << c.what;
            // Removing the blocking entry keeps it from affecting the next case.
            std::filesystem::remove_all(c.refusedFor);
        }
        // Either no base was created, or the install left nothing in it.
        EXPECT_TRUE(!std::filesystem::exists(base) || testing::listTree(base).empty()) << c.what;
    }
}

TEST_F(UpdateInstall, AFailedInstallRemovesItsWorkFolder) {
    // A second key, whose signature the installer must refuse.
    const testing::SigningKey other;
    // A valid release of a different application, to be refused by its identifier.
    const std::string otherApp =
        testing::zipBytes(testing::releaseEntries("1.2", "Other.app", "com.example.other"));
    struct Case {
        const char* what;
        std::function<void()> serve;
        // Each case's expected checksum is taken from these bytes, so it matches what is served
        // except in the first case.
        std::string served; // the bytes the feed's checksum names
    };
    const std::vector<Case> cases = {
        {"another checksum", [this] { publish(zip); }, "other bytes"},
        {"past the cap without a length",
         [this] {
             // A 64-byte cap with a response that sends no length makes the limit show only while
             // reading.
             settings.maximumArchiveSize = 64;
             server.respond(archivePath, {200, zip, {}, false, {}, false});
         },
         zip},
        {"another key's signature", [&] { publish(zip, "1.2", &other); }, zip},
        {"another application", [&] { publish(otherApp); }, otherApp},
        {"a dropped connection",
         [this] {
             server.respond(archivePath, {200, "PK", {}, false, 900});
         },
         "PK"},
    };
    for (const Case& c : cases) {
        // Restores the default cap before each case, since one case lowers it.
        settings.maximumArchiveSize = InstallSettings().maximumArchiveSize;
        c.serve();
        UpdateInfo served = entry();
        served.sha256 = testing::sha256Hex(c.served);
        // Any exception counts here; the test checks only that each failure leaves the base empty
        // and the installed copy at 1.1.
        EXPECT_ANY_THROW(SelfUpdater::install(served, std::nullopt, settings)) << c.what;
        EXPECT_TRUE(testing::listTree(base).empty()) << c.what;
        EXPECT_EQ(readAppInfo(installed)->version, "1.1") << c.what;
    }
}

TEST_F(UpdateInstall, TheNextStartRemovesWhatKilledRunsLeftAndKeepsWhatARunningCopyHolds) {
    // A trickled archive keeps both helpers downloading long enough to kill one and leave the
    // other in progress.
    trickle();
    const pid_t killed = startHelper("", std::nullopt);
    // The first helper's request is the first the server sees; the running one's, below, is the
    // second.
    ASSERT_TRUE(downloading(killed, 1));
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    const pid_t running = startHelper("", std::nullopt);
    ASSERT_TRUE(downloading(running, 2));

    // Older leftovers: a folder nobody holds, a script without its folder;
    // and what is not an install's: a note, a link named like a work folder.
    std::filesystem::create_directories(base / "norvo-update-1/unpacked/Frambly.app");
    testing::writeFile(base / "norvo-update-2.sh", "#!/bin/sh\n", 0700);
    testing::writeFile(base / "notes", "");
    std::filesystem::create_directories(folder / "elsewhere");
    testing::writeFile(folder / "elsewhere/kept", "");
    // A link named like a work folder whose target holds a file; the file must survive cleanup.
    std::filesystem::create_directory_symlink(folder / "elsewhere", base / "norvo-update-3");

    // Removes the killed helper's folder and the older leftovers, keeps the running helper's work
    // folder with its partial download, and leaves alone what an install did not make.
    removeAbandonedInstalls(base, "norvo-update-");
    EXPECT_EQ(baseNames(), (std::set<std::string>{workName(running), "notes", "norvo-update-3"}));
    EXPECT_TRUE(std::filesystem::exists(base / workName(running) / "update.zip"));
    // The link itself is kept, and nothing is removed through it.
    EXPECT_TRUE(std::filesystem::exists(folder / "elsewhere/kept"));

    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    // Once the running helper is killed and reaped, its folder counts as abandoned too.
    removeAbandonedInstalls(base, "norvo-update-");
    EXPECT_EQ(baseNames(), (std::set<std::string>{"notes", "norvo-update-3"}));
    EXPECT_EQ(readAppInfo(installed)->version, "1.1");
}

} // namespace
} // namespace norvo::updater
