/*
 * Tests the swap script that NorvoSelfUpdater::launchSwap writes and starts. The script waits for
 * a given process, replaces the installed copy with an unpacked update, relaunches whichever copy
 * ends up installed and removes its work folder; restoreInterruptedSwap repairs things after a
 * swap was killed. SwapBench builds a temporary tree with an installed 1.1 copy and a 1.2 update
 * inside a private base folder. The stub program in each copy records its version and arguments in
 * the launched file, which launch() reads back. FakeTools shadows shell tools on PATH to make
 * chosen steps fail or kill the script, and ShortLivedStandIn supplies a real process to wait on.
 */
#include "UpdateFixtures.h"

#include "support/MediaFixtures.h"
#include "updater/InstallLocation.h"
#include "updater/InterruptedSwap.h"
#include "updater/SwapScript.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

extern char** environ;

namespace norvo::updater {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryFolder;

// A short-lived process standing in for the running application; reaped as
// soon as it ends, so that it is gone for `kill -0`.
class ShortLivedStandIn {
public:
    // Spawns /bin/sleep for the given seconds. The reaper thread waits on it at once, so once it
    // exits no zombie remains and kill -0 on its pid fails.
    explicit ShortLivedStandIn(const char* seconds) {
        char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>(seconds), nullptr};
        if (::posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start a stand-in");
        reaper_ = std::thread([pid = pid_] { ::waitpid(pid, nullptr, 0); });
    }
    // Kills the process in case it still runs, then joins the reaper so the thread never outlives
    // the object.
    ~ShortLivedStandIn() {
        ::kill(pid_, SIGKILL);
        reaper_.join();
    }
    pid_t pid() const { return pid_; }
    // Joins the reaper, so the process has ended and been reaped, then leaves a finished empty
    // thread so the destructor's join still has a joinable thread.
    void waitForEnd() {
        if (reaper_.joinable()) reaper_.join();
        reaper_ = std::thread([] {});
    }

private:
    pid_t pid_ = 0;
    std::thread reaper_;
};

// Polls every 10 ms and returns true as soon as the condition holds, or false once the limit has
// passed with it still false.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Splits on newlines without an empty last element: "1.2\n--\nx\n" gives {"1.2", "--", "x"}, and
// an empty text gives an empty vector. A last line with no newline is kept whole.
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
    // The base gets owner permissions only, 0700, as a private base must have. before captures the
    // installed tree so failed swaps can be shown to leave it byte for byte as it was.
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
        // launchSwap returns the script's pid; reaping it here means swap() returns only after the
        // script has ended, and it must exit with status 0.
        const pid_t script = NorvoSelfUpdater::launchSwap(work / "unpacked/Frambly.app", installed, work,
                                                          scriptPath, project, waitFor);
        int status = 0;
        ASSERT_EQ(::waitpid(script, &status, 0), script);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // The arguments the relaunched copy was given, after its version.
    std::vector<std::string> launch() const {
        // The relaunch runs in the background, so the launched file can appear after the script
        // has ended; this waits up to 10 s for it.
        EXPECT_TRUE(waitUntil([this] { return std::filesystem::exists(launched); })) << "never relaunched";
        return lines(testing::readFile(launched));
    }

    // "(none)" stands for no readable app-info at the install path, which the kill cases expect
    // straight after a kill.
    std::string installedVersion() const {
        const auto info = readAppInfo(installed);
        return info ? info->version : "(none)";
    }

    TemporaryFolder folder;
    std::filesystem::path installed = folder / "Apps/Frambly";
    std::filesystem::path base = folder / "Updates";
    // The work folder's name is a prefix followed by digits, and the script sits beside it under
    // the same base; only a folder of this shape is removed by the script.
    std::filesystem::path work = base / "norvo-update-4242";
    std::filesystem::path scriptPath = base / "norvo-update-4242.sh";
    std::filesystem::path launched = folder / "launched";
    std::vector<std::string> before;
};

// Puts `tools` (name and script text) first on the PATH while alive.
class FakeTools {
public:
    // Saves PATH, writes each tool as an executable sh script and puts its folder first. The
    // destructor restores the saved PATH, so a script launched while this object is alive keeps
    // the shadowed PATH for its whole run.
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

// The project goes after "--" as one quoted argument. Standard input, output and error go to
// /dev/null, descriptor 3 is closed and the line ends with &, so the relaunched copy does not hold
// the script open.
TEST(SwapScript, RelaunchLinesAreExact) {
    EXPECT_EQ(NorvoSelfUpdater::relaunchLine(false),
              R"("$2/bin/norvo-frambly" </dev/null >/dev/null 2>&1 3>&- &)");
    EXPECT_EQ(NorvoSelfUpdater::relaunchLine(true),
              R"("$2/bin/norvo-frambly" -- "$3" </dev/null >/dev/null 2>&1 3>&- &)");
}

TEST(SwapScript, WaitsForTheAppThenSwapsRelaunchesAndLeavesNothing) {
    {
        SwapBench bench;
        ShortLivedStandIn app("0.6");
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
        // An empty base shows that both the script file and its work folder were removed.
        EXPECT_TRUE(testing::listTree(bench.base).empty());
    }
    // Project paths reach the new copy literally, after "--".
    for (const std::string project :
         {"-rf", "--help", "/tmp/My \"best\" 'cut' $(touch pwned) `touch pwned`.frambly"}) {
        SwapBench bench;
        ShortLivedStandIn app("0");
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
        // rm is stubbed to succeed without removing anything, so there the backup is expected to
        // survive.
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
        // A staged folder holding an app-info must not be left beside the copy.
        EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".new") &&
                     std::filesystem::exists(bench.installed.string() + ".new/app-info.json"))
            << c.what;
        if (c.removesBackup) {
            EXPECT_FALSE(std::filesystem::exists(bench.installed.string() + ".bak")) << c.what;
            EXPECT_TRUE(testing::listTree(bench.base).empty()) << c.what;
        } else {
            // The stale backup did not swallow the installed copy.
            EXPECT_EQ(testing::listTree(bench.installed.string() + ".bak"), bench.before);
            // The backup still holds the 0.9 copy planted before the swap, so it was neither
            // replaced nor swapped in.
            EXPECT_EQ(readAppInfo(bench.installed.string() + ".bak")->version, "0.9");
        }
    }
}

// What an earlier swap left carries its mark.
void writeSwapLeftover(const std::filesystem::path& path, const std::string& version) {
    // The mark file is what sets a swap's own leftovers apart from the user's entries of the same
    // name.
    testing::writeCopy(path, version, "");
    testing::writeFile(path / ".norvo-update-swap", "");
}

// Marked leftovers are cleared and the swap goes through. An unmarked backup, a file, or a link
// named like the staging folder makes the script refuse, keep 1.1 and relaunch it. A marked copy
// moved to .bak with nothing left at the install path still ends as a completed swap.
TEST(SwapScript, TouchesOnlyTheEntriesBesideTheCopyThatASwapMade) {
    struct Case {
        const char* what;
        std::function<void(SwapBench&)> prepare;
        std::string installed; // the version at the install path afterwards
        std::vector<std::string> launched;
        std::vector<std::string> besides; // the entries beside the installed copy afterwards
    };
    const auto at = [](SwapBench& bench, const char* suffix) { return bench.installed.string() + suffix; };
    const std::vector<Case> cases = {
        {"leftovers of an earlier swap",
         [&](SwapBench& bench) {
             writeSwapLeftover(at(bench, ".bak"), "0.9");
             writeSwapLeftover(at(bench, ".new"), "0.8");
         },
         "1.2",
         {"1.2"},
         {"Frambly"}},
        {"the user's own backup",
         [&](SwapBench& bench) { testing::writeCopy(at(bench, ".bak"), "0.9", ""); },
         "1.1",
         {"1.1"},
         {"Frambly", "Frambly.bak"}},
        {"a link named like the staging folder",
         [&](SwapBench& bench) {
             std::filesystem::create_directories(bench.folder / "elsewhere");
             writeSwapLeftover(bench.folder / "elsewhere/copy", "0.8");
             // The link's target carries the mark, yet the case is refused, so the mark is not
             // trusted through a link.
             std::filesystem::create_directory_symlink(bench.folder / "elsewhere/copy", at(bench, ".new"));
         },
         "1.1",
         {"1.1"},
         {"Frambly", "Frambly.new"}},
        {"a file named like the backup",
         [&](SwapBench& bench) { testing::writeFile(at(bench, ".bak"), "notes"); },
         "1.1",
         {"1.1"},
         {"Frambly", "Frambly.bak"}},
        {"a swap cut short between its renames",
         [&](SwapBench& bench) {
             testing::writeFile(bench.installed / ".norvo-update-swap", "");
             std::filesystem::rename(bench.installed, at(bench, ".bak"));
         },
         "1.2",
         {"1.2"},
         {"Frambly"}},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        c.prepare(bench);
        // The tree beside the copy is captured before the swap so a refusal can be shown to change
        // nothing.
        const auto user = testing::listTree(bench.installed.parent_path());
        bench.swap(std::nullopt, 0x7ffffff0);
        EXPECT_EQ(bench.installedVersion(), c.installed) << c.what;
        EXPECT_EQ(bench.launch(), c.launched) << c.what;
        std::vector<std::string> besides;
        for (const auto& item : std::filesystem::directory_iterator(bench.installed.parent_path()))
            besides.push_back(item.path().filename().string());
        std::sort(besides.begin(), besides.end());
        EXPECT_EQ(besides, c.besides) << c.what;
        // After a swap or a refusal alike, the mark never remains inside the installed copy.
        EXPECT_FALSE(std::filesystem::exists(bench.installed / ".norvo-update-swap")) << c.what;
        if (c.installed == "1.1") {
            // Refused: everything beside the copy is as it was.
            EXPECT_EQ(testing::listTree(bench.installed.parent_path()), user) << c.what;
        }
    }
}

// The update is given group- and other-writable modes. The swap must still stage inside a folder
// of mode 0700 and install with 0755 for folders and programs and 0644 for the app-info.
TEST(SwapScript, StagesPrivatelyAndInstallsWithoutGroupOrOtherWrite) {
    SwapBench bench;
    const auto app = bench.work / "unpacked/Frambly.app";
    std::filesystem::permissions(app, std::filesystem::perms(0775));
    std::filesystem::permissions(app / "bin", std::filesystem::perms(0777));
    std::filesystem::permissions(app / "app-info.json", std::filesystem::perms(0666));
    // The copy records the mode of the folder it copies into.
    const auto staged = bench.folder / "staged-mode";
    {
        // The fake cp writes the octal mode of its fifth argument, the folder it copies into, and
        // then runs the real cp.
        const FakeTools tools(bench.folder / "fakebin", {{"cp", "stat -c %a \"$5\" > '" + staged.string() +
                                                                    "'\nexec /bin/cp \"$@\"\n"}});
        bench.swap(std::nullopt, 0x7ffffff0);
    }
    EXPECT_EQ(testing::readFile(staged), "700\n");
    EXPECT_EQ(bench.installedVersion(), "1.2");
    // lstat is used so a link is judged by itself, and masking with 07777 keeps only the
    // permission and special bits.
    const auto mode = [](const std::filesystem::path& path) {
        struct stat facts {};
        EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
        return facts.st_mode & 07777;
    };
    EXPECT_EQ(mode(bench.installed), 0755u);
    EXPECT_EQ(mode(bench.installed / "bin"), 0755u);
    EXPECT_EQ(mode(bench.installed / "app-info.json"), 0644u);
    EXPECT_EQ(mode(bench.installed / "bin/norvo-frambly"), 0755u);
}

// Only a folder of the form norvo-update-<digits> directly inside the script's base is removed. An
// empty suffix, non-digits, another name or another parent all survive, though the script file is
// removed and the update is installed each time.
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
        // Moves the unpacked update into the case's work folder, so the source launchSwap installs
        // from lies inside it.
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
    // A file is planted at the script's path with mode 0777; launchSwap must replace it whole with
    // mode 0700.
    testing::writeFile(bench.scriptPath, "planted", 0777);
    // The script waits for this test process, so it stays in its wait while the test inspects its
    // files, and is killed and reaped at the end.
    const pid_t script = NorvoSelfUpdater::launchSwap(bench.work / "unpacked/Frambly.app", bench.installed,
                                                      bench.work, bench.scriptPath, std::nullopt, ::getpid());
    // It waits for this process: read it meanwhile, then let it go.
    struct stat facts {};
    ASSERT_EQ(::lstat(bench.scriptPath.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
    // The contents must equal swapScript for this pid with the flag false, matching a launch with
    // no project.
    EXPECT_EQ(testing::readFile(bench.scriptPath), NorvoSelfUpdater::swapScript(::getpid(), false));
    // Only the script and the unpacked update are in the base, so nothing is staged before the
    // wait ends.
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

// The entries beside the installed copy, by name.
std::vector<std::string> besideInstalled(const SwapBench& bench) {
    // Lists the directory's names in sorted order, so the comparison does not depend on the order
    // the file system returns them in.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(bench.installed.parent_path()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// With an exchange program, from the installed copy or else from the update, the copies are
// swapped even when mv always fails. If that program fails, mv is used instead. When both fail,
// 1.1 stays installed and is relaunched.
TEST(SwapScript, TheCopiesAreExchangedInOneStepAndRenamedOnlyWhereTheyCannotBe) {
    const std::string brokenMove = "exit 1\n";
    struct Case {
        const char* what;
        bool exchangeProgram;        // in the installed copy
        bool updateCarriesIt;        // in the new copy
        const char* exchangeStandIn; // replaces the installed copy's program when given
        bool moveWorks;
        std::string installed;
    };
    const std::vector<Case> cases = {
        {"exchanged, never renamed", true, false, nullptr, false, "1.2"},
        {"exchanged by the update's program", false, true, nullptr, false, "1.2"},
        {"a file system that cannot exchange", true, false, "exit 1\n", true, "1.2"},
        {"copies without the program", false, false, nullptr, true, "1.2"},
        {"neither works", true, false, "exit 1\n", false, "1.1"},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        if (c.exchangeProgram) testing::addExchangeProgram(bench.installed);
        if (c.updateCarriesIt) testing::addExchangeProgram(bench.work / "unpacked/Frambly.app");
        if (c.exchangeStandIn)
            testing::writeFile(bench.installed / "bin/norvo-frambly-exchange",
                               std::string("#!/bin/sh\n") + c.exchangeStandIn, 0755);
        {
            const FakeTools tools(bench.folder / "fakebin",
                                  c.moveWorks
                                      ? std::vector<std::pair<std::string, std::string>>{}
                                      : std::vector<std::pair<std::string, std::string>>{{"mv", brokenMove}});
            bench.swap(std::nullopt, 0x7ffffff0);
        }
        EXPECT_EQ(bench.installedVersion(), c.installed) << c.what;
        EXPECT_EQ(bench.launch(), std::vector<std::string>{c.installed}) << c.what;
        // In every case only the copy itself remains beside it, and the base folder is empty.
        EXPECT_EQ(besideInstalled(bench), std::vector<std::string>{"Frambly"}) << c.what;
        EXPECT_FALSE(std::filesystem::exists(bench.installed / swapMarkName)) << c.what;
        EXPECT_TRUE(testing::listTree(bench.base).empty()) << c.what;
    }
}

TEST(SwapScript, AKillDuringTheSwapLeavesACopyAtTheInstallPathOnceTheNextStartHasRun) {
    // Each tool does its work, then kills the script that ran it (mv only
    // once it has moved the installed copy aside).
    const std::string killer = "\"$0.real\" \"$@\" || exit 1\nkill -9 $PPID\n";
    const std::string killingMove =
        "\"$0.real\" \"$@\" || exit 1\ncase \"$4\" in *.bak) kill -9 $PPID ;; esac\n";
    struct Case {
        const char* what;
        bool exchangeProgram;
        std::pair<std::string, std::string> killingTool; // name, real program
        std::string afterKill;                           // at the install path
        bool startedFromBackup;                          // the next start runs the backup's copy
        std::string afterStart;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"moved aside, then killed; the updater starts next",
         false,
         {"mv", "/bin/mv"},
         "(none)",
         false,
         "1.1",
         true},
        {"moved aside, then killed; the backup's copy starts next",
         false,
         {"mv", "/bin/mv"},
         "(none)",
         true,
         "1.1",
         true},
        {"killed once exchanged", true, {exchangeProgramName, ""}, "1.2", false, "1.2", false},
        {"killed while staging", true, {"cp", "/bin/cp"}, "1.1", false, "1.1", false},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        if (c.exchangeProgram) testing::addExchangeProgram(bench.installed);
        const auto& [name, real] = c.killingTool;
        const std::filesystem::path fakes = bench.folder / "fakebin";
        const std::string& kill = name == "mv" ? killingMove : killer;
        std::optional<FakeTools> tools;
        // The exchange program is found inside the installed copy rather than on PATH, so the real
        // one is renamed to .real and replaced in place.
        if (name == exchangeProgramName) {
            // The installed copy's own program, killing once it has exchanged.
            const auto program = bench.installed / "bin" / name;
            std::filesystem::rename(program, program.string() + ".real");
            testing::writeFile(program, "#!/bin/sh\n" + kill, 0755);
        } else {
            tools.emplace(fakes, std::vector<std::pair<std::string, std::string>>{{name, kill}});
            // The .real link lets the fake tool reach the real program that it shadows on PATH.
            std::filesystem::create_symlink(real, fakes / (name + ".real"));
        }
        const pid_t script =
            NorvoSelfUpdater::launchSwap(bench.work / "unpacked/Frambly.app", bench.installed, bench.work,
                                         bench.scriptPath, std::nullopt, 0x7ffffff0);
        // The script was spawned with the shadowed PATH already, so restoring PATH here does not
        // affect it, and later calls in this test use the real tools.
        tools.reset();
        int status = 0;
        ASSERT_EQ(::waitpid(script, &status, 0), script) << c.what;
        // The script must have died by SIGKILL, proving the kill hit it partway through.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what << ": " << status;
        EXPECT_EQ(bench.installedVersion(), c.afterKill) << c.what;

        // The next start may run from the install path or from the backup's copy; in both cases
        // the result must name the install path.
        const auto found = restoreInterruptedSwap(c.startedFromBackup ? bench.installed.string() + ".bak"
                                                                      : bench.installed.string());
        EXPECT_EQ(found.installPath, bench.installed) << c.what;
        EXPECT_EQ(found.restored, c.restored) << c.what;
        EXPECT_TRUE(found.foreign.empty()) << c.what;
        EXPECT_EQ(bench.installedVersion(), c.afterStart) << c.what;
        // When a backup was put back, the restored copy's tree equals the one captured before the
        // swap.
        if (c.restored) {
            EXPECT_EQ(testing::listTree(bench.installed), bench.before) << c.what;
        }
        // The next update clears what this one left and goes through.
        bench.swap(std::nullopt, 0x7ffffff0);
        EXPECT_EQ(bench.installedVersion(), "1.2") << c.what;
        EXPECT_EQ(besideInstalled(bench), std::vector<std::string>{"Frambly"}) << c.what;
    }
}

// restoreInterruptedSwap must not alter anything it did not mark: an unmarked .bak, a file, or a
// link even to a marked copy. Each such entry is listed in foreign, in the case's order, and named
// in the message. A marked backup beside a copy that exists is neither restored nor listed.
TEST(InterruptedSwap, EntriesNoSwapMadeAreLeftAloneAndNamed) {
    struct Case {
        const char* what;
        std::function<void(SwapBench&)> prepare;
        std::vector<std::string> foreign; // suffixes of the install path
        std::string installed;            // the version at the install path afterwards
    };
    const auto at = [](SwapBench& bench, const char* suffix) { return bench.installed.string() + suffix; };
    const std::vector<Case> cases = {
        {"the user's own backup in place of the copy",
         [&](SwapBench& bench) { std::filesystem::rename(bench.installed, at(bench, ".bak")); },
         {".bak"},
         "(none)"},
        {"a file named like the backup",
         [&](SwapBench& bench) {
             std::filesystem::remove_all(bench.installed);
             testing::writeFile(at(bench, ".bak"), "notes");
         },
         {".bak"},
         "(none)"},
        {"a link to a swap's backup",
         [&](SwapBench& bench) {
             testing::writeFile(bench.installed / swapMarkName, "");
             std::filesystem::rename(bench.installed, bench.folder / "kept");
             std::filesystem::create_directory_symlink(bench.folder / "kept", at(bench, ".bak"));
         },
         {".bak"},
         "(none)"},
        {"the user's own folders beside the copy",
         [&](SwapBench& bench) {
             testing::writeCopy(at(bench, ".new"), "2.0", "");
             testing::writeCopy(at(bench, ".bak"), "0.9", "");
         },
         {".new", ".bak"},
         "1.1"},
        {"a swap's backup beside a copy that is there",
         [&](SwapBench& bench) {
             testing::writeCopy(at(bench, ".bak"), "0.9", "");
             testing::writeFile(at(bench, ".bak") + "/" + swapMarkName, "");
         },
         {},
         "1.1"},
    };
    for (const Case& c : cases) {
        SwapBench bench;
        c.prepare(bench);
        const auto before = testing::listTree(bench.folder / "Apps");
        const auto found = restoreInterruptedSwap(bench.installed);
        EXPECT_FALSE(found.restored) << c.what;
        EXPECT_EQ(testing::listTree(bench.folder / "Apps"), before) << c.what;
        EXPECT_EQ(bench.installedVersion(), c.installed) << c.what;
        std::vector<std::filesystem::path> foreign;
        for (const std::string& suffix : c.foreign)
            foreign.emplace_back(bench.installed.string() + suffix);
        EXPECT_EQ(found.foreign, foreign) << c.what;
        for (const auto& entry : foreign)
            EXPECT_NE(found.message().find(entry.string() + " was not made by an update"), std::string::npos)
                << c.what << ": " << found.message();
        // The message is empty exactly when nothing foreign was found.
        EXPECT_EQ(found.message().empty(), foreign.empty()) << c.what;
    }
}

} // namespace
} // namespace norvo::updater
