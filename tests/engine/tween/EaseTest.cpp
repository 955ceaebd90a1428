/*
 * Checks the easing functions and the keyed animation curves: the numbers they give, the names of
 * the easings, and how both are read from JSON. Easings are compared with a table at five points,
 * curves with values worked out by hand for linear and smooth segments. The JSON tests go through
 * FieldCodec's Read, which reports failure by its result and an error text and must then leave the
 * target value alone.
 */
#include "engine/tween/Ease.h"
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <array>

using namespace engine;

// Expected values were worked out separately from the textbook (Penner / easings.net)
// formulas, in double precision.
TEST(Ease, EveryEasingMatchesItsFormulaAtQuarterPoints) {
    // Entry i of the array belongs to t = i * 0.25; these times are exact in binary, so no
    // rounding of t adds to the error.
    struct Case {
        Ease ease;
        std::array<float, 5> at; // t = 0, 0.25, 0.5, 0.75, 1
    };
    // For example at t = 0.25: InQuad is 0.25² = 0.0625, OutQuad is 1 − 0.75² = 0.4375, and
    // InOutQuad is 2 · 0.25² = 0.125. The Back and Elastic rows leave the range 0..1 on purpose,
    // so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, {0.f, 0.25f, 0.5f, 0.75f, 1.f}},
        {Ease::InSine, {0.f, 0.07612047f, 0.2928932f, 0.6173166f, 1.f}},
        {Ease::OutSine, {0.f, 0.3826834f, 0.7071068f, 0.9238795f, 1.f}},
        {Ease::InOutSine, {0.f, 0.1464466f, 0.5f, 0.8535534f, 1.f}},
        {Ease::InQuad, {0.f, 0.0625f, 0.25f, 0.5625f, 1.f}},
        {Ease::OutQuad, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f}},
        {Ease::InOutQuad, {0.f, 0.125f, 0.5f, 0.875f, 1.f}},
        {Ease::InCubic, {0.f, 0.015625f, 0.125f, 0.421875f, 1.f}},
        {Ease::OutCubic, {0.f, 0.578125f, 0.875f, 0.984375f, 1.f}},
        {Ease::InOutCubic, {0.f, 0.0625f, 0.5f, 0.9375f, 1.f}},
        {Ease::InQuart, {0.f, 0.00390625f, 0.0625f, 0.3164062f, 1.f}},
        {Ease::OutQuart, {0.f, 0.6835938f, 0.9375f, 0.9960938f, 1.f}},
        {Ease::InOutQuart, {0.f, 0.03125f, 0.5f, 0.96875f, 1.f}},
        {Ease::InQuint, {0.f, 0.0009765625f, 0.03125f, 0.2373047f, 1.f}},
        {Ease::OutQuint, {0.f, 0.7626953f, 0.96875f, 0.9990234f, 1.f}},
        {Ease::InOutQuint, {0.f, 0.015625f, 0.5f, 0.984375f, 1.f}},
        {Ease::InExpo, {0.f, 0.005524272f, 0.03125f, 0.1767767f, 1.f}},
        {Ease::OutExpo, {0.f, 0.8232233f, 0.96875f, 0.9944757f, 1.f}},
        {Ease::InOutExpo, {0.f, 0.015625f, 0.5f, 0.984375f, 1.f}},
        {Ease::InCirc, {0.f, 0.03175416f, 0.1339746f, 0.3385622f, 1.f}},
        {Ease::OutCirc, {0.f, 0.6614378f, 0.8660254f, 0.9682458f, 1.f}},
        {Ease::InOutCirc, {0.f, 0.0669873f, 0.5f, 0.9330127f, 1.f}},
        {Ease::InBack, {0.f, -0.06413656f, -0.0876975f, 0.1825903f, 1.f}},
        {Ease::OutBack, {0.f, 0.8174097f, 1.087697f, 1.064137f, 1.f}},
        {Ease::InOutBack, {0.f, -0.09968184f, 0.5f, 1.099682f, 1.f}},
        {Ease::InElastic, {0.f, -0.005524272f, -0.015625f, 0.08838835f, 1.f}},
        {Ease::OutElastic, {0.f, 0.9116117f, 1.015625f, 1.005524f, 1.f}},
        {Ease::InOutElastic, {0.f, 0.01196944f, 0.5f, 0.9880306f, 1.f}},
        {Ease::InBounce, {0.f, 0.02734375f, 0.234375f, 0.5273438f, 1.f}},
        {Ease::OutBounce, {0.f, 0.4726562f, 0.765625f, 0.9726562f, 1.f}},
        {Ease::InOutBounce, {0.f, 0.1171875f, 0.5f, 0.8828125f, 1.f}},
    };
    // Only the number of rows is compared, so each easing needs exactly one row of its own.
    ASSERT_EQ(std::size(cases), size_t(EASE_COUNT)) << "an easing has no row";
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            const float t = i * 0.25f;
            EXPECT_NEAR(EaseEvaluate(c.ease, t), c.at[i], 2e-6f) << EaseName(c.ease) << " at " << t;
        }
        // The ends are exact, so a finished tween sits exactly on its end value.
        EXPECT_EQ(EaseEvaluate(c.ease, 0.f), 0.f) << EaseName(c.ease);
        // Compared without tolerance, unlike the table: 2e-6 off would pass above but not here.
        EXPECT_EQ(EaseEvaluate(c.ease, 1.f), 1.f) << EaseName(c.ease);
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
    // The cast relies on the enum running from 0 to EASE_COUNT − 1 without gaps.
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    // Differs from a real name only in its capitals, so the lookup must respect case.
    EXPECT_EQ(EaseFromName("outquad"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}

TEST(AnimationCurve, LinearAndSmoothSegments) {
    const AnimationCurve lin({{0, 0}, {0.5f, 2}, {1, 1}}, AnimationCurve::Mode::Linear);
    // Halfway from 0 to 2 gives 1; the next line is halfway from 2 down to 1.
    EXPECT_FLOAT_EQ(lin.Evaluate(0.25f), 1.f);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.75f), 1.5f);
    // Outside the keys: held at the ends.
    EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0.f);
    EXPECT_FLOAT_EQ(lin.Evaluate(3), 1.f);

    // Two keys with flat ends: the smooth step 3u² − 2u³.
    const AnimationCurve s = AnimationCurve::EaseInOut();
    // 3 · 0.0625 − 2 · 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    // Given tangents: slope 1 at both ends of a 0..1 segment is the straight line.
    const AnimationCurve straight({{0, 0, NAN, 1}, {1, 1, 1, NAN}});
    // The last two numbers of a key are its incoming and outgoing slope. NAN leaves one unset,
    // here on the two sides that face away from the segment.
    EXPECT_FLOAT_EQ(straight.Evaluate(0.3f), 0.3f);
    // An interior key without tangents takes the slope of its neighbours: passes through smoothly.
    const AnimationCurve hill({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_NEAR(hill.Evaluate(1.f), 1.f, 1e-6f);
    // Just bounds, not a value: between its keys the curve must neither dip below 1 nor run past
    // 2.
    EXPECT_GT(hill.Evaluate(1.5f), 1.f);
    EXPECT_LT(hill.Evaluate(1.5f), 2.f);
}

TEST(AnimationCurve, UnsortedDuplicateAndEmptyKeys) {
    // The keys are sorted by time and the two at time 1 become one, which leaves two of the three.
    const AnimationCurve c({{1, 5}, {0, 0}, {1, 1}}, AnimationCurve::Mode::Linear);
    ASSERT_EQ(c.keys().size(), 2u);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1.f); // the last key given for a time wins
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    // A tween progress maps 0..1 onto the curve's length.
    const AnimationCurve longer({{0, 0}, {2, 1}}, AnimationCurve::Mode::Linear);
    // Half of length 2 is time 1, where the line stands at 0.5; Evaluate(0.5) would give 0.25
    // instead.
    EXPECT_FLOAT_EQ(longer.EvaluateNormalised(0.5f), 0.5f);
}

TEST(AnimationCurve, ReadsJsonAndExplainsBadInput) {
    FieldContext ctx;
    std::string err;
    AnimationCurve c;
    // One list may mix both spellings of a key, the [time, value] pair and the object with
    // optional slopes.
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(
        Json::parse(R"({"mode":"linear","keys":[[0,0],{"time":1,"value":2,"in":0}]})"), c, ctx, err))
        << err;
    EXPECT_EQ(c.mode(), AnimationCurve::Mode::Linear);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.f);
    // The curve was linear from the read before, so a bare list of keys sets the mode back to
    // Smooth and does not keep the old one.
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(Json::parse("[[0,0],[1,1]]"), c, ctx, err));
    EXPECT_EQ(c.mode(), AnimationCurve::Mode::Smooth);

    // Holds two keys. A read that stored the empty list of the "cubic" case before refusing its
    // mode would show up as a count of 0.
    const AnimationCurve before = c;
    for (const char* bad :
         {R"({"keys":[[0]]})", R"({"mode":"cubic","keys":[]})", R"({"keys":[{"time":"a","value":1}]})", R"("curve")",
          R"({"mode":"linear"})", R"([[0,0],{"time":1,"value":1,"out":"x"}])"}) {
        // Cleared each time, so that a text found below was written by this read and not by an
        // earlier one.
        err.clear();
        EXPECT_FALSE(FieldCodec<AnimationCurve>::Read(Json::parse(bad), c, ctx, err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
        EXPECT_EQ(c.keys().size(), before.keys().size()) << "a failed read must leave the curve as it was";
    }
}

TEST(Ease, ReadsJsonByNameOrNumber) {
    FieldContext ctx;
    std::string err;
    Ease e = Ease::Linear;
    ASSERT_TRUE(FieldCodec<Ease>::Read(Json("OutBack"), e, ctx, err));
    EXPECT_EQ(e, Ease::OutBack);
    // A number is the easing's position in the enum, counted from 0, so reordering the enum
    // changes what numbers in existing JSON mean.
    ASSERT_TRUE(FieldCodec<Ease>::Read(Json(5), e, ctx, err));
    EXPECT_EQ(e, Ease::OutQuad);
    // An unknown name, one past the last easing, a negative number and a fraction; after each, the
    // OutQuad read above must still be there.
    for (const Json& bad : {Json("Bouncy"), Json(EASE_COUNT), Json(-1), Json(1.5)}) {
        EXPECT_FALSE(FieldCodec<Ease>::Read(bad, e, ctx, err)) << bad.dump();
        EXPECT_EQ(e, Ease::OutQuad);
    }
}
