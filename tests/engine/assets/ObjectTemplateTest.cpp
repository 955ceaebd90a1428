/*
 * Checks how a JSON object template is parsed and then copied into a scene. Parse turns text into
 * a template or fails with a message; Instantiate builds the objects, fills in component fields
 * and resolves path references, and only then wakes the components. The tests split failures along
 * that line: bad structure, unknown names and bad placement stop Parse, while bad field values and
 * references stop Instantiate. TplProbe, registered with the field system, records what it held
 * when it woke, and kPiece is the template that the tests of copying and waking share.
 */
#include "AssetFolder.h"

#include "engine/assets/FieldStruct.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;

namespace {

struct Keyframe {
    float time = 0, value = 0;
};
struct Step {
    float duration = 0;
    // A step whose JSON has no ease keeps this value: the second step of kPiece, {"duration": 1},
    // reads back as OutQuad.
    std::string ease = "OutQuad";
    std::vector<Keyframe> curve;
};

} // namespace

// This specialization must be declared before anything makes the compiler instantiate the codec
// for Keyframe, so it stands ahead of the Step codec and the registration of TplProbe.
template <>
struct engine::FieldCodec<Keyframe> {
    static bool Read(const Json& j, Keyframe& v, const FieldContext& ctx, std::string& err) {
        return ReadStruct(j, v, ctx, err, Member("time", &Keyframe::time), Member("value", &Keyframe::value));
    }
};
template <>
struct engine::FieldCodec<Step> {
    static bool Read(const Json& j, Step& v, const FieldContext& ctx, std::string& err) {
        // The curve member is a vector of Keyframe, so reading it goes on to the codec above, and
        // an error inside it is reported with its path: "curve": "time": expected a number. A key
        // that no Member names, such as "eas", is refused.
        return ReadStruct(j, v, ctx, err, Member("duration", &Step::duration), Member("ease", &Step::ease),
                          Member("curve", &Step::curve));
    }
};

namespace {

/// Records what it saw when it woke, so tests can tell fields were set before Awake.
class TplProbe : public Component {
public:
    int mCount = 0;
    std::string mLabel;
    Color mColor;
    Ref<GameObject> mTarget;
    Ref<TplProbe> mPeer;
    std::vector<Step> mSteps;

    int awakeCount = 0, enableCount = 0, startCount = 0;
    bool targetAtAwake = false;
    // Starts at -1 so that a probe that has not woken cannot be mistaken for one that woke with
    // mCount at 0.
    int countAtAwake = -1;
    void Awake() override {
        ++awakeCount;
        // Takes a snapshot, because reading mTarget after Instantiate returns could not show
        // whether it was set before or after Awake.
        targetAtAwake = static_cast<bool>(mTarget);
        countAtAwake = mCount;
    }
    void OnEnable() override { ++enableCount; }
    void Start() override { ++startCount; }
};

// Makes the class known to templates as "TplProbe" and ties each JSON field key to a member. A key
// not registered here is refused by Parse, as the "mCuont" case shows.
FACEFALL_COMPONENT(TplProbe) {
    type.Field("mCount", &TplProbe::mCount)
        .Field("mLabel", &TplProbe::mLabel)
        .Field("mColor", &TplProbe::mColor)
        .Field("mTarget", &TplProbe::mTarget)
        .Field("mPeer", &TplProbe::mPeer)
        .Field("mSteps", &TplProbe::mSteps);
}

std::shared_ptr<ObjectTemplate> ParseOk(const std::string& text) {
    std::string error;
    // The name "Test.json" reappears in the errors that Instantiate logs, and a later test looks
    // for it there.
    auto t = ObjectTemplate::Parse(text, "Test.json", error);
    EXPECT_TRUE(t) << error;
    return t;
}

// Reference fields are written as paths from the template's root: "Face/Eyes" leads to a
// grandchild and "Face" to a child. The Face probe is disabled and Eyes is inactive, so both must
// be found regardless of state.
const char* kPiece = R"({
  "name": "Emoji", "tag": "Emoji", "layer": 5,
  "transform": {"position": [10, 20, 3], "rotation": 45, "scale": [2, 2]},
  "components": [{"type": "TplProbe", "fields": {
      "mCount": 7, "mLabel": "hi", "mColor": "#FF000080", "mTarget": "Face/Eyes", "mPeer": "Face",
      "mSteps": [{"duration": 0.5, "ease": "OutBack", "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]},
                 {"duration": 1}]}}],
  "children": [
    {"name": "Face", "components": [{"type": "TplProbe", "enabled": false}],
     "children": [{"name": "Eyes", "active": false}]},
    {"name": "Tail", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
                              "anchoredPosition": [5, 6], "sizeDelta": [-10, -20]}}
  ]
})";

} // namespace

TEST(ObjectTemplate, CopyCarriesObjectsPlacementAndFields) {
    Harness h;
    auto t = ParseOk(kPiece);
    ASSERT_TRUE(t);
    GameObject* parent = GameObject::Create("Container");
    parent->transform().SetLocalPosition({100, 0, 0});
    Ref<GameObject> copy = Instantiate(*t, &parent->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), "Emoji");
    EXPECT_TRUE(copy->CompareTag("Emoji"));
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_EQ(copy->transform().localPosition(), Vec3(10, 20, 3));
    // The template's position is local to the parent, so the world x is 100 + 10 = 110.
    EXPECT_EQ(copy->transform().position(), Vec3(110, 20, 3));
    EXPECT_FLOAT_EQ(copy->transform().localRotation(), 45);
    // Two numbers are enough for a scale; z falls back to 1.
    EXPECT_EQ(copy->transform().localScale(), Vec3(2, 2, 1));

    auto* probe = copy->GetComponent<TplProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->mCount, 7);
    EXPECT_EQ(probe->mLabel, "hi");
    EXPECT_FLOAT_EQ(probe->mColor.r, 1);
    // The alpha digits are hex 80, which is 128, so alpha is 128 / 255, about 0.502.
    EXPECT_NEAR(probe->mColor.a, 128 / 255.f, 1e-6);
    Transform* eyes = copy->transform().Find("Face/Eyes");
    ASSERT_TRUE(eyes);
    EXPECT_EQ(probe->mTarget.Get(), &eyes->gameObject());
    EXPECT_FALSE(eyes->gameObject().activeSelf());
    // The path names an object while the field holds a component, so the copy has to pick the
    // TplProbe on Face.
    EXPECT_EQ(probe->mPeer.Get(), copy->transform().Find("Face")->gameObject().GetComponent<TplProbe>());
    EXPECT_FALSE(probe->mPeer->Enabled());
    ASSERT_EQ(probe->mSteps.size(), 2u);
    EXPECT_EQ(probe->mSteps[0].ease, "OutBack");
    ASSERT_EQ(probe->mSteps[0].curve.size(), 2u);
    EXPECT_FLOAT_EQ(probe->mSteps[0].curve[1].value, 2);
    EXPECT_EQ(probe->mSteps[1].ease, "OutQuad");

    Transform& tail = copy->transform().Find("Tail")->gameObject().transform();
    ASSERT_TRUE(tail.HasRect());
    EXPECT_EQ(tail.anchorMax(), Vec2(1, 1));
    EXPECT_EQ(tail.pivot(), Vec2(0, 1));
    EXPECT_EQ(tail.anchoredPosition(), Vec2(5, 6));
    EXPECT_EQ(tail.sizeDelta(), Vec2(-10, -20));
}

TEST(ObjectTemplate, ComponentsWakeOnceTheCopyIsWholeAndStartNextFrame) {
    Harness h;
    auto t = ParseOk(kPiece);
    ASSERT_TRUE(t);
    Ref<GameObject> copy = Instantiate(*t);
    auto* probe = copy->GetComponent<TplProbe>();
    EXPECT_EQ(probe->awakeCount, 1);
    EXPECT_EQ(probe->enableCount, 1);
    // Eyes is a grandchild of the probe's object, so this holds only if the tree exists that far
    // down and the reference is resolved before the probe's Awake.
    EXPECT_TRUE(probe->targetAtAwake);
    EXPECT_EQ(probe->countAtAwake, 7);
    // Start waits for a frame, so it has not run until h.Step() below.
    EXPECT_EQ(probe->startCount, 0);
    // The disabled component wakes but is not enabled.
    auto* face = copy->transform().Find("Face")->gameObject().GetComponent<TplProbe>();
    EXPECT_EQ(face->awakeCount, 1);
    EXPECT_EQ(face->enableCount, 0);
    h.Step();
    EXPECT_EQ(probe->startCount, 1);
    EXPECT_EQ(face->startCount, 0);
}

TEST(ObjectTemplate, CopyUnderAnInactiveParentDoesNotWake) {
    Harness h;
    auto t = ParseOk(R"({"name": "A", "components": [{"type": "TplProbe"}]})");
    GameObject* parent = GameObject::Create("Hidden");
    parent->SetActive(false);
    Ref<GameObject> copy = Instantiate(*t, &parent->transform());
    auto* probe = copy->GetComponent<TplProbe>();
    // Being created under an inactive parent holds Awake back; activating the parent runs it at
    // once, with no frame step between.
    EXPECT_EQ(probe->awakeCount, 0);
    parent->SetActive(true);
    EXPECT_EQ(probe->awakeCount, 1);
}

TEST(ObjectTemplate, WorldPositionStaysTreatsPlacementAsWorld) {
    Harness h;
    auto t = ParseOk(R"({"transform": {"position": [10, 0, 0]}})");
    GameObject* parent = GameObject::Create("P");
    parent->transform().SetLocalPosition({100, 0, 0});
    Ref<GameObject> copy = Instantiate(*t, &parent->transform(), true);
    EXPECT_EQ(copy->transform().position(), Vec3(10, 0, 0));
    // To stay at world x 10 under a parent at 100, the local x has to be 10 - 100 = -90.
    EXPECT_EQ(copy->transform().localPosition(), Vec3(-90, 0, 0));
}

TEST(ObjectTemplate, MalformedTemplatesAreRefusedWithOneClearError) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // part of the message
    };
    // None of these brackets is closed, yet the expected message is about depth, so the depth
    // limit has to act before the parser reaches the end of the text.
    std::string deepArrays(100000, '[');
    std::string deepObjects = "{\"name\":\"r\"";
    // Opens MAX_DEPTH + 2 levels below the root, and the next loop closes as many, so the text is
    // valid JSON and depth is the only thing wrong with it.
    for (int i = 0; i < ObjectTemplate::MAX_DEPTH + 2; ++i) deepObjects += ",\"children\":[{\"name\":\"c\"";
    for (int i = 0; i < ObjectTemplate::MAX_DEPTH + 2; ++i) deepObjects += "}]";
    deepObjects += "}";
    // Expected texts are fragments, matched anywhere in the message. The binary case passes its
    // length, 16, because its bytes include zeros that would end a C string early. The layer
    // numbers catch narrowing: 18446744073709551617 is 2^64 + 1 and would wrap to 1, while 2^64 -
    // 1 would turn into -1. The scale 1e300 fits a double but not a float; 1e999 fits neither, so
    // it is already refused as JSON.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"whitespace", "  \n ", "empty"},
        {"truncated", std::string(kPiece).substr(0, 200), "not valid JSON"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not valid JSON"},
        {"deep brackets", deepArrays, "nested deeper"},
        {"deep objects", deepObjects, "objects nested deeper"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"unknown key", R"({"nmae": "x"})", "unknown key \"nmae\""},
        {"unknown component", R"({"components": [{"type": "NoSuchThing"}]})", "unknown component type \"NoSuchThing\""},
        {"unknown field",
         R"({"children": [{"name": "C", "components": [{"type": "TplProbe", "fields": {"mCuont": 1}}]}]})",
         "object \"C\": component \"TplProbe\" has no field \"mCuont\""},
        {"transform as component", R"({"components": [{"type": "Transform"}]})", "\"transform\""},
        {"bad position", R"({"transform": {"position": [1, "x"]}})", "\"position\""},
        {"bad layer", R"({"layer": 99})", "\"layer\""},
        {"layer beyond 64 bits", R"({"layer": 18446744073709551617})", "\"layer\""},
        {"layer of 2^64 - 1", R"({"layer": 18446744073709551615})", "\"layer\""},
        {"huge scale", R"({"transform": {"scale": [1e300, 1]}})", "too large for a float"},
        {"number overflow", R"({"transform": {"rotation": 1e999}})", "not valid JSON"},
        {"missing nested", R"({"children": [{"template": "Prefabs/Missing"}]})", "nested template \"Prefabs/Missing\""},
    };
    // Gives the nested template lookup an empty asset root, so "Prefabs/Missing" cannot be found.
    AssetFolder f;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ObjectTemplate::Parse(c.text, "Bad.json", error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

// These templates pass Parse, because their field values and references are checked when a copy is
// made. A failed copy must log one error and take back the objects it had already created.
TEST(ObjectTemplate, BadValueOrReferenceYieldsNoCopyAndLeavesNothingBehind) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    // 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits. "Plain" exists in the
    // template below but carries no component, so that case fails on the component and not on the
    // path.
    const Case cases[] = {
        {R"({"mCount": "seven"})", "field \"mCount\": expected an integer"},
        {R"({"mCount": 1.5})", "expected an integer"},
        {R"({"mCount": 4294967297})", "integer out of range"},
        {R"({"mCount": 18446744073709551615})", "integer out of range"}, // not -1
        {R"({"mTarget": "Nope"})", "no object at path \"Nope\""},
        {R"({"mPeer": "Plain"})", "has no such component"},
        {R"({"mColor": "#GG0000"})", "colour"},
        {R"({"mSteps": [{"duration": 1, "eas": "Linear"}]})", "unknown key \"eas\""},
        {R"({"mSteps": [{"curve": [{"time": "late"}]}]})", "\"curve\": \"time\": expected a number"},
    };
    Harness h;
    AssetFolder f;
    GameObject* parent = GameObject::Create("Parent");
    for (const Case& c : cases) {
        auto t = ParseOk(
            std::string(
                R"({"name": "Broken", "children": [{"name": "Plain"}], "components": [{"type": "TplProbe", "fields": )") +
            c.fields + "}]}");
        ASSERT_TRUE(t);
        // Emptied after the parse, so the count below covers this copy alone.
        f.log.clear();
        EXPECT_FALSE(Instantiate(*t, &parent->transform())) << c.fields;
        ASSERT_EQ(f.Count(LogLevel::Error), 1) << c.fields;
        EXPECT_NE(f.log.back().message.find("template \"Test.json\""), std::string::npos);
        EXPECT_NE(f.log.back().message.find(c.expected), std::string::npos) << f.log.back().message;
        EXPECT_EQ(parent->transform().childCount(), 0) << c.fields;
        EXPECT_FALSE(GameObject::Find("Broken"));
    }
    // The removed copies can no longer be found by name, yet the scene still counts their objects
    // until a frame runs, so the count must drop across the step.
    size_t before = h.scene().ObjectCount();
    h.Step();
    EXPECT_LT(h.scene().ObjectCount(), before);
    EXPECT_EQ(h.scene().ObjectCount(), 1u); // only the parent
}

TEST(ObjectTemplate, NestedTemplatesAreCopiedWithOverridesAndOwnReferences) {
    Harness h;
    AssetFolder f;
    f.Write("Prefabs/Button.json", R"({"name": "Button", "tag": "UI",
        "components": [{"type": "TplProbe", "fields": {"mTarget": "Label", "mCount": 1}}],
        "children": [{"name": "Label"}]})");
    f.Write("Prefabs/Screen.json", R"({"name": "Screen",
        "components": [{"type": "TplProbe", "fields": {"mTarget": "Ok/Label"}}],
        "children": [{"template": "Prefabs/Button", "name": "Ok", "transform": {"position": [0, -50]},
                      "components": [{"type": "TplProbe", "fields": {"mTarget": "Ok"}}]}]})");
    // Loading through Resources lets "template" entries find their files. In Screen, "name" and
    // "transform" replace what Button set, while "components" adds a second probe after Button's
    // own.
    auto t = Resources::Load<ObjectTemplate>("Prefabs/Screen");
    ASSERT_TRUE(t) << f.Problems();
    Ref<GameObject> screen = Instantiate(t);
    ASSERT_TRUE(screen);
    Transform* ok = screen->transform().Find("Ok");
    ASSERT_TRUE(ok);
    // Screen does not mention a tag, so the one from Button remains.
    EXPECT_TRUE(ok->gameObject().CompareTag("UI"));
    EXPECT_EQ(ok->localPosition(), Vec3(0, -50, 0));
    Transform* label = screen->transform().Find("Ok/Label");
    ASSERT_TRUE(label);
    EXPECT_EQ(screen->GetComponent<TplProbe>()->mTarget.Get(), &label->gameObject());
    auto probes = ok->gameObject().GetComponents<TplProbe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->mTarget.Get(), &label->gameObject()); // the button's own path, from its root
    EXPECT_EQ(probes[1]->mTarget.Get(), &ok->gameObject());    // the screen's path, from the screen's root

    // A template whose root is itself a copy of another, two levels deep.
    f.Write("Prefabs/BigButton.json", R"({"template": "Prefabs/Button", "name": "Big", "active": false,
        "children": [{"name": "Glow"}]})");
    // Each level works on the same root object: Button gives the first probe and Label, BigButton
    // the name, the inactive state and Glow, HugeButton the scale and a second probe.
    f.Write("Prefabs/HugeButton.json", R"({"template": "Prefabs/BigButton", "transform": {"scale": [3, 3]},
        "components": [{"type": "TplProbe", "fields": {"mTarget": "Glow"}}]})");
    auto huge = Resources::Load<ObjectTemplate>("Prefabs/HugeButton");
    ASSERT_TRUE(huge) << f.Problems();
    Ref<GameObject> h2 = Instantiate(huge);
    ASSERT_TRUE(h2);
    EXPECT_EQ(h2->Name(), "Big");
    EXPECT_FALSE(h2->activeSelf());
    EXPECT_EQ(h2->transform().localScale(), Vec3(3, 3, 1));
    // Label and Glow come from different templates yet both sit directly under the one root, so a
    // path from that root reaches either.
    ASSERT_TRUE(h2->transform().Find("Label"));
    ASSERT_TRUE(h2->transform().Find("Glow"));
    auto hp = h2->GetComponents<TplProbe>();
    ASSERT_EQ(hp.size(), 2u);
    EXPECT_EQ(hp[0]->mTarget.Get(), &h2->transform().Find("Label")->gameObject());
    EXPECT_EQ(hp[1]->mTarget.Get(), &h2->transform().Find("Glow")->gameObject());
}

TEST(ObjectTemplate, TemplateThatIncludesItselfIsRefused) {
    AssetFolder f;
    f.Write("Prefabs/A.json", R"({"children": [{"template": "Prefabs/B"}]})");
    f.Write("Prefabs/B.json", R"({"children": [{"template": "Prefabs/A"}]})");
    // A needs B, which needs A again; loading has to notice the loop and fail rather than follow
    // it without end.
    EXPECT_FALSE(Resources::Load<ObjectTemplate>("Prefabs/A"));
    EXPECT_NE(f.Problems().find("includes itself"), std::string::npos) << f.Problems();
}
