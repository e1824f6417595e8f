#include "Game/core/foundation/LocalizedText.h"

#include "Engine/Localization.h"

namespace GAME {

namespace {

constexpr const char* kSimpleStringFormat = "SimpleStringFormat";

// The tag's format as it stands, or UnknownTagText for an unknown tag.
std::u16string PlainTagText(const std::string& tag)
{
    LocalizationManager& localization = LocalizationManager::Instance();
    std::u16string text;
    return localization.GetFormat(tag.c_str(), text) ? text : localization.UnknownTagText(tag.c_str());
}

}  // namespace

std::u16string SimpleTagText(const std::string& tag) { return SimpleText(PlainTagText(tag)); }

std::u16string SimpleText(const std::u16string& text)
{
    LocalizationManager& localization = LocalizationManager::Instance();
    if (!localization.TagMatches<std::u16string>(kSimpleStringFormat))
        return text;
    return localization.Format(kSimpleStringFormat, text);
}

std::u16string TagTextWithName(const std::string& tag, const std::u16string& name)
{
    LocalizationManager& localization = LocalizationManager::Instance();
    if (localization.TagMatches<std::u16string>(tag.c_str()))
        return localization.Format(tag.c_str(), name);
    const std::u16string plain = PlainTagText(tag);
    if (localization.HasTag(tag.c_str()))
        localization.WarnOnce("Localization: text tag \"", tag, "\" does not take a name; shown as plain text");
    return plain;
}

}  // namespace GAME
