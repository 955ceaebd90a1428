// State kept with the running engine: each engine has its own value, a new engine starts
// from the initial one, and the value goes with its engine after the scene.

#include "engine/core/EngineLocal.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {

const EngineLocal<int> gCounter{7};
const EngineLocal<std::map<std::string, int>> gTable;

/// The destruction of a value, and what a component still reads of gCounter as the scene goes.
std::vector<std::string> gEvents;

struct Tracked {
    ~Tracked() { gEvents.push_back("value gone"); }
};
const EngineLocal<Tracked> gTracked;

class ReadsWhenDeleted : public Component {
public:
    ~ReadsWhenDeleted() override { gEvents.push_back("scene: " + std::to_string(int(gCounter))); }
};

} // namespace

TEST(EngineLocal, EachEngineHasItsOwnValueAndANewOneStartsFromTheInitial) {
    Harness first;
    EXPECT_EQ(int(gCounter), 7);
    gCounter = 8;
    gTable->emplace("a", 1);
    {
        Harness second; // the current engine while it lives
        EXPECT_EQ(int(gCounter), 7);
        EXPECT_TRUE(gTable->empty());
        gCounter = 100;
    }
    EXPECT_EQ(int(gCounter), 8) << "the first engine's value is untouched";
    EXPECT_EQ(gTable->at("a"), 1);
}

TEST(EngineLocal, TheValueGoesWithItsEngineAfterTheScene) {
    gEvents.clear();
    {
        Harness h;
        gTracked.get();
        gCounter = 3;
        GameObject::Create("Reader")->AddComponent<ReadsWhenDeleted>();
        h.Step();
        EXPECT_TRUE(gEvents.empty());
    }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"scene: 3", "value gone"}));
    Harness next;
    EXPECT_EQ(int(gCounter), 7);
}
