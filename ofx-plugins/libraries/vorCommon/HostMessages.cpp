#include "vorCommon/HostMessages.h"

#include "ofxMessage.h"
#include "ofxsHost.h"
#include "ofxsLog.h"
#include "vorCommon/Logger.h"

#include <mutex>
#include <set>
#include <utility>

namespace VOR {

namespace {

constexpr char kGpuProblemId[] = "gpu";

} // namespace

bool firstTimeFor(const std::string& cause) {
    static std::mutex causesMutex;
    static std::set<std::string> causes;
    const std::lock_guard<std::mutex> lock(causesMutex);
    return causes.insert(cause).second;
}

void tellHost(OfxImageEffectHandle effect, const char* type, const char* id,
              const std::string& text) {
    const auto* suite =
        static_cast<const OfxMessageSuiteV1*>(OFX::fetchSuite(kOfxMessageSuite, 1, true));
    if (suite != nullptr && suite->message != nullptr) {
        suite->message(effect, type, id, "%s", text.c_str());
    }
}

void reportRefusal(OfxImageEffectHandle effect, const std::string& message) {
    if (!firstTimeFor(message)) {
        return;
    }
    Logger::log(message, LogLevel::error, false);
    OFX::Log::print("%s", message.c_str());
    tellHost(effect, kOfxMessageError, nullptr, message);
}

GpuProblemMessage::GpuProblemMessage(std::string effectName) : effectName_(std::move(effectName)) {}

void GpuProblemMessage::show(OFX::ImageEffect& effect, const std::string& reason) {
    effect.setPersistentMessage(OFX::Message::eMessageError, kGpuProblemId,
                                effectName_ + " cannot render on the GPU: " + reason + ".");
    shown_.store(true);
}

void GpuProblemMessage::clear(OFX::ImageEffect& effect) {
    if (shown_.exchange(false)) {
        effect.clearPersistentMessage();
    }
}

} // namespace VOR
