// The steps by hand a refusal names, read as docs/formats.md ("Steps by hand, as printed")
// states them, and nothing more: each path undone from its printed form to its exact bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace GAME {

// A step read from a refusal: a rename of `from` to `to`, or a removal of `from` (`to` empty).
struct ReadStep {
    bool rename = false;
    std::string from, to;
};

// Reads a quoted path at `at` (its opening quote) into `bytes`, undoing the escapes; `at` then
// stands past its closing quote. False where it is no quoted path by the rule.
inline bool ReadQuoted(const std::string& text, size_t& at, std::string& bytes)
{
    bytes.clear();
    if (at >= text.size() || text[at] != '"')
        return false;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == text.size())
            return false;
        if (text[i] == '\\' || text[i] == '"')
            bytes += text[i];
        else if (text[i] == 't')
            bytes += '\t';
        else if (text[i] == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            return false;
    }
    return false;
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
    size_t at = refused.find("; to finish it by hand, ");
    if (at == std::string::npos)
        at = refused.find(": to leave the name free by hand, ");
    if (at == std::string::npos)
        return steps;
    at = refused.find("by hand, ", at) + 9;
    std::string path;
    if (Word(refused, at, "keeping the save ") && (!ReadQuoted(refused, at, path) || !Word(refused, at, " lists, ")))
        return broken("the kept list is not quoted by the rule");
    // A first save left free says what it does before its steps.
    Word(refused, at, "moving the files of the save left unfinished out of its names, ");
    for (;;) {
        ReadStep step;
        if (Word(refused, at, "rename ")) {
            step.rename = true;
            if (!ReadQuoted(refused, at, step.from) || !Word(refused, at, " to ") || !ReadQuoted(refused, at, step.to))
                return broken("a rename is not written by the rule at byte " + std::to_string(at));
        } else if (!Word(refused, at, "remove ") || !ReadQuoted(refused, at, step.from))
            return broken("no step at byte " + std::to_string(at));
        steps.push_back(step);
        if (Word(refused, at, ", if no run is saving there"))
            return steps;
        if (!Word(refused, at, ", then ") && !Word(refused, at, ", "))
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
