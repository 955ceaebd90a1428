/*
 * Checks the conversions between screen pixels and world units for a camera at (2, 1, -10), and
 * which camera counts as the main one. The fixture builds a fresh scene with one tagged camera for
 * each test. The expected numbers follow from a screen of 1080 by 1920 at 100 pixels per unit,
 * which makes the view 10.8 by 19.2 units.
 */
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

namespace {

struct CameraFixture : ::testing::Test {
    Harness h;
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* o = h.scene().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform().SetPosition({2, 1, -10});
        cam = o->AddComponent<Camera>();
    }
};

TEST_F(CameraFixture, ScreenAndWorldMapBothWaysKeepingTheDepth) {
    struct Case {
        Vec3 screen;
        Vec3 world;
    } cases[] = {
        {{540, 960, 10}, {2, 1, 0}},            // centre, at the canvas plane
        {{0, 0, 0}, {2 - 5.4f, 1 - 9.6f, -10}}, // bottom-left corner, on the camera
        {{1080, 1920, 100}, {2 + 5.4f, 1 + 9.6f, 90}},
        {{640, 960, 40}, {3, 1, 30}}, // 100 px are 1 m
    };
    // Depth is the distance along z from the camera and is not scaled: {640, 960, 40} gives x = 2
    // + (640 - 540) / 100 = 3 and z = -10 + 40 = 30. The pixel tolerance is a hundred times wider
    // because 1e-4 units are 1e-2 pixels.
    for (const Case& c : cases) {
        const Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, c.world.z, 1e-4f);
        const Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    // The play field's conversion: a point's screen depth carried back to the world.
    const Vec3 container{0.5f, -3, 0};
    const float d = cam->WorldToScreenPoint(container).z;
    // The pixel need not be the container's own, as z comes from the depth alone: -10 + 10 = 0.
    EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint({540, 100, d}).z, container.z);
}

TEST_F(CameraFixture, RendererMappingAgreesWithConversions) {
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 100);
    const Rect view = cam->ViewRect();
    EXPECT_NEAR(view.width, 10.8f, 1e-4f);
    EXPECT_NEAR(view.height, 19.2f, 1e-4f);
    EXPECT_NEAR(view.center().x, 2, 1e-4f);
    // Without a rotation, a matrix that turned the wrong way would still agree.
    cam->transform().SetRotation(30);
    const Affine2 m = cam->WorldToScreenMatrix();
    const Vec3 p{4, -2, 5};
    const Vec3 a = m.Apply(p), b = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(a.x, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    // Other screen sizes keep the height in view: a wider screen shows more width.
    cam->transform().SetRotation(0);
    Screen::SetSize(1440, 1920);
    EXPECT_NEAR(cam->ViewRect().width, 14.4f, 1e-3f);
}

TEST_F(CameraFixture, MainIsTheFirstActiveTaggedCamera) {
    EXPECT_EQ(Camera::main(), cam);
    GameObject* other = h.scene().CreateObject("Other");
    auto* untagged = other->AddComponent<Camera>();
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), untagged);
    // Enabling it again puts it behind the other tagged camera.
    cam->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), untagged); // enabled first now
    Destroy(other);
    // Destroy only queues the object; it goes at the end of this frame.
    h.Step();
    EXPECT_EQ(Camera::main(), cam);
}

} // namespace
