#include "xmls/xInt.h"

#include <locale>
#include <sstream>

namespace xmls {

// The classic locale keeps the text free of digit grouping whatever locale the host has set.
void xInt::setInt(std::int32_t number) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << number;
    setValue(text.str());
}

std::int32_t xInt::getInt() const {
    std::istringstream text(getValue());
    text.imbue(std::locale::classic());
    std::int32_t number = 0;
    text >> number;
    return text.fail() ? 0 : number;
}

} // namespace xmls
