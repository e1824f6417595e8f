// The game's texts as the host prints them: narrowed to UTF-8 and without the colour codes
// (a caret and one letter, "^g") that tell a user interface how to draw them. A name shows
// none either, wherever it is printed: the codes are markup, not a part of the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GAME {

class Object;
class Player;
struct GameTextLine;

// Without colour codes as WithoutColourCodes leaves them out: a text made plain is plain already.
std::string HostPlainText(std::u16string_view text);
// The same for text already narrowed.
std::string HostPlainText(std::string_view text);
// A text tag's text as printed (HostPlainText), or the tag itself, cut, when it is unknown.
std::string HostTagText(const std::string& tag);
// A tag naming a quest, a title or an item, printed as every line prints a name.
std::string HostTagName(const std::string& tag);

// The longest name printed, in characters: a record, a text table, a save or a peer may give
// a name of megabytes, which every line that names its owner would print. A character counts
// once, whether it takes one or two 16-bit units (a surrogate pair) or one to four bytes of
// UTF-8. A server keeps a client's name as long (kMaxPlayerNameLength).
inline constexpr size_t kHostMaxNameCharacters = 256;
// A name as every line prints it: as BoundName holds it to kHostMaxNameCharacters characters
// (without control characters, bytes of no character and lone surrogates, then without colour
// codes, so "Qz^aMy^bName" prints "QzMyName" in every line; then cut, "..." after a longer
// one), then each backslash and double quote escaped ("\\", "\""), so that a quoted name
// ends only at its closing quote. UTF-8, or 16-bit text, narrowed.
std::string HostPrintedName(std::string_view name);
std::string HostPrintedName(std::u16string_view name);
// A name as a text of the game holds it (`written`), and as a line prints it there: as
// HostPrintedName prints it unless given (a player's label, HostPlayerName).
struct HostNameInText {
    HostNameInText(const char* written) : HostNameInText(std::string(written)) {}
    HostNameInText(std::string written);
    HostNameInText(std::string written, std::string printed) : written(std::move(written)), printed(std::move(printed)) {}
    std::string written;
    std::string printed;
};
// A text of the game that holds names ("NAME has joined the party."), as the game wrote it:
// each of `names` in it is put as printed, and the text around them without colour codes
// (HostPlainText). So a name prints there as in every other line, whatever codes it or the
// text around it holds.
std::string HostPrintedNamesIn(std::string_view text, std::vector<HostNameInText> names);

// A line of a tool tip as printed: without colour codes; a line of a name's style (an item's,
// a set's, a relic's or a skill's name) as HostPrintedName prints it.
std::string HostLineText(const GameTextLine& line);

// The name the game shows for an object: a character's, an item's, a usable object's or a
// skill's own display name, without colour codes, as HostPrintedName prints it; the record's
// name where the game gives it none, or "nothing" for no object. Characters of one name are told
// apart: the first the host names keeps the name, each later one takes a number after it
// ("Bystander 2"), chosen the first time it is named and kept for the game (a character whose
// name changes is named anew); a player is named as HostPlayerName says.
std::string HostName(const Object* object);
// A player's name as printed (HostPrintedName: a peer chose it; any number after the cut),
// the same on every host and for the whole game, and never another player's, from its name
// and id alone: a client's player with its
// host's number after its name ("Guest 1" for host 1's player), unless its name already ends
// in it; the server's player by its name (with its host's 0 after a name that ends in a
// number of its own). A name that prints as nothing is kNamelessPlayerName's.
std::string HostPlayerName(const Player& player);
// The same for a player known by its roster record (its id and name) alone.
std::string HostPlayerName(uint32_t playerId, const std::u16string& name);
// The players named so far in this game (HostPlayerName), each by its id, to the name it was
// last named by: so a text about a player who has left since names it as its other lines did.
std::map<uint32_t, std::u16string> HostNamedPlayers();
// Forgets every name given: a new game names its characters afresh (object ids start
// over with it).
void HostNamesNewGame();
// The game's name alone, without the number that tells a character from others of its name:
// for what counts characters by their kind ("killed 2 of Field Wisp").
std::string HostKindName(const Object* object);
// The display name of a skill record (a buff's, a hot slot's), or the record's name when
// it names none.
std::string HostSkillName(const std::string& record);

// "1 bag", "2 bags": a count with its word, the word taking an "s" unless the count is 1.
std::string HostCount(size_t count, std::string_view word);

}  // namespace GAME
