#include "vorCommon/HostMessages.h"

#include "ofxMessage.h"
#include "ofxsHost.h"
#include "ofxsLog.h"
#include "vorCommon/Logger.h"

#include <mutex>
#include <set>

namespace VOR {

bool firstTimeFor(const std::string& cause) {
    static std::mutex causesMutex;
    static std::set<std::string> causes;
    const std::lock_guard<std::mutex> lock(causesMutex);
    return causes.insert(cause).second;
}

void reportRefusal(OfxImageEffectHandle effect, const std::string& message) {
    if (!firstTimeFor(message)) {
        return;
    }
    Logger::log(message, LogLevel::error, false);
    OFX::Log::print("%s", message.c_str());
    const auto* suite =
        static_cast<const OfxMessageSuiteV1*>(OFX::fetchSuite(kOfxMessageSuite, 1, true));
    if (suite != nullptr && suite->message != nullptr) {
        suite->message(effect, kOfxMessageError, nullptr, "%s", message.c_str());
    }
}

} // namespace VOR
