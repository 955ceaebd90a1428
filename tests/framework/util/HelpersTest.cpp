/*
 * Exercises lazy singletons, a normal-distribution sampler and removal from a list by index. The
 * singletons keep their instance in static state, so the order of access matters: the first access
 * creates or finds the object, and later ones must return it. The component singleton is tried in
 * separate blocks, each with its own Harness, because its instance lives in an engine's scene and
 * has to be found afresh in the next one.
 */
#include "framework/util/ListExtensions.h"
#include "framework/util/MonoSingleton.h"
#include "framework/util/Ndistribution.h"
#include "framework/util/Singleton.h"

#include "engine/core/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {
struct Counter : KWGameUtil::Singleton<Counter> {
    static inline int constructed = 0;
    Counter() { ++constructed; }
};
struct Manager : KWGameUtil::MonoSingleton<Manager> {
    static Ref<Manager> Cached() { return instance; }
};
} // namespace

TEST(Singleton, OneInstanceEvenUnderConcurrentFirstAccess) {
    Harness h;
    std::vector<std::thread> threads;
    std::vector<Counter*> seen(8);
    threads.reserve(seen.size());
    // Each thread writes only its own slot of a vector that is already full size, so no lock is
    // needed; the joins come before any slot is read.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Counter::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Counter::constructed, 1);
    for (Counter* c : seen) EXPECT_EQ(c, &Counter::Instance());
}

TEST(MonoSingleton, FindsCreatesAndRecreates) {
    {
        Harness h;
        Manager* placed = GameObject::Create("Holder")->AddComponent<Manager>();
        EXPECT_EQ(&Manager::Instance(), placed);
        EXPECT_EQ(h.scene().ObjectCount(), 1u);
        EXPECT_FALSE(placed->gameObject().IsPersistent()) << "a found instance is not marked";
    }
    {
        Harness h;
        Manager& created = Manager::Instance();
        EXPECT_EQ(created.gameObject().Name(), "Manager");
        EXPECT_TRUE(created.gameObject().IsPersistent());
        Destroy(&created.gameObject());
        // The step removes the destroyed object, so the plain one created next is the only holder
        // of the name.
        h.Step();
        GameObject* named = GameObject::Create("Manager");
        EXPECT_EQ(&Manager::Instance().gameObject(), named) << "an object of the type's name gets the component";
    }
    {
        Harness h;
        Manager* first = GameObject::Create("A")->AddComponent<Manager>();
        GameObject::Create("B")->AddComponent<Manager>();
        EXPECT_EQ(&Manager::Instance(), first);
        EXPECT_EQ(h.scene().ObjectCount(), 2u);
    }
}

TEST(Ndistribution, ZeroDeviationGivesTheMeanAndSamplesMatchTheirMoments) {
    Ndistribution n;
    EXPECT_EQ(n.getNormalDistribution(3.5, 0), 3.5);
    double sum = 0, sq = 0;
    const int N = 200000;
    for (int i = 0; i < N; ++i) {
        const double v = n.getNormalDistribution(10, 2);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sq += v * v;
    }
    // The variance is the mean of the squares less the squared mean, ideally 104 - 100 = 4. With
    // 200000 samples the mean's standard error is about 0.0045, so a tolerance of 0.03 leaves over
    // six of them.
    const double mean = sum / N, sd = std::sqrt(sq / N - mean * mean);
    EXPECT_NEAR(mean, 10, 0.03);
    EXPECT_NEAR(sd, 2, 0.03);
}

TEST(ListExtensions, PopAtRemovesAndReturnsOrThrowsWithoutRemoving) {
    std::vector<std::string> l = {"a", "b", "c"};
    EXPECT_EQ(KWGameUtil::ListExtensions::PopAt(l, 1), "b");
    EXPECT_EQ(l, (std::vector<std::string>{"a", "c"}));
    std::vector<int> one = {7};
    EXPECT_EQ(KWGameUtil::ListExtensions::PopAt(one, 0), 7);
    EXPECT_TRUE(one.empty());
    std::vector<int> two = {1, 2};
    // Index 2 equals the size, the first one past the end.
    EXPECT_THROW(KWGameUtil::ListExtensions::PopAt(two, 2), std::out_of_range);
    EXPECT_THROW(KWGameUtil::ListExtensions::PopAt(two, -1), std::out_of_range);
    EXPECT_EQ(two.size(), 2u);
}
