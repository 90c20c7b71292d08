#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gpuRuntime {

// The live objects of one kind behind handles that are their addresses. Handles are only looked
// up, never dereferenced, so an unknown or stale one finds nothing.
template <class Handle, class Object> class ObjectRegistry {
public:
    using Pointer = std::shared_ptr<Object>;

    Object* add(Pointer object) {
        Object* handle = object.get();
        std::lock_guard<std::mutex> lock(mutex);
        objects.emplace(handle, std::move(object));
        return handle;
    }

    // The object taken out of the registry; null for a handle that is not live.
    Pointer remove(Handle handle) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = objects.find(handle);
        if (found == objects.end()) {
            return nullptr;
        }
        Pointer object = std::move(found->second);
        objects.erase(found);
        return object;
    }

    // Null for a handle that is not live.
    Pointer find(Handle handle) const {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = objects.find(handle);
        return found == objects.end() ? nullptr : found->second;
    }

    // The live objects for which keep(object) is true.
    template <class Keep> std::vector<Pointer> select(Keep&& keep) const {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Pointer> result;
        for (const auto& entry : objects) {
            if (keep(*entry.second)) {
                result.push_back(entry.second);
            }
        }
        return result;
    }

private:
    mutable std::mutex mutex;
    std::unordered_map<Handle, Pointer> objects;
};

} // namespace gpuRuntime
