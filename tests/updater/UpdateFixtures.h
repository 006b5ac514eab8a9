#pragma once

// Small update archives, signing keys and releases made by the tests
// themselves: zips written with libarchive, Ed25519 keys made with OpenSSL.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norvo::testing {

struct ZipEntry {
    enum class Kind { file, folder, symlink };
    std::string name;
    std::string contents; // a file's bytes, or a link's target
    Kind kind = Kind::file;
    unsigned mode = 0644;
};

// Writes `entries` as a deflated zip; returns its bytes.
std::string zipBytes(const std::vector<ZipEntry>& entries);

// Sets the type and mode of the central directory's entry `name` (libarchive
// writes no devices, but a zip may still announce one).
void setCentralDirectoryMode(std::string& zip, const std::string& name, std::uint32_t mode);

// The entries of a release of the application at `version`: "<folder>/bin/
// norvo-frambly" (a shell script that writes its arguments, one a line, to
// `argumentsFile` when given) and "<folder>/app-info.json".
std::vector<ZipEntry> releaseEntries(const std::string& version, const std::string& folder = "Frambly.app",
                                     const std::string& identifier = "com.norvo.video-frambly",
                                     const std::string& argumentsFile = "");

// Writes the same copy as a folder at `root` (a name ending in ".app" or not).
void writeCopy(const std::filesystem::path& root, const std::string& version,
               const std::string& argumentsFile);

// Puts the real folder exchange program into the copy at `root`, as a
// release carries it in its "bin".
void addExchangeProgram(const std::filesystem::path& root);

// While alive, this process adopts the processes its children start and
// leave behind (as a relaunch from a swap script is), so that they stay
// visible here until reaped: once a test has reaped the children it started
// itself, `noOtherProcess` tells, without waiting, whether anything else was
// started.
class StartedProcesses {
public:
    StartedProcesses();
    // Reaps what has ended and stops adopting.
    ~StartedProcesses();
    StartedProcesses(const StartedProcesses&) = delete;
    StartedProcesses& operator=(const StartedProcesses&) = delete;

    // True when this process has no child, running or ended.
    bool noOtherProcess() const;
    // Waits for every child to end and reaps it.
    void reapAll() const;
};

// The SHA-256 of `bytes` in lower-case hexadecimal.
std::string sha256Hex(const std::string& bytes);

// An Ed25519 key pair made for one test.
class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // The public half as base64 of its DER form.
    std::string publicKey() const;
    std::string sign(const std::string& statement) const;
    // Writes the private half as PEM.
    void writePrivateKey(const std::filesystem::path& path) const;

private:
    void* key_;
};

// Writes `text` to `path`, replacing it, with `mode`.
void writeFile(const std::filesystem::path& path, const std::string& text, unsigned mode = 0644);
std::string readFile(const std::filesystem::path& path);

// Every path under `folder`, relative to it, sorted.
std::vector<std::string> listTree(const std::filesystem::path& folder);

} // namespace norvo::testing
