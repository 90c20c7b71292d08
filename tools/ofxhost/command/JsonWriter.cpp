#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ofxhost::command {

void JsonWriter::newLine() {
    stream_ << '\n' << std::string(hasElements_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasElements_.empty()) {
        if (hasElements_.back()) {
            stream_ << ',';
        }
        hasElements_.back() = true;
        newLine();
    }
}

void JsonWriter::open(char bracket) {
    beforeValue();
    stream_ << bracket;
    hasElements_.push_back(false);
}

void JsonWriter::close(char bracket) {
    bool hadElements = hasElements_.back();
    hasElements_.pop_back();
    if (hadElements) {
        newLine();
    }
    stream_ << bracket;
    if (hasElements_.empty()) {
        stream_ << '\n';
    }
}

void JsonWriter::beginObject() {
    open('{');
}
void JsonWriter::endObject() {
    close('}');
}
void JsonWriter::beginArray() {
    open('[');
}
void JsonWriter::endArray() {
    close(']');
}

void JsonWriter::key(const std::string& name) {
    beforeValue();
    writeString(name);
    stream_ << ": ";
    afterKey_ = true;
}

void JsonWriter::writeString(const std::string& text) {
    stream_ << '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            stream_ << "\\\"";
            break;
        case '\\':
            stream_ << "\\\\";
            break;
        case '\n':
            stream_ << "\\n";
            break;
        case '\r':
            stream_ << "\\r";
            break;
        case '\t':
            stream_ << "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                stream_ << escaped;
            } else {
                stream_ << c;
            }
        }
    }
    stream_ << '"';
}

void JsonWriter::value(const std::string& text) {
    beforeValue();
    writeString(text);
}

void JsonWriter::value(const char* text) {
    value(std::string(text));
}

void JsonWriter::value(double number) {
    if (!std::isfinite(number)) {
        null();
        return;
    }
    beforeValue();
    // The shortest text that reads back as the same double.
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    stream_.write(digits, result.ptr - digits);
}

void JsonWriter::value(int number) {
    beforeValue();
    stream_ << number;
}

void JsonWriter::value(bool flag) {
    beforeValue();
    stream_ << (flag ? "true" : "false");
}

void JsonWriter::null() {
    beforeValue();
    stream_ << "null";
}

} // namespace ofxhost::command
