#pragma once

#include <string>

namespace xmls {

// A value saved under a name. It is held and written as UTF-8 text; the typed members only add
// conversions.
class MemberBase {
public:
    virtual ~MemberBase() = default;

    void setValue(std::string text);
    const std::string& getValue() const { return value; }

private:
    std::string value;
};

} // namespace xmls
