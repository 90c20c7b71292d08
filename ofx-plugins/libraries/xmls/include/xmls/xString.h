#pragma once

#include "xmls/MemberBase.h"

namespace xmls {

class xString : public MemberBase {};

} // namespace xmls
