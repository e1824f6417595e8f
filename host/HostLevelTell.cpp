#include "host/HostLevelTell.h"

#include "Engine/NetPacketRegistry.h"
#include "Engine/TextUtil.h"
#include "Game/core/NetworkRoute.h"
#include "Game/core/PlayerNetInfo.h"
#include "Game/network/GameWorldPackets.h"

namespace GAME {

namespace {

std::string Named(const std::string& level) { return level.empty() ? "the bundled run" : "the level " + level; }

}  // namespace

HostLevelTell::HostLevelTell(std::string level, std::string load) : m_level(std::move(level)), m_load(std::move(load))
{
}

void HostLevelTell::Tell(int host) const
{
    // The client's player may not stand in this world yet, or ever: the word goes to the
    // first id of the client's host number, which routes it to that host.
    if (host > 0 && host < (1 << (32 - kPlayerHostIdShift)))
        SendWord(static_cast<uint32_t>(host) << kPlayerHostIdShift, ServerWordPacket::kLevel, m_level);
}

void HostLevelTell::Travelled(const unsigned char* data, size_t size)
{
    ServerWordPacket word;
    if (!m_refusal.empty() || !ReadWord(data, size, word))
        return;
    if (word.subject == ServerWordPacket::kRefused) {
        m_playerRefused = true;
        m_refusal = "the server refused this client's player: " +
                    CutCharacters(WithoutControlCharacters(word.text), kMaxReasonCharacters);
        return;
    }
    if (word.subject != ServerWordPacket::kLevel || word.text == m_level)
        return;
    // The server's level, bounded and shown escaped.
    const std::string theirs = EscapedExcerpt(word.text, 80);
    m_refusal = "the server plays " + Named(theirs) + ", not " + Named(m_level) + " this client plays (give it " +
                (theirs.empty() ? std::string("no --level") : "--level " + theirs) + ")";
}

void HostLevelTell::SendWord(uint32_t receiver, uint8_t subject, const std::string& text)
{
    ServerWordPacket word;
    word.receiver = receiver;
    word.subject = subject;
    word.text = text;
    RouteOperation(NetOperation::StoC_ServerWord, word, receiver);
}

bool HostLevelTell::ReadWord(const unsigned char* data, size_t size, ServerWordPacket& word)
{
    NetPacketType type = 0;
    return NetPacketRegistry::PeekType(data, size, type) && type == ServerWordPacket::kType &&
           word.CopyInbound(data, static_cast<int>(size));
}

std::string HostLevelTell::RefusedInput(const std::string& connectTo) const
{
    if (m_playerRefused)
        return m_load.empty() ? "--connect " + connectTo : "--load " + m_load;
    return m_level.empty() ? "--connect " + connectTo : "--level " + m_level;
}

}  // namespace GAME
