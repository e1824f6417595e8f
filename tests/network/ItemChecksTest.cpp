// The server's checks of what a client asks about items, trades, markets and gold, one table
// of cases a manager. Each case is a rule a player could break: the client's packet goes
// through the server's real dispatch, draws the refusal named, and the server's copies of the
// players hold afterwards what the rule says (docs/checks.md lists the checks).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Game/characters/NpcMerchant.h"
#include "Game/core/Bonus.h"
#include "Game/core/ClientCreations.h"
#include "Game/core/GameEngineServicesModule.h"
#include "Game/core/PlayerManagerServer.h"
#include "Game/core/PlayerManagerSettings.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/TradeManager.h"
#include "Game/network/ActorConfigCommands.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/GameWorldPackets.h"
#include "Game/network/GoldBonusPartyPackets.h"
#include "Game/network/ItemTradePackets.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace item_checks_test {

constexpr const char* kHelm = "Records/Item/ArenaHelm.dbr";
constexpr uint32_t kHeldSeed = 7;
constexpr int kOtherHost = 2;
constexpr uint32_t kOther = 0x20000001;          // host 2's player
constexpr uint32_t kNoPlayer = 0x10000002;       // host 1's, but no player here
constexpr uint32_t kNoOther = 0x20000002;        // host 2's, but no player here
constexpr uint32_t kServersOwn = 0x0FFFFF00;    // the server's player (the fixture's main player)

// Host 1's stage, with host 2's player beside its player.
class ItemChecksStage : public HostileServerTest {
protected:
    void SetUp() override
    {
        HostileServerTest::SetUp();
        transport.Connect(kOtherHost);
        other = MakePlayer(kOther);
        ASSERT_NE(other, nullptr);
    }
    static Player* MakePlayer(uint32_t id)
    {
        auto* player = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", id));
        if (player)
            World::Get().AddEntity(player, Here());
        return player;
    }
    // A helm like the client's under seed `seed`, given to `holder`; its id.
    static uint32_t GiveHelm(Character& holder, uint32_t seed)
    {
        ItemReplicaInfo helm;
        helm.baseName = kHelm;
        helm.seed = seed;
        Item* item = Item::CreateItem(helm);
        holder.GiveItemToCharacter(item);
        return item ? item->GetObjectId() : 0;
    }
    static std::string Dropped(const char* packet, int host, const std::string& reason)
    {
        return std::string(packet) + " from host " + std::to_string(host) + " dropped: " + reason;
    }

    Player* other = nullptr;
};

// ---- Trades (TradeManager::AdmitClient*) ------------------------------------------------------

class ItemChecksTradeTest : public ItemChecksStage {
protected:
    template <class P>
    static void Step(uint32_t from, uint32_t to, const std::function<void(P&)>& fill = {})
    {
        P packet;
        packet.sender = from;
        packet.receiver = to;
        if (fill)
            fill(packet);
        Send(packet, ConnectionManager::HostOfPlayer(from));
    }
    static void Initiate(uint32_t from, uint32_t to) { Step<TradeInitiatePacket>(from, to); }
    static void Open() { Initiate(kClientPlayer, kOther); Initiate(kOther, kClientPlayer); }
    static void Finalize(uint32_t from, uint32_t to) { Step<TradeFinalizePacket>(from, to); }
    static void Cancel(uint32_t from, uint32_t to) { Step<TradeCancelPacket>(from, to); }
    static void Gold(uint32_t from, uint32_t to, uint32_t amount)
    {
        Step<TradeSetGoldPacket>(from, to, [&](auto& p) { p.goldAmount = amount; });
    }
    // The client offers its partner a copy of a helm of seed `seed` under id `copy`.
    static void Offer(uint32_t copy, uint32_t seed = kHeldSeed)
    {
        Step<TradeAddItemPacket>(kClientPlayer, kOther, [&](auto& p) {
            p.item.baseName = kHelm;
            p.item.seed = seed;
            p.item.objectId = copy;
        });
    }
    static void Withdraw(uint32_t copy)
    {
        Step<TradeRemoveItemPacket>(kClientPlayer, kOther, [&](auto& p) { p.itemId = copy; });
    }
};

// Between two clients the server passes on a step only within the trade both opened, and
// settles its copies of both players only on what both finalized last.
TEST_F(ItemChecksTradeTest, AClientsTradeStepIsHeldToWhatTheServerHoldsOfItsPlayer)
{
    constexpr uint32_t kCopy = 0x10000A01;
    constexpr const char* kNoTrade = "no trade of the two runs";
    struct Case {
        const char* rule;
        std::function<void()> play;
        std::string refusal;   // the line the forged step draws; empty: none
        uint32_t clientMoney, otherMoney;
        bool helmStays;   // with the client
    };
    const std::vector<Case> cases = {
        {"gold beyond its money",
         [] { Open(); Gold(kClientPlayer, kOther, 101); Finalize(kOther, kClientPlayer); Finalize(kClientPlayer, kOther); },
         Dropped("TradeSetGoldPacket", 1, "it offers more gold than its player holds"), 100, 60, true},
        {"an item its player does not hold",
         [] { Open(); Offer(kCopy, kHeldSeed + 1); Finalize(kOther, kClientPlayer); Finalize(kClientPlayer, kOther); },
         Dropped("TradeAddItemPacket", 1, "it offers an item its player does not hold"), 100, 60, true},
        {"one held item under two copies",
         [] { Open(); Offer(kCopy); Offer(kCopy + 1); },
         Dropped("TradeAddItemPacket", 1, "it offers an item its player does not hold"), 100, 60, true},
        {"one copy twice", [] { Open(); Offer(kCopy); Offer(kCopy); },
         Dropped("TradeAddItemPacket", 1, "it offers the same item twice"), 100, 60, true},
        {"a withdrawal of what it did not offer", [] { Open(); Withdraw(kCopy); },
         Dropped("TradeRemoveItemPacket", 1, "it takes back an item it did not offer"), 100, 60, true},
        {"a step before any trade", [] { Gold(kClientPlayer, kOther, 10); },
         Dropped("TradeSetGoldPacket", 1, kNoTrade), 100, 60, true},
        {"a step before the partner accepted", [] { Initiate(kClientPlayer, kOther); Gold(kClientPlayer, kOther, 10); },
         Dropped("TradeSetGoldPacket", 1, kNoTrade), 100, 60, true},
        {"a step before it accepted the partner's new invitation",
         [] { Open(); Cancel(kOther, kClientPlayer); Initiate(kOther, kClientPlayer); Gold(kClientPlayer, kOther, 10); },
         Dropped("TradeSetGoldPacket", 1, kNoTrade), 100, 60, true},
        {"a step to a player it did not invite",
         [] {
             Initiate(kClientPlayer, kServersOwn);
             Initiate(kOther, kClientPlayer);
             Gold(kClientPlayer, kOther, 10);
             Cancel(kClientPlayer, kServersOwn);
         },
         Dropped("TradeSetGoldPacket", 1, kNoTrade), 100, 60, true},
        {"a step of a player gone since it opened",
         [] {
             constexpr uint32_t kGone = kClientPlayer + 0x50;
             ObjectManager& objects = ObjectManager::Get();
             MakePlayer(kGone);
             Initiate(kGone, kOther);
             Initiate(kOther, kGone);
             objects.DestroyObjectEx(objects.GetObject(kGone), __FILE__, __LINE__);
             objects.FlushDestroyedObjects();
             Gold(kGone, kOther, 0);
         },
         Dropped("TradeSetGoldPacket", 1, "its sender is no player here"), 100, 60, true},
        {"a trade with no player", [] { Initiate(kClientPlayer, kNoOther); },
         Dropped("TradeInitiatePacket", 1, "it is for no other player here"), 100, 60, true},
        {"a trade of no player", [] { Initiate(kNoPlayer, kOther); },
         Dropped("TradeInitiatePacket", 1, "its sender is no player here"), 100, 60, true},
        {"a cancel of no trade", [] { Cancel(kClientPlayer, kOther); },
         Dropped("TradeCancelPacket", 1, "no trade or invitation of the two runs"), 100, 60, true},
        {"a step for another host's player",
         [] {
             Open();
             TradeSetGoldPacket gold;
             gold.sender = kOther;
             gold.receiver = kClientPlayer;
             gold.goldAmount = 60;
             Send(gold);
         },
         Dropped("TradeSetGoldPacket", 1, "it speaks for 536870913, which is not the host's"), 100, 60, true},
        {"finalizing gold it no longer holds",
         [this] {
             Open(); Gold(kClientPlayer, kOther, 100); Finalize(kOther, kClientPlayer);
             client->SetCurrentMoney(99);
             Finalize(kClientPlayer, kOther);
         },
         Dropped("TradeFinalizePacket", 1, "its player no longer holds the gold it offers"), 99, 60, true},
        // Each change to an offer asks both sides to finalize again: the partner agreed to
        // the offer as it stood.
        {"raising its gold after the partner finalized",
         [] {
             Open(); Gold(kClientPlayer, kOther, 10); Finalize(kOther, kClientPlayer);
             Gold(kClientPlayer, kOther, 50); Finalize(kClientPlayer, kOther);
         },
         "", 100, 60, true},
        {"adding an item after the partner finalized",
         [] {
             Open(); Gold(kClientPlayer, kOther, 10); Finalize(kOther, kClientPlayer);
             Offer(kCopy); Finalize(kClientPlayer, kOther);
         },
         "", 100, 60, true},
        {"taking back an item after the partner finalized",
         [] {
             Open(); Gold(kClientPlayer, kOther, 10); Offer(kCopy); Finalize(kOther, kClientPlayer);
             Withdraw(kCopy); Finalize(kClientPlayer, kOther);
         },
         "", 100, 60, true},
        {"finalizing alone", [] { Open(); Gold(kClientPlayer, kOther, 10); Finalize(kClientPlayer, kOther); }, "", 100,
         60, true},
        // What both finalized is settled: the offered helm leaves the client, whose own
        // machine does not take it away here.
        {"a trade both finalized",
         [] {
             Open(); Offer(kCopy); Gold(kOther, kClientPlayer, 20);
             Finalize(kOther, kClientPlayer); Finalize(kClientPlayer, kOther);
         },
         "", 120, 40, false},
        {"a step to a partner who invited a third player",
         [] {
             constexpr uint32_t kThird = 0x30000001;
             MakePlayer(kThird);
             Initiate(kOther, kThird);
             Initiate(kClientPlayer, kOther);
             Gold(kClientPlayer, kOther, 10);
         },
         Dropped("TradeSetGoldPacket", 1, kNoTrade), 100, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        client->SetCurrentMoney(100);
        other->SetCurrentMoney(60);
        if (client->GetInventory().GetInventoryItems().empty())
            GiveHelm(*client, kHeldSeed);
        const uint32_t helm = client->GetInventory().GetInventoryItems().front();
        LogCapture log;
        c.play();
        if (!c.refusal.empty()) {
            EXPECT_TRUE(log.Contains(c.refusal)) << ::testing::PrintToString(log.Texts());
        }
        EXPECT_EQ(client->GetCurrentMoney(), c.clientMoney);
        EXPECT_EQ(other->GetCurrentMoney(), c.otherMoney);
        EXPECT_EQ(client->HasItem(helm), c.helmStays);
        Cancel(kClientPlayer, kOther);
    }
}

// A client cancels its own invitation, the partner's invitation to it, or the server's
// player's invitation to it, each alone.
TEST_F(ItemChecksTradeTest, AClientCancelsAnInvitationOfEitherSide)
{
    // Each with a partner of its own: the server keeps whom each side last invited.
    constexpr uint32_t kThird = kOther + 0x51;
    MakePlayer(kThird);
    const std::vector<std::tuple<const char*, uint32_t, std::function<void()>>> invitations = {
        {"its own", kThird, [] { Initiate(kClientPlayer, kThird); }},
        {"the partner's", kOther, [] { Initiate(kOther, kClientPlayer); }},
        {"the server's player's", kServersOwn,
         [this] { engine->GetTradeManager()->HandleInitiateTradeOutbound(kClientPlayer, true); }},
    };
    for (const auto& [whose, partner, invite] : invitations) {
        SCOPED_TRACE(whose);
        invite();
        LogCapture log;
        Cancel(kClientPlayer, partner);
        EXPECT_FALSE(log.Contains(Dropped("TradeCancelPacket", 1, "no trade or invitation of the two runs")));
    }
}

// The server's own player trades only through its own manager: a client's step to it
// counts only while that trade runs, and the server keeps a bounded number of clients'
// sides of trades.
TEST_F(ItemChecksTradeTest, AStepToTheServersPlayerCountsOnlyInItsTradeAndTheTradesKeptAreBounded)
{
    TradeManager& trades = *engine->GetTradeManager();
    client->SetCurrentMoney(100);
    LogCapture log;
    Initiate(kClientPlayer, kServersOwn);
    Gold(kClientPlayer, kServersOwn, 10);
    EXPECT_TRUE(log.Contains(Dropped("TradeSetGoldPacket", 1, "no trade of the two runs")));
    EXPECT_EQ(trades.GetHisTradeState().GetGoldAmount(), 0u);
    Cancel(kClientPlayer, kServersOwn);

    // While the server's player trades with the client, another client that invited it has
    // no step in that trade.
    trades.HandleInitiateTradeOutbound(kClientPlayer, true);
    Initiate(kClientPlayer, kServersOwn);
    ASSERT_TRUE(trades.GetIsTradeActive());
    Initiate(kOther, kServersOwn);
    {
        LogCapture heard;
        Gold(kOther, kServersOwn, 10);
        EXPECT_TRUE(heard.Contains(Dropped("TradeSetGoldPacket", 2, "no trade of the two runs")));
    }
    EXPECT_EQ(trades.GetHisTradeState().GetGoldAmount(), 0u);
    Cancel(kClientPlayer, kServersOwn);
    Cancel(kOther, kServersOwn);

    // The client's side is kept since its invitation: with 64 more of host 1's players
    // inviting host 2's, the last is one more side than the server keeps.
    constexpr uint32_t kKept = 64;
    for (uint32_t i = 0; i < kKept; ++i) {
        ASSERT_NE(MakePlayer(kClientPlayer + 0x100 + i), nullptr);
        Initiate(kClientPlayer + 0x100 + i, kOther);
    }
    EXPECT_TRUE(log.Contains(Dropped("TradeInitiatePacket", 1, "the server keeps as many trades as it may")));
}

// ---- Markets (MarketServer) -------------------------------------------------------------------

constexpr uint32_t kMerchant = 0x0FFFFE30;

class ItemChecksMarketTest : public ItemChecksStage {
protected:
    void SetUp() override
    {
        ItemChecksStage::SetUp();
        const MarketClient* market = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenMarket(kMerchant, "Checks", server, market));
        price = market->GetGeneratedStock()[1].price;
        stockSize = static_cast<uint32_t>(market->GetGeneratedStock().size());
        ASSERT_GT(price, 0u);
    }
    // A purchase (or, `sellBack`, a sale back) of stock item `index` for `buyer`, sent by
    // `host`, of the key the server offers now shifted by `bracket` and `seed`.
    template <class P>
    void Ask(uint32_t index, uint32_t buyer = kClientPlayer, int host = kClientHost, uint32_t bracket = 0,
             uint32_t seed = 0)
    {
        P packet;
        packet.marketId = kMerchant;
        packet.level = server->GetBracket() + bracket;
        packet.seed = server->GetSeed() + seed;
        packet.itemIndex = index;
        packet.buyerId = buyer;
        Send(packet, host);
    }
    void Buy(uint32_t index, uint32_t buyer = kClientPlayer, int host = kClientHost, uint32_t bracket = 0,
             uint32_t seed = 0)
    {
        Ask<MarketC2SPurchaseRequestPacket>(index, buyer, host, bracket, seed);
    }
    void SellBack(uint32_t index, uint32_t buyer = kClientPlayer, int host = kClientHost, uint32_t bracket = 0,
                  uint32_t seed = 0)
    {
        Ask<MarketC2SSellBackPacket>(index, buyer, host, bracket, seed);
    }
    std::string Denied(uint32_t index, uint32_t buyer, const std::string& reason) const
    {
        return Dropped("MarketC2SPurchaseRequestPacket", 1,
                       "MarketServer " + std::to_string(kMerchant) + ": purchase of item " + std::to_string(index) +
                           " by player " + std::to_string(buyer) + " denied: " + reason);
    }

    MarketServer* server = nullptr;
    uint32_t price = 0;   // of stock item 1
    uint32_t stockSize = 0;
};

// A purchase is confirmed only for an item of the stock on offer now, to a buyer of the
// sender's whose money here covers it and who stands within talking reach of the merchant,
// which the server then takes; only its buyer sells it back, for what it paid, from there.
// The cases run in turn: item 1 is bought part-way.
TEST_F(ItemChecksMarketTest, AClientBuysOnlyWhatItsPlayerPaysForAndSellsBackOnlyWhatItBought)
{
    struct Case {
        const char* rule;
        uint32_t money;   // the client's, as the case starts
        std::function<void()> ask;
        std::string refusal;
        std::vector<uint32_t> sold;
        uint32_t moneyAfter;
        float standsAt = 0.0f;   // the client's player's distance from the merchant
    };
    // Where its player talked to the merchant, give or take the ground its lag covers.
    auto* merchant = ObjectManager::Get().GetObject<NpcMerchant>(kMerchant);
    ASSERT_NE(merchant, nullptr);
    const float reach = client->GetExtents() + merchant->GetExtents() + kTalkRange + kClientLeadTolerance;
    const std::string sellBackAfar =
        Dropped("MarketC2SSellBackPacket", 1,
                "MarketServer " + std::to_string(kMerchant) + ": sale back of item 1 by player " +
                    std::to_string(kClientPlayer) + " denied: the seller stands out of the merchant's reach");
    const std::vector<Case> cases = {
        {"an item past the stock", price, [this] { Buy(stockSize); },
         Denied(stockSize, kClientPlayer, "the stock has no such item"), {}, price},
        {"an item past any stock", price, [this] { Buy(MarketServer::kStockLimit); }, "", {}, price},
        {"another bracket's stock", price, [this] { Buy(1, kClientPlayer, kClientHost, 1); }, "", {}, price},
        {"another key's stock", price, [this] { Buy(1, kClientPlayer, kClientHost, 0, 1); }, "", {}, price},
        {"a price its money does not cover", price - 1, [this] { Buy(1); },
         Denied(1, kClientPlayer, "the buyer's money does not cover the price"), {}, price - 1},
        {"a buyer that is no player", price, [this] { Buy(1, kNoPlayer); },
         Denied(1, kNoPlayer, "the buyer is no player here"), {}, price},
        {"another host's player's money", price, [this] { Buy(1, kOther); },
         Dropped("MarketC2SPurchaseRequestPacket", 1, "it speaks for 536870913, which is not the host's"), {}, price},
        {"a sale back of an item nobody bought", price, [this] { SellBack(1); }, "", {}, price},
        {"a purchase out of the merchant's reach", price, [this] { Buy(1); },
         Denied(1, kClientPlayer, "the buyer stands out of the merchant's reach"), {}, price, reach + 1.0f},
        {"an item it pays for", price + 5, [this] { Buy(1); }, "", {1}, 5},
        {"an item sold already", price, [this] { Buy(1); }, "", {1}, price},
        {"a sale back by another player", 0, [this] { SellBack(1, kOther, kOtherHost); },
         Dropped("MarketC2SSellBackPacket", 2,
                 "MarketServer " + std::to_string(kMerchant) + ": player 536870913 sells back item 1, which player " +
                     std::to_string(kClientPlayer) + " bought; ignored"),
         {1}, 0},
        {"a sale back for another host's player", 0, [this] { SellBack(1, kOther); },
         Dropped("MarketC2SSellBackPacket", 1, "it speaks for 536870913, which is not the host's"), {1}, 0},
        {"a sale back of another key's item", 0,
         [this] { SellBack(1, kClientPlayer, kClientHost, 1); SellBack(1, kClientPlayer, kClientHost, 0, 1); }, "", {1},
         0},
        {"a sale back past what was sold", 0, [this] { SellBack(stockSize + 40); }, "", {1}, 0},
        {"a sale back of its own item", 0, [this] { SellBack(1); }, "", {}, price},
        {"a purchase at the edge of its reach", price, [this] { Buy(1); }, "", {1}, 0, reach - 0.05f},
        {"a sale back out of the merchant's reach", 0, [this] { SellBack(1); }, sellBackAfar, {1}, 0, reach + 1.0f},
        {"a sale back at the edge of its reach", 0, [this] { SellBack(1); }, "", {}, price, reach - 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const WorldVec3 at(World::Get().GetRegionById(7), Vec3(c.standsAt, 0, 0));
        World::Get().AddEntity(client, WorldCoords(at.GetRegion(), Coords::MakeTranslation(at.GetRegionPosition())));
        client->SetPathPosition(at);
        client->SetCurrentMoney(c.money);
        other->SetCurrentMoney(1000);
        LogCapture log;
        transport.sent.clear();
        c.ask();
        if (!c.refusal.empty()) {
            EXPECT_TRUE(log.Contains(c.refusal)) << ::testing::PrintToString(log.Texts());
        }
        // A refusal tells every peer the item's status as the server holds it, or that no
        // market has the item.
        for (const auto& sent : transport.sent) {
            if (MarketS2CPurchaseDeniedPacket denied; sent.Type() == denied.kType && ReadInto(denied, sent.bytes)) {
                EXPECT_TRUE(denied.status == MarketItemStatus_NotInMarket ||
                            denied.status == server->GetItemStatus(denied.itemIndex));
            }
        }
        EXPECT_EQ(server->GetUnavailableIndices(), c.sold);
        EXPECT_EQ(client->GetCurrentMoney(), c.moneyAfter);
        EXPECT_EQ(other->GetCurrentMoney(), 1000u);
    }
}

// Purchases and sales back are asked a few times a second at most: a flood is refused past
// its burst, unanswered.
TEST_F(ItemChecksMarketTest, AFloodOfPurchasesAndSalesBackIsRefusedPastItsBurst)
{
    LogCapture log;
    transport.sent.clear();
    for (int i = 0; i < 40; ++i) {
        Buy(stockSize);
        SellBack(stockSize);
    }
    const auto answers = std::count_if(transport.sent.begin(), transport.sent.end(), [](const auto& packet) {
        return packet.Type() == MarketS2CPurchaseDeniedPacket::kType;
    });
    EXPECT_EQ(answers, 32);
    EXPECT_TRUE(log.Contains(Dropped("MarketC2SSellBackPacket", 1, "it asks more than 16 times a second")));
}

// ---- Items a client's commands and actions name, drops, and gold (the dispatch) ------------------

class ItemChecksDispatchTest : public ItemChecksStage {
protected:
    void SetUp() override
    {
        ItemChecksStage::SetUp();
        own = engine->GetMainPlayer();
        ASSERT_NE(own, nullptr);
        theirs = GiveHelm(*own, 9);
        ItemReplicaInfo potion;
        potion.baseName = "Records/Item/Bench/BenchPotion.dbr";
        Item* made = Item::CreateItem(potion);
        ASSERT_NE(made, nullptr);
        own->GiveItemToCharacter(made);
        theirPotion = made->GetObjectId();
        mine = GiveHelm(*client, kHeldSeed);
        ASSERT_TRUE(own->HasItem(theirs) && client->HasItem(mine));
    }
    static WorldVec3 Point(float x) { return WorldVec3(World::Get().GetRegionById(7), {x, 0.0f, 0.0f}); }
    // A helm of seed `seed` lying loose `x` units from the client's player.
    static uint32_t Lying(float x, uint32_t seed)
    {
        ItemReplicaInfo helm;
        helm.baseName = kHelm;
        helm.seed = seed;
        Item* item = Item::CreateItem(helm);
        World::Get().AddEntity(item, WorldCoords(World::Get().GetRegionById(7), Coords::MakeTranslation(Vec3(x, 0, 0))));
        return item->GetObjectId();
    }

    Player* own = nullptr;   // the server's player, holding `theirs` and a potion
    uint32_t theirs = 0;
    uint32_t theirPotion = 0;
    uint32_t mine = 0;   // the client's own helm
};

// A command names only an item its actor holds (or, to pick it up, one lying loose within
// its reach): another player's is left where it is.
TEST_F(ItemChecksDispatchTest, ACommandNamesOnlyAnItemItsActorHoldsOrOneLyingWithinReach)
{
    const uint32_t far = Lying(100.0f, 11);
    constexpr const char* kNotHeld = "it names an item its character does not hold";
    struct Case {
        const char* rule;
        std::function<GameConfigCmd*()> make;
        const char* packet;
        std::string refusal;
    };
    using Slot = EquipLocations;
    const std::vector<Case> cases = {
        {"drop another's item", [&] { return new DropItemConfigCmd(kClientPlayer, theirs, 0, 0); },
         "DropItemConfigCmdPacket", kNotHeld},
        {"use another's item", [&] { return new UseItemConfigCmd(kClientPlayer, theirs, true); },
         "UseItemConfigCmdPacket", kNotHeld},
        {"drink another's potion", [&] { return new UseItemConfigCmd(kClientPlayer, theirPotion, true); },
         "UseItemConfigCmdPacket", kNotHeld},
        {"use an item lying far off", [&] { return new UseItemConfigCmd(kClientPlayer, far, true); },
         "UseItemConfigCmdPacket", "it names a loose item out of its character's reach"},
        {"use no item", [&] { return new UseItemConfigCmd(kClientPlayer, 0x1000FFF0, true); },
         "UseItemConfigCmdPacket", "it names no item"},
        {"use another's relic", [&] { return new UseRelicConfigCmd(kClientPlayer, theirs, mine); },
         "UseRelicConfigCmdPacket", kNotHeld},
        {"use a relic on another's item", [&] { return new UseRelicConfigCmd(kClientPlayer, mine, theirs); },
         "UseRelicConfigCmdPacket", kNotHeld},
        {"wear another's item", [&] { return new AttachItemConfigCmd(kClientPlayer, theirs, Slot{}); },
         "AttachItemConfigCmdPacket", kNotHeld},
        {"take off another's item", [&] { return new DetachItemConfigCmd(kClientPlayer, theirs); },
         "DetachItemConfigCmdPacket", kNotHeld},
        {"drop another's worn item", [&] { return new DropItemFromEquipLocationConfigCmd(kClientPlayer, theirs, Slot{}, false); },
         "DropItemFromEquipLocConfigCmdPacket", kNotHeld},
        {"remove another's item", [&] { return new RemoveInventoryItemConfigCmd(kClientPlayer, theirs); },
         "RemoveInventoryItemConfigCmdPacket", kNotHeld},
        {"pick up another's item", [&] { return new CharPickUpConfigCmd(kClientPlayer, theirs); },
         "PickupItemConfigCmdPacket", "it names an item that lies nowhere loose"},
        {"pick up an item lying far off", [&] { return new CharPickUpConfigCmd(kClientPlayer, far); },
         "PickupItemConfigCmdPacket", "it names a loose item out of its character's reach"},
        {"use its own item", [&] { return new UseItemConfigCmd(kClientPlayer, mine, false); },
         "UseItemConfigCmdPacket", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        LogCapture log;
        std::unique_ptr<GameConfigCmd> command(c.make());
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        Send(*packet);
        gEngine->RunActorCommands();
        gEngine->UpdateFrame(16);
        if (c.refusal.empty()) {
            EXPECT_FALSE(log.Contains(Dropped(c.packet, 1, kNotHeld)));
        } else {
            EXPECT_TRUE(log.Contains(Dropped(c.packet, 1, c.refusal))) << ::testing::PrintToString(log.Texts());
        }
        EXPECT_TRUE(own->HasItem(theirs));
        EXPECT_NE(ObjectManager::Get().GetObject(theirPotion), nullptr);
        EXPECT_FALSE(client->HasItem(theirs));
        EXPECT_FALSE(client->HasItem(far));
    }

    // A pick-up as an action is held to the same rule.
    LogCapture log;
    for (const uint32_t item : {theirs, far}) {
        PickUpItemPacket pickUp;
        pickUp.characterId = kClientPlayer;
        pickUp.position = Point(0);
        pickUp.itemId = item;
        Send(pickUp);
    }
    for (int frame = 0; frame < 10; ++frame)
        gEngine->UpdateFrame(100);
    EXPECT_TRUE(log.Contains(Dropped("PickUpItemPacket", 1, "character 268435457: it names an item that lies nowhere loose")));
    EXPECT_TRUE(own->HasItem(theirs));
    EXPECT_FALSE(client->HasItem(far));
}

// An item a client puts into the world is one its player holds, within its host's quota of
// items: an item like another player's is refused, and so is one past the quota.
TEST_F(ItemChecksDispatchTest, ADropIsOfAnItemItsPlayerHoldsWithinItsQuota)
{
    const auto drop = [this](uint32_t seed, uint32_t id) {
        CreateItemPacket packet;
        packet.coords = Here();
        packet.item.baseName = kHelm;
        packet.item.seed = seed;
        packet.item.objectId = id;
        Send(packet);
    };
    LogCapture log;
    drop(9, 0x1001E000);   // like the server's player's helm
    EXPECT_TRUE(log.Contains(Dropped("CreateItemPacket", 1, "it puts into the world an item its player does not hold")));
    EXPECT_TRUE(own->HasItem(theirs));
    EXPECT_EQ(ObjectManager::Get().GetObject(0x1001E000), nullptr);

    // Items made for its player fill the quota but for one, which its first drop takes: its
    // second helm is then kept.
    const uint32_t second = GiveHelm(*client, kHeldSeed + 1);
    for (uint32_t i = 0; i + 1 < kMaxLiveClientItems; ++i) {
        CreateItemPacket made;
        made.characterId = kClientPlayer;
        made.coords = Here();
        made.item.baseName = kHelm;
        made.item.seed = 100 + i;
        made.item.objectId = 0x1001E100 + i;
        Send(made);
    }
    drop(kHeldSeed, 0x1001E001);
    EXPECT_NE(ObjectManager::Get().GetObject(0x1001E001), nullptr);
    EXPECT_FALSE(client->HasItem(mine));
    drop(kHeldSeed + 1, 0x1001E002);
    EXPECT_TRUE(log.Contains(Dropped("CreateItemPacket", 1, "the host has as many items as it may keep")));
    EXPECT_TRUE(client->HasItem(second));
    EXPECT_EQ(ObjectManager::Get().GetObject(0x1001E002), nullptr);
}

// A client reports only gold, only for its own player in the roster, and only of a pile the
// server dropped there; it gives no gold and no share of its own.
TEST_F(ItemChecksDispatchTest, AGoldReportPaysOnlyAPileOfItsAmountAndOnlyGold)
{
    RecordDatabase::Get().RegisterRecord("Records/Test/ChecksGold.dbr", "Class,OneShot_Gold,\n");
    SinglePlayerHeartbeatPacket beat;
    beat.info = {kClientPlayer, 40.0f, 100.0f, 10.0f, 20.0f, 3, 0, Point(2.0f), "Warrior", {}};
    {
        LogCapture quiet;   // its class tag is none of the data's: only where it stands counts here
        Send(beat);
    }
    // Piles of 5 and of no gold lie beside the client's player.
    ItemReplicaInfo pile;
    pile.baseName = "Records/Test/ChecksGold.dbr";
    pile.var1 = 5;
    const WorldCoords beside(World::Get().GetRegionById(7), Coords::MakeTranslation(Vec3(3, 0, 0)));
    World::Get().AddEntity(Item::CreateItem(pile), beside);
    pile.var1 = 0;
    Item* empty = Item::CreateItem(pile);
    World::Get().AddEntity(empty, beside);
    const uint32_t emptyId = empty->GetObjectId();
    const auto report = [this](uint32_t player, uint32_t gold, uint32_t skillPoints) {
        BonusToServerPacket packet;
        packet.bonus.goldPoints = gold;
        packet.bonus.skillPoints = skillPoints;
        packet.point = Point(2.0f);
        packet.activePlayer = player;
        Send(packet);
        gEngine->UpdateFrame(0);
    };
    const auto shares = [this] {
        std::vector<std::pair<uint32_t, uint32_t>> sent;   // gold and skill points
        for (const auto& packet : transport.sent)
            if (BonusToClientPacket share; packet.Type() == share.kType && ReadInto(share, packet.bytes))
                sent.emplace_back(share.bonus.goldPoints, share.bonus.skillPoints);
        return sent;
    };
    LogCapture log;
    transport.sent.clear();
    report(kServersOwn, 5, 0);
    report(kNoPlayer, 5, 0);
    report(kClientPlayer, 1000000, 0);
    report(kClientPlayer, 0, 0);
    GiveGoldPacket give;
    give.playerId = kClientPlayer;
    give.amount = 1000000;
    Send(give);
    BonusToClientPacket bonus;
    bonus.bonus.receiver = kClientPlayer;
    bonus.bonus.goldPoints = 1000000;
    Send(bonus);
    gEngine->UpdateFrame(0);
    EXPECT_TRUE(shares().empty());
    EXPECT_EQ(client->GetCurrentMoney(), 0u);
    EXPECT_NE(ObjectManager::Get().GetObject(emptyId), nullptr);
    for (const char* line :
         {"BonusToServerPacket from host 1 dropped: it speaks for 268435200, which is not the host's",
          "BonusToServerPacket from host 1 dropped: bonus reported for player 268435458 refused: the player is not in "
          "the roster",
          "BonusToServerPacket from host 1 dropped: bonus reported for player 268435457 refused: no gold pile of that "
          "amount lies there",
          "GiveGoldPacket from host 1 dropped: only the server sends it",
          "BonusToClientPacket from host 1 dropped: only the server sends it"})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << ::testing::PrintToString(log.Texts());

    // The pile's own amount is shared, without the skill points the report adds.
    report(kClientPlayer, 5, 40);
    ASSERT_EQ(shares().size(), 1u);
    EXPECT_EQ(shares()[0].second, 0u);
    EXPECT_GT(shares()[0].first, 0u);

    // Reports are made a few times a second at most.
    for (int i = 0; i < 40; ++i)
        report(kClientPlayer, 5, 0);
    EXPECT_TRUE(log.Contains(Dropped("BonusToServerPacket", 1, "it asks more than 16 times a second")));
}

}  // namespace item_checks_test
}  // namespace GAME
