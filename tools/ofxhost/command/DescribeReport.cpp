#include "DescribeReport.h"

#include "JsonWriter.h"

#include <iomanip>

namespace ofxhost::command {

namespace {

std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += (text.empty() ? "" : ", ") + value;
    }
    return text;
}

std::string formatted(const std::vector<double>& numbers) {
    if (numbers.size() == 1) {
        return ParamValue(numbers.front()).toString();
    }
    return ParamValue::tuple(numbers).toString();
}

std::string propertyText(const Property& property) {
    std::vector<std::string> values;
    for (const PropertyValue& value : property.values()) {
        switch (property.type()) {
        case PropertyType::String:
            values.push_back(std::get<std::string>(value));
            break;
        case PropertyType::Int:
            values.push_back(std::to_string(std::get<int>(value)));
            break;
        case PropertyType::Double:
            values.push_back(ParamValue(std::get<double>(value)).toString());
            break;
        case PropertyType::Pointer:
            values.push_back(std::get<void*>(value) == nullptr ? "null" : "set");
            break;
        }
    }
    return values.empty() ? "(none)" : joined(values);
}

const char* yesNo(bool flag) {
    return flag ? "yes" : "no";
}

void printParamText(std::ostream& stream, const ParamSummary& param) {
    stream << "  " << param.name << " (" << param.type << ") \"" << param.label << "\"\n";
    if (!param.hint.empty()) {
        stream << "      hint: " << param.hint << "\n";
    }
    stream << "      ";
    if (param.defaultValue) {
        stream << "default: " << param.defaultValue->toString() << "   ";
    }
    if (!param.minimum.empty()) {
        stream << "range: " << formatted(param.minimum) << " .. " << formatted(param.maximum)
               << "   display: " << formatted(param.displayMinimum) << " .. "
               << formatted(param.displayMaximum) << "   ";
    }
    stream << "parent: " << (param.parent.empty() ? "(none)" : param.parent)
           << "   enabled: " << yesNo(param.enabled) << "   secret: " << yesNo(param.secret)
           << "\n";
    if (!param.optionValues.empty()) {
        stream << "      options:";
        for (std::size_t index = 0; index < param.optionValues.size(); ++index) {
            stream << (index == 0 ? " " : ", ") << param.optionValues[index] << " \""
                   << (index < param.optionLabels.size() ? param.optionLabels[index] : "") << "\"";
        }
        stream << "\n";
    } else if (!param.optionLabels.empty()) {
        stream << "      options: " << joined(param.optionLabels) << "\n";
    }
}

void writePropertyJson(JsonWriter& json, const Property& property) {
    json.beginArray();
    for (const PropertyValue& value : property.values()) {
        switch (property.type()) {
        case PropertyType::String:
            json.value(std::get<std::string>(value));
            break;
        case PropertyType::Int:
            json.value(std::get<int>(value));
            break;
        case PropertyType::Double:
            json.value(std::get<double>(value));
            break;
        case PropertyType::Pointer:
            json.value(std::get<void*>(value) != nullptr);
            break;
        }
    }
    json.endArray();
}

void writeValueJson(JsonWriter& json, const ParamValue& value) {
    switch (value.kind()) {
    case ParamValue::Kind::Integer:
        json.value(value.asInt());
        return;
    case ParamValue::Kind::Number:
        json.value(value.asDouble());
        return;
    case ParamValue::Kind::Boolean:
        json.value(value.asBool());
        return;
    case ParamValue::Kind::Text:
        json.value(value.text());
        return;
    case ParamValue::Kind::Tuple:
        break;
    }
    json.beginArray();
    for (double component : value.numbers()) {
        json.value(component);
    }
    json.endArray();
}

void writeNumbersJson(JsonWriter& json, const std::string& name,
                      const std::vector<double>& numbers) {
    json.key(name);
    if (numbers.size() == 1) {
        json.value(numbers.front());
        return;
    }
    json.beginArray();
    for (double number : numbers) {
        json.value(number);
    }
    json.endArray();
}

void writeStringsJson(JsonWriter& json, const std::string& name,
                      const std::vector<std::string>& values) {
    json.key(name);
    json.beginArray();
    for (const std::string& value : values) {
        json.value(value);
    }
    json.endArray();
}

void writeParamJson(JsonWriter& json, const ParamSummary& param) {
    json.beginObject();
    json.key("name");
    json.value(param.name);
    json.key("type");
    json.value(param.type);
    json.key("label");
    json.value(param.label);
    json.key("hint");
    json.value(param.hint);
    json.key("parent");
    json.value(param.parent);
    json.key("enabled");
    json.value(param.enabled);
    json.key("secret");
    json.value(param.secret);
    if (param.defaultValue) {
        json.key("default");
        writeValueJson(json, *param.defaultValue);
    }
    if (!param.minimum.empty()) {
        writeNumbersJson(json, "min", param.minimum);
        writeNumbersJson(json, "max", param.maximum);
        writeNumbersJson(json, "displayMin", param.displayMinimum);
        writeNumbersJson(json, "displayMax", param.displayMaximum);
    }
    if (!param.optionLabels.empty() || !param.optionValues.empty()) {
        writeStringsJson(json, "options", param.optionLabels);
    }
    if (!param.optionValues.empty()) {
        writeStringsJson(json, "optionValues", param.optionValues);
    }
    json.endObject();
}

void writeClipJson(JsonWriter& json, const ClipSummary& clip) {
    json.beginObject();
    json.key("name");
    json.value(clip.name);
    json.key("label");
    json.value(clip.label);
    writeStringsJson(json, "components", clip.components);
    json.key("optional");
    json.value(clip.optional);
    json.key("isMask");
    json.value(clip.isMask);
    json.key("temporalAccess");
    json.value(clip.temporalAccess);
    json.key("supportsTiles");
    json.value(clip.supportsTiles);
    json.endObject();
}

} // namespace

void printDescriptionText(std::ostream& stream, const EffectSummary& summary) {
    stream << summary.identifier << " " << summary.version << "\n"
           << "  label        " << summary.label << "\n"
           << "  short label  " << summary.shortLabel << "\n"
           << "  long label   " << summary.longLabel << "\n"
           << "  group        " << summary.group << "\n"
           << "  description  " << summary.description << "\n"
           << "  contexts     " << joined(summary.contexts) << "\n"
           << "  bundle       " << summary.bundlePath << "\n"
           << "\nDeclarations (" << summary.context << " context)\n";
    for (const Property* property : summary.declarations) {
        stream << "  " << std::left << std::setw(48) << property->name() << " "
               << propertyText(*property) << "\n";
    }
    stream << "\nClips\n";
    for (const ClipSummary& clip : summary.clips) {
        stream << "  " << clip.name << " \"" << clip.label
               << "\"   components: " << joined(clip.components)
               << "   optional: " << yesNo(clip.optional) << "   mask: " << yesNo(clip.isMask)
               << "   temporal access: " << yesNo(clip.temporalAccess)
               << "   tiles: " << yesNo(clip.supportsTiles) << "\n";
    }
    stream << "\nParameters\n";
    for (const ParamSummary& param : summary.params) {
        printParamText(stream, param);
    }
}

void printDescriptionJson(std::ostream& stream, const EffectSummary& summary) {
    JsonWriter json(stream);
    json.beginObject();
    json.key("identifier");
    json.value(summary.identifier);
    json.key("version");
    json.value(summary.version);
    json.key("label");
    json.value(summary.label);
    json.key("shortLabel");
    json.value(summary.shortLabel);
    json.key("longLabel");
    json.value(summary.longLabel);
    json.key("group");
    json.value(summary.group);
    json.key("description");
    json.value(summary.description);
    json.key("bundle");
    json.value(summary.bundlePath);
    writeStringsJson(json, "contexts", summary.contexts);
    json.key("context");
    json.value(summary.context);
    json.key("declarations");
    json.beginObject();
    for (const Property* property : summary.declarations) {
        json.key(property->name());
        writePropertyJson(json, *property);
    }
    json.endObject();
    json.key("clips");
    json.beginArray();
    for (const ClipSummary& clip : summary.clips) {
        writeClipJson(json, clip);
    }
    json.endArray();
    json.key("parameters");
    json.beginArray();
    for (const ParamSummary& param : summary.params) {
        writeParamJson(json, param);
    }
    json.endArray();
    json.endObject();
}

} // namespace ofxhost::command
