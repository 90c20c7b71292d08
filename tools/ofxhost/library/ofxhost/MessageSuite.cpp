#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace ofxhost {

namespace {

const std::vector<std::string> messageTypes = {kOfxMessageFatal,   kOfxMessageError,
                                               kOfxMessageWarning, kOfxMessageMessage,
                                               kOfxMessageLog,     kOfxMessageQuestion};
const std::vector<std::string> persistentTypes = {kOfxMessageError, kOfxMessageWarning,
                                                  kOfxMessageMessage};

std::string formatText(const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool isOneOf(const std::vector<std::string>& values, const char* value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

OfxStatus post(const char* call, void* handle, const char* messageType, const char* messageId,
               const char* format, va_list arguments, bool persistent) {
    return guardSuiteCall(call, [&] {
        HostContext& context = HostContext::current();
        EffectObject* effect = EffectObject::fromHandle(handle);
        if (persistent ? (effect == nullptr || effect->services() == nullptr)
                       : (handle != nullptr && effect == nullptr)) {
            return context.refuse(call, kOfxStatErrBadHandle,
                                  persistent ? "not a live instance" : "not a live image effect");
        }
        if (messageType == nullptr || format == nullptr) {
            return context.refuse(call, kOfxStatErrValue, "no message type or no format");
        }
        if (!isOneOf(persistent ? persistentTypes : messageTypes, messageType)) {
            return context.refuse(call, kOfxStatErrValue,
                                  std::string(messageType) + " is not a message type here");
        }
        PluginMessage message{messageType, messageId != nullptr ? messageId : "",
                              formatText(format, arguments), persistent};
        if (context.options().messageListener) {
            context.options().messageListener(message);
        }
        context.journal().recordMessage(std::move(message));
        if (std::string(messageType) == kOfxMessageQuestion) {
            return context.options().questionReply;
        }
        return kOfxStatOK;
    });
}

OfxStatus message(void* handle, const char* messageType, const char* messageId, const char* format,
                  ...) {
    va_list arguments;
    va_start(arguments, format);
    OfxStatus status = post("message", handle, messageType, messageId, format, arguments, false);
    va_end(arguments);
    return status;
}

OfxStatus setPersistentMessage(void* handle, const char* messageType, const char* messageId,
                               const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    OfxStatus status =
        post("setPersistentMessage", handle, messageType, messageId, format, arguments, true);
    va_end(arguments);
    return status;
}

OfxStatus clearPersistentMessage(void* handle) {
    return guardSuiteCall("clearPersistentMessage", [&] {
        HostContext& context = HostContext::current();
        EffectObject* effect = EffectObject::fromHandle(handle);
        if (effect == nullptr || effect->services() == nullptr) {
            return context.refuse("clearPersistentMessage", kOfxStatErrBadHandle,
                                  "not a live instance");
        }
        PluginMessage cleared;
        cleared.persistent = true;
        cleared.cleared = true;
        context.journal().recordMessage(std::move(cleared));
        return kOfxStatOK;
    });
}

} // namespace

const OfxMessageSuiteV2* messageSuite() {
    static const OfxMessageSuiteV2 suite = {message, setPersistentMessage, clearPersistentMessage};
    return &suite;
}

} // namespace ofxhost
