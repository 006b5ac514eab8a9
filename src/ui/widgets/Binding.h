#pragma once

#include "editor/model/Observed.h"

#include <functional>
#include <utility>
#include <vector>

namespace norvo::ui {

// A two-way connection between an inspector control and one value of the
// open project. Controls hold a binding and nothing else of the model.
//
// A change is written, then ended. `write` stores a value as the binding's
// family stores it (into the element it addresses, through the family's
// normaliser) without ending the edit, and tells whether it landed (false when
// the element is gone: nothing was written). `end` finishes an edit the way the
// family finishes one: a commit point, or the interactive commit of a live
// family. `set` is one whole change: a write and, when it landed, the end.
// A continuous control (a slider drag, typing) writes every step and ends
// once, so the picture follows every step and one gesture is one undo step.
//
// `sources` are the model's change signals the value depends on; a control
// reads the binding again when one of them fires.
template <class T> class Binding {
public:
    using Read = std::function<T()>;
    using Write = std::function<bool(const T&)>;
    using End = std::function<void()>;
    using Set = std::function<void(const T&)>;
    using Sources = std::vector<const editor::ChangeSignal*>;

    Binding(Read read, Write write, End end, Sources sources, Set set = {})
        : read_(std::move(read)), write_(std::move(write)), end_(std::move(end)), set_(std::move(set)),
          sources_(std::move(sources)) {}

    // Reads nothing but `value`, writes nothing: for an element that is not
    // there to address.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) { return false; }, [] {}, {});
    }

    T get() const { return read_(); }
    bool write(const T& value) const { return write_(value); }
    void end() const { end_(); }
    void set(const T& value) const {
        if (set_) {
            set_(value);
            return;
        }
        if (write_(value)) end_();
    }
    const Sources& sources() const { return sources_; }

    // The same value seen as a `U`: reads go through `toShown`, writes and
    // whole changes through `toStored`; the end and the sources stay.
    template <class U>
    Binding<U> map(std::function<U(const T&)> toShown, std::function<T(const U&)> toStored) const {
        return Binding<U>([inner = *this, toShown] { return toShown(inner.get()); },
                          [inner = *this, toStored](const U& value) { return inner.write(toStored(value)); },
                          [inner = *this] { inner.end(); }, sources_,
                          [inner = *this, toStored](const U& value) { inner.set(toStored(value)); });
    }

private:
    Read read_;
    Write write_;
    End end_;
    Set set_;
    Sources sources_;
};

} // namespace norvo::ui
