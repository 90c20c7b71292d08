#pragma once

#include <string>

// UTF-16 text from a Windows call to UTF-8; empty when it does not convert.
std::string wideToUtf8(const wchar_t* wide);
