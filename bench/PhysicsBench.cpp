// A frame with 200 circles resting in the container: through our layer (one engine frame of
// exactly one fixed step) and in bare Box2D (one step), on the same pile in the same run.
// The "Awake" variants keep every body awake, so the solver and our transform sync do their
// full work each step; the "Resting" ones allow sleeping, but rolling pieces keep creeping
// and the pile mostly stays awake; the "Settled" ones use pieces that do not roll, whose
// pile falls asleep.

#include "support/PhysicsScenes.h"

#include <benchmark/benchmark.h>

using namespace engine;
using namespace facefall::test;

namespace {

ContainerSpec PileContainer() {
    ContainerSpec desc;
    desc.height = 400;
    return desc;
}

std::vector<CircleState> DropRestingPile(const PieceSetup& piece) {
    auto e = MakeStepEngine();
    PhysicsField f = BuildField(e->scene(), PileContainer());
    f.piece = piece;
    DropPile(*e, f, PileRadii(200), 0.3f);
    for (int i = 0; i < 250; ++i) e->RunFrame();
    return SnapshotPile(f);
}

const std::vector<CircleState>& RestingPile(bool rolling) {
    static const std::vector<CircleState> rollingPile = DropRestingPile({});
    static const std::vector<CircleState> slidingPile = DropRestingPile(NON_ROLLING_PIECE);
    return rolling ? rollingPile : slidingPile;
}

void Layer(benchmark::State& state, bool sleep, bool rolling = true) {
    auto e = MakeStepEngine();
    PhysicsField f = BuildField(e->scene(), PileContainer());
    if (!rolling) f.piece = NON_ROLLING_PIECE;
    e->GetModule<PhysicsWorld>().SetAllowSleeping(sleep);
    PlacePile(f, RestingPile(rolling));
    for (int i = 0; i < 100; ++i) e->RunFrame();
    for (auto _ : state) e->RunFrame();
    state.counters["bodies"] = double(f.pieces.size());
}

void Bare(benchmark::State& state, bool sleep, bool rolling = true) {
    BarePile p = BuildBarePile(PileContainer(), RestingPile(rolling), rolling ? PieceSetup{} : NON_ROLLING_PIECE);
    p.world->SetAllowSleeping(sleep);
    for (int i = 0; i < 100; ++i) p.world->Step(Time::FIXED_DELTA, 8, 3);
    for (auto _ : state) p.world->Step(Time::FIXED_DELTA, 8, 3);
    state.counters["bodies"] = double(p.bodies.size());
}

void BM_PhysicsFrame_Layer_Awake(benchmark::State& s) { Layer(s, false); }
void BM_PhysicsFrame_Bare_Awake(benchmark::State& s) { Bare(s, false); }
void BM_PhysicsFrame_Layer_Resting(benchmark::State& s) { Layer(s, true); }
void BM_PhysicsFrame_Bare_Resting(benchmark::State& s) { Bare(s, true); }
void BM_PhysicsFrame_Layer_Settled(benchmark::State& s) { Layer(s, true, false); }
void BM_PhysicsFrame_Bare_Settled(benchmark::State& s) { Bare(s, true, false); }

} // namespace

BENCHMARK(BM_PhysicsFrame_Layer_Awake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_Bare_Awake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_Layer_Resting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_Bare_Resting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_Layer_Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_Bare_Settled)->Unit(benchmark::kMicrosecond);
