#include "app/TerminationSignals.h"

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
volatile sig_atomic_t writeEnd = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

struct TerminationSignals::Handlers {
    Handlers(int read, int write) : readEnd(read), writeEnd(write) {}
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    static constexpr std::array<int, 2> watched{SIGTERM, SIGINT};
    std::array<struct sigaction, 2> previous{};
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    std::array<int, 2> fds{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds.data()) != 0)
        throw std::runtime_error("Could not watch for termination signals.");
    handlers_ = std::make_unique<Handlers>(fds[1], fds[0]);
    writeEnd = handlers_->writeEnd.get();

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handlers::watched.size(); ++i)
        ::sigaction(Handlers::watched[i], &action, &handlers_->previous[i]);

    notifier_ = new QSocketNotifier(handlers_->readEnd.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < Handlers::watched.size(); ++i)
        ::sigaction(Handlers::watched[i], &handlers_->previous[i], nullptr);
    writeEnd = -1;
}

void TerminationSignals::drain() {
    std::array<char, 64> bytes{};
    bool any = false;
    while (::read(handlers_->readEnd.get(), bytes.data(), bytes.size()) > 0)
        any = true;
    if (any) emit terminationRequested();
}

} // namespace norvo::app
