// Signs a release's update archive:
//
//   norvo-sign-update KEY.pem ARCHIVE.zip VERSION
//
// writes ARCHIVE.zip.sig beside the archive, to publish with it, and prints
// the archive's SHA-256 for the feed's "sha256". With only KEY.pem it prints
// the public key that builds take as NORVO_UPDATE_PUBLIC_KEY. The key is an
// Ed25519 private key in PEM, as `openssl genpkey -algorithm ed25519` writes.
#include "updater/InstallLocation.h"
#include "updater/ReleaseSignature.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char* argv[]) {
    using namespace norvo::updater;
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: norvo-sign-update KEY.pem [ARCHIVE.zip VERSION]\n";
        return 2;
    }
    try {
        const std::filesystem::path key = argv[1];
        if (argc == 2) {
            std::cout << publicKeyText(key) << "\n";
            return 0;
        }
        const std::filesystem::path archive = argv[2];
        const auto sha256 = sha256OfFile(archive);
        if (!sha256) throw std::runtime_error("cannot read " + archive.string());
        const std::string signature =
            signReleaseStatement(releaseStatement(applicationIdentifier, argv[3], *sha256), key);
        const std::filesystem::path output = archive.string() + ".sig";
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file.write(signature.data(), static_cast<std::streamsize>(signature.size()));
        file.close();
        if (!file) throw std::runtime_error("cannot write " + output.string());
        std::cout << "sha256 " << *sha256 << "\nsignature " << output.string() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "norvo-sign-update: " << error.what() << "\n";
        return 1;
    }
}
