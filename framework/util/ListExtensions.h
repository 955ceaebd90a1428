#pragma once

#include <cstddef>
#include <vector>

namespace KWGameUtil {

class ListExtensions {
public:
    /// Removes and returns the element at `index`; throws std::out_of_range (removing
    /// nothing) when the index is outside the list.
    template <class T>
    static T PopAt(std::vector<T>& list, int index) {
        T item = std::move(list.at(static_cast<std::size_t>(index < 0 ? list.size() : std::size_t(index))));
        list.erase(list.begin() + index);
        return item;
    }
};

} // namespace KWGameUtil
