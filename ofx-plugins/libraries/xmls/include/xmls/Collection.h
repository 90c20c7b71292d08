#pragma once

#include "xmls/Serializable.h"

#include <memory>
#include <string>
#include <vector>

namespace xmls {

// A named list of child objects of one kind, written as one "Collection" element.
class Collection {
public:
    explicit Collection(std::string name);

    // Makes a new item of the collection's kind, owned by the collection, and appends it.
    virtual Serializable* createItem() = 0;
    virtual ~Collection();

    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    const std::string& getName() const { return name; }
    const std::vector<Serializable*>& getItems() const { return items; }

    // Appends an item that stays owned by the caller.
    void addItem(Serializable& item);
    // Deletes the owned items and empties the list.
    void clear();

protected:
    Serializable* adoptItem(std::unique_ptr<Serializable> item);

private:
    std::string name;
    std::vector<Serializable*> items;
    // The items that the collection made, and deletes when cleared.
    std::vector<std::unique_ptr<Serializable>> ownedItems;
};

// A collection whose items are default-constructed objects of type Item.
template <class Item> class CollectionOf : public Collection {
public:
    using Collection::Collection;

    Item* createItem() override {
        auto item = std::make_unique<Item>();
        Item* created = item.get();
        adoptItem(std::move(item));
        return created;
    }
};

} // namespace xmls
