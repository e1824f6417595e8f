// A client that connects over the loopback while the test's thread keeps the server going.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "Engine/EnetTransport.h"
#include "tests/HangGuard.h"

namespace GAME {

// Connects a client to 127.0.0.1:`port` on another thread while `serve()` runs here, again
// and again, the server's side of the handshake (its frames, or its transport's service).
// The client then waits up to `goodbyeWaitMs` for its goodbye to leave when it closes.
// Null, with the reason in `error`, when the connection is refused or times out. A guard
// that names the caller's line gives up serving a connection that never comes; the attempt
// then ends at its `timeoutMs`, which is to stand beyond the guard (HangGuard::kConnectionMs).
template <class Serve>
std::unique_ptr<EnetTransport> ConnectServing(uint16_t port, int timeoutMs, int goodbyeWaitMs, std::string& error,
                                              Serve&& serve, const char* file = __builtin_FILE(),
                                              int line = __builtin_LINE())
{
    // Rounds of serving, each after a wait of a millisecond for the attempt's end.
    constexpr int kServeRounds = 20000;
    auto pending = std::async(std::launch::async,
                              [&] { return EnetTransport::Connect("127.0.0.1", port, timeoutMs, error); });
    const HangGuard guard(kServeRounds, HangGuard::kMs, file, line);
    for (int rounds = 0; pending.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++rounds) {
        if (guard.Expired(rounds)) {
            pending.wait();
            break;
        }
        serve();
    }
    std::unique_ptr<EnetTransport> client = pending.get();
    if (client)
        client->SetGoodbyeWait(goodbyeWaitMs);
    return client;
}

}  // namespace GAME
