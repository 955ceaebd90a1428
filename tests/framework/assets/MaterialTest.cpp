/*
 * Feeds small material and shader files through the resources store and checks what loads, what is
 * refused and what the error says. Each table row gets its own AssetFolder, so the counted errors
 * belong to that row. Built-in shaders are looked up by name and serve as the base that both kinds
 * of file must name.
 */
#include "engine/render/Material.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;

TEST(Material, ReadsShaderAndColourAndRefusesWhatItCannotUse) {
    struct Case {
        const char* json;
        bool loads;
        const char* problem; // part of the error line
    };
    const Case cases[] = {
        {R"({"shader": "UI/Default", "color": [0, 1, 0, 0.5]})", true, ""},
        {R"({"shader": "Unlit/Color"})", true, ""},
        {R"({"shader": "Fancy/Toon"})", false, "no built-in shader \"Fancy/Toon\""},
        {R"({"color": "#FFFFFF"})", false, "\"shader\""},
        {R"({"shader": "UI/Default", "color": "red"})", false, "\"color\""},
        {R"({"shader": "UI/Default", "tint": 1})", false, "unknown key \"tint\""},
        {R"([1, 2)", false, "not a JSON object"},
    };
    for (const Case& c : cases) {
        AssetFolder folder;
        folder.Write("Materials/M.mat", c.json);
        auto m = Resources::Load<Material>("Materials/M");
        EXPECT_EQ(bool(m), c.loads) << c.json;
        if (c.loads) {
            EXPECT_EQ(folder.Count(LogLevel::Error), 0) << folder.Problems();
            // The name is the path used for loading, without the file's extension.
            EXPECT_EQ(m->name, "Materials/M");
        } else {
            ASSERT_EQ(folder.Count(LogLevel::Error), 1) << c.json;
            EXPECT_NE(folder.log.back().message.find(c.problem), std::string::npos) << folder.log.back().message;
            // The error has to name the file with its extension, as the null result alone tells
            // the caller nothing about the cause.
            EXPECT_NE(folder.log.back().message.find("Materials/M.mat"), std::string::npos);
        }
    }
}

TEST(Material, BuiltInShadersAreFoundByName) {
    for (const std::string& name : Shader::BuiltInNames()) {
        auto s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->Name(), name);
        EXPECT_EQ(Shader::Find(name), s) << "one instance per shader";
    }
    EXPECT_FALSE(Shader::Find("sprites/default")) << "names are case sensitive";
}

TEST(Material, ShaderFilesNameTheBuiltInShaderTheyDrawAs) {
    struct Case {
        const char* json;
        const char* problem; // "" when it loads
    };
    const Case cases[] = {
        {R"({"base": "Particles/Additive"})", ""},
        {R"({"base": "Fancy/Toon"})", "no built-in shader \"Fancy/Toon\""},
        {R"({})", "\"base\""},
        {R"({"base": "UI/Default", "pass": 2})", "unknown key \"pass\""},
        {R"(nope)", "not a JSON object"},
    };
    for (const Case& c : cases) {
        AssetFolder folder;
        folder.Write("QVGame/Glow.shader", c.json);
        auto s = Resources::Load<Shader>("QVGame/Glow");
        // The first character decides: a row without problem text begins with the terminator and
        // is expected to load.
        EXPECT_EQ(bool(s), !*c.problem) << c.json;
        if (s) {
            // A file's shader keeps its own path as its name, while base() gives the built-in one
            // it draws as.
            EXPECT_EQ(s->Name(), "QVGame/Glow");
            EXPECT_EQ(s->base(), "Particles/Additive");
        } else {
            ASSERT_EQ(folder.Count(LogLevel::Error), 1) << c.json;
            EXPECT_NE(folder.log.back().message.find(c.problem), std::string::npos) << folder.log.back().message;
        }
    }
    // A built-in shader is its own base, so base() can be asked of either kind.
    EXPECT_EQ(Shader::Find("UI/Default")->base(), "UI/Default");
}
