#pragma once

// Mutations of a parsed JSON document that keep it a document: numbers, texts
// and flags change value, array elements are repeated, dropped or swapped,
// members are dropped, and any value can take a copy of another value found
// under the same member name elsewhere in the document (an identifier that
// names another item, a scene in place of another). A byte mutator rarely
// leaves a project file that still parses; these keep most inputs reaching
// what comes after the reader.

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace norvo::fuzzing {

class JsonValueMutator {
public:
    explicit JsonValueMutator(unsigned seed) : random_(seed) {}

    // Changes one value of the document, or a few elements of one array.
    void mutate(nlohmann::json& document) {
        const std::vector<Slot> all = everyValue(document);
        const Slot& slot = all[below(all.size())];
        nlohmann::json& value = *slot.value;
        if (below(4) == 0) {
            const std::vector<const nlohmann::json*> alike = sameMember(all, slot);
            value = nlohmann::json(*alike[below(alike.size())]); // copied first: it may lie inside `value`
            return;
        }
        switch (value.type()) {
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            value = number(value);
            break;
        case nlohmann::json::value_t::string:
            value = text(all, slot);
            break;
        case nlohmann::json::value_t::boolean:
            value = !value.get<bool>();
            break;
        case nlohmann::json::value_t::array:
            changeElements(value);
            break;
        case nlohmann::json::value_t::object:
            // Readers want most members, so one is dropped only now and then.
            if (!value.empty() && below(4) == 0)
                value.erase(std::next(value.begin(), static_cast<long>(below(value.size()))));
            else if (!value.empty())
                mutate(*std::next(value.begin(), static_cast<long>(below(value.size()))));
            break;
        default:
            value = below(2) == 0 ? nlohmann::json(0) : nlohmann::json("");
            break;
        }
    }

private:
    // A value and the member name it is found under; an array's elements take
    // the array's name.
    struct Slot {
        nlohmann::json* value;
        std::string member;
    };

    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    // Every value of the document, the document first, without recursion.
    static std::vector<Slot> everyValue(nlohmann::json& document) {
        std::vector<Slot> found{{&document, ""}};
        for (std::size_t i = 0; i < found.size(); ++i) {
            nlohmann::json& value = *found[i].value;
            if (value.is_object())
                for (auto member = value.begin(); member != value.end(); ++member)
                    found.push_back({&member.value(), member.key()});
            else if (value.is_array())
                for (auto& element : value)
                    found.push_back({&element, found[i].member});
        }
        return found;
    }

    // The values found under the same member name as `slot`, itself included.
    static std::vector<const nlohmann::json*> sameMember(const std::vector<Slot>& all, const Slot& slot) {
        std::vector<const nlohmann::json*> alike;
        for (const Slot& other : all)
            if (other.member == slot.member) alike.push_back(other.value);
        return alike;
    }

    // A boundary, a value hostile files carry, or the old value moved a
    // little; whole numbers stay whole more often than not.
    nlohmann::json number(const nlohmann::json& old) {
        static constexpr std::array<double, 18> picks{0.0,   -0.0,   1.0,   -1.0, 0.5,
                                                      0.05,  1e-9,   2.0,   10.0, 60.0,
                                                      600.0, 3600.0, 3e7,   1e15, 9007199254740993.0,
                                                      1e300, -1e300, 5e-324};
        static constexpr std::array<std::int64_t, 7> integers{0,
                                                              1,
                                                              -1,
                                                              2,
                                                              10,
                                                              std::numeric_limits<std::int64_t>::max(),
                                                              std::numeric_limits<std::int64_t>::min()};
        if (old.is_number_integer() && below(4) != 0) {
            if (below(2) == 0) return integers[below(integers.size())];
            const auto step = static_cast<std::int64_t>(below(5)) - 2;
            if (old.is_number_unsigned()) return nudged(old.get<std::uint64_t>(), step);
            return nudged(old.get<std::int64_t>(), step);
        }
        const double was = old.get<double>();
        switch (below(4)) {
        case 0:
            return picks[below(picks.size())];
        case 1: {
            static constexpr std::array<double, 6> factors{2.0, 0.5, -1.0, 10.0, 0.1, 1.0 / 600};
            return was * factors[below(factors.size())];
        }
        case 2:
            return std::nextafter(was, below(2) == 0 ? -1e308 : 1e308);
        default:
            return was + (static_cast<double>(below(5)) - 2) / 4;
        }
    }

    // `was` moved by `step`, held at the ends of its type's range.
    template <class Integer> static Integer nudged(Integer was, std::int64_t step) {
        Integer moved{};
        if (__builtin_add_overflow(was, step, &moved))
            return step < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
        return moved;
    }

    // A path the made-up media read as a kind of file, another text found
    // under the same member name (a case name, an identifier that names
    // another item), a fresh identifier, or nothing.
    nlohmann::json text(const std::vector<Slot>& all, const Slot& slot) {
        static const std::array<const char*, 6> paths{"/media/missing.mov", "/media/audio.m4a",
                                                      "/media/silent.mov",  "/media/undecodable.mov",
                                                      "/media/clip.mov",    "/media/photo.heic"};
        switch (below(8)) {
        case 0:
            return paths[below(paths.size())];
        case 1:
            return identifier();
        case 2:
            return "";
        default: {
            std::vector<const nlohmann::json*> texts;
            for (const Slot& other : all)
                if (other.value->is_string() && (other.member == slot.member || below(16) == 0))
                    texts.push_back(other.value);
            return *texts[below(texts.size())];
        }
        }
    }

    std::string identifier() {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string id = "XXXXXXXX-XXXX-4XXX-8XXX-XXXXXXXXXXXX";
        for (char& c : id)
            if (c == 'X') c = hex[below(16)];
        return id;
    }

    // Repeats an element (now and then many times; an element with an "id"
    // mostly takes fresh identifiers), drops one or swaps two.
    void changeElements(nlohmann::json& array) {
        if (array.empty()) return;
        const std::size_t at = below(array.size());
        switch (below(3)) {
        case 0: {
            const nlohmann::json element = array[at];
            const std::size_t copies = below(16) == 0 ? 1 + below(100) : 1 + below(3);
            const bool fresh = element.is_object() && element.contains("id") && below(4) != 0;
            for (std::size_t i = 0; i < copies; ++i) {
                nlohmann::json copy = element;
                if (fresh) copy["id"] = identifier();
                array.insert(array.begin() + static_cast<long>(at), std::move(copy));
            }
            break;
        }
        case 1:
            array.erase(at);
            break;
        default:
            std::swap(array[at], array[below(array.size())]);
            break;
        }
    }

    std::minstd_rand random_;
};

} // namespace norvo::fuzzing
