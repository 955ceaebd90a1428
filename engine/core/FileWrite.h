#pragma once
// Writing a whole file with every failure seen: a folder that is missing, a disk that is
// full or a device that refuses the bytes. Each write() is checked, and so is the close, so
// nothing is reported written that the system did not take.

#include <string>
#include <string_view>

namespace engine {

/// Creates or truncates `path` and writes `bytes` to it. False with the reason (strerror) in
/// `error` when any step fails.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace engine
