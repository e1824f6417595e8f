// A refusal's printed line read by the documented rule alone (SaveExplorer.h): no knowledge of
// how the program wrote it.
#include <string_view>

#include "SaveExplorer.h"

namespace GAME {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The quoted path at `at` (its opening quote) undone into `path`: the position after its
// closing quote, or npos (with `fault`) where it does not read.
size_t Quoted(std::string_view text, size_t at, std::string& path, std::string& fault)
{
    path.clear();
    if (at >= text.size() || text[at] != '"') {
        fault = "no quoted path at byte " + std::to_string(at);
        return std::string_view::npos;
    }
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            return i + 1;
        if (c != '\\') {
            path += c;
            continue;
        }
        if (++i == text.size())
            break;
        if (text[i] == '\\' || text[i] == '"')
            path += text[i];
        else if (text[i] == 't')
            path += '\t';
        else if (text[i] == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            path += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            fault = "an escape the rule has not, \\" + std::string(1, text[i]) + ", at byte " + std::to_string(i);
            return std::string_view::npos;
        }
    }
    fault = "a quoted path opened at byte " + std::to_string(at) + " never closes";
    return std::string_view::npos;
}

// Whether `text` has `word` at `at`; moves `at` past it when so.
bool Take(std::string_view text, size_t& at, std::string_view word)
{
    if (text.substr(at, word.size()) != word)
        return false;
    at += word.size();
    return true;
}

}  // namespace

ReadLine ReadRefusal(const std::string& printed)
{
    ReadLine read;
    const std::string_view text = printed;
    // Every quoted path, in order: a quote opens one, and its escapes are undone.
    for (size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at)) {
        std::string path;
        at = Quoted(text, at, path, read.fault);
        if (at == std::string_view::npos)
            return read;
        read.quoted.push_back(path);
    }
    const size_t hand = text.find("by hand, ");
    if (hand == std::string_view::npos)
        return read;
    read.named = true;
    size_t at = hand + 9;
    std::string path;
    if (Take(text, at, "keeping the save ")) {
        at = Quoted(text, at, path, read.fault);
        if (at == std::string_view::npos || !Take(text, at, " lists, ")) {
            read.fault = read.fault.empty() ? "the kept save's list is not followed by \" lists, \"" : read.fault;
            return read;
        }
    }
    for (;;) {
        HandStep step;
        if (Take(text, at, "rename ")) {
            step.rename = true;
            at = Quoted(text, at, step.from, read.fault);
            if (at == std::string_view::npos)
                return read;
            if (!Take(text, at, " to ")) {
                read.fault = "a rename names no target at byte " + std::to_string(at);
                return read;
            }
            at = Quoted(text, at, step.to, read.fault);
        } else if (Take(text, at, "remove ")) {
            at = Quoted(text, at, step.from, read.fault);
        } else {
            read.fault = "no step at byte " + std::to_string(at) + ": " + std::string(text.substr(at, 40));
            return read;
        }
        if (at == std::string_view::npos)
            return read;
        read.steps.push_back(step);
        if (Take(text, at, ", if no run is saving there"))
            return read;
        if (!Take(text, at, ", then ") && !Take(text, at, ", ")) {
            read.fault = "a step is not followed by another nor by the end at byte " + std::to_string(at);
            return read;
        }
    }
}

}  // namespace GAME
