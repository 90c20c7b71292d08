#include "xmls/Serializable.h"

#include "XmlNames.h"
#include "xmls/Collection.h"

#include <tinyxml2.h>

#include <algorithm>

namespace xmls {

namespace {

void setTypeAndVersion(tinyxml2::XMLElement& element, const Serializable& object) {
    element.SetAttribute(xmlNames::typeAttribute, object.getClassName().c_str());
    element.SetAttribute(xmlNames::versionAttribute, object.getVersion().c_str());
}

// tinyxml2 drops text made only of white space when it parses, so such a value is written as
// CDATA, which keeps it.
tinyxml2::XMLText* newValueText(tinyxml2::XMLDocument& document, const std::string& value) {
    tinyxml2::XMLText* text = document.NewText(value.c_str());
    const bool onlyWhiteSpace =
        !value.empty() && std::all_of(value.begin(), value.end(),
                                      [](char c) { return tinyxml2::XMLUtil::IsWhiteSpace(c); });
    text->SetCData(onlyWhiteSpace);
    return text;
}

} // namespace

std::string Serializable::toXmlString() const {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement(xmlNames::rootElement);
    setTypeAndVersion(*root, *this);
    document.InsertEndChild(root);
    writeElement(document, *root);

    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The printer's size counts its terminating NUL.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

void Serializable::writeElement(tinyxml2::XMLDocument& document,
                                tinyxml2::XMLElement& parent) const {
    for (const MemberEntry& entry : memberEntries) {
        tinyxml2::XMLElement* member = parent.InsertNewChildElement(xmlNames::memberElement);
        member->SetAttribute(xmlNames::nameAttribute, entry.name.c_str());
        member->InsertEndChild(newValueText(document, entry.member->getValue()));
    }
    for (const ClassEntry& entry : classEntries) {
        tinyxml2::XMLElement* child = parent.InsertNewChildElement(xmlNames::classElement);
        child->SetAttribute(xmlNames::nameAttribute, entry.name.c_str());
        setTypeAndVersion(*child, *entry.child);
        entry.child->writeElement(document, *child);
    }
    for (const Collection* collection : collections) {
        tinyxml2::XMLElement* list = parent.InsertNewChildElement(xmlNames::collectionElement);
        list->SetAttribute(xmlNames::nameAttribute, collection->getName().c_str());
        for (const Serializable* item : collection->getItems()) {
            tinyxml2::XMLElement* itemElement = list->InsertNewChildElement(xmlNames::classElement);
            setTypeAndVersion(*itemElement, *item);
            item->writeElement(document, *itemElement);
        }
    }
}

} // namespace xmls
