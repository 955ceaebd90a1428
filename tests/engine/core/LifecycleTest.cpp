#include "engine/core/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

TEST(Lifecycle, Smoke) {
    Harness h;
    GameObject* o = GameObject::Create("A");
    Ref<GameObject> r(o);
    h.Step();
    Destroy(o);
    EXPECT_TRUE(r);
    h.Step();
    EXPECT_FALSE(r);
}
