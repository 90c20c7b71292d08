#pragma once

#include "xmls/MemberBase.h"

namespace xmls {

// Stored as "true" or "false" through setValue.
class xBool : public MemberBase {
public:
    // True for "true" in any letter case, false for everything else.
    bool getBool() const;
};

} // namespace xmls
