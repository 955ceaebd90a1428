#include "support/Harness.h"
#include "support/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace facefall::test;

// 150 pieces of very different sizes dropped one by one (gravity scale 1.5) must come to
// rest inside the container without sinking into each other, whatever the order of sizes and
// drop places. The pile is about 130-180 m tall. The pieces do not roll: rolling ones keep
// creeping (pairs wedged across the container roll down both walls together, which no
// friction resists), so they never sleep, and under the moving pile the deepest overlaps
// stay at 4-10 cm.
TEST(PileSettle, HundredFiftyCirclesSettleInTheContainer) {
    struct Case {
        uint32_t sizeSeed, dropSeed;
    };
    const Case cases[] = {{7, 11}, {20, 28}, {33, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sizes " + std::to_string(c.sizeSeed) + ", drops " + std::to_string(c.dropSeed));
        Harness h;
        ContainerSpec desc;
        desc.height = 400; // tall enough for the whole pile
        PhysicsField field = BuildField(h.scene(), desc);
        field.piece = NON_ROLLING_PIECE;
        DropPile(h.engine(), field, PileRadii(150, c.sizeSeed), 0.5f, c.dropSeed);
        h.RunFor(10);
        const PileStats st = MeasurePile(field);
        EXPECT_EQ(st.escaped, 0);
        EXPECT_LT(st.maxOverlap, 0.02f);
        EXPECT_LT(st.totalSpeed, 0.05f);
        h.RunFor(2);
        EXPECT_LT(MeasurePile(field).totalSpeed, 0.05f); // and it stays at rest
        RecordProperty("maxOverlapMetres" + std::to_string(c.sizeSeed), std::to_string(st.maxOverlap));
        RecordProperty("totalSpeed" + std::to_string(c.sizeSeed), std::to_string(st.totalSpeed));
    }
}
