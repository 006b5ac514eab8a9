#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace norvo::app {

// SIGTERM and SIGINT, turned into a signal on the GUI thread: the handler
// only writes a byte into a socket pair that the event loop watches, and sets
// the exit deadline (see ExitDeadline), so the process ends even when the GUI
// thread cannot answer. One instance at a time; the previous handlers come
// back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void terminationRequested();

private:
    void drain();

    struct Handlers;
    std::unique_ptr<Handlers> handlers_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace norvo::app
