#include "TestDraws.h"

#include <gtest/gtest.h>

#include "Engine/ConnectionManager.h"
#include "Engine/GameClock.h"
#include "Game/core/GameEngine.h"
#include "Game/core/foundation/ProcessRandom.h"

extern "C" void InitializeObjects();

namespace GAME {

void InitializeSeededObjects()
{
    InitializeObjects();
    gGameEngine->GetRandomGen().Seed(kTestDrawSeed);
}

namespace {

// Before each test, ahead of its fixture: the process-wide source starts afresh. And the
// request budgets count the engine's clock, which a test advances as it runs its frames, so
// that what a flood gets through is the same however fast the machine runs (a test of the
// budgets' clock sets its own).
class SeedEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        SeedProcessRandom(kTestDrawSeed);
        ConnectionManager::Get().SetRequestClock([] { return uint64_t{GameClock::Get().GetRealTime()}; });
    }
};

[[maybe_unused]] const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeedEachTest);
    return true;
}();

}  // namespace
}  // namespace GAME
