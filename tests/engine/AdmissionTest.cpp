// Admission's rules on a clock of the test's, with no socket: the memory of refusals and of
// addresses past their size, and what a request over its address's limit is answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Admission.h"
#include "Engine/Engine.h"

namespace GAME {
namespace {

constexpr uint64_t kSecret[2] = {0x1234, 0x5678};

// The address 10.x.y.z numbered `n`, as a socket holds it.
uint32_t Address(uint32_t n)
{
    const unsigned char bytes[4] = {10, static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n)};
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

class AdmissionTest : public ::testing::Test {
protected:
    // A request from `address` that brought its cookie, its address holding `held`.
    Admission::Verdict Ask(uint32_t address, Admission::Held held = {})
    {
        return admission.Judge(address, 7777, admission.CookieNow(address, 7777), [held] { return held; });
    }
    int64_t now = 0;
    Admission admission{[this] { return now; }, kSecret};
    LogCapture log;
};

// Past the memory of refusals, one more forgets the refusal that ends first; the others hold,
// each answered with the seconds it has left; a connection that played refuses no one.
TEST_F(AdmissionTest, RefusalsPastTheirMemoryForgetTheOneThatEndsFirst)
{
    for (uint32_t n = 0; n <= Admission::kRefusalMemory; ++n) {
        now = n;
        admission.Flooded(Address(n), 1, "a flooder", false);
    }
    admission.Flooded(Address(1u << 20), 1, "a player", true);
    now = 1500;
    EXPECT_TRUE(Ask(Address(0)).admitted);   // fault: keeping one refusal more than the memory
    const Admission::Verdict kept = Ask(Address(1));   // fault: forgetting the one that ends last
    EXPECT_FALSE(kept.admitted);
    EXPECT_EQ(kept.reply, ConnectReply::Refused);
    EXPECT_EQ(kept.value, (Admission::kFloodRefusalMs + 1 - 1500 + 999) / 1000);
    EXPECT_TRUE(Ask(Address(1u << 20)).admitted);
}

// Past the memory of addresses, an address whose log is quiet (a budget left behind) is
// forgotten first, then the one whose log period opened first, its counts logged then. A
// request over its address's limit is answered with the seconds until a place frees.
TEST_F(AdmissionTest, AddressesPastTheirMemoryForgetAQuietOneFirstThenTheOldestPeriod)
{
    const uint32_t quiet = Address(1u << 20);
    admission.RememberBudget(quiet, {0, 0}, 0);
    EXPECT_EQ(admission.StartBudget(quiet, 0).level, 0);
    const Admission::Held full{Admission::kPendingPerAddress, 12001};
    for (uint32_t n = 0; n + 1 < Admission::kAddressMemory; ++n) {
        now = n;
        const Admission::Verdict busy = Ask(Address(n), full);
        EXPECT_EQ(busy.reply, ConnectReply::Busy);
        EXPECT_EQ(busy.value, 13u);
        EXPECT_FALSE(Ask(Address(n), full).admitted);   // only counted
    }
    now = 1000;
    Ask(Address(5000), full);
    EXPECT_EQ(admission.StartBudget(quiet, 0).level, Admission::kFloodBurstPackets);   // fault: the quiet one kept
    const std::string counted = "EnetTransport: from 10.0.0.0 since its last line: 1 more connection requests ignored "
                                "over its limit of peers that do not play";
    EXPECT_FALSE(log.Contains(counted));
    Ask(Address(5001), full);
    EXPECT_TRUE(log.Contains(counted));   // fault: forgetting the counts with the address
    EXPECT_EQ(log.Count("EnetTransport: a connection request from 10.0.0.1 ignored: it holds 4 peers that do not play, "
                        "its most"),
              1u);
}

}  // namespace
}  // namespace GAME
