/*
 * Counts how often one observed value reports a change by connecting a handler to its change
 * signal. The count lives in shared storage that the handler also holds, so it stays valid for the
 * handler even after this counter is gone.
 */
#pragma once

#include "editor/model/Observed.h"

#include <QObject>

#include <memory>

namespace norvo::editor::test {

// Counts the notifications of one observed value.
class SignalCounter {
public:
    template <class T> explicit SignalCounter(const Observed<T>& field) : count_(std::make_shared<int>(0)) {
        QObject::connect(&field.signal(), &ChangeSignal::changed, [count = count_] { ++*count; });
    }
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_;
};

} // namespace norvo::editor::test
