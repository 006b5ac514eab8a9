// Exchanges two folders in one step for the self-update's swap script, so
// that the installed copy's path is never without a copy.
//
//   norvo-frambly-exchange FIRST SECOND
//
// Exits 0 once exchanged; 1, having changed nothing, when the file system
// cannot or either is missing; 2 on wrong arguments.
#include "updater/InterruptedSwap.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: norvo-frambly-exchange FIRST SECOND\n", stderr);
        return 2;
    }
    const int error = norvo::updater::exchangeEntries(argv[1], argv[2]);
    if (error == 0) return 0;
    std::fprintf(stderr, "cannot exchange %s and %s: %s\n", argv[1], argv[2], std::strerror(error));
    return 1;
}
