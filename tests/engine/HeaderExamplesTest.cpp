// The usage examples of the engine's header comments, word for word between the
// "example:" and "end example" lines (tests/headers/header_examples_test.sh holds each one
// to its header), compiled and run with the few names around them that a caller would have.

#include "engine/assets/AssetFolder.h"
#include "engine/data/TempDir.h"

#include "engine/assets/FieldStruct.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/CsvTable.h"
#include "engine/data/Localization.h"
#include "engine/data/LocalizedText.h"
#include "engine/data/PlayerFile.h"
#include "engine/data/SaveFile.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Share.h"
#include "engine/render/SpriteAtlasManager.h"
#include "engine/tween/Timer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using facefall::test::AssetFolder;
using facefall::test::Harness;
using facefall::test::TempDir;

// The examples' own names live in a namespace of their own, apart from the engine's
// (which has a Keyframe of its own).
namespace examples {

using namespace engine;

// What the examples' callers have: their own functions and records.
int gSplashes = 0, gFlips = 0, gBlasts = 0, gCoins = 0;
std::vector<std::string> gAbbreviations;
void PlaySplash() { ++gSplashes; }
void Flip(Image*) { ++gFlips; }
void Blast(Collider2D&) { ++gBlasts; }
void use(std::optional<std::string_view> cell) { gAbbreviations.emplace_back(cell.value_or("")); }
std::shared_ptr<SpriteAtlas> Find(const std::string&) { return nullptr; }
bool gAnswered = false;
void Use(const std::shared_ptr<SpriteAtlas>&) { gAnswered = true; }

// A stand-in for the game's piece, as the registry's example registers it.
class Emoji : public Component {
public:
    Ref<Image> mTailImage;
    void BecomeHeart() { hearts++; }
    int hearts = 0;
};

// example: engine/core/ComponentRegistry.h
FACEFALL_COMPONENT(Emoji) { type.Field("mTailImage", &Emoji::mTailImage).Method("BecomeHeart", &Emoji::BecomeHeart); }
// end example

struct Keyframe {
    float time = 0, value = 0;
};

// example: engine/assets/FieldStruct.h
struct Step {
    float duration = 0;
    std::string ease = "OutQuad";
    std::vector<Keyframe> curve;
};
// end example

// example: engine/core/Routine.h
Routine Blink(Image* img) {
    for (;;) {
        Flip(img);
        co_await WaitSeconds(0.5f);
    }
}
// end example

// example: engine/tween/Tweens.h
Tween FadeAlpha(Image& img, float alpha, float seconds) {
    return Tweens::To<float>(
        &img, [&img] { return img.alpha(); }, [&img](const float& a) { img.SetAlpha(a); }, alpha, seconds);
}
// end example

RoutineHandle StartBlinking(Component* component, Image* img) {
    // example: engine/core/Routine.h
    RoutineHandle h = component->StartRoutine(Blink(img));
    // end example
    return h;
}

class StepBuilder : public Component {
public:
    struct {
        float delay = 0.25f;
    } step;
    Timer mTimer;
    int built = 0;
    void BuildStep() { ++built; }
    void Schedule() {
        // example: engine/tween/Timer.h
        mTimer = Timer::Start(*this, step.delay, [this] { BuildStep(); });
        // end example
    }
    void Cancel() {
        // example: engine/tween/Timer.h
        mTimer.Cancel();
        // end example
    }
};

} // namespace examples

using namespace examples;

// example: engine/assets/FieldStruct.h
template <>
struct engine::FieldCodec<Step> {
    static bool Read(const Json& j, Step& v, const FieldContext& ctx, std::string& err) {
        return ReadStruct(j, v, ctx, err, Member("duration", &Step::duration), Member("ease", &Step::ease),
                          Member("curve", &Step::curve));
    }
};
// end example

template <>
struct engine::FieldCodec<examples::Keyframe> {
    static bool Read(const Json& j, examples::Keyframe& v, const FieldContext& ctx, std::string& err) {
        return ReadStruct(j, v, ctx, err, Member("time", &examples::Keyframe::time),
                          Member("value", &examples::Keyframe::value));
    }
};

TEST(HeaderExamples, TemplatesRecordsAndTheRegistry) {
    AssetFolder f;
    f.Write("Prefabs/View/GameView/Emoji.json",
            R"({"name": "Emoji", "components": [{"type": "Emoji", "fields": {"mTailImage": "Tail"}}],
                "children": [{"name": "Tail", "rect": {}, "components": [{"type": "Image"}]}]})");
    Harness h;
    GameObject* container = GameObject::Create("Container");
    // example: engine/assets/ObjectTemplate.h
    auto t = Resources::Load<ObjectTemplate>("Prefabs/View/GameView/Emoji");
    Ref<GameObject> piece = Instantiate(*t, &container->transform());
    // end example
    ASSERT_TRUE(piece) << f.Problems();
    Emoji* emoji = piece->GetComponent<Emoji>();
    ASSERT_NE(emoji, nullptr);
    EXPECT_TRUE(emoji->mTailImage);
    const ComponentType* type = ComponentRegistry::Find("Emoji");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->methods.size(), 1u);
    EXPECT_EQ(type->methods[0].name, "BecomeHeart");

    Step s;
    std::string err;
    const FieldContext ctx{};
    ASSERT_TRUE(
        FieldCodec<Step>::Read(Json::parse(R"({"duration": 0.5, "curve": [{"time": 1, "value": 2}]})"), s, ctx, err))
        << err;
    EXPECT_EQ(s.duration, 0.5f);
    EXPECT_EQ(s.ease, "OutQuad");
    ASSERT_EQ(s.curve.size(), 1u);
    EXPECT_EQ(s.curve[0].value, 2.f);
}

TEST(HeaderExamples, TweensTimersAndRoutines) {
    Harness h;
    Transform& piece = GameObject::Create("Piece")->transform();
    Transform& bomb = GameObject::Create("Bomb")->transform();
    Transform& t = GameObject::Create("Squashed")->transform();
    piece.SetLocalScale({0, 0, 0});
    // example: engine/tween/Tweens.h
    Tweens::Scale(piece, 1.f, 0.2f); // scale-in
    Tweens::Rotate(bomb, -270.f, 1.5f, RotateMode::Beyond360).SetEase(Ease::Linear);
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(t, {0.6f, 1.5f, 1}, 0.1f)).Append(Tweens::Scale(t, {1, 1, 1}, 0.1f));
    Tweens::Kill(&t); // all tweens of t
    // end example
    // example: engine/tween/Tween.h
    Tweens::Scale(piece, 1.f, 0.2f).SetEase(Ease::OutBack).OnComplete([] { PlaySplash(); });
    // end example
    GameObject* faded = GameObject::Create("Faded");
    Image& img = *faded->AddComponent<Image>();
    FadeAlpha(img, 0.25f, 0.5f);
    h.RunFor(1.6);
    EXPECT_FLOAT_EQ(piece.localScale().x, 1.f);
    EXPECT_NEAR(bomb.localRotation(), -270.f, 1e-3f); // the whole way round
    EXPECT_EQ(Tweens::CountOf(&t), 0);
    EXPECT_EQ(gSplashes, 1);
    EXPECT_FLOAT_EQ(img.alpha(), 0.25f);

    StepBuilder& builder = *GameObject::Create("Builder")->AddComponent<StepBuilder>();
    builder.Schedule();
    h.RunFor(0.5);
    EXPECT_EQ(builder.built, 1);
    builder.Schedule();
    builder.Cancel();
    h.RunFor(0.5);
    EXPECT_EQ(builder.built, 1);

    const RoutineHandle blinking = StartBlinking(&builder, &img);
    h.RunFor(1.1);
    EXPECT_EQ(gFlips, 3); // at once, then every half second
    EXPECT_TRUE(blinking.IsRunning());
}

TEST(HeaderExamples, ModulesAtlasesTablesAndTheSaveFile) {
    TempDir dir;
    const std::string previous = SaveFile::DefaultDirectory();
    SaveFile::SetDefaultDirectory(dir.str());
    Harness h;
    Engine& engine = h.engine();
    // example: engine/audio/AudioSystem.h
    auto& audio = engine.GetModule<AudioSystem>();
    // end example
    EXPECT_EQ(&audio, &engine.GetModule<AudioSystem>());

    GameObject* disc = GameObject::Create("Disc");
    disc->AddComponent<CircleCollider2D>();
    const Vec2 worldPoint{0.1f, 0};
    struct Job {
        std::atomic<bool> ran{false};
        void Run() { ran = true; }
    };
    auto job = std::make_shared<Job>();
    // example: engine/core/BackgroundWorker.h
    engine.GetModule<BackgroundWorker>().Post([job] { job->Run(); });
    // end example
    engine.GetModule<BackgroundWorker>().WaitIdle();
    EXPECT_TRUE(job->ran);

    // example: engine/physics/PhysicsWorld.h
    PhysicsWorld& world = engine.GetModule<PhysicsWorld>();
    if (Collider2D* hit = world.OverlapPoint(worldPoint)) Blast(*hit);
    // end example
    EXPECT_EQ(gBlasts, 1);

    // example: engine/render/SpriteAtlasManager.h
    int id = SpriteAtlasManager::AddAtlasRequestedListener(
        [](const std::string& name, const SpriteAtlasManager::AtlasCallback& answer) { answer(Find(name)); });
    SpriteAtlasManager::RequestAtlas("Faces", [](const std::shared_ptr<SpriteAtlas>& a) { Use(a); });
    // end example
    SpriteAtlasManager::RemoveAtlasRequestedListener(id);
    EXPECT_TRUE(gAnswered);

    const std::string text = "abbr,exp\nK,3\nM,6\n";
    std::string error;
    // example: engine/data/CsvTable.h
    auto table = CsvTable::Parse(text, &error);
    for (size_t r = 0; r < table->RowCount(); ++r) use(table->Get(r, "abbr"));
    // end example
    EXPECT_EQ(gAbbreviations, (std::vector<std::string>{"K", "M"}));

    {
        // example: engine/data/SaveFile.h
        SaveFile file; // reads <save dir>/save.json at once
        int best = file.Load<int>("USER_BEST_SCORE", 0);
        file.Save<int>("USER_BEST_SCORE", 120); // memory only
        file.Flush();                           // the whole store, atomically
        // end example
        EXPECT_EQ(best, 0);
    }
    EXPECT_EQ(SaveFile(dir.str()).Load<int>("USER_BEST_SCORE", 0), 120);
    SaveFile::SetDefaultDirectory(previous);
}

namespace {
// example: engine/core/EngineLocal.h
static inline const engine::EngineLocal<int> emojiIndex{0};
// end example
} // namespace

TEST(HeaderExamples, EngineLocalValues) {
    {
        Harness h;
        // example: engine/core/EngineLocal.h
        emojiIndex = 9;         // this engine's value
        int level = emojiIndex; // 9 in this engine, 0 in the next one
        // end example
        EXPECT_EQ(level, 9);
    }
    Harness next;
    EXPECT_EQ(int(emojiIndex), 0);
}

TEST(HeaderExamples, Vibrations) {
    Harness h;
    engine::Engine& engine = h.engine();
    // example: engine/platform/Haptics.h
    engine.GetModule<Haptics>().SetDevice(PlatformHapticsDevice()); // a window run
    Haptics::Current()->Vibrate({.milliseconds = 30, .strength = 0.5f});
    // end example
    EXPECT_EQ(engine.GetModule<Haptics>().TakeNoted(), (std::vector<Vibration>{{30, 0.5f}}));
}

TEST(HeaderExamples, SharingAText) {
    // example: engine/platform/Share.h
    engine::ShareText("Facefall daily 2027-01-04: 1234 points");
    // end example
    EXPECT_FALSE(engine::ShareText("x")) << "no display in a test";
}

TEST(HeaderExamples, TextsOfTermsAndNumbers) {
    Harness h;
    ASSERT_TRUE(engine::Localization::LoadTable("Key,en\n最佳,\"Best: \"\n"));
    engine::TextLabel& label = *engine::GameObject::Create("BestScoreText")->AddComponent<engine::TextLabel>();
    const int best = 120;
    using engine::LocalizedText;
    // example: engine/data/LocalizedText.h
    label.SetText(LocalizedText().Term("最佳").Literal(std::to_string(best))); // "Best: 120"
    // end example
    EXPECT_EQ(label.GetText(), "Best: 120");
}

TEST(HeaderExamples, PlayerFiles) {
    TempDir dir;
    const std::string previous = SaveFile::DefaultDirectory();
    SaveFile::SetDefaultDirectory(dir.str());
    const std::string text = R"({"format": 1})";
    // example: engine/data/PlayerFile.h
    PlayerFile file(SaveFile::DefaultDirectory(), "game.json", "kept game");
    SaveFolder::Read read = file.Read(1 << 20); // Missing, Done (read.text), Denied or Bad
    file.Write(text);                           // false, said once, when it was not written
    // end example
    EXPECT_EQ(read.status, SaveFolder::Read::Status::Missing);
    EXPECT_EQ(dir.Read("game.json"), text);
    SaveFile::SetDefaultDirectory(previous);
}
