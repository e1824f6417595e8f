// A refusal's printed line read by the documented rule alone (SaveExplorer.h), through the
// reader of the steps by hand (StepsByHand.h): no knowledge of how the program wrote it.
#include "SaveExplorer.h"

#include <algorithm>

namespace GAME {

ReadLine ReadRefusal(const std::string& printed)
{
    ReadLine read;
    // Every quoted path from the way out on, in order: a quote opens one, and its escapes are
    // undone. The reason before it quotes paths as it will.
    size_t from = std::string::npos;
    for (const char* wayOut : {"; to finish it by hand, ", ": to leave the name free by hand, ", "; no step by hand is named"})
        from = std::min(from, printed.find(wayOut));
    for (size_t at = printed.find('"', from == std::string::npos ? printed.size() : from); at != std::string::npos;
         at = printed.find('"', at)) {
        std::string path;
        if (!ReadQuoted(printed, at, path)) {
            read.fault = "the quoted path at byte " + std::to_string(at) + " does not read by the rule";
            return read;
        }
        read.quoted.push_back(path);
    }
    read.steps = ReadSteps(printed, &read.fault);
    read.named = !read.steps.empty();
    return read;
}

}  // namespace GAME
