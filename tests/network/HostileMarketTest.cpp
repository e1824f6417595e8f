// A hostile client shops at the server's market: a purchase is confirmed only for an index
// of the stock the server built, and only when the buyer's money, as the server holds it,
// covers the price, which the server then takes.
#include "Game/characters/NpcMerchant.h"
#include "Game/core/GameEngineServicesModule.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/network/ItemTradePackets.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace {

constexpr uint32_t kMerchant = 0x0FFFFE10;

class HostileMarketTest : public HostileServerTest {
protected:
    void SetUp() override
    {
        HostileServerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenMarket(kMerchant, "Hostile", server, market));
        stock = &market->GetGeneratedStock();
        transport.sent.clear();
    }
    void Buy(uint32_t index)
    {
        MarketC2SPurchaseRequestPacket request;
        request.marketId = kMerchant;
        request.level = server->GetBracket();
        request.seed = server->GetSeed();
        request.itemIndex = index;
        request.buyerId = kClientPlayer;
        Send(request);
    }
    size_t Sent(NetPacketType type) const
    {
        return static_cast<size_t>(std::count_if(transport.sent.begin(), transport.sent.end(),
                                                 [type](const auto& packet) { return packet.Type() == type; }));
    }

    MarketServer* server = nullptr;
    const MarketClient* market = nullptr;
    const std::vector<MarketClient::StockEntry>* stock = nullptr;
};

TEST_F(HostileMarketTest, NothingIsSoldPastTheStockOrToABuyerWhoCannotPay)
{
    LogCapture log;
    const uint32_t price = (*stock)[1].price;
    ASSERT_GT(price, 0u);
    client->AddMoney(price - 1);
    const auto past = static_cast<uint32_t>(stock->size());
    for (uint32_t index : {1u, past, past + 15, 599u})
        Buy(index);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{});
    EXPECT_EQ(client->GetCurrentMoney(), price - 1);
    EXPECT_EQ(Sent(MarketS2CPurchaseConfirmationPacket::kType), 0u);
    EXPECT_EQ(Sent(MarketS2CPurchaseDeniedPacket::kType), 4u);
    // Refused through the drop log: a line for each reason.
    const std::string denied =
        "MarketC2SPurchaseRequestPacket from host 1 dropped: MarketServer " + std::to_string(kMerchant) + ": purchase of item ";
    EXPECT_TRUE(log.Contains(denied + "1 by player 268435457 denied: the buyer's money does not cover the price"));
    EXPECT_TRUE(log.Contains(denied + std::to_string(past) + " by player 268435457 denied: the stock has no such item"));

    // A new key: an index this machine has still to build stays on sale, unsold. The new
    // key's stock is queued here in the frame that draws it; what is built of it is
    // the first indices, and the next one waits.
    server->ForceRefresh();
    engine->Update(16);
    ASSERT_EQ(market->GetSeed(), server->GetSeed());
    ASSERT_FALSE(market->GetGeneratedQueue().empty());
    const auto unbuilt = static_cast<uint32_t>(stock->size());
    client->AddMoney(100000);
    Buy(unbuilt);
    EXPECT_TRUE(log.Contains(denied + std::to_string(unbuilt) +
                             " by player 268435457 denied: the item is not built here yet"));
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{});
}

TEST_F(HostileMarketTest, TheServerTakesThePriceAndGivesItBackOnTheSellBack)
{
    const uint32_t price = (*stock)[1].price;
    client->AddMoney(price + 5);
    Buy(1);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{1});
    EXPECT_EQ(client->GetCurrentMoney(), 5u);
    EXPECT_EQ(Sent(MarketS2CPurchaseConfirmationPacket::kType), 1u);
    Buy(1);   // sold: the price is not taken twice
    EXPECT_EQ(client->GetCurrentMoney(), 5u);

    MarketC2SSellBackPacket sale;
    sale.marketId = kMerchant;
    sale.level = server->GetBracket();
    sale.seed = server->GetSeed();
    sale.itemIndex = 1;
    sale.buyerId = kClientPlayer;
    Send(sale);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{});
    EXPECT_EQ(client->GetCurrentMoney(), price + 5);
}

// A request names the stock on offer now, by its bracket and key: any other buys or sells
// back nothing. And only the buyer sells its item back.
TEST_F(HostileMarketTest, AnotherKeysRequestOrAnotherBuyersSellBackChangesNothing)
{
    constexpr int kOtherHost = 2;
    constexpr uint32_t kOther = 0x20000001;
    transport.Connect(kOtherHost);
    auto* other = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", kOther));
    ASSERT_TRUE(other && World::Get().AddEntity(other, Here()));
    other->AddMoney(1000);
    const uint32_t price = (*stock)[1].price;
    client->AddMoney(price);
    const auto request = [&](auto packet, uint32_t player, uint32_t bracket, uint32_t seed) {
        packet.marketId = kMerchant;
        packet.level = bracket;
        packet.seed = seed;
        packet.itemIndex = 1;
        packet.buyerId = player;
        Send(packet, ConnectionManager::HostOfPlayer(player));
    };
    const uint32_t bracket = server->GetBracket(), seed = server->GetSeed();
    request(MarketC2SPurchaseRequestPacket{}, kClientPlayer, bracket, seed + 1);
    request(MarketC2SPurchaseRequestPacket{}, kClientPlayer, bracket + 1, seed);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{});
    EXPECT_EQ(client->GetCurrentMoney(), price);
    Buy(1);
    ASSERT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{1});

    request(MarketC2SSellBackPacket{}, kOther, bracket, seed);
    request(MarketC2SSellBackPacket{}, kClientPlayer, bracket, seed + 1);
    request(MarketC2SSellBackPacket{}, kClientPlayer, bracket + 1, seed);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{1});
    EXPECT_EQ(client->GetCurrentMoney(), 0u);
    EXPECT_EQ(other->GetCurrentMoney(), 1000u);
    request(MarketC2SSellBackPacket{}, kClientPlayer, bracket, seed);
    EXPECT_EQ(server->GetUnavailableIndices(), std::vector<uint32_t>{});
    EXPECT_EQ(client->GetCurrentMoney(), price);
}

}  // namespace
}  // namespace GAME
