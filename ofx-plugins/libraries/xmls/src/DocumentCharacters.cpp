#include "DocumentCharacters.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstring>

namespace xmls {

namespace {

constexpr std::uint32_t lastCodePoint = 0x10FFFF;

// The one rule for characters in a document, whether written as bytes or as a reference.
bool isAllowedCharacter(std::uint32_t codePoint) {
    const bool isSurrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint != 0 && codePoint <= lastCodePoint && !isSurrogate;
}

// Decodes the UTF-8 sequence at position; its length, or 0 when none starts there.
std::size_t decodeUtf8(const std::string& text, std::size_t position, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
        length = 1;
        codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - position < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // A longer form than needed would let one character hide behind several spellings.
    return codePoint < smallest ? 0 : length;
}

int digitValue(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hexadecimal && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hexadecimal && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the reference whose digits start at p: the position after its ';', or nullptr when it is
// malformed or names a character that a document may not hold.
const char* readCharacterReference(const char* p) {
    const bool hexadecimal = *p == 'x';
    if (hexadecimal) {
        ++p;
    }
    const std::uint32_t base = hexadecimal ? 16 : 10;
    const char* firstDigit = p;
    std::uint32_t codePoint = 0;
    int digit = digitValue(*p, hexadecimal);
    while (digit >= 0) {
        codePoint = codePoint * base + static_cast<std::uint32_t>(digit);
        // Stopping here keeps the value from wrapping around into a valid character.
        if (codePoint > lastCodePoint) {
            return nullptr;
        }
        digit = digitValue(*++p, hexadecimal);
    }
    if (p == firstDigit || *p != ';' || !isAllowedCharacter(codePoint)) {
        return nullptr;
    }
    return p + 1;
}

bool referencesAreValid(const char* rawText) {
    const char* p = rawText == nullptr ? nullptr : std::strstr(rawText, "&#");
    while (p != nullptr) {
        p = readCharacterReference(p + 2);
        if (p == nullptr) {
            return false;
        }
        p = std::strstr(p, "&#");
    }
    return true;
}

bool childReferencesAreValid(const tinyxml2::XMLNode& node) {
    for (const tinyxml2::XMLNode* child = node.FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if (const tinyxml2::XMLText* text = child->ToText()) {
            if (!text->CData() && !referencesAreValid(text->Value())) {
                return false;
            }
        } else if (const tinyxml2::XMLElement* element = child->ToElement()) {
            for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
                 attribute != nullptr; attribute = attribute->Next()) {
                if (!referencesAreValid(attribute->Value())) {
                    return false;
                }
            }
            if (!childReferencesAreValid(*element)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool isUtf8DocumentText(const std::string& xml) {
    std::size_t position = 0;
    while (position < xml.size()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = decodeUtf8(xml, position, codePoint);
        if (length == 0 || !isAllowedCharacter(codePoint)) {
            return false;
        }
        position += length;
    }
    return true;
}

// A second parse that leaves entities undecoded shows the references as the file spells them;
// tinyxml2 finds the same text and attribute values as in the decoding parse.
bool hasOnlyValidCharacterReferences(const std::string& xml) {
    tinyxml2::XMLDocument raw(false);
    if (raw.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    return childReferencesAreValid(raw);
}

} // namespace xmls
