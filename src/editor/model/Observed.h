#pragma once

// moc parses in C++17 mode and fails on <compare>, which QObject's headers can
// reach first; <cstddef> first keeps it out of the parse.
#include <cstddef>

#include <QObject>

#include <functional>
#include <utility>

namespace norvo::editor {

// Tells the readers of one observed value that it changed.
class ChangeSignal final : public QObject {
    Q_OBJECT

signals:
    void changed();
};

// A value of the editor model that tells its readers when it changes.
//
// - `set` stores the new value and notifies only when it differs from the old
//   one by the type's own ==, so a NaN never equals anything and always
//   notifies.
// - `edit` changes the value in place and always notifies once, whether or not
//   the value ends up different.
// - An owner may give an action that runs after every write, equal or not,
//   with the value held before the write. It is fixed when the value is made,
//   so no write can skip it.
//
// Readers connect to `signal()` (or use `observe`); notifications are delivered
// during the write that causes them, on the GUI thread.
template <class T> class Observed {
public:
    using AfterWrite = std::function<void(const T& old)>;

    Observed() = default;
    explicit Observed(T initial, AfterWrite afterWrite = {})
        : value_(std::move(initial)), afterWrite_(std::move(afterWrite)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const T& operator()() const { return value_; }

    void set(T value) {
        if (!afterWrite_) {
            const bool differs = !(value_ == value);
            value_ = std::move(value);
            if (differs) emit signal_.changed();
            return;
        }
        const T old = std::exchange(value_, std::move(value));
        if (!(old == value_)) emit signal_.changed();
        afterWrite_(old);
    }

    template <class Change> void edit(Change&& change) {
        if (!afterWrite_) {
            std::forward<Change>(change)(value_);
            emit signal_.changed();
            return;
        }
        const T old = value_;
        std::forward<Change>(change)(value_);
        emit signal_.changed();
        afterWrite_(old);
    }

    const ChangeSignal& signal() const { return signal_; }

    // Calls `reader` after every notification for as long as `context` lives.
    template <class Reader> QMetaObject::Connection observe(const QObject* context, Reader&& reader) const {
        return QObject::connect(&signal_, &ChangeSignal::changed, context, std::forward<Reader>(reader));
    }

private:
    T value_{};
    AfterWrite afterWrite_;
    ChangeSignal signal_;
};

} // namespace norvo::editor
