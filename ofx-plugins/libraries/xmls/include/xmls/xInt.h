#pragma once

#include "xmls/MemberBase.h"

#include <cstdint>

namespace xmls {

class xInt : public MemberBase {
public:
    void setInt(std::int32_t number);
    // 0 when the text does not start with a number or the number does not fit in 32 bits.
    std::int32_t getInt() const;
};

} // namespace xmls
