#pragma once

#include <string>

// UTF-8 to UTF-16. Each ill-formed part of the input becomes one U+FFFD, so every input has a
// result and every platform gives the same one.
std::u16string utf8ToWide(const std::string& utf8);
