#include "CudaRenderContexts.h"

#include "CudaRenderContextSetup.h"

std::unordered_map<cudaStream_t, CudaRenderContext> renderContexts;
std::mutex renderContextsMutex;

namespace {

// Destroyed just before the cache when the library unloads: the records the contexts point to
// go with it.
struct ContextRecordsAtUnload {
    ~ContextRecordsAtUnload() {
        for (auto& entry : renderContexts) {
            dropRenderContextRecords(entry.second);
        }
    }
} contextRecordsAtUnload;

} // namespace

StreamRenderContext renderContextOf(cudaStream_t stream, int width, int height,
                                    const VOR::MorvelaneModulesSettings& settings) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    const auto known = renderContexts.find(stream);
    if (known != renderContexts.end()) {
        return {known->second, false};
    }
    // Built before it is added, so that the cache never holds a half-made context.
    CudaRenderContext context = buildRenderContext(stream, width, height, settings);
    return {renderContexts.emplace(stream, std::move(context)).first->second, true};
}
