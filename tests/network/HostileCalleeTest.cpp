// Checks a client's packet meets past its handler's own body, in the functions the handler
// calls: where the server's player lays a client's trade offer, and how much of a quest
// message is read. Each packet goes through the server's real dispatch, as host 1 sent it.
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "Engine/Texture.h"
#include "Game/core/GameEngineNetworkInterface.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/items/TradeManager.h"
#include "Game/network/ItemTradePackets.h"
#include "Game/network/QuestPackets.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace hostile_callee_test {

// A ring covers one cell of the trade window (32 pixels a side); a shield two by two.
constexpr const char* kRing = "Records/Test/CalleeRing.dbr";
constexpr const char* kShield = "Records/Test/CalleeShield.dbr";
constexpr float kCell = 32.0f;

class HostileTradePlaceTest : public HostileServerTest {
protected:
    void SetUp() override
    {
        HostileServerTest::SetUp();
        RecordDatabase& records = RecordDatabase::Get();
        records.RegisterRecord(kRing, "Class,ArmorJewelry_Ring,\nbitmap,CalleeRing.tex,\n");
        records.RegisterRecord(kShield, "Class,ArmorJewelry_Ring,\nbitmap,CalleeShield.tex,\n");
        Texture::RegisterSize("CalleeRing.tex", 32, 32);
        Texture::RegisterSize("CalleeShield.tex", 64, 64);
        trades = engine->GetTradeManager();
        trades->HandleInitiateTradeOutbound(kClientPlayer, true);
        TradeInitiatePacket accept;
        accept.sender = kClientPlayer;
        accept.receiver = kMainPlayerId;
        Send(accept);
        ASSERT_TRUE(trades->GetIsTradeActive());
    }
    void TearDown() override
    {
        Texture::ClearSizes();
        HostileServerTest::TearDown();
    }
    // The client offers the server's player an item of record `record` it holds, laid at
    // `cell` of the window; the seed tells the offers apart. Where the server laid its copy.
    Rect Offer(const char* record, uint32_t seed, Vec2 cell)
    {
        ItemReplicaInfo identity;
        identity.baseName = record;
        identity.seed = seed;
        client->GiveItemToCharacter(Item::CreateItem(identity));
        TradeAddItemPacket packet;
        packet.sender = kClientPlayer;
        packet.receiver = kMainPlayerId;
        packet.placement = cell;
        packet.item = identity;
        packet.item.objectId = 0x10000800 + seed;
        Send(packet);
        return Laid().at(seed);
    }
    // Where each copy in the server's side of the trade lies, by seed.
    std::map<uint32_t, Rect> Laid() const
    {
        std::map<uint32_t, Rect> laid;
        for (const auto& [id, rect] : trades->GetHisTradeState().GetInventorySack().GetInventory())
            if (const Item* copy = ObjectManager::Get().GetObject<Item>(id))
                laid[copy->GetItemReplicaInfo().seed] = rect;
        return laid;
    }
    static bool At(const Rect& r, float column, float row) { return r.x == column * kCell && r.y == row * kCell; }

    TradeManager* trades = nullptr;
};

// An offer is laid where the client asks only on whole cells inside the window and on no
// other item; elsewhere it takes the first free place. Items side by side on every side
// stay where they were asked for.
TEST_F(HostileTradePlaceTest, AnOfferLiesWhereAskedOnlyInsideTheWindowOnNoOtherItem)
{
    LogCapture quiet;
    EXPECT_TRUE(At(Offer(kRing, 1, Vec2(2, 1)), 2, 1));
    EXPECT_TRUE(At(Offer(kRing, 2, Vec2(3, 1)), 3, 1)) << "right of another";
    EXPECT_TRUE(At(Offer(kRing, 3, Vec2(1, 1)), 1, 1)) << "left of another";
    EXPECT_TRUE(At(Offer(kRing, 4, Vec2(2, 2)), 2, 2)) << "below another";
    EXPECT_TRUE(At(Offer(kRing, 5, Vec2(2, 0)), 2, 0)) << "above another";
    // On another item, between cells, or past an edge of the 12 by 5 window.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vec2> refused{{2, 1},  {0.5f, 3}, {4, 3.5f}, {-1, 3}, {4, -1},
                                    {12, 3}, {4, 5},    {nan, 3},  {4, inf}};
    uint32_t seed = 10;
    for (const Vec2& cell : refused) {
        const Rect r = Offer(kRing, seed++, cell);
        EXPECT_FALSE(r.x == cell.x * kCell && r.y == cell.y * kCell) << cell.x << "," << cell.y;
    }
    // A shield two cells wide and high at the last column or row would stick out.
    EXPECT_FALSE(At(Offer(kShield, 30, Vec2(11, 3)), 11, 3));
    EXPECT_FALSE(At(Offer(kShield, 31, Vec2(6, 4)), 6, 4));
    // Whatever was asked, every copy lies on whole cells inside the window, alone.
    const std::map<uint32_t, Rect> laid = Laid();
    EXPECT_EQ(laid.size(), 16u);
    for (const auto& [seedA, a] : laid) {
        EXPECT_TRUE(std::fmod(a.x, kCell) == 0.0f && std::fmod(a.y, kCell) == 0.0f) << seedA;
        EXPECT_TRUE(a.x >= 0.0f && a.y >= 0.0f && a.x + a.width <= 12 * kCell && a.y + a.height <= 5 * kCell)
            << seedA;
        for (const auto& [seedB, b] : laid)
            EXPECT_FALSE(seedA != seedB && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                         b.y < a.y + a.height)
                << seedA << " on " << seedB;
    }
}

class HostileQuestWordsTest : public HostileServerTest {};

// A conversation start one word short, or the quest data asked for with a word too many,
// is dropped before its words are read as its kind's; so is a message too short to name its
// sender, even where the words past its end would name the client, and a message of the
// server's with no words.
TEST_F(HostileQuestWordsTest, AMessageIsReadOnlyAsFarAsItsWordsGo)
{
    const auto sent = [this](std::vector<uint32_t> words) {
        LogCapture heard;
        QuestMessagePacket message;
        message.sender = kClientPlayer;
        message.data = std::move(words);
        Send(message);
        return heard.Texts();
    };
    const std::string dropped = "QuestMessagePacket from host 1 dropped: ";
    EXPECT_EQ(sent({QuestNetMsg::kConversationStart, 0, kClientPlayer}),
              std::vector<std::string>{dropped + "a message of kind 3 with 3 words does not match its kind, dropped"});
    EXPECT_EQ(sent({QuestNetMsg::kRequestData, 0, kClientPlayer, 9}),
              std::vector<std::string>{dropped + "a message of kind 6 with 4 words does not match its kind, dropped"});

    std::vector<uint32_t> words{QuestNetMsg::kConversationStart, 0, kClientPlayer};
    words.pop_back();   // two words: the third stays in the storage past the end
    LogCapture quiet;
    EXPECT_FALSE(QuestRepository::Get()->MaySend(kClientPlayer, false, words));

    // A client takes its server's message, of a sender of host 0, without looking at its
    // words (MaySend): one with none is dropped before its first word is read.
    LogCapture heard;
    engine->GetInboundNetworkInterface()->HandleQuestMessagePacket(0, false, {}, 0);
    EXPECT_TRUE(heard.Contains("QuestRepository: a message of 0 words is short of its head, dropped"));
}

}  // namespace hostile_callee_test
}  // namespace GAME
