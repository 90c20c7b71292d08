#include "xmls/xBool.h"

namespace xmls {

namespace {

// ASCII only, so that no locale can turn other bytes into the letters of "TRUE".
char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool xBool::getBool() const {
    static const std::string trueText = "TRUE";
    const std::string& text = getValue();
    if (text.size() != trueText.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (toUpperAscii(text[i]) != trueText[i]) {
            return false;
        }
    }
    return true;
}

} // namespace xmls
