#include "UpdateFixtures.h"

#include "support/MediaFixtures.h"
#include "updater/InstallLocation.h"
#include "updater/SwapScript.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

extern char** environ;

namespace norvo::updater {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryFolder;

// A short-lived process standing in for the running application; reaped as
// soon as it ends, so that it is gone for `kill -0`.
class StandIn {
public:
    explicit StandIn(const char* seconds) {
        char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>(seconds), nullptr};
        if (::posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start a stand-in");
        reaper_ = std::thread([pid = pid_] { ::waitpid(pid, nullptr, 0); });
    }
    ~StandIn() {
        ::kill(pid_, SIGKILL);
        reaper_.join();
    }
    pid_t pid() const { return pid_; }
    void waitForEnd() {
        if (reaper_.joinable()) reaper_.join();
        reaper_ = std::thread([] {});
    }

private:
    pid_t pid_ = 0;
    std::thread reaper_;
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

// An installed copy (1.1), an unpacked update (1.2) in a work folder of the
// private base, and the stub's record of how it was launched.
class SwapBench {
public:
    SwapBench() {
        std::filesystem::create_directories(installed.parent_path());
        std::filesystem::create_directory(base);
        std::filesystem::permissions(base, std::filesystem::perms::owner_all);
        testing::writeCopy(installed, "1.1", launched.string());
        testing::writeCopy(work / "unpacked/Frambly.app", "1.2", launched.string());
        before = testing::listTree(installed);
    }

    // Starts the script for `waitFor` and waits until it has ended.
    void swap(const std::optional<std::filesystem::path>& project, pid_t waitFor) {
        const pid_t script = NorvoSelfUpdater::launchSwap(work / "unpacked/Frambly.app", installed, work,
                                                          scriptPath, project, waitFor);
        int status = 0;
        ASSERT_EQ(::waitpid(script, &status, 0), script);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // The arguments the relaunched copy was given, after its version.
    std::vector<std::string> launch() const {
        EXPECT_TRUE(waitUntil([this] { return std::filesystem::exists(launched); })) << "never relaunched";
        return lines(testing::readFile(launched));
    }

    std::string installedVersion() const {
        const auto info = readAppInfo(installed);
        return info ? info->version : "(none)";
    }

    TemporaryFolder folder;
    std::filesystem::path installed = folder / "Apps/Frambly";
    std::filesystem::path base = folder / "Updates";
    std::filesystem::path work = base / "norvo-update-4242";
    std::filesystem::path scriptPath = base / "norvo-update-4242.sh";
    std::filesystem::path launched = folder / "launched";
    std::vector<std::string> before;
};

// Puts `tools` (name and script text) first on the PATH while alive.
class FakeTools {
public:
    FakeTools(const std::filesystem::path& folder,
              const std::vector<std::pair<std::string, std::string>>& tools)
        : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : tools)
            testing::writeFile(folder / name, "#!/bin/sh\n" + text, 0755);
        ::setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
    }
    ~FakeTools() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST(SwapScript, RelaunchLinesAreExact) {
    EXPECT_EQ(NorvoSelfUpdater::relaunchLine(false),
              R"("$2/bin/norvo-frambly" </dev/null >/dev/null 2>&1 &)");
    EXPECT_EQ(NorvoSelfUpdater::relaunchLine(true),
              R"("$2/bin/norvo-frambly" -- "$3" </dev/null >/dev/null 2>&1 &)");
}

TEST(SwapScript, WaitsForTheAppThenSwapsRelaunchesAndLeavesNothing) {
    {
        SwapBench bench;
        StandIn app("0.6");
        std::thread script([&] { bench.swap(std::nullopt, app.pid()); });
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(bench.installedVersion(), "1.1") << "swapped while the app ran";
        EXPECT_FALSE(std::filesystem::exists(bench.launched));
        script.join();
        EXPECT_EQ(bench.installedVersion(), "1.2");
        EXPECT_EQ(bench.launch(), std::vector<std::string>{"1.2"});
        EXPECT_EQ(testing::listTree(bench.folder.path() / "Apps"),
                  testing::listTree(bench.installed.parent_path()));
        EXPECT_EQ(testing::listTree(bench.folder.path() / "Apps"),
                  (std::vector<std::string>{"Frambly", "Frambly/app-info.json", "Frambly/bin",
                                            "Frambly/bin/norvo-frambly"}));
        EXPECT_TRUE(testing::listTree(bench.base).empty());
    }
    // Project paths reach the new copy literally, after "--".
    for (const std::string project :
         {"-rf", "--help", "/tmp/My \"best\" 'cut' $(touch pwned) `touch pwned`.frambly"}) {
        SwapBench bench;
        StandIn app("0");
        app.waitForEnd();
        bench.swap(project, app.pid());
        EXPECT_EQ(bench.launch(), (std::vector<std::string>{"1.2", "--", project})) << project;
        EXPECT_EQ(bench.installedVersion(), "1.2");
        EXPECT_TRUE(testing::listTree(bench.base).empty()) << project;
        EXPECT_FALSE(std::filesystem::exists("/pwned"));
    }
}

TEST(SwapScript, AFailedStepKeepsTheInstalledCopyIntactAndRelaunchesIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> tools;
        std::function<void(SwapBench&)> prepare;
        bool removesBackup = true; // false where rm itself is what fails
    };
    const auto none = [](SwapBench&) {};
    const auto staleBackup = [](SwapBench& bench) {
        testing::writeCopy(bench.installed.string() + ".bak", "0.9", "");
    };
    const std::vector<Case> cases = {
        {"the copy fails", {{"cp", "exit 1\n"}}, none},
        {"moving the copy aside fails",
         {{"mv", "case \"$3\" in */Frambly) exit 1 ;; esac\nexec /bin/mv \"$@\"\n"}},
         none},
        {"the final rename fails",
         {{"mv", "case \"$3\" in */Frambly.new) exit 1 ;; esac\nexec /bin/mv \"$@\"\n"}},
         none},
        {"a stale backup that will not go", {{"rm", "exit 0\n"}}, staleBackup, false},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        c.prepare(bench);
        {
            const FakeTools tools(bench.folder / "fakebin", c.tools);
            bench.swap(std::nullopt, 0x7ffffff0);
        }
        EXPECT_EQ(bench.installedVersion(), "1.1") << c.what;
        EXPECT_EQ(testing::listTree(bench.installed), bench.before) << c.what;
        EXPECT_EQ(bench.launch(), std::vector<std::string>{"1.1"}) << c.what;
        EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".new") &&
                     std::filesystem::exists(bench.installed.string() + ".new/app-info.json"))
            << c.what;
        if (c.removesBackup) {
            EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".bak")) << c.what;
            EXPECT_TRUE(testing::listTree(bench.base).empty()) << c.what;
        } else {
            // The stale backup did not swallow the installed copy.
            EXPECT_EQ(testing::listTree(bench.installed.string() + ".bak"), bench.before);
            EXPECT_EQ(readAppInfo(bench.installed.string() + ".bak")->version, "0.9");
        }
    }
    // Stale leftovers of an earlier swap that can go do not stop this one.
    SwapBench bench;
    staleBackup(bench);
    testing::writeCopy(bench.installed.string() + ".new", "0.8", "");
    bench.swap(std::nullopt, 0x7ffffff0);
    EXPECT_EQ(bench.installedVersion(), "1.2");
    EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".bak"));
    EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".new"));
}

TEST(SwapScript, OnlyThisInstallsWorkFolderBesideTheScriptIsRemoved) {
    struct Case {
        std::string work; // relative to the bench's folder
        bool removed;
    };
    const std::vector<Case> cases = {
        {"Updates/norvo-update-17", true},    {"Updates/norvo-update-", false},
        {"Updates/norvo-update-1x", false},   {"Updates/other", false},
        {"Elsewhere/norvo-update-17", false},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        const auto work = bench.folder / c.work;
        std::filesystem::create_directories(work);
        std::filesystem::rename(bench.work / "unpacked", work / "unpacked");
        const pid_t script = NorvoSelfUpdater::launchSwap(work / "unpacked/Frambly.app", bench.installed,
                                                          work, bench.scriptPath, std::nullopt, 0x7ffffff0);
        ASSERT_EQ(::waitpid(script, nullptr, 0), script);
        EXPECT_EQ(bench.installedVersion(), "1.2") << c.work;
        EXPECT_EQ(std::filesystem::exists(work), !c.removed) << c.work;
        EXPECT_FALSE(std::filesystem::exists(bench.scriptPath)) << c.work;
    }
}

TEST(SwapScript, TheScriptIsWrittenPrivateAndWhole) {
    SwapBench bench;
    testing::writeFile(bench.scriptPath, "planted", 0777);
    const pid_t script = NorvoSelfUpdater::launchSwap(bench.work / "unpacked/Frambly.app", bench.installed,
                                                      bench.work, bench.scriptPath, std::nullopt, ::getpid());
    // It waits for this process: read it meanwhile, then let it go.
    struct stat facts {};
    ASSERT_EQ(::lstat(bench.scriptPath.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
    EXPECT_EQ(testing::readFile(bench.scriptPath), NorvoSelfUpdater::swapScript(::getpid(), false));
    EXPECT_EQ(
        testing::listTree(bench.base),
        (std::vector<std::string>{"norvo-update-4242", "norvo-update-4242.sh", "norvo-update-4242/unpacked",
                                  "norvo-update-4242/unpacked/Frambly.app",
                                  "norvo-update-4242/unpacked/Frambly.app/app-info.json",
                                  "norvo-update-4242/unpacked/Frambly.app/bin",
                                  "norvo-update-4242/unpacked/Frambly.app/bin/norvo-frambly"}));
    ::kill(script, SIGKILL);
    ::waitpid(script, nullptr, 0);
}

} // namespace
} // namespace norvo::updater
