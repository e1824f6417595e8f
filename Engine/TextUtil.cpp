#include "Engine/TextUtil.h"

#include <cctype>
#include <charconv>

namespace GAME {

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view SkipByteOrderMark(std::string_view text)
{
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

namespace {

// C0, DEL and C1; the line and paragraph separators; the bidirectional controls that embed,
// override or isolate (each of which a reader may take as acting on the rest of the line),
// and the directional marks (which reorder what stands beside them).
bool IsControlUnit(char32_t unit)
{
    return unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029 ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069) || unit == 0x200E ||
           unit == 0x200F || unit == 0x061C;
}

}  // namespace

std::u16string WithoutControlCharacters(std::u16string_view text)
{
    std::u16string out(text);
    RemoveControlCharacters(out);
    return out;
}

void RemoveControlCharacters(std::u16string& text)
{
    // Most text holds none: it is only read through, and nothing moves.
    char16_t* units = text.data();
    const size_t size = text.size();
    size_t kept = 0;
    while (kept < size && !IsControlUnit(units[kept]))
        ++kept;
    for (size_t i = kept; i < size; ++i)
        if (!IsControlUnit(units[i]))
            units[kept++] = units[i];
    text.resize(kept);
}

std::u16string_view CutUnits(std::u16string_view text, size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    size_t keep = maxUnits;
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    return text.substr(0, keep);
}

namespace {

// The text up to `cut` (a unit count), the dots it ends on left out, and "..." after: a
// text cut a second time at its bound, or one whose own dots fall at the cut, so ends in
// exactly three of them. The whole text when `cut` is its end.
template <class Char>
std::basic_string<Char> EndCut(std::basic_string_view<Char> text, size_t cut)
{
    if (cut >= text.size())
        return std::basic_string<Char>(text);
    while (cut > 0 && text[cut - 1] == Char('.'))
        --cut;
    std::basic_string<Char> out(text.substr(0, cut));
    out.append(3, Char('.'));
    return out;
}

}  // namespace

std::string CutBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return EndCut(text, cut);
}

std::string CutCharacters(std::string_view text, size_t maxCharacters)
{
    size_t end = 0;
    char32_t unused = 0;
    for (size_t count = 0; count < maxCharacters && end < text.size(); ++count)
        DecodeUtf8(text, end, unused);
    return EndCut(text, end);
}

std::u16string CutCharacters(std::u16string_view text, size_t maxCharacters)
{
    size_t end = 0;
    for (size_t count = 0; count < maxCharacters && end < text.size(); ++count) {
        const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size() &&
                          text[end + 1] >= 0xDC00 && text[end + 1] <= 0xDFFF;
        end += pair ? 2 : 1;
    }
    return EndCut(text, end);
}

namespace {

// The well-formed UTF-8 characters of the text, the control characters among them left out
// too when `controls` is false. Character by character: a byte dropped between two others
// never leaves them to make a character anew (C2, a line feed and 85 would read as U+0085
// without the line feed).
std::string WellFormedCharacters(std::string_view text, bool controls)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t code = 0;
        if (DecodeUtf8(text, i, code) && (controls || !IsControlUnit(code)))
            out.append(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

std::string WithoutControlCharacters(std::string_view text) { return WellFormedCharacters(text, false); }

std::string WithoutMalformedBytes(std::string_view text) { return WellFormedCharacters(text, true); }

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& out)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    size_t extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return false;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    out = code;
    return true;
}

namespace {

// Whether a well-formed UTF-8 character that is no control character stands at `pos`;
// `pos` moves past what was read.
bool DecodesPrintable(std::string_view text, size_t& pos)
{
    char32_t code = 0;
    return DecodeUtf8(text, pos, code) && !IsControlUnit(code);
}

}  // namespace

std::string QuotedPath(std::string_view path) { return "\"" + EscapedExcerpt(path, path.size()) + "\""; }

namespace {

// `text` with each byte of no printable character (a tab among them) written \xHH; with
// `marks`, also `\` and `"` written `\\` and `\"`, and a tab `\t`, so that the text can stand
// inside quotes.
std::string EscapedBytes(std::string_view text, bool marks)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 3);
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (marks && (byte == '\\' || byte == '"')) {
            out += '\\';
            out += text[i++];
        } else if (marks && byte == '\t') {
            out += "\\t";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (size_t next = i; byte >= 0x80 && DecodesPrintable(text, next)) {
            out.append(text.substr(i, next - i));
            i = next;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string EscapedUnprintable(std::string_view text) { return EscapedBytes(text, false); }

std::string EscapedExcerpt(std::string_view text, size_t maxBytes)
{
    const bool cut = text.size() > maxBytes;
    std::string out = EscapedBytes(text.substr(0, maxBytes), true);
    if (cut)
        out += "...";
    return out;
}

bool IsPrintableText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t' || (byte >= 0x20 && byte < 0x7F))
            ++i;
        else if (byte < 0x80 || !DecodesPrintable(text, i))
            return false;
    }
    return true;
}

bool ParseWholeNumber(std::string_view text, int least, int most, int& out)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < least || value > most)
        return false;
    out = value;
    return true;
}

std::string CountedWord(size_t count, std::string_view word)
{
    std::string text = std::to_string(count) + " ";
    text += word;
    if (count != 1)
        text += 's';
    return text;
}

}  // namespace GAME
