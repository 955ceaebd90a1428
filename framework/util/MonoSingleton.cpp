/*
 * Reduces a type's demangled name to the part after its last "::", or falls back on the raw name
 * when demangling fails.
 */
#include "framework/util/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace KWGameUtil {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

} // namespace KWGameUtil
