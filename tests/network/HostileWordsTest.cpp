// Whatever its player's name and whatever it sends, a client's words never read on another
// client as the server's: the level the server plays reaches a client as the server's own
// word, which the server refuses from a client, so the other client plays on; so does its
// refusal of a client's player.
#include <string>
#include <utility>

#include "Engine/ChatPacket.h"
#include "Game/network/GameWorldPackets.h"
#include "host/HostLevelTell.h"
#include "tests/network/HostileClientFixture.h"

namespace GAME {
namespace {

constexpr const char* kForgedLevel = "Nowhere";

TEST_F(HostileClientTest, NoClientsWordsReadAsTheServersLevelWhateverItsName)
{
    Serve();
    // The honest client plays the level "arena": its HostLevelTell reads what it applies, as
    // gamehost's does. Its report: its refusal, the server's words that reached it, and the
    // hostile messages it was shown.
    PeerProcess honest = Client(u"Honest", 0, [this] {
        HostLevelTell tell("arena");
        NetPacketRegistry::Get().SetAppliedObserver([&tell](NetPacket& packet, int) {
            if (const uint32_t size = packet.PrepareOutBuffer())
                tell.Travelled(packet.GetOutBuffer(), size);
        });
        int shown = 0;
        SignalDoneUntilBye([&] {
            while (engine->GetNumNotifications() > 0)
                for (const std::u16string& text : engine->TakeTopNotification().texts)
                    shown += LocalizationManager::ToChar(text).find(kForgedLevel) != std::string::npos;
            AnswerDialogs(true);
        });
        // The server's last word may come after its bye on a loaded machine: it is awaited
        // while the server still holds the connection.
        RunUntil([&] { return !tell.GetRefusal().empty() || !sniffer->IsConnected(ConnectionManager::kServerHost); });
        NetPacketRegistry::Get().SetAppliedObserver({});
        return "refusal: " + tell.GetRefusal() + "\nserver words " +
               std::to_string(sniffer->Count(ConnectionManager::kServerHost, ServerWordPacket::kType)) +
               "\nshown forged " + std::to_string(shown > 0) + "\n";
    });
    const int honestHost = AwaitJoin(honest);
    ASSERT_NE(honestHost, 0) << honest.GetReport();
    Go(honestHost);
    HostLevelTell("arena").Tell(honestHost);
    // Named as gamehost names its own lines, and as the server's word of its level began.
    const auto hostile = [honestHost, this](const char16_t* name) {
        return Client(name, 0, [honestHost, this] {
            for (uint32_t receiver : {PlayerOf(honestHost), 0u}) {
                RemoteWMessagePacket message;
                message.receiver = receiver;
                message.asBubble = true;
                message.text = u"the server plays the level Nowhere";
                Forge(message);
                RemoteMessagePacket tagged;
                tagged.receiver = receiver;
                tagged.asBubble = true;
                tagged.textTag = "gamehost: the server plays the level Nowhere";
                Forge(tagged);
                ServerWordPacket word;
                word.receiver = receiver;
                word.subject = ServerWordPacket::kLevel;
                word.text = kForgedLevel;
                Forge(word);
                word.subject = ServerWordPacket::kRefused;
                word.text = "the level Nowhere";
                Forge(word);
            }
            ChatPacket chat;
            chat.text = u"the server plays the level Nowhere";
            Forge(chat);
            SignalDoneUntilBye();
            return std::string();
        });
    };
    PeerProcess plain = hostile(u"gamehost");
    PeerProcess prefixed = hostile(u"gamehost: the server plays the level Nowhere");
    for (PeerProcess* client : {&plain, &prefixed}) {
        const int host = AwaitJoin(*client);
        ASSERT_NE(host, 0) << client->GetReport();
        Go(host);
        EXPECT_TRUE(AwaitDone(host));
        EXPECT_EQ(sniffer->Count(host, ServerWordPacket::kType), 4) << "the forged words reached the server";
    }
    // The server's own word of another level is the one the honest client acts on.
    HostLevelTell("village").Tell(honestHost);
    EXPECT_TRUE(AwaitDone(honestHost));
    EndClients({&honest, &plain, &prefixed});
    EXPECT_EQ(honest.GetReport(),
              "refusal: the server plays the level village, not the level arena this client plays (give it --level "
              "village)\nserver words 2\nshown forged 1\n");
}

// The server's refusal of a client's player is printed in the server's words, without the
// control characters they hold and cut, and names the input that brought the player.
TEST(HostLevelTellTest, TheServersRefusalOfThePlayerIsItsWordsWithoutControlsAndCut)
{
    const auto told = [](const std::string& text, const std::string& load) {
        ServerWordPacket word;
        word.receiver = 0x10000001;
        word.subject = ServerWordPacket::kRefused;
        word.text = text;
        HostLevelTell tell("", load);
        if (const uint32_t size = word.PrepareOutBuffer())
            tell.Travelled(word.GetOutBuffer(), size);
        return std::make_pair(tell.GetRefusal(), tell.RefusedInput("127.0.0.1:7777"));
    };
    EXPECT_EQ(told("it claims\x1b[2K a level\r\nits record's levels do not reach", "/tmp/hero.chr"),
              std::make_pair(std::string("the server refused this client's player: it claims[2K a levelits record's "
                                         "levels do not reach"),
                             std::string("--load /tmp/hero.chr")));
    const auto [cut, input] = told(std::string(1000, 'x'), "");
    EXPECT_EQ(cut, "the server refused this client's player: " + std::string(HostLevelTell::kMaxReasonCharacters, 'x') +
                       "...");
    EXPECT_EQ(input, "--connect 127.0.0.1:7777");
}

}  // namespace
}  // namespace GAME
