#include "xmls/Collection.h"

#include <utility>

namespace xmls {

Collection::Collection(std::string name) : name(std::move(name)) {}

Collection::~Collection() = default;

void Collection::addItem(Serializable& item) {
    items.push_back(&item);
}

void Collection::clear() {
    items.clear();
    ownedItems.clear();
}

// Ownership is taken first, so an item is never lost if listing it fails.
Serializable* Collection::adoptItem(std::unique_ptr<Serializable> item) {
    Serializable* adopted = item.get();
    ownedItems.push_back(std::move(item));
    items.push_back(adopted);
    return adopted;
}

} // namespace xmls
