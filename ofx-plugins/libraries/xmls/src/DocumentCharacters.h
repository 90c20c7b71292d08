#pragma once

#include <string>

namespace xmls {

// tinyxml2 passes bytes through unchecked and decodes a character reference it cannot represent
// into nothing, a NUL that cuts the text, a surrogate or a different character. These checks
// refuse such documents before anything is read from them.

// Valid UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) without NUL bytes.
bool isUtf8DocumentText(const std::string& xml);

// Every "&#...;" in text and attribute values is well formed and names a character the document
// may hold. Comments and CDATA sections are literal text and are not looked at.
bool hasOnlyValidCharacterReferences(const std::string& xml);

} // namespace xmls
