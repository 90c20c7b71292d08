#include "vorCommon/PresetHeader.h"

#include "vorCommon/PresetNumbers.h"

#include <stdexcept>
#include <tinyxml2.h>

namespace VOR {

namespace {

constexpr char kUnreadable[] = "Could not load XML file";
constexpr char kIncomplete[] = "Missing critical information in the XML";
// What a version reads as when the header does not give it.
constexpr std::int32_t kNoVersion = -1;

std::string textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

PresetHeader readPresetHeader(const std::string& xmlText) {
    tinyxml2::XMLDocument document;
    if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
        throw std::runtime_error(kUnreadable);
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("SerializableClass");
    const tinyxml2::XMLElement* member =
        root != nullptr ? root->FirstChildElement("Member") : nullptr;
    if (member == nullptr) {
        throw std::runtime_error(kIncomplete);
    }

    PresetHeader header{"", kNoVersion, kNoVersion};
    for (; member != nullptr; member = member->NextSiblingElement("Member")) {
        const std::string name = textOrEmpty(member->Attribute("Name"));
        if (name == "pluginName") {
            header.pluginName = textOrEmpty(member->GetText());
        } else if (name == "pluginVersionMajor") {
            header.versionMajor = presetVersionNumber(textOrEmpty(member->GetText()));
        } else if (name == "pluginVersionMinor") {
            header.versionMinor = presetVersionNumber(textOrEmpty(member->GetText()));
        }
    }
    if (header.pluginName.empty() || header.versionMajor == kNoVersion ||
        header.versionMinor == kNoVersion) {
        throw std::runtime_error(kIncomplete);
    }
    return header;
}

} // namespace VOR
