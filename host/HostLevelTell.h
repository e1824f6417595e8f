// Which level a network game plays, told by the server to each client as it joins: a client
// that plays another level (the bundled run, the boss arena, a village: any two of them)
// learns it in its first frames and is refused, both levels named, instead of playing on in
// a world it does not hold. The client is told before its player stands in the server's
// world, which a client of another region never does. A client whose player the server
// refuses (a saved level past its record's) is refused too, with the server's reason. Both
// travel as the server's own word (ServerWordPacket), which only the server sends and a
// client takes from its server alone: nothing a player sends, whatever its name or its
// words, is read as it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GAME {

class ServerWordPacket;

class HostLevelTell {
public:
    // The longest reason of the server's refusal a client prints, in characters.
    static constexpr size_t kMaxReasonCharacters = 200;

    // `level`: what this host plays (a level's NAME, or empty for the bundled run); `load`:
    // the save its player was loaded from (empty: none).
    explicit HostLevelTell(std::string level, std::string load = std::string());

    // On a server: the client at `host`, which has just joined, is told the level the server
    // plays.
    void Tell(int host) const;
    // On a client: a packet it applied (so one its server sent: the route table drops any
    // other); the server's word of its level, or of its refusal of the player, is read.
    void Travelled(const unsigned char* data, size_t size);
    // On a client told of another level than its own: the refusal, "the server plays the
    // level village, not the bundled run this client plays (give it --level village)"; on a
    // client whose player the server refused, "the server refused this client's player: "
    // and the server's reason, without control characters and cut to kMaxReasonCharacters;
    // empty otherwise.
    const std::string& GetRefusal() const { return m_refusal; }
    // The input a refusal names: of a level, "--level NAME", or "--connect" for the bundled
    // run; of the player, "--load FILE", or "--connect" for a new character.
    std::string RefusedInput(const std::string& connectTo) const;

    // On a server: its own word to a client's player (a ServerWordPacket of `subject`),
    // routed to the player's host.
    static void SendWord(uint32_t receiver, uint8_t subject, const std::string& text);
    // Whether a packet that travelled is the server's word, read into `word`.
    static bool ReadWord(const unsigned char* data, size_t size, ServerWordPacket& word);

private:
    std::string m_level;
    std::string m_load;
    std::string m_refusal;
    bool m_playerRefused = false;
};

}  // namespace GAME
