#include "platform/Trace.h"

#include <atomic>

namespace {

std::atomic<TraceReceiver> traceReceiver{nullptr};

} // namespace

void setTraceReceiver(TraceReceiver receiver) {
    traceReceiver.store(receiver);
}

void platformTrace(const std::string& message) {
    if (const TraceReceiver receiver = traceReceiver.load()) {
        receiver(message);
    }
}
