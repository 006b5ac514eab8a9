/*
 * Converts SIGTERM and SIGINT into a Qt signal through a socket pair. The handler writes one byte
 * to the write end, and a QSocketNotifier on the read end calls drain on the event loop. drain
 * empties the socket and emits terminationRequested once per batch of bytes. The constructor saves
 * the previous handlers, and the destructor restores them and clears the descriptor the handler
 * writes to.
 */
#include "app/TerminationSignals.h"

#include "app/ExitDeadline.h"
#include "editor/files/FileDescriptor.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvo::app {
namespace {

// The write end for the handler; a plain int is all a handler may touch.
volatile sig_atomic_t signalWriteEnd = -1;

// Asks the GUI thread to quit, and the process to end soon whether it can or
// not.
void onSignal(int) {
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const char byte = 1;
    if (signalWriteEnd >= 0) {
        // A failed or full write is ignored. The socket is nonblocking, so the handler never
        // waits, and any byte already queued leads to the same request.
        [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    }
    ExitDeadline::arm(ExitDeadline::Reason::signalled);
    errno = saved;
}

} // namespace

struct TerminationSignals::Handlers {
    Handlers(int read, int write) : readEnd(read), writeEnd(write) {}
    editor::FileDescriptor readEnd;
    editor::FileDescriptor writeEnd;
    static constexpr std::array<int, 2> watched{SIGTERM, SIGINT};
    std::array<struct sigaction, 2> previous{};
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    std::array<int, 2> fds{};
    // CLOEXEC keeps both ends out of child processes. NONBLOCK lets the handler's write and
    // drain's read loop return instead of waiting.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds.data()) != 0)
        throw std::runtime_error("Could not watch for termination signals.");
    handlers_ = std::make_unique<Handlers>(fds[0], fds[1]);
    // Published before the handlers are installed, so the first signal finds a valid descriptor.
    signalWriteEnd = handlers_->writeEnd.get();

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handlers::watched.size(); ++i)
        ::sigaction(Handlers::watched[i], &action, &handlers_->previous[i]);

    notifier_ = new QSocketNotifier(handlers_->readEnd.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < Handlers::watched.size(); ++i)
        ::sigaction(Handlers::watched[i], &handlers_->previous[i], nullptr);
    // Cleared after the old handlers are back, so a late signal writes nowhere.
    signalWriteEnd = -1;
}

void TerminationSignals::drain() {
    std::array<char, 64> bytes{};
    bool any = false;
    // Reads until the nonblocking socket is empty, so several signals arriving together give one
    // emission.
    while (::read(handlers_->readEnd.get(), bytes.data(), bytes.size()) > 0)
        any = true;
    if (any) emit terminationRequested();
}

} // namespace norvo::app
