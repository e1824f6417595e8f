// A save's folder described as SaveCrashState.h says.
#include "SaveCrashState.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalEntry.h"
#include "host/HostSaveList.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// A temporary's tail: its process number, its serial, and what follows them.
const std::regex kTail(R"(\.([0-9]+)\.([0-9]+)((\.old)?\.tmp)$)");

// A journal's bytes read as the completion reads them; `read` false when they do not read.
struct Journal {
    bool read = false;
    uint32_t layout = 0, state = 0;
    std::vector<IOStreamJournal::SetFile> entries;

    explicit Journal(const std::string& bytes)
    {
        IOStreamRead in(bytes.data(), bytes.size());
        IOStreamJournal::StreamJournal(in, layout, state, entries);
        read = !in.Failed();
    }
};

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes)
        text += kDigits[c >> 4], text += kDigits[c & 15];
    return text;
}

// A name's tail split: the "PID.N" in it, what comes before it and what after (".tmp" or
// ".old.tmp"); the token empty when it has none.
struct Tail {
    std::string token, before, after;
};
Tail TailOf(const std::string& name)
{
    std::smatch tail;
    if (!std::regex_search(name, tail, kTail))
        return {};
    return {tail[1].str() + "." + tail[2].str(), name.substr(0, static_cast<size_t>(tail.position(0))), tail[3].str()};
}

}  // namespace

std::string SaveFolderState(const fs::path& folder, const std::string& stem)
{
    struct File {
        std::string bytes;
        uint64_t inode = 0;
    };
    std::map<std::string, File> files;
    std::vector<std::string> folders;
    const size_t cut = folder.string().size() + 1;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string().substr(cut);
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        if (S_ISDIR(info.st_mode)) {
            folders.push_back(name);
            continue;
        }
        std::ostringstream bytes;
        if (S_ISREG(info.st_mode))
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        else
            bytes << "(not a regular file)";
        files[name] = {bytes.str(), static_cast<uint64_t>(info.st_ino)};
    }
    // The journal, then its temporary, number the tails they name in their order.
    std::vector<std::pair<std::string, Journal>> journals;
    for (const std::string& name : {stem + ".commit", stem + ".commit.tmp"})
        if (files.contains(name))
            journals.emplace_back(name, Journal(files[name].bytes));
    std::map<std::string, std::string> labels;
    const auto label = [&](const std::string& token) {
        if (!token.empty() && !labels.contains(token))
            labels[token] = "#" + std::to_string(labels.size());
    };
    for (const auto& [name, journal] : journals)
        for (const IOStreamJournal::SetFile& e : journal.entries)
            label(TailOf(e.temporary).token), label(TailOf(e.kept).token);
    std::vector<std::tuple<std::string, unsigned long, unsigned long, std::string>> others;
    for (const auto& [name, file] : files)
        if (const Tail tail = TailOf(name); !tail.token.empty())
            others.emplace_back(tail.before + tail.after, std::stoul(tail.token),
                                std::stoul(tail.token.substr(tail.token.find('.') + 1)), tail.token);
    std::sort(others.begin(), others.end());
    for (const auto& other : others)
        label(std::get<3>(other));
    const auto neutral = [&](const std::string& name) {
        const Tail tail = TailOf(name);
        return tail.token.empty() ? name : tail.before + "." + labels[tail.token] + tail.after;
    };
    std::map<uint64_t, std::vector<std::string>> names;
    for (const auto& [name, file] : files)
        names[file.inode].push_back(neutral(name));
    for (auto& [inode, of] : names)
        std::sort(of.begin(), of.end());

    std::vector<std::string> lines;
    for (const std::string& name : folders)
        lines.push_back("folder " + name);
    for (const auto& [name, file] : files) {
        std::string line = "file " + neutral(name) + ": ";
        const auto journal = std::find_if(journals.begin(), journals.end(), [&](const auto& j) { return j.first == name; });
        if (journal == journals.end() || !journal->second.read) {
            lines.push_back(line + Hex(file.bytes));
            continue;
        }
        const Journal& j = journal->second;
        line += "journal of layout " + std::to_string(j.layout) + ", state " + std::to_string(j.state);
        for (const IOStreamJournal::SetFile& e : j.entries) {
            line += "; " + e.file + " " + neutral(e.file + e.temporary) + " " + neutral(e.file + e.kept) + " " +
                    std::to_string(e.now.size) + "/" + std::to_string(e.now.crc) + " had " + std::to_string(e.had) +
                    " " + std::to_string(e.was.size) + "/" + std::to_string(e.was.crc) + " bound to ";
            line += e.inode == 0 ? "none" : names.contains(e.inode) ? names[e.inode].front() : "a file gone";
        }
        lines.push_back(line);
    }
    for (const auto& [inode, of] : names)
        if (of.size() > 1) {
            std::string line = "one file:";
            for (const std::string& name : of)
                line += " " + name;
            lines.push_back(line);
        }
    std::sort(lines.begin(), lines.end());
    std::string state;
    for (const std::string& line : lines)
        state += line + "\n";
    return state;
}

std::string ListFollowing(const std::string& made, const std::string& old)
{
    uint32_t replaced = kUnrecorded;
    std::vector<IdEntry> entries;
    ParseSaveId(old, "", entries, &replaced);
    entries.clear();
    ParseSaveId(made, "", entries);
    IOStreamWrite list;
    std::string id = IdOf(entries);
    uint32_t generation = NextGeneration(replaced);
    StreamId(list, id, entries, &generation);
    return {reinterpret_cast<const char*>(list.GetBytes().data()), list.GetBytes().size()};
}

}  // namespace GAME
