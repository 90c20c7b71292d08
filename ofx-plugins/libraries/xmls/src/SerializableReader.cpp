#include "xmls/Serializable.h"

#include "DocumentCharacters.h"
#include "XmlNames.h"
#include "xmls/Collection.h"

#include <tinyxml2.h>

namespace xmls {

namespace {

template <class Visit>
void forEachChildElement(const tinyxml2::XMLElement& parent, const char* name, Visit visit) {
    for (const tinyxml2::XMLElement* child = parent.FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name)) {
        visit(*child);
    }
}

// An element without a "Name" names nothing, so it is skipped like an unknown name.
template <class Visit>
void forEachNamedChildElement(const tinyxml2::XMLElement& parent, const char* elementName,
                              Visit visit) {
    forEachChildElement(parent, elementName, [&](const tinyxml2::XMLElement& child) {
        if (const char* name = child.Attribute(xmlNames::nameAttribute)) {
            visit(child, std::string(name));
        }
    });
}

void readItems(Collection& collection, const tinyxml2::XMLElement& list) {
    forEachChildElement(list, xmlNames::classElement, [&](const tinyxml2::XMLElement& item) {
        collection.createItem()->readElement(item);
    });
}

} // namespace

bool Serializable::fromXmlString(const std::string& xml, Serializable* object) {
    if (object == nullptr || !isUtf8DocumentText(xml)) {
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement(xmlNames::rootElement);
    if (root == nullptr || !hasOnlyValidCharacterReferences(xml)) {
        return false;
    }
    object->readElement(*root);
    return true;
}

// A missing "Type" or "Version" replaces nothing: the object keeps its own.
void Serializable::readElement(const tinyxml2::XMLElement& element) {
    if (const char* type = element.Attribute(xmlNames::typeAttribute)) {
        className = type;
    }
    if (const char* fileVersion = element.Attribute(xmlNames::versionAttribute)) {
        version = fileVersion;
    }
    membersRead = 0;
    readMembers(element);
    readClasses(element);
    readCollections(element);
}

void Serializable::readMembers(const tinyxml2::XMLElement& element) {
    forEachNamedChildElement(element, xmlNames::memberElement,
                             [&](const tinyxml2::XMLElement& member, const std::string& name) {
                                 const char* text = member.GetText();
                                 for (MemberEntry& entry : memberEntries) {
                                     if (entry.name == name) {
                                         entry.member->setValue(text != nullptr ? text : "");
                                         ++membersRead;
                                     }
                                 }
                             });
}

void Serializable::readClasses(const tinyxml2::XMLElement& element) {
    forEachNamedChildElement(element, xmlNames::classElement,
                             [&](const tinyxml2::XMLElement& child, const std::string& name) {
                                 for (ClassEntry& entry : classEntries) {
                                     if (entry.name == name) {
                                         entry.child->readElement(child);
                                     }
                                 }
                             });
}

void Serializable::readCollections(const tinyxml2::XMLElement& element) {
    forEachNamedChildElement(element, xmlNames::collectionElement,
                             [&](const tinyxml2::XMLElement& list, const std::string& name) {
                                 for (Collection* collection : collections) {
                                     if (collection->getName() == name) {
                                         readItems(*collection, list);
                                     }
                                 }
                             });
}

} // namespace xmls
