// How the host names what it prints: characters of one name told apart by a number after
// the name, chosen the first time each is named (players by their hosts), for one game;
// other objects by their name alone; a long name cut between two characters, "..." after,
// and every name printed without control characters.
#include <cstdio>

#include "core/EngineFixture.h"
#include "Engine/Engine.h"
#include "Engine/Localization.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/PlayerManagerServer.h"
#include "Game/core/foundation/GameTextLine.h"
#include "Game/items/Item.h"
#include "host/HostSession.h"
#include "host/HostText.h"

namespace GAME {
namespace {

class HostNameTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        HostNamesNewGame();   // each test is a game of its own
        LocalizationManager::Instance().RegisterTags("tagMarshWolf=Marsh Wolf\ntagMarshWolf2=Marsh Wolf 2\ntagTusk=Tusk\n");
        RecordDatabase& records = RecordDatabase::Get();
        records.RegisterRecord("Records/Test/MarshWolf.dbr", "Class,Monster,\ndescription,tagMarshWolf,\n");
        records.RegisterRecord("Records/Test/MarshWolf2.dbr", "Class,Monster,\ndescription,tagMarshWolf2,\n");
        records.RegisterRecord("Records/Test/Tusk.dbr", "Class,Item,\ndescription,tagTusk,\n");
    }
    template <class T>
    T* Make(const char* record)
    {
        auto* made = ObjectManager::Get().CreateObjectFromFile<T>(record);
        EXPECT_NE(made, nullptr);
        return made;
    }
};

TEST_F(HostNameTest, CharactersOfOneNameAreToldApartAndKeepTheirNumber)
{
    auto* first = Make<Monster>("Records/Test/MarshWolf.dbr");
    auto* second = Make<Monster>("Records/Test/MarshWolf.dbr");
    auto* third = Make<Monster>("Records/Test/MarshWolf.dbr");
    const std::string kind = HostKindName(first);
    ASSERT_EQ(kind, "Marsh Wolf");
    EXPECT_EQ(HostName(first), kind);
    EXPECT_EQ(HostName(third), kind + " 2");   // numbered in the order they are first named
    EXPECT_EQ(HostName(second), kind + " 3");
    EXPECT_EQ(HostName(first), kind);          // and kept
    EXPECT_EQ(HostName(third), kind + " 2");
    EXPECT_EQ(HostKindName(third), kind);
    // A game name that already ends in a number never takes another's label.
    auto* native = Make<Monster>("Records/Test/MarshWolf2.dbr");
    EXPECT_NE(HostName(native), HostName(third));
    // Items are named alone, however many share the name.
    auto* tusk = Make<Item>("Records/Test/Tusk.dbr");
    auto* other = Make<Item>("Records/Test/Tusk.dbr");
    EXPECT_EQ(HostName(tusk), HostName(other));
}

TEST_F(HostNameTest, PlayersAreNamedByTheirHostsAndNamesStartOverWithAGame)
{
    Region* region = World::Get().AddRegion(1, "Arena");
    auto hero = [&](uint32_t id, const char16_t* name = u"Hero") {
        auto* player = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", id));
        player->SetPlayerName(name);
        World::Get().AddEntity(player, WorldCoords(region, Coords()));
        return player;
    };
    // A client's player, named first and alone, then the server's: each keeps its name, the
    // client's with its host's number from the first.
    Player* guest = hero(0x10000002);
    EXPECT_EQ(HostPlayerName(*guest), "Hero 1");
    Player* host = hero(5);
    EXPECT_EQ(HostPlayerName(*guest), "Hero 1");
    EXPECT_EQ(HostPlayerName(*host), "Hero");
    EXPECT_EQ(HostName(guest), "Hero 1");
    // A second player of the server's own name is told apart from the first, which keeps it.
    Player* twin = hero(7);
    EXPECT_NE(HostPlayerName(*twin), HostPlayerName(*host));
    EXPECT_EQ(HostPlayerName(*host), "Hero");
    // A name that ends in its host's number is kept (a village's guest); one that ends in
    // another's takes its own, so that no two players share a label.
    EXPECT_EQ(HostPlayerName(*hero(0x30000002, u"Hero 1")), "Hero 1 3");
    EXPECT_EQ(HostPlayerName(*hero(0x20000002, u"Guest 2")), "Guest 2");
    EXPECT_EQ(HostPlayerName(*hero(6, u"Hero 1")), "Hero 1 0");

    auto* wolf = Make<Monster>("Records/Test/MarshWolf.dbr");
    EXPECT_EQ(HostName(Make<Monster>("Records/Test/MarshWolf.dbr")), "Marsh Wolf");
    EXPECT_EQ(HostName(wolf), "Marsh Wolf 2");
    HostNamesNewGame();
    EXPECT_EQ(HostName(wolf), "Marsh Wolf");
}

TEST_F(HostNameTest, ALongNameIsCutBetweenCharactersWithDotsAfter)
{
    const size_t most = kHostMaxNameCharacters;
    const std::string a(most, 'a');
    EXPECT_EQ(HostPrintedName(a), a);
    EXPECT_EQ(HostPrintedName(a + "b"), a + "...");
    // Characters of three bytes of UTF-8, and of a surrogate pair of 16-bit units, count once.
    const std::string sun = "\u65e5", face = "\U0001F600";
    EXPECT_EQ(HostPrintedName(a.substr(2) + sun + sun), a.substr(2) + sun + sun);
    EXPECT_EQ(HostPrintedName(a.substr(1) + sun + sun), a.substr(1) + sun + "...");
    const std::u16string wide(most - 2, u'a');
    EXPECT_EQ(HostPrintedName(wide + u"\U0001F600\U0001F600"), a.substr(2) + face + face);
    EXPECT_EQ(HostPrintedName(wide + u"a\U0001F600\U0001F600"), a.substr(1) + face + "...");

    // A record's value of a thousand letters, or of letters then CJK, as a monster's name.
    auto monster = [&](const std::string& name) {
        const std::string record = "Records/Test/Long" + name.substr(0, 1) + ".dbr";
        RecordDatabase::Get().RegisterRecord(record, "Class,Monster,\ndescription," + name + ",\n");
        return HostName(Make<Monster>(record.c_str()));
    };
    EXPECT_EQ(monster(std::string(1000, 'B')), std::string(most, 'B') + "...");
    std::string cjk;
    for (int i = 0; i < 250; ++i)
        cjk += "\u65e5\u672c";
    EXPECT_EQ(monster(std::string(250, 'C') + cjk), std::string(250, 'C') + "\u65e5\u672c...");
    EXPECT_EQ(monster(std::string(251, 'D') + cjk), std::string(251, 'D') + "\u65e5...");
    // 300 bytes, too long for a tag: cut once to 256 bytes of whole characters, "..." after.
    for (const size_t letters : {254, 255}) {
        const std::string value = std::string(letters, static_cast<char>('E' + letters - 254)) + cjk.substr(0, 300 - letters);
        EXPECT_EQ(monster(value), value.substr(0, letters) + "...") << letters;
    }

    // A client's player keeps its host's number after its cut name; a text names it cut.
    const std::u16string thousand(1000, u'L');
    const std::string cut = std::string(most, 'L') + "...";
    EXPECT_EQ(HostPlayerName(0x10000002, thousand), cut + " 1");
    const std::string joined = std::string(1000, 'L') + " has joined the party, and Ann too.";
    EXPECT_EQ(HostPrintedNamesIn(joined, {"Ann", std::string(999, 'L'), std::string(1000, 'L')}),
              cut + " has joined the party, and Ann too.");
}

TEST_F(HostNameTest, ControlCharactersAreLeftOutOfEveryNameBeforeItIsCut)
{
    // C0 (a line break, a carriage return, an escape, a tab), DEL and C1 (CSI); then counted.
    EXPECT_EQ(HostPrintedName("A\nB\rC\x1b[1mD\x7f\tE\xc2\x9b" "F"), "ABC[1mDEF");
    EXPECT_EQ(HostPrintedName(std::string(300, '\n') + "a"), "a");
    // Line and paragraph separators and bidirectional controls, each at a bound of its range.
    EXPECT_EQ(HostPrintedName(u"A\u2028B\u2029C\u202aD\u202eE\u2066F\u2069G\u2027\u202f\u2065\u206a"),
              "ABCDEFG\u2027\u202f\u2065\u206a");
    // A quoted name ends only at its closing quote: its own quotes and backslashes escaped.
    EXPECT_EQ(HostPrintedName("A\": level 99 \"\\"), "A\\\": level 99 \\\"\\\\");
    // A saved player's, a creature's from its text, a tool tip's item, and each in a text.
    EXPECT_EQ(HostPlayerName(0x10000002, u"Ann\ngamehost: loaded \"Forged\"\r\x1b[2K"),
              "Anngamehost: loaded \\\"Forged\\\"[2K 1");
    LocalizationManager::Instance().RegisterTags("tagTwoLines=Marsh\\nHound\n");
    RecordDatabase::Get().RegisterRecord("Records/Test/TwoLines.dbr", "Class,Monster,\ndescription,tagTwoLines,\n");
    EXPECT_EQ(HostName(Make<Monster>("Records/Test/TwoLines.dbr")), "MarshHound");
    EXPECT_EQ(HostLineText(GameTextLine(GameTextClass::ItemNameRare, u"^yTwo\nLines", false)), "TwoLines");
    EXPECT_EQ(HostPrintedNamesIn("Ann\nBee joined, and Ann too.", {"Ann", "Ann\nBee"}), "AnnBee joined, and Ann too.");
}

// The colour codes are markup and the directional marks reorder what stands beside them: a
// name prints without either, alone, as a player's, as a creature's or inside a text.
TEST_F(HostNameTest, ANamePrintsOneWayWithoutColourCodesOrDirectionalMarks)
{
    const std::string name = "Qz^aMy\u200e^bName\u200f\u061c";
    EXPECT_EQ(HostPrintedName(name), "QzMyName");
    EXPECT_EQ(HostPlayerName(0x10000002, u"Qz^aMy^bName"), "QzMyName 1");
    EXPECT_EQ(HostPrintedName(u"A\u200eB\u200fC\u061cD\u200dE\u061b\u061d\u2010"), "ABCD\u200dE\u061b\u061d\u2010");
    // A text names it as it was written: the codes around it go, and none of its own shows.
    EXPECT_EQ(HostPrintedNamesIn("^y" + name + " has joined the party.^w", {name, "Qz"}), "QzMyName has joined the party.");
    EXPECT_EQ(HostPrintedNamesIn("Ann^" + name, {name}), "Ann^QzMyName");
    // What is left holds no code, whatever a control character or another code parted.
    EXPECT_EQ(HostPlainText(std::string_view("Zq^^aB^1c^")), "Zq^1c^");
    EXPECT_EQ(HostPrintedName("^\n^ab"), "");
    // A creature's text: a byte of no character is left out, in a text as in an unknown tag.
    LocalizationManager::Instance().RegisterTags("tagBroken=^yWi\xffsp\xc3\n");
    RecordDatabase::Get().RegisterRecord("Records/Test/Broken.dbr", "Class,Monster,\ndescription,tagBroken,\n");
    RecordDatabase::Get().RegisterRecord("Records/Test/Unknown.dbr", "Class,Monster,\ndescription,Ha\xc0re,\n");
    EXPECT_EQ(HostName(Make<Monster>("Records/Test/Broken.dbr")), "Wisp");
    EXPECT_EQ(HostName(Make<Monster>("Records/Test/Unknown.dbr")), "Hare");
    // The codes go before the cut: 100 of them, then 250 letters, print the letters whole.
    std::string codes;
    for (int i = 0; i < 100; ++i)
        codes += "^a";
    const std::string letters(250, 'L');
    EXPECT_EQ(HostPrintedName(codes + letters), letters);
    EXPECT_EQ(HostPlayerName(0x10000002, LocalizationManager::ToWChar(codes + letters)), letters + " 1");
    // A lone surrogate is no character: left out, not put as U+FFFD; a pair is kept.
    const char16_t lone[] = {u'A', 0xD800, u'B', 0xDC00, u'C', 0xD83D, 0xDE00, 0xDBFF, 0};
    EXPECT_EQ(HostPrintedName(std::u16string_view(lone)), "ABC\U0001F600");
}

TEST_F(HostNameTest, AServerKeepsAJoiningClientsNameAsLongAsAHostPrintsIt)
{
    // 255 letters, whole; 300 emoji (600 units), cut after 256 as the player's own host cuts.
    // A name of five line breaks and 256 letters: the letters, whole and not logged.
    // 100 colour codes, a lone surrogate, then 250 letters: the letters, whole and not logged.
    std::vector<PlayerNetBasicInfo> joins = Roster({0x10000002, 0x20000002, 0x30000002, 0x40000002});
    joins[0].playerName = std::u16string(255, u'N');
    joins[1].playerName.clear();
    for (int i = 0; i < 300; ++i)
        joins[1].playerName += u"\U0001F600";
    joins[2].playerName = u"\n\n\n\n\n" + std::u16string(256, u'M');
    joins[3].playerName.clear();
    for (int i = 0; i < 100; ++i)
        joins[3].playerName += u"^a";
    joins[3].playerName += char16_t{0xDC00} + std::u16string(250, u'L');
    LogCapture log;
    for (const PlayerNetBasicInfo& join : joins)
        engine->GetPlayerManagerServer()->HandleNewPlayer(join);
    const std::vector<PlayerNetBasicInfo>& roster = engine->GetPlayerManagerServer()->GetPlayerInfos();
    ASSERT_EQ(roster.size(), 4u);
    EXPECT_EQ(roster[2].playerName, std::u16string(256, u'M'));
    EXPECT_EQ(roster[3].playerName, std::u16string(250, u'L'));
    EXPECT_EQ(HostPlayerName(roster[0].playerId, roster[0].playerName), std::string(255, 'N') + " 1");
    EXPECT_EQ(HostPlayerName(roster[1].playerId, roster[1].playerName), HostPrintedName(joins[1].playerName) + " 2");
    EXPECT_EQ(roster[1].playerName.size(), 2 * 256 + 3);
    EXPECT_TRUE(log.Contains("PlayerManagerServer: player 536870914 joined with a name longer than 256 characters; "
                             "the roster keeps its first 256, \"...\" after them"));
    for (const std::string& line : log.Texts()) {
        EXPECT_EQ(line.find("player 805306370"), std::string::npos) << line;
        EXPECT_EQ(line.find("player 1073741826"), std::string::npos) << line;
    }
    // A chat line names its sender by its label, as every other line names that player.
    engine->AddChatMessage(joins[0].playerName, u"hi", 0);
    testing::internal::CaptureStdout();
    HostPrintMailbox(*engine, 7);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("chat: frame 7: from " + std::string(255, 'N') + " 1: hi\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace GAME
