/*
 * Builds the inputs the updater tests need without outside tools: zip archives assembled in memory
 * with libarchive, with a byte-level patch of their central directory, and release trees either as
 * zip entries or written straight to disk. It also makes Ed25519 keys and signatures through
 * OpenSSL, and SHA-256 checksums. releaseEntries is the one description of a release: zipBytes
 * packs it into an archive and writeCopy writes it as an installed folder, so both hold the same
 * script and app-info.json. StartedProcesses makes this process a subreaper for its lifetime, so
 * processes orphaned by its children can be counted and reaped here. Checked failures surface as
 * std::runtime_error with an "update fixture: " prefix.
 */
#include "UpdateFixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace norvo::testing {

namespace {

// Turns every failed setup step into an exception, so a test stops at the first broken fixture
// rather than running on half-built inputs.
void requireForFixture(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(std::string("update fixture: ") + what);
}

// The header keeps key_ as void* so it needs no OpenSSL include; every use casts it back here.
EVP_PKEY* asKey(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

// Overwrites `size` bytes at `at` with `value`, lowest byte first, without growing the string. For
// example, 0755 << 16 is 0x01ED0000, written as 00 00 ED 01.
void appendLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Reads `size` bytes at `at` as a little-endian number, walking from the highest byte down. For
// example, bytes 34 12 with size 2 give 0x1234.
std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

} // namespace

std::string zipBytes(const std::vector<ZipEntry>& entries) {
    // The archive goes into a fixed 8 MiB buffer, and libarchive reports the bytes written through
    // `used`; an archive that would not fit fails a write and throws.
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    std::vector<char> buffer(std::size_t{8} << 20);
    std::size_t used = 0;
    // A last block of 1 byte stops libarchive from padding the output, so the returned bytes are
    // exactly the archive.
    requireForFixture(archive_write_set_format_zip(writer.get()) == ARCHIVE_OK &&
                          archive_write_set_bytes_in_last_block(writer.get(), 1) == ARCHIVE_OK &&
                          archive_write_open_memory(writer.get(), buffer.data(), buffer.size(), &used) ==
                              ARCHIVE_OK,
                      "cannot start a zip");
    for (const ZipEntry& item : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                            archive_entry_free);
        // A folder and a symlink get no size, and a symlink's target comes from `contents`; only a
        // regular file declares a size, which must match the bytes written below.
        archive_entry_set_pathname(entry.get(), item.name.c_str());
        archive_entry_set_perm(entry.get(), item.mode);
        switch (item.kind) {
        case ZipEntry::Kind::file:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.contents.size()));
            break;
        case ZipEntry::Kind::folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case ZipEntry::Kind::symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), item.contents.c_str());
            break;
        }
        requireForFixture(archive_write_header(writer.get(), entry.get()) == ARCHIVE_OK,
                          "cannot write an entry");
        // Empty files get their header only, since there is no data to write.
        if (item.kind == ZipEntry::Kind::file && !item.contents.empty())
            requireForFixture(archive_write_data(writer.get(), item.contents.data(), item.contents.size()) ==
                                  static_cast<la_ssize_t>(item.contents.size()),
                              "cannot write an entry's bytes");
    }
    requireForFixture(archive_write_close(writer.get()) == ARCHIVE_OK, "cannot finish a zip");
    // Only the `used` prefix of the buffer is the archive.
    return std::string(buffer.data(), used);
}

void setCentralDirectoryMode(std::string& zip, const std::string& name, std::uint32_t mode) {
    // Walks each central directory header in turn. The two bytes at +28 are read as the name's
    // length and the name is compared at +46, so a name that is only a prefix of a longer one does
    // not match.
    const std::string signature("PK\x01\x02", 4);
    for (std::size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4)) {
        const std::uint32_t nameLength = little(zip, at + 28, 2);
        if (zip.compare(at + 46, nameLength, name) != 0) continue;
        // Made by Unix, the mode in the external attributes' upper half.
        zip[at + 5] = 3;
        // Replaces the whole four-byte field with the mode shifted into its upper half, dropping
        // whatever was there.
        appendLittle(zip, at + 38, mode << 16, 4);
        // Only the first entry with this name is changed.
        return;
    }
    throw std::runtime_error("update fixture: no central directory entry " + name);
}

std::vector<ZipEntry> releaseEntries(const std::string& version, const std::string& folder,
                                     const std::string& identifier, const std::string& argumentsFile) {
    // The script prints the version and then each of its arguments, one per line, into a temporary
    // file, and renames it into place, so a reader polling for `argumentsFile` never sees it half
    // written. Without `argumentsFile` the script does nothing.
    std::string program = "#!/bin/sh\n";
    if (!argumentsFile.empty())
        program += "printf '%s\\n' \"" + version + "\" \"$@\" > '" + argumentsFile + ".tmp' && /bin/mv '" +
                   argumentsFile + ".tmp' '" + argumentsFile + "'\n";
    // The app-info entry takes the default kind and mode, a 0644 regular file.
    return {
        {folder + "/", "", ZipEntry::Kind::folder, 0755},
        {folder + "/bin/norvo-frambly", program, ZipEntry::Kind::file, 0755},
        {folder + "/app-info.json", R"({"identifier":")" + identifier + R"(","version":")" + version + "\"}"},
    };
}

void writeCopy(const std::filesystem::path& root, const std::string& version,
               const std::string& argumentsFile) {
    // Entries are named "<root's last component>/...", so joining them to root's parent places
    // them under root itself.
    for (const ZipEntry& entry :
         releaseEntries(version, root.filename().string(), "com.norvo.video-frambly", argumentsFile)) {
        const auto path = root.parent_path() / entry.name;
        if (entry.kind == ZipEntry::Kind::folder) {
            std::filesystem::create_directories(path);
            continue;
        }
        std::filesystem::create_directories(path.parent_path());
        // Each file keeps the mode its entry declares, for example 0755 for bin/norvo-frambly.
        writeFile(path, entry.contents, entry.mode);
    }
}

void addExchangeProgram(const std::filesystem::path& root) {
    // Copies the program named by NORVO_EXCHANGE_PROGRAM, replacing any earlier copy; root/bin
    // must already exist.
    std::filesystem::copy_file(NORVO_EXCHANGE_PROGRAM, root / "bin/norvo-frambly-exchange",
                               std::filesystem::copy_options::overwrite_existing);
}

StartedProcesses::StartedProcesses() {
    // With PR_SET_CHILD_SUBREAPER set, descendants whose parent exits are re-parented to this
    // process rather than to init, so waitpid here can see them.
    requireForFixture(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "cannot adopt orphaned processes");
}

StartedProcesses::~StartedProcesses() {
    // Reaps only children that have already ended, without blocking on any still running; then
    // stops adopting.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

bool StartedProcesses::noOtherProcess() const {
    siginfo_t info{};
    // WNOWAIT leaves any ended child unreaped, and WNOHANG returns 0 while a child still runs.
    // Only the -1 with ECHILD case, no child of any state, gives true.
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

void StartedProcesses::reapAll() const {
    // Blocks on each child in turn until waitpid fails, which happens once no child is left.
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
}

std::string sha256Hex(const std::string& bytes) {
    // SHA-256 digests are 32 bytes, so the result is 64 hex characters.
    unsigned char digest[32];
    unsigned int length = 0;
    requireForFixture(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) == 1,
                      "no digest");
    std::string text;
    // Two hex digits plus snprintf's terminating NUL.
    char pair[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

// The key is generated once per object; copying is deleted, so exactly one destructor frees it.
SigningKey::SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    requireForFixture(key_ != nullptr, "cannot make a key");
}

SigningKey::~SigningKey() {
    EVP_PKEY_free(asKey(key_));
}

std::string SigningKey::publicKey() const {
    unsigned char* der = nullptr;
    // i2d_PUBKEY allocates the DER buffer itself because `der` starts null, and that buffer is
    // released below with OPENSSL_free.
    const int length = i2d_PUBKEY(asKey(key_), &der);
    requireForFixture(length > 0, "cannot write a public key");
    // Base64 needs 4 characters per 3 bytes, rounded up, plus the NUL that EVP_EncodeBlock writes.
    // For example, 44 DER bytes reserve 61 characters and keep the 60 it returns.
    std::string text(4 * ((static_cast<std::size_t>(length) + 2) / 3) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der, length)));
    OPENSSL_free(der);
    return text;
}

std::string SigningKey::sign(const std::string& statement) const {
    // Ed25519 signs in one pass with no separate digest, hence the null digest in
    // EVP_DigestSignInit and the single EVP_DigestSign over the whole statement.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    requireForFixture(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, asKey(key_)) == 1 &&
                          EVP_DigestSign(context.get(), signature, &length,
                                         reinterpret_cast<const unsigned char*>(statement.data()),
                                         statement.size()) == 1,
                      "cannot sign");
    // Returns the raw signature bytes; `length` holds the size EVP_DigestSign reported.
    return std::string(reinterpret_cast<const char*>(signature), length);
}

void SigningKey::writePrivateKey(const std::filesystem::path& path) const {
    // The unique_ptr closes the file on every path, including when the write throws.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    requireForFixture(
        file && PEM_write_PrivateKey(file.get(), asKey(key_), nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "cannot write a private key");
}

void writeFile(const std::filesystem::path& path, const std::string& text, unsigned mode) {
    // Removing first means a replaced path starts as a new regular file, whatever was there
    // before.
    std::filesystem::remove(path);
    {
        // The inner scope closes the stream before the permissions are set.
        std::ofstream file(path, std::ios::binary);
        file << text;
        requireForFixture(static_cast<bool>(file), "cannot write a file");
    }
    // Permissions are applied after writing, so a read-only mode such as 0444 cannot block the
    // write.
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file yields an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> listTree(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(item.path().lexically_relative(folder).string());
    // Sorting makes the listing independent of directory order, so tests can compare it to a fixed
    // vector.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace norvo::testing
