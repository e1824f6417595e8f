// A disruption puts the skills of its victim on cooldown: only the kinds that may be
// disrupted, each the real class on a real character.
#include <gtest/gtest.h>

#include <string>

#include "characters/CharacterWorldFixture.h"
#include "Engine/LoadTable.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillManager.h"

namespace GAME {
namespace {

class SkillDisruptionTest : public CharacterWorldTest {};

// Each kind learned at level 1 by one character, which a disruption of 2 s then strikes: an
// activated skill, a secondary one and a passive buff take the 2 s as their cooldown; an
// immobilizing self-buff, an immobilizing buff and a plain skill keep none.
TEST_F(SkillDisruptionTest, ADisruptionPutsOnCooldownOnlyTheKindsThatMayBeDisrupted)
{
    Character* victim = Place(Make("characterLife,1000,\n"), 0.0f);
    ASSERT_NE(victim, nullptr);
    const struct {
        const char* kind;
        int32_t cooldown;
    } cases[] = {
        {"Skill_AttackInherent", 2000}, {"SkillSecondary", 2000},          {"SkillBuff_Passive", 2000},
        {"Skill_BuffSelfImmobilize", 0}, {"SkillBuff_BuffImmobilize", 0}, {"Skill", 0},
    };
    std::vector<Skill*> skills;
    for (const auto& c : cases) {
        const std::string record = std::string("Records/Test/Disrupted") + c.kind + ".dbr";
        RecordDatabase::Get().RegisterRecord(record, std::string("Class,") + c.kind + ",\nskillMaxLevel,3,\n");
        auto* skill = ObjectManager::Get().CreateObjectFromFile<Skill>(record);
        ASSERT_NE(skill, nullptr) << c.kind;
        victim->GetSkillManager().AddSkill(skill);
        skill->SetSkillLevel(1);
        ASSERT_EQ(skill->GetCooldownRemaining(), 0) << c.kind;
        skills.push_back(skill);
    }
    victim->CombatAddCooldownDamage(2000);
    for (size_t i = 0; i < skills.size(); ++i)
        EXPECT_EQ(skills[i]->GetCooldownRemaining(), cases[i].cooldown) << cases[i].kind;
}

}  // namespace
}  // namespace GAME
