#include "support/Harness.h"
#include "support/PhysicsScenes.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {

/// The physics field inside a real camera-mode canvas, which lays itself out every frame.
PhysicsField CanvasField(Harness& h) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    PhysicsField f = BuildField(h.scene());
    auto* scaler = f.canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    auto* canvas = f.canvas->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 40;
    canvas->Layout();
    return f;
}

} // namespace

// Pieces at rest must fall asleep and stay asleep although their canvas is laid out again
// every frame and pieces beside them come and go: a parent that is touched without moving
// must not teleport (and so wake) the bodies under it.
TEST(RestUnderCanvas, RestingPiecesSleepWhileTheirCanvasIsLaidOutEveryFrame) {
    Harness h;
    PhysicsField f = CanvasField(h);
    for (int i = 0; i < 4; ++i) AddPiece(f, {-3.f + 2 * i, 0.6f}, 0.6f);
    GameObject* apart = AddPiece(f, {4.6f, 0.4f}, 0.4f);
    h.RunFor(3);
    auto asleep = [&] {
        int n = 0;
        for (GameObject* p : f.pieces)
            if (!p->GetComponent<Rigidbody2D>()->IsAwake()) ++n;
        return n;
    };
    ASSERT_EQ(asleep(), 5);

    const unsigned version = f.pieces[0]->transform().version();
    h.RunFor(1);
    EXPECT_EQ(asleep(), 5);
    EXPECT_EQ(f.pieces[0]->transform().version(), version) << "nothing moved";

    f.pieces.pop_back();
    Destroy(apart); // a sibling goes, touching nobody
    h.RunFor(0.5);
    EXPECT_EQ(asleep(), 4);
    EXPECT_EQ(f.pieces[0]->transform().version(), version);

    AddPiece(f, {-3, 2}, 0.3f); // lands on a sleeping piece, which wakes
    h.RunFor(0.3);
    EXPECT_TRUE(f.pieces[0]->GetComponent<Rigidbody2D>()->IsAwake());
    EXPECT_NE(f.pieces[0]->transform().version(), version);
}
