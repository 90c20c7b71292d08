#include "xmls/Serializable.h"

#include <stdexcept>
#include <utility>

namespace xmls {

Serializable::Serializable() = default;

// Registered collections are left alone: one held by a derived object is already destroyed by the
// time this runs, and each collection deletes the items it owns itself.
Serializable::~Serializable() = default;

void Serializable::setClassName(std::string name) {
    className = std::move(name);
}

void Serializable::registerMember(std::string name, MemberBase& member, std::string initialValue) {
    member.setValue(std::move(initialValue));
    memberEntries.push_back({std::move(name), &member});
}

void Serializable::registerClass(std::string name, Serializable* child) {
    if (child == nullptr) {
        throw std::invalid_argument("xmls: cannot register a null child object as \"" + name +
                                    "\"");
    }
    classEntries.push_back({std::move(name), child});
}

void Serializable::registerCollection(Collection& collection) {
    collections.push_back(&collection);
}

} // namespace xmls
