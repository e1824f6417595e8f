// Small text helpers shared by the readers of record and text files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace GAME {

// Without the blanks (spaces, tabs) at either end, and a carriage return at the end.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters lowered; other bytes, UTF-8 included, unchanged.
std::string LowerAscii(std::string_view text);

// Without the UTF-8 byte order mark that some editors put at the start of a file.
std::string_view SkipByteOrderMark(std::string_view text);

// Text from a peer made safe to print: without control characters (C0, DEL and C1), line and
// paragraph separators (U+2028, U+2029), bidirectional controls (U+202A to U+202E, U+2066
// to U+2069) or directional marks (U+200E, U+200F, U+061C), so that no terminal escape
// sequence, line break, carriage return or reordering it carries takes effect. The 8-bit form reads UTF-8 character by character and drops each
// byte that is no part of a well-formed one too, so what it keeps is well-formed.
std::u16string WithoutControlCharacters(std::u16string_view text);
std::string WithoutControlCharacters(std::string_view text);
// The same in place: a text that holds none is left as it is, at no cost of a copy.
void RemoveControlCharacters(std::u16string& text);

// The first `maxUnits` units of 16-bit text at most, never half a surrogate pair: a pair
// that would be cut is left out whole.
std::u16string_view CutUnits(std::u16string_view text, size_t maxUnits);
// The same for UTF-8: the first `maxBytes` bytes at most, never part of a character, and
// "..." after when it cut (the dots the kept bytes end on left out, as CutCharacters).
std::string CutBytes(std::string_view text, size_t maxBytes);
// Text of at most `maxCharacters` characters whole; a longer one cut after that many, the
// dots it then ends on left out, and "..." after it. So a cut text ends in exactly three
// dots, and a text cut to that many characters, or bytes (CutBytes), is not cut again. A
// character is a code point: one to four bytes of UTF-8 (a byte that is no part of a
// well-formed character counts as one), or one or two 16-bit units (a surrogate pair). So a
// letter and an accent written after it as a mark, or the two halves of a flag, count as
// two, and a cut may part them.
std::string CutCharacters(std::string_view text, size_t maxCharacters);
std::u16string CutCharacters(std::u16string_view text, size_t maxCharacters);

// UTF-8 read character by character, each byte that is no part of a well-formed character
// left out: what is kept is well-formed, and every character of it is kept.
std::string WithoutMalformedBytes(std::string_view text);

// Decodes one UTF-8 character at `pos` into `out`, moving `pos` past it; false (and `pos`
// one byte on) when the bytes there are not a well-formed character (overlong forms,
// surrogates and code points past U+10FFFF included).
bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& out);

// Text from a file or an argument quoted in a message, shown so that what it holds can be
// read and nothing of it takes effect: its first `maxBytes` bytes, with "..." when there
// were more; printable ASCII and well-formed UTF-8 characters as they are, a backslash and
// a double quote escaped ("\\", "\""), a tab "\t", and every other byte (one of a control
// character as WithoutControlCharacters drops it, a NUL, a byte that is not UTF-8) as "\xNN".
constexpr size_t kExcerptBytes = 64;
std::string EscapedExcerpt(std::string_view text, size_t maxBytes = kExcerptBytes);
// `text` with only its bytes of no printable character (a tab, a line feed or another
// control, a byte that is not UTF-8) written \xHH: a line of it stays one line, its fields
// parted by no tab of the text's.
std::string EscapedUnprintable(std::string_view text);
// A path a message tells a user to act on: whole, in double quotes, escaped as
// EscapedExcerpt escapes. Undoing that gives the path's exact bytes.
std::string QuotedPath(std::string_view path);
// Whether the text is what EscapedExcerpt shows as it is: printable ASCII, tabs and
// well-formed UTF-8 characters that are no control characters, no other byte.
bool IsPrintableText(std::string_view text);

// "1 byte", "2 bytes": a count with its word, the word taking an "s" unless the count is 1.
std::string CountedWord(size_t count, std::string_view word);

// A whole number from `least` to `most` written as decimal digits alone, the whole text (no
// sign, no blank, nothing after it); false, `out` untouched, otherwise.
bool ParseWholeNumber(std::string_view text, int least, int most, int& out);

}  // namespace GAME
