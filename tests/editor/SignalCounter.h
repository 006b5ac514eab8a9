#pragma once

#include <QObject>

#include <memory>

namespace norvo::editor::test {

// Counts the emissions of one signal.
class SignalCounter {
public:
    template <class Sender, class Signal>
    SignalCounter(Sender* sender, Signal signal) : count_(std::make_shared<int>(0)) {
        QObject::connect(sender, signal, [count = count_] { ++*count; });
    }
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_;
};

} // namespace norvo::editor::test
