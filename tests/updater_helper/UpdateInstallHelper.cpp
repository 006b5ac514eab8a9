// Stands in for a running copy of the application in the updater's tests:
// installs one update and exits (or, given MARKER, makes that file once the
// install has returned and waits to be killed).
//
//   update_install_helper ROOT BASE URL SHA256 VERSION PUBLIC-KEY CA-FILE PROJECT [MARKER]
//
// An empty PROJECT reopens none. Exits 1 when the install fails.
#include "updater/SelfUpdater.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char* argv[]) {
    using namespace norvo::updater;
    if (argc != 9 && argc != 10) return 2;
    InstallSettings settings;
    settings.installRoot = argv[1];
    settings.privateBase = argv[2];
    settings.publicKey = argv[6];
    settings.trustedCertificates = argv[7];
    // The tests may run as root, which a real copy refuses.
    settings.system.runsAsRoot = [] { return false; };
    std::optional<std::filesystem::path> project;
    if (std::strlen(argv[8]) > 0) project = argv[8];
    try {
        SelfUpdater::install({argv[5], argv[3], std::nullopt, std::string(argv[4])}, project, settings);
    } catch (const std::exception& error) {
        std::cerr << "install failed: " << error.what() << "\n";
        return 1;
    }
    if (argc == 10) {
        std::ofstream(argv[9]).put('\n');
        for (;;)
            ::pause();
    }
    return 0;
}
