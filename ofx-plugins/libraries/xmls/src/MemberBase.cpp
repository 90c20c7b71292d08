#include "xmls/MemberBase.h"

#include <utility>

namespace xmls {

void MemberBase::setValue(std::string text) {
    value = std::move(text);
}

} // namespace xmls
