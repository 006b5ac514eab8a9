#pragma once

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace norvo::ui {

// The members that joined or left `shown` to make `now`, in order; `shown`
// becomes `now`. A view of many items marks only these anew.
template <class T> std::vector<T> takeChangedMembers(std::set<T>& shown, const std::set<T>& now) {
    std::vector<T> changed;
    std::set_symmetric_difference(shown.begin(), shown.end(), now.begin(), now.end(),
                                  std::back_inserter(changed));
    shown = now;
    return changed;
}

} // namespace norvo::ui
