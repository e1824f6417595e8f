// A client's player joins with no more than its level could have grown it to: an image
// past any bound makes nothing, and its client is told why; one within them joins whole.
#include <string>
#include <vector>

#include "Game/characters/CharacterBio.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/core/TeamManager.h"
#include "Game/network/GameWorldPackets.h"
#include "Game/session/SpawnReplication.h"
#include "Game/skills/Skill.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace join_growth_test {

constexpr const char* kMastery = "Records/Skills/Warfare/WarfareMastery.dbr";
// The mastery and two skills of its tree, each of which may rise to 8.
constexpr const char* kSkills[] = {kMastery, "Records/Skills/Warfare/IronWill.dbr",
                                   "Records/Skills/Warfare/BattleStance.dbr"};

Skill* Held(Character& character, const char* record)
{
    return ObjectManager::Get().GetObject<Skill>(character.GetSkillManager().FindSkillId(record));
}

Skill* Mastery(Character& character) { return Held(character, kMastery); }

// The host gives every player the mastery and two skills of its tree, at level 0.
class JoinGrowthTest : public HostileServerTest {
protected:
    void SetUp() override
    {
        HostileServerTest::SetUp();
        ForgetClientPlayer();
        SetSpawnPreparer(Teach);
    }
    void TearDown() override
    {
        SetSpawnPreparer({});
        HostileServerTest::TearDown();
    }
    static void Teach(Character& character)
    {
        for (const char* record : kSkills)
            character.GetSkillManager().AddSkill(ObjectManager::Get().CreateObjectFromFile<Skill>(record));
    }
    // The client's player at level 2, its points all spent (3 attribute points: strength
    // 50 -> 62; 4 skill points: the mastery 0 -> 4), then as `shape` leaves it, joins.
    void Join(void (*shape)(Player&))
    {
        auto* player = ObjectManager::Get().CreateObjectFromFile<Player>("Records/Creatures/ArenaPlayer.dbr");
        World::Get().AddEntity(player, Here());
        Teach(*player);
        Mastery(*player)->SetSkillLevel(4);
        player->GetLevelControl().SetLevelAndExperience(2, 2999);
        player->GetCharacterBio().SetBaseCharAttribute(CharAttributeType_Strength, 62.0f);
        shape(*player);
        transport.sent.clear();
        Send(*ClientSpawnOf(player));
        gEngine->UpdateFrame(0);
    }
    // What the server told the client's host of its refusal of the player, since the join.
    std::vector<std::string> ToldRefusals() const
    {
        std::vector<std::string> told;
        for (const RecordingTransport::SentPacket& sent : transport.sent) {
            ServerWordPacket word;
            if (sent.Type() == ServerWordPacket::kType && sent.to == NetDestination{NetDestination::Host, kClientHost} &&
                word.CopyInbound(sent.bytes.data(), static_cast<int>(sent.bytes.size())) &&
                word.subject == ServerWordPacket::kRefused && word.receiver == kClientPlayer)
                told.push_back(word.text);
        }
        return told;
    }
};

TEST_F(JoinGrowthTest, AnImagePastWhatItsLevelGivesMakesNothingAndOneWithinJoinsWhole)
{
    const std::pair<void (*)(Player&), const char*> hostile[] = {
        {[](Player& p) { p.GetLevelControl().SetLevelAndExperience(66, 0); }, "a level its record's levels do not reach"},
        {[](Player& p) { p.GetLevelControl().SetLevelAndExperience(2, 3000); }, "more experience than its level holds"},
        {[](Player& p) { p.SetTeam(TeamManager::DefaultMonsterTeam()); }, "another side than its record's"},
        {[](Player& p) { p.GetLevelControl().SetLevelAndExperience(0, 0); }, "a level its record's levels do not reach"},
        // The top level, 65, holds what the level after it would take: 65 * 65 * 500 + 65 * 500.
        {[](Player& p) { p.GetLevelControl().SetLevelAndExperience(65, 2145001); },
         "more experience than its level holds"},
        {[](Player& p) { p.GetCharacterBio().SetBaseCharAttribute(CharAttributeType_Life, 301.0f); },
         "base attributes above what the points of its level give"},
        {[](Player& p) { Mastery(p)->SetSkillLevel(5); }, "skill levels above what the points of its level give"},
        // Each skill within the 4 points, their sum, 6, beyond them.
        {[](Player& p) {
             for (const char* record : kSkills)
                 Held(p, record)->SetSkillLevel(2);
         },
         "skill levels above what the points of its level give"},
    };
    for (const auto& [shape, refusal] : hostile) {
        // Each case's own capture: a new log sink starts the drop log over, which would only
        // count a reason dropped again within its second.
        LogCapture log;
        Join(shape);
        EXPECT_TRUE(log.Contains(std::string("SpawnPlayerPacket from host 1 dropped: it claims ") + refusal)) << refusal;
        EXPECT_EQ(ObjectManager::Get().GetObject(kClientPlayer), nullptr) << refusal;
        // The client is told why, in the server's own words, so that it ends at once.
        EXPECT_EQ(ToldRefusals(), std::vector<std::string>{std::string("it claims ") + refusal}) << refusal;
    }
    Join([](Player&) {});
    EXPECT_EQ(ToldRefusals(), std::vector<std::string>{}) << "an honest join was told of a refusal";
    auto* guest = ObjectManager::Get().GetObject<Player>(kClientPlayer);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->GetLevelControl().GetLevel(), 2u);
    EXPECT_EQ(guest->GetCharacterBio().GetBaseAttrStore().GetBaseValue(CharAttributeType_Strength), 62.0f);
    EXPECT_EQ(Mastery(*guest)->GetSkillLevel(), 4);
}

}  // namespace join_growth_test
}  // namespace GAME
