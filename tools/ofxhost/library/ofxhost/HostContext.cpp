#include "ofxhost/HostContext.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace ofxhost {

namespace {

thread_local HostContext* activeContext = nullptr;

struct LiveContexts {
    std::mutex mutex;
    std::vector<HostContext*> contexts;
};

LiveContexts& liveContexts() {
    static LiveContexts* live = new LiveContexts;
    return *live;
}

// Receives the reports of calls made when no host is alive at all.
HostContext& orphanContext() {
    static HostContext* orphan = new HostContext(HostOptions{});
    return *orphan;
}

} // namespace

HostContext::HostContext(HostOptions options) : options_(std::move(options)) {
    LiveContexts& live = liveContexts();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.contexts.push_back(this);
}

HostContext::~HostContext() {
    LiveContexts& live = liveContexts();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.contexts.erase(std::remove(live.contexts.begin(), live.contexts.end(), this),
                        live.contexts.end());
}

OfxStatus HostContext::refuse(const char* call, OfxStatus status, std::string detail) {
    journal_.recordError(SuiteError{call, status, std::move(detail)});
    return status;
}

const Refusal* HostContext::findRefusal(const std::vector<Refusal>& refusals, const char* name) {
    for (const Refusal& refusal : refusals) {
        if (refusal.name == name) {
            return &refusal;
        }
    }
    return nullptr;
}

HostContext& HostContext::current() {
    if (activeContext != nullptr) {
        return *activeContext;
    }
    {
        LiveContexts& live = liveContexts();
        std::lock_guard<std::mutex> lock(live.mutex);
        if (!live.contexts.empty()) {
            return *live.contexts.back();
        }
    }
    // Made outside the lock: it registers itself as a live context.
    return orphanContext();
}

HostContext::Activation::Activation(HostContext& context) : previous_(activeContext) {
    activeContext = &context;
}

HostContext::Activation::~Activation() {
    activeContext = previous_;
}

} // namespace ofxhost
