#pragma once
// Scenes: a file in the template format holding a list of root objects, and the scene
// change that replaces the current scene's objects with them.
//
//   {"name": "Main", "roots": [ {object}, {object}, ... ]}
//
// A scene change destroys every root not marked persistent, then copies the scene's roots
// in order. LoadScene defers the change to the start of the next frame, so it is safe to
// call from any update; LoadSceneNow (start-up, tests) changes at once.

#include "engine/assets/ObjectTemplate.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SceneAsset {
public:
    /// Parses a scene file; nullptr with `error` set on failure.
    static std::shared_ptr<SceneAsset> Parse(std::string_view text, const std::string& source, std::string& error);

    const std::string& Name() const { return name_; }
    const std::string& Source() const { return source_; }
    /// Each root object as a template of its own.
    const std::vector<std::shared_ptr<ObjectTemplate>>& Roots() const { return roots_; }

private:
    std::string name_, source_;
    std::vector<std::shared_ptr<ObjectTemplate>> roots_;
};

class SceneLoader {
public:
    /// Replaces the current engine's scene with the scene at `path` (a resources path) now.
    /// False, with the current scene untouched, when the file cannot be loaded; a root that
    /// cannot be built is logged and left out.
    static bool LoadSceneNow(std::string_view path);
    /// Same change at the start of the next frame; a later request in the same frame wins.
    static void LoadScene(std::string_view path);
    /// Name of the scene last loaded into the current engine ("" before any).
    static std::string ActiveSceneName();
};

} // namespace engine
