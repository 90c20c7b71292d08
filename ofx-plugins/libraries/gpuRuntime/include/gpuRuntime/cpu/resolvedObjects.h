#pragma once

// The texture or surface objects a CPU thread has resolved during one launch, so that a kernel's
// accesses find their view without asking the runtime's handle table each time.

namespace gpuRuntime::detail {

template <class View> class ResolvedObjects {
public:
    // The view of a handle resolved before, or null. Handle 0 is never live, so it matches only
    // empty entries, whose view is null.
    const View* find(unsigned long long handle) const noexcept {
        for (int i = 0; i < capacity; ++i) {
            if (handles_[i] == handle) {
                return views_[i];
            }
        }
        return nullptr;
    }

    // Kernels use a few objects each; beyond that the oldest entry makes room.
    void remember(unsigned long long handle, const View* view) noexcept {
        handles_[next_] = handle;
        views_[next_] = view;
        next_ = (next_ + 1) % capacity;
    }

private:
    static constexpr int capacity = 4;
    unsigned long long handles_[capacity] = {};
    const View* views_[capacity] = {};
    int next_ = 0;
};

} // namespace gpuRuntime::detail
