#pragma once
// Composite formatting as in "{0} of {1}": each {n} is replaced by argument n; "{{" and
// "}}" are literal braces; a placeholder without an argument is kept as written.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

template <class T>
std::string ToDisplayString(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream os;
        os << value;
        return os.str();
    }
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatComposite(format, {ToDisplayString(args)...});
}

} // namespace engine
