// C++20 library parts that Emscripten's libc++ (version 13) lacks, for the web build; every
// C++ file of it includes this first. (<coroutine> is the header beside this one.)
#pragma once

#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
