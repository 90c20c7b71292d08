#pragma once

// Element and attribute names of the file format, compared byte for byte.
namespace xmls::xmlNames {

constexpr const char* rootElement = "SerializableClass";
constexpr const char* memberElement = "Member";
constexpr const char* classElement = "Class";
constexpr const char* collectionElement = "Collection";

constexpr const char* typeAttribute = "Type";
constexpr const char* versionAttribute = "Version";
constexpr const char* nameAttribute = "Name";

} // namespace xmls::xmlNames
