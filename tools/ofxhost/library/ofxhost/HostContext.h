#pragma once

#include "ofxhost/HostOptions.h"
#include "ofxhost/Journal.h"
#include "ofxhost/MemoryPool.h"

#include <ofxCore.h>

#include <string>

namespace ofxhost {

// The state that the host's C suite functions reach: its options and its journal. The suites are
// plain C functions without a context argument, so each call reports to the context that is
// active on its thread (the host whose action is running), else to the newest live host.
class HostContext {
public:
    explicit HostContext(HostOptions options);
    ~HostContext();

    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    const HostOptions& options() const { return options_; }
    Journal& journal() { return journal_; }
    MemoryPool& memory() { return memory_; }

    // Records a suite call the host refused and returns its status, so suites can write
    // `return context.refuse(...)`.
    OfxStatus refuse(const char* call, OfxStatus status, std::string detail);

    // The refusal the options ask for on this name, or NULL.
    static const Refusal* findRefusal(const std::vector<Refusal>& refusals, const char* name);

    // Actions currently running on this host; actions are only sent from the caller's thread.
    int actionDepth() const { return actionDepth_; }
    void enterAction() { ++actionDepth_; }
    void leaveAction() { --actionDepth_; }

    static HostContext& current();

    // Makes a context the active one on this thread for its lifetime.
    class Activation {
    public:
        explicit Activation(HostContext& context);
        ~Activation();

        Activation(const Activation&) = delete;
        Activation& operator=(const Activation&) = delete;

    private:
        HostContext* previous_;
    };

private:
    HostOptions options_;
    Journal journal_;
    MemoryPool memory_;
    int actionDepth_ = 0;
};

} // namespace ofxhost
