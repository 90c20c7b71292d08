#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ofxhost::command {

// Writes indented JSON as it goes; commas and nesting are its business, not the caller's.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& stream) : stream_(stream) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const std::string& name);

    void value(const std::string& text);
    void value(const char* text);
    // Not-a-number and infinities, which JSON cannot hold, are written as null.
    void value(double number);
    void value(int number);
    void value(bool flag);
    void null();

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newLine();
    void writeString(const std::string& text);

    std::ostream& stream_;
    // Per open object or array: whether it has an element yet.
    std::vector<bool> hasElements_;
    bool afterKey_ = false;
};

} // namespace ofxhost::command
