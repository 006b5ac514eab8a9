/*
 * Writes and starts the shell script that replaces the installed copy of the application once the
 * running process has quit. preparePrivateBase checks the folder that holds scripts and work
 * folders. swapScript builds the script text with the pid to wait for and the relaunch line built
 * in; launchSwap writes it atomically and spawns /bin/sh on it in a new session, with the copies'
 * paths as positional arguments and the work folder's lock on descriptor 3. Deleting the script
 * file before the wait ends withdraws the swap, because the script exits when its own file is
 * gone.
 */
#include "updater/SwapScript.h"

#include "updater/InterruptedSwap.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

// The process environment, handed unchanged to the script by posix_spawn.
extern char** environ;

namespace norvo::updater {

namespace {

[[noreturn]] void throwSwapError(int code, const std::string& what) {
    throw std::system_error(code, std::generic_category(), what);
}

// Writes `text` to `path` through a new file beside it renamed into place.
void writeAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    // mkostemp replaces the six X's with a unique suffix in the same folder, so the rename stays
    // on one file system and replaces the target in one step: a reader sees the old file or the
    // complete new one.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throwSwapError(errno, "cannot write " + path.string());
    // The mode is set on the descriptor before any byte is written, and fchmod is not subject to
    // the umask.
    bool written = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        // A write of zero bytes counts as failure, so the loop cannot spin.
        written = count > 0;
        if (written) done += static_cast<std::size_t>(count);
    }
    written = written && ::fsync(fd) == 0;
    // errno is saved before close can change it, so the code reported is that of the first failing
    // step.
    const int error = errno;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // After a failed rename the code comes from rename, else from the saved one; EIO is used
        // when none was set, as when write returned zero.
        const int code = written ? errno : error;
        ::unlink(temporary.c_str());
        throwSwapError(code ? code : EIO, "cannot write " + path.string());
    }
}

// Owns the file actions for one spawn and destroys them on every way out of launchSwap; copying
// would destroy them twice.
class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Same ownership for the spawn attributes.
class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

} // namespace

// Errors making the parents are ignored because the mkdir after reports any that matter. EEXIST is
// accepted so the checks below decide whether an existing entry is usable, and lstat makes a link
// named base fail the folder test.
void preparePrivateBase(const std::filesystem::path& base) {
    std::error_code error;
    std::filesystem::create_directories(base.parent_path(), error);
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        throwSwapError(errno, "cannot make " + base.string());
    struct stat facts {};
    if (::lstat(base.c_str(), &facts) != 0) throwSwapError(errno, "cannot read " + base.string());
    if (!S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid() || (facts.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throwSwapError(EPERM, "the update folder " + base.string() + " is not private to this user");
}

namespace NorvoSelfUpdater {

// Runs in the background with its streams on /dev/null and descriptor 3 closed, so the relaunched
// program does not keep the work folder's lock; "--" keeps a project path starting with '-' from
// being read as an option.
std::string relaunchLine(bool reopening) {
    return reopening ? R"("$2/bin/norvo-frambly" -- "$3" </dev/null >/dev/null 2>&1 3>&- &)"
                     : R"("$2/bin/norvo-frambly" </dev/null >/dev/null 2>&1 3>&- &)";
}

// The pid is polled every 0.2 seconds with kill -0. "$2/$mark" is made just before swapping, so
// whichever copy ends at "$2.new" or "$2.bak" carries the mark and can be removed, and the mark is
// then deleted from whatever ends at "$2". mv -T and cp -T act on the named path itself rather
// than moving or copying into an existing folder. In the closing case, the first pattern catches a
// name with nothing or a non-digit after the prefix and does nothing; only what is left reaches
// the removal.
std::string swapScript(pid_t waitFor, bool reopening) {
    return "#!/bin/sh\n"
           "# Puts an update in place once the application that wrote this has quit.\n"
           "# $1 the new copy, $2 the installed copy, $3 the project to reopen (may be\n"
           "# empty), $4 the install's work folder, held through descriptor 3 while\n"
           "# this runs. What the swap makes beside the installed copy (\"$2.new\",\n"
           "# \"$2.bak\") carries the mark file, and no such entry without it is touched.\n"
           "# The new copy is staged beside the installed one, then the two are\n"
           "# exchanged in one step by the copies' own program; where the file system\n"
           "# cannot, the installed copy is moved aside and put back if the new one\n"
           "# cannot follow it.\n"
           "cd / || exit 1\n"
           "mark=" +
           std::string(swapMarkName) +
           "\n"
           "absent() { [ ! -e \"$1\" ] && [ ! -L \"$1\" ]; }\n"
           "ours() { [ -d \"$1\" ] && [ ! -L \"$1\" ] && [ -f \"$1/$mark\" ] && [ ! -L \"$1/$mark\" ]; }\n"
           "clear_stale() { absent \"$1\" || { ours \"$1\" && rm -rf -- \"$1\" && absent \"$1\"; }; }\n"
           "program=bin/" +
           std::string(exchangeProgramName) +
           "\n"
           "# Exchanges $1 and $2 with the program of the copy at $2, or else of the\n"
           "# one at $1 (a copy older than the program has none).\n"
           "exchange() {\n"
           "  if [ -x \"$2/$program\" ]; then set -- \"$1\" \"$2\" \"$2/$program\"\n"
           "  elif [ -x \"$1/$program\" ]; then set -- \"$1\" \"$2\" \"$1/$program\"\n"
           "  else return 1; fi\n"
           "  \"$3\" \"$1\" \"$2\" </dev/null >/dev/null 2>&1 3>&-\n"
           "}\n"
           "# A swap cut short between its two renames left only the backup.\n"
           "if absent \"$2\" && ours \"$2.bak\" && mv -T -- \"$2.bak\" \"$2\"; then rm -f -- \"$2/$mark\"; "
           "fi\n"
           "while kill -0 " +
           std::to_string(waitFor) +
           " 2>/dev/null; do sleep 0.2; done\n"
           "# Withdrawn: the application quit before the update was through.\n"
           "[ -e \"$0\" ] || exit 0\n"
           "if clear_stale \"$2.new\" && clear_stale \"$2.bak\" && mkdir -m 700 -- \"$2.new\" &&\n"
           "   : > \"$2.new/$mark\" && cp -a -T -- \"$1\" \"$2.new\" && chmod -R go-w -- \"$2.new\" &&\n"
           "   : > \"$2/$mark\"; then\n"
           "  if exchange \"$2.new\" \"$2\"; then\n"
           "    :\n"
           "  elif mv -T -- \"$2\" \"$2.bak\"; then\n"
           "    if mv -T -- \"$2.new\" \"$2\"; then\n"
           "      rm -rf -- \"$2.bak\"\n"
           "    else\n"
           "      mv -T -- \"$2.bak\" \"$2\"\n"
           "    fi\n"
           "  fi\n"
           "  rm -f -- \"$2/$mark\"\n"
           "fi\n"
           "# The old copy after an exchange, or a staging that failed.\n"
           "if ours \"$2.new\"; then rm -rf -- \"$2.new\"; fi\n" +
           relaunchLine(reopening) +
           "\n"
           "case \"${4##*/}\" in\n"
           "  norvo-update-*[!0-9]* | norvo-update-) ;;\n"
           "  norvo-update-*) [ \"${4%/*}\" = \"${0%/*}\" ] && rm -rf -- \"$4\" ;;\n"
           "esac\n"
           "rm -f -- \"$0\"\n";
}

// The script is written completely before the shell is started on it.
pid_t launchSwap(const std::filesystem::path& newApp, const std::filesystem::path& destination,
                 const std::filesystem::path& workFolder, const std::filesystem::path& scriptPath,
                 const std::optional<std::filesystem::path>& reopening, pid_t waitFor, int heldFolder) {
    writeAtomically(scriptPath, swapScript(waitFor, reopening.has_value()), 0700);

    // Paths are made absolute because the script runs cd / first. A trailing '/' is then dropped,
    // '/' itself kept: "/opt/app/" becomes "/opt/app", so the script's "$2.new" is "/opt/app.new".
    const auto full = [](const std::filesystem::path& path) {
        return std::filesystem::absolute(path).lexically_normal().string();
    };
    std::vector<std::string> arguments = {"/bin/sh",
                                          full(scriptPath),
                                          full(newApp),
                                          full(destination),
                                          reopening ? reopening->string() : std::string(),
                                          full(workFolder)};
    // No trailing separator: the script adds ".new" and ".bak" to the path.
    for (std::string& argument : arguments)
        while (argument.size() > 1 && argument.back() == '/')
            argument.pop_back();
    // argv points into the strings of arguments, which live until posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The script gets the work folder's lock as descriptor 3, from a copy
    // well above it (a dup2 onto itself would keep close-on-exec).
    const int held = heldFolder >= 0 ? ::fcntl(heldFolder, F_DUPFD_CLOEXEC, 10) : -1;
    // Thrown before any spawn, so a lock that was asked for is never left out of a running script.
    if (heldFolder >= 0 && held < 0) throwSwapError(errno, "cannot hand the work folder to the swap script");
    // Closes the temporary copy when launchSwap returns or throws; the child keeps its own
    // descriptor 3.
    const struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{held};
    SpawnActions actions;
    SpawnAttributes attributes;
    // Each step runs only while the ones before succeeded, so status carries the first error to
    // the throw.
    int status = ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    for (int stream : {1, 2})
        if (status == 0)
            status = ::posix_spawn_file_actions_addopen(actions.get(), stream, "/dev/null", O_WRONLY, 0);
    if (status == 0 && held >= 0) status = ::posix_spawn_file_actions_adddup2(actions.get(), held, 3);
    // Actions apply in order, so the lock is already on 3 when every descriptor from 4 (from 3
    // without a lock) is closed, the high copy included; the script inherits only its streams and
    // the lock.
    if (status == 0) status = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), held >= 0 ? 4 : 3);
    if (status == 0) status = ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    if (status == 0)
        status = ::posix_spawn(&pid, "/bin/sh", actions.get(), attributes.get(), argv.data(), environ);
    // posix_spawn and its helpers return the error number rather than setting errno, so status is
    // the code thrown.
    if (status != 0) throwSwapError(status, "cannot start the update's swap script");
    return pid;
}

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
