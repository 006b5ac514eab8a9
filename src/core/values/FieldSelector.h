#pragma once

#include <functional>
#include <utility>

namespace norvo {

// One stored field of a value type, possibly inside a nested value
// (`Scene::adjustments` then `VisualAdjustments::exposure`), as a pair of
// accessors: one reads the field of an element, the other writes it.
template <class Element, class Value> class FieldSelector {
public:
    using Read = std::function<Value(const Element&)>;
    using Write = std::function<void(Element&, const Value&)>;

    // A field of the element itself.
    FieldSelector(Value Element::*member)
        : read_([member](const Element& element) { return element.*member; }),
          write_([member](Element& element, const Value& value) { element.*member = value; }) {}

    // A field of a value the element holds.
    template <class Inner>
    FieldSelector(Inner Element::*outer, Value Inner::*inner)
        : read_([outer, inner](const Element& element) { return element.*outer.*inner; }),
          write_([outer, inner](Element& element, const Value& value) { element.*outer.*inner = value; }) {}

    // A field reached by any pair of accessors.
    FieldSelector(Read read, Write write) : read_(std::move(read)), write_(std::move(write)) {}

    Value read(const Element& element) const { return read_(element); }
    void write(Element& element, const Value& value) const { write_(element, value); }

    // The same field inside an `Outer` value that holds the element in
    // `member` (a scene field of the scene an overlay embeds).
    template <class Outer> FieldSelector<Outer, Value> within(Element Outer::*member) const {
        return FieldSelector<Outer, Value>(
            [read = read_, member](const Outer& outer) { return read(outer.*member); },
            [write = write_, member](Outer& outer, const Value& value) { write(outer.*member, value); });
    }

private:
    Read read_;
    Write write_;
};

} // namespace norvo
