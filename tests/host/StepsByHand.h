// The steps by hand a refusal names, read as docs/formats.md ("Steps by hand, as printed")
// states them, and nothing more: each path undone from its printed form to its exact bytes.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Engine/TextUtil.h"

namespace GAME {

// A step read from a refusal: a rename of `from` to `to`, or a removal of `from` (`to` empty).
struct ReadStep {
    bool rename = false;
    std::string from, to;
};

// Whether the character `code` is one the printed names leave out (docs/formats.md, "Printed
// names"): C0, DEL and C1, the line and paragraph separators, the bidirectional controls and
// the directional marks. In a quoted path its bytes are written \xHH.
inline bool LeftOutOfNames(char32_t code)
{
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) || code == 0x200e ||
           code == 0x200f || code == 0x061c;
}

// Reads a quoted path at `at` (its opening quote) into `bytes`, undoing the escapes; `at` then
// stands past its closing quote. False where it is no quoted path by the rule: an escape the
// rule has not (`\xzz`, upper-case hex), a byte written \xHH that stands for itself, or one
// written as itself that the rule escapes (a tab, a control character, a byte of no character).
inline bool ReadQuoted(const std::string& text, size_t& at, std::string& bytes)
{
    enum Written : char { Raw, Hex, Named };
    std::string how;   // how each byte of `bytes` was written
    bytes.clear();
    if (at >= text.size() || text[at] != '"')
        return false;
    const auto hex = [&](size_t i) {
        const char c = i < text.size() ? text[i] : ' ';
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    size_t end = std::string::npos;
    for (size_t i = at + 1; i < text.size() && end == std::string::npos; ++i) {
        const char c = text[i];
        if (c == '"') {
            end = i + 1;
        } else if (c != '\\') {
            bytes += c, how += Raw;
        } else if (++i < text.size() && (text[i] == '\\' || text[i] == '"')) {
            bytes += text[i], how += Named;
        } else if (i < text.size() && text[i] == 't') {
            bytes += '\t', how += Named;
        } else if (i < text.size() && text[i] == 'x' && hex(i + 1) >= 0 && hex(i + 2) >= 0) {
            bytes += static_cast<char>(hex(i + 1) * 16 + hex(i + 2)), how += Hex;
            i += 2;
        } else {
            return false;
        }
    }
    if (end == std::string::npos)
        return false;
    // Each byte written as the rule writes it: by character, read as UTF-8.
    for (size_t i = 0; i < bytes.size();) {
        size_t next = i;
        char32_t code = 0;
        const bool character = DecodeUtf8(bytes, next, code);
        const Written must = bytes[i] == '\\' || bytes[i] == '"' || bytes[i] == '\t' ? Named
                             : !character || LeftOutOfNames(code)                   ? Hex
                                                                                    : Raw;
        for (size_t j = i; j < next; ++j)
            if (how[j] != must)
                return false;
        i = next;
    }
    at = end;
    return true;
}

// Whether `text` holds `word` at `at`; `at` then stands past it.
inline bool Word(const std::string& text, size_t& at, const std::string& word)
{
    if (text.compare(at, word.size(), word) != 0)
        return false;
    at += word.size();
    return true;
}

// The steps a refusal names, in order; empty where it names none. `why` tells where the text
// breaks the rule, if it does.
inline std::vector<ReadStep> ReadSteps(const std::string& refused, std::string* why = nullptr)
{
    std::vector<ReadStep> steps;
    const auto broken = [&](const std::string& what) {
        if (why)
            *why = what;
        return std::vector<ReadStep>{};
    };
    // Where a save is kept, its list is named first; where a first save's name is left free,
    // what is done with its files may be.
    size_t at = refused.find("; to finish it by hand, ");
    const bool kept = at != std::string::npos;
    if (!kept)
        at = refused.find(": to leave the name free by hand, ");
    if (at == std::string::npos)
        return steps;
    at = refused.find("by hand, ", at) + 9;
    std::string path;
    if (kept && !(Word(refused, at, "keeping the save ") && ReadQuoted(refused, at, path) && Word(refused, at, " lists, ")))
        return broken("the kept list is not named by the rule");
    if (!kept)
        Word(refused, at, "moving the files of the save left unfinished out of its names, ");
    // Steps parted by ", ", the last by ", then "; the last ends ", if no run is saving there".
    for (bool last = false;;) {
        ReadStep step;
        if (Word(refused, at, "rename ")) {
            step.rename = true;
            if (!ReadQuoted(refused, at, step.from) || !Word(refused, at, " to ") || !ReadQuoted(refused, at, step.to))
                return broken("a rename is not written by the rule at byte " + std::to_string(at));
        } else if (!Word(refused, at, "remove ") || !ReadQuoted(refused, at, step.from))
            return broken("no step at byte " + std::to_string(at));
        steps.push_back(step);
        if (Word(refused, at, ", if no run is saving there")) {
            if (last || steps.size() == 1)
                return steps;
            return broken("the last step is not parted by \", then \" at byte " + std::to_string(at));
        }
        if (last)
            return broken("a step after the last at byte " + std::to_string(at));
        last = Word(refused, at, ", then ");
        if (!last && !Word(refused, at, ", "))
            return broken("steps not parted by the rule at byte " + std::to_string(at));
    }
}

// Does `step`, by its exact bytes: "" when done, else why not. A rename never replaces a file.
inline std::string DoStep(const ReadStep& step)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!step.rename) {
        if (!fs::remove(step.from, error) && !error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (std::error_code look; fs::symlink_status(step.to, look).type() != fs::file_type::not_found)
        return "the step renames " + step.from + " over " + step.to + ", which is there";
    else
        fs::rename(step.from, step.to, error);
    return error ? (step.rename ? "rename " : "remove ") + step.from + ": " + error.message() : std::string();
}

}  // namespace GAME
