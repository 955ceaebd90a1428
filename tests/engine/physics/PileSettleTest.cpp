#include "support/Harness.h"
#include "support/PhysicsScenes.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

// 150 pieces of very different sizes dropped one by one (gravity scale 1.5) must come to
// rest inside the container without sinking into each other.
// Does not hold yet: nothing escapes, but under the ~150 m pile the base sinks by 4-10 cm and
// the pile keeps creeping (total speed 0.1-2 m/s after 10 s); bare Box2D with the same
// drops behaves the same, so the fix lies in the scene's masses and materials, not the layer.
TEST(PileSettle, DISABLED_HundredFiftyCirclesSettleInTheContainer) {
    Harness h;
    ContainerSpec spec;
    spec.height = 400; // tall enough for the whole pile
    PhysicsField field = BuildField(h.scene(), spec);
    DropPile(h.engine(), field, PileRadii(150));
    h.RunFor(10);
    const PileStats st = MeasurePile(field);
    EXPECT_EQ(st.escaped, 0);
    EXPECT_LT(st.maxOverlap, 0.02f);
    EXPECT_LT(st.totalSpeed, 0.05f);
    h.RunFor(2);
    EXPECT_LT(MeasurePile(field).totalSpeed, 0.05f); // and it stays at rest
    RecordProperty("maxOverlapMetres", std::to_string(st.maxOverlap));
    RecordProperty("totalSpeed", std::to_string(st.totalSpeed));
}
