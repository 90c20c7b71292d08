#pragma once

#include <mutex>
#include <unordered_map>

namespace ofxhost {

// Every live object of one kind that a plug-in may hold a handle to, so that a handle is looked
// up before it is used: a stale or foreign pointer is refused, never dereferenced. `Tag` keeps
// apart handles of different meaning to the same kind of object.
template <typename Object, typename Tag = Object> class HandleRegistry {
public:
    static Object* find(const void* handle) {
        State& registry = state();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.objects.find(handle);
        return found == registry.objects.end() ? nullptr : found->second;
    }

    static void add(const void* handle, Object* object) {
        State& registry = state();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.objects[handle] = object;
    }

    static void remove(const void* handle) {
        State& registry = state();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.objects.erase(handle);
    }

private:
    struct State {
        std::mutex mutex;
        std::unordered_map<const void*, Object*> objects;
    };

    // Never destroyed, so objects that outlive static destruction can still unregister.
    static State& state() {
        static State* registry = new State;
        return *registry;
    }
};

// Registers an object under a handle for as long as this member lives. Declare it last, so the
// handle becomes valid only once the object is complete and stops being valid first.
template <typename Object> class HandleRegistration {
public:
    HandleRegistration(const void* handle, Object* object) : handle_(handle) {
        HandleRegistry<Object>::add(handle, object);
    }
    ~HandleRegistration() { HandleRegistry<Object>::remove(handle_); }

    HandleRegistration(const HandleRegistration&) = delete;
    HandleRegistration& operator=(const HandleRegistration&) = delete;

private:
    const void* handle_;
};

} // namespace ofxhost
