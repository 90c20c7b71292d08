#pragma once

#include "xmls/MemberBase.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace xmls {

class Collection;

// An object saved as one XML element: its members, its child objects and its collections, each
// registered under a name. Nothing registered is owned; everything must outlive the object.
class Serializable {
public:
    Serializable();
    virtual ~Serializable();

    // A copy would share the original's registered members and children.
    Serializable(const Serializable&) = delete;
    Serializable& operator=(const Serializable&) = delete;

    void setClassName(std::string name);
    const std::string& getClassName() const { return className; }
    const std::string& getVersion() const { return version; }

    void registerMember(std::string name, MemberBase& member, std::string initialValue);
    // Throws std::invalid_argument for a null child.
    void registerClass(std::string name, Serializable* child);
    void registerCollection(Collection& collection);

    std::string toXmlString() const;
    // False, with the object unchanged, when the text is not a well-formed UTF-8 XML document
    // with a top-level "SerializableClass" element.
    static bool fromXmlString(const std::string& xml, Serializable* object);

    void writeElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& parent) const;
    void readElement(const tinyxml2::XMLElement& element);
    // How many times the latest readElement set a registered member from a "Member" element;
    // 0 when the element named none of them.
    std::size_t countMembersRead() const { return membersRead; }

private:
    struct MemberEntry {
        std::string name;
        MemberBase* member;
    };
    struct ClassEntry {
        std::string name;
        Serializable* child;
    };

    void readMembers(const tinyxml2::XMLElement& element);
    void readClasses(const tinyxml2::XMLElement& element);
    void readCollections(const tinyxml2::XMLElement& element);

    std::string className = "Serializable";
    std::string version = "1";
    std::vector<MemberEntry> memberEntries;
    std::vector<ClassEntry> classEntries;
    std::vector<Collection*> collections;
    std::size_t membersRead = 0;
};

} // namespace xmls
