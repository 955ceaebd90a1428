#pragma once
// Reads template and scene JSON into TemplateNode trees. Shared by ObjectTemplate and
// SceneAsset; callers outside engine/assets use those instead.

#include "engine/assets/ObjectTemplate.h"

#include <string>
#include <string_view>

namespace engine {

struct TemplateReader {
    /// Parses `text` as JSON after checking its size and bracket depth; false with `error` set.
    static bool ParseJson(std::string_view text, size_t maxBytes, Json& out, std::string& error);
    /// Reads one object (and its subtree) at object depth `depth`; false with `error` set
    /// to "<object path>: <problem>".
    static bool ReadNode(const Json& j, TemplateNode& node, int depth, const std::string& objectPath,
                         std::string& error);
    static void SetSource(ObjectTemplate& t, std::string source) { t.source_ = std::move(source); }
    static TemplateNode& MutableRoot(ObjectTemplate& t) { return t.root_; }
};

} // namespace engine
