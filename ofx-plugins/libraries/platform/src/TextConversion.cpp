#include "platform/TextConversion.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// What a lead byte allows (Unicode's table of well-formed UTF-8 byte sequences): how many
// continuation bytes follow, and the range of the first one, which rules out overlong forms,
// surrogates and values above U+10FFFF. Later continuation bytes are always 80..BF.
struct SequenceShape {
    int continuationCount;
    unsigned char firstLow;
    unsigned char firstHigh;
    unsigned char leadBitsMask;
};

bool shapeOfLead(unsigned char lead, SequenceShape& shape) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        shape = {1, 0x80, 0xBF, 0x1F};
    } else if (lead == 0xE0) {
        shape = {2, 0xA0, 0xBF, 0x0F};
    } else if (lead == 0xED) {
        shape = {2, 0x80, 0x9F, 0x0F};
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        shape = {2, 0x80, 0xBF, 0x0F};
    } else if (lead == 0xF0) {
        shape = {3, 0x90, 0xBF, 0x07};
    } else if (lead == 0xF4) {
        shape = {3, 0x80, 0x8F, 0x07};
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        shape = {3, 0x80, 0xBF, 0x07};
    } else {
        return false;
    }
    return true;
}

void appendUtf16(std::u16string& wide, char32_t codePoint) {
    if (codePoint < 0x10000) {
        wide.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    wide.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    wide.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

} // namespace

std::u16string utf8ToWide(const std::string& utf8) {
    std::u16string wide;
    wide.reserve(utf8.size());
    std::size_t next = 0;
    while (next < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[next++]);
        if (lead < 0x80) {
            wide.push_back(lead);
            continue;
        }
        SequenceShape shape{};
        if (!shapeOfLead(lead, shape)) {
            wide.push_back(kReplacementCharacter);
            continue;
        }
        // A sequence cut short is replaced as a whole; the byte that broke it starts afresh.
        char32_t codePoint = lead & shape.leadBitsMask;
        unsigned char low = shape.firstLow;
        unsigned char high = shape.firstHigh;
        int missing = shape.continuationCount;
        while (missing > 0 && next < utf8.size()) {
            const auto byte = static_cast<unsigned char>(utf8[next]);
            if (byte < low || byte > high) {
                break;
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
            ++next;
            --missing;
            low = 0x80;
            high = 0xBF;
        }
        appendUtf16(wide, missing == 0 ? codePoint : kReplacementCharacter);
    }
    return wide;
}
