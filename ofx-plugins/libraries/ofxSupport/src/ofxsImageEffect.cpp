#include "ofxsImageEffect.h"

#include "ofxsSuites.h"

namespace OFX {

namespace {

OfxPropertySetHandle instancePropertySet(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().getPropertySet(handle, &props));
    return props;
}

OfxParamSetHandle instanceParamSet(OfxImageEffectHandle handle) {
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(Private::effectSuite().getParamSet(handle, &paramSet));
    return paramSet;
}

const char* messageTypeString(Message::MessageTypeEnum type) {
    switch (type) {
    case Message::eMessageFatal:
        return kOfxMessageFatal;
    case Message::eMessageError:
        return kOfxMessageError;
    case Message::eMessageWarning:
        return kOfxMessageWarning;
    case Message::eMessageLog:
        return kOfxMessageLog;
    case Message::eMessageQuestion:
        return kOfxMessageQuestion;
    case Message::eMessageMessage:
    default:
        return kOfxMessageMessage;
    }
}

Message::MessageReplyEnum replyOf(OfxStatus status) {
    switch (status) {
    case kOfxStatOK:
        return Message::eMessageReplyOK;
    case kOfxStatReplyYes:
        return Message::eMessageReplyYes;
    case kOfxStatReplyNo:
        return Message::eMessageReplyNo;
    default:
        return Message::eMessageReplyFailed;
    }
}

} // namespace

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : _effectHandle(handle), _effectProps(instancePropertySet(handle)),
      _context(mapContextStringToEnum(_effectProps.propGetString(kOfxImageEffectPropContext))) {
    setParamSetHandle(instanceParamSet(handle));
    _effectProps.propSetPointer(kOfxPropInstanceData, this);
}

ImageEffect::~ImageEffect() {
    _effectProps.propSetPointer(kOfxPropInstanceData, nullptr, false);
}

bool ImageEffect::isInteractive() const {
    return _effectProps.propGetInt(kOfxPropIsInteractive, false) != 0;
}

Clip* ImageEffect::fetchClip(const std::string& name) {
    std::lock_guard<std::mutex> lock(_clipMutex);
    const auto found = _fetchedClips.find(name);
    if (found != _fetchedClips.end()) {
        return found->second.get();
    }
    OfxImageClipHandle clipHandle = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(
        Private::effectSuite().clipGetHandle(_effectHandle, name.c_str(), &clipHandle, &props));
    if (!clipHandle || !props) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    auto clip = std::make_unique<Clip>(name, clipHandle, props);
    Clip* result = clip.get();
    _fetchedClips.emplace(name, std::move(clip));
    return result;
}

bool ImageEffect::abort() const {
    return Private::effectSuite().abort(_effectHandle) != 0;
}

Message::MessageReplyEnum ImageEffect::sendMessage(Message::MessageTypeEnum type,
                                                   const std::string& id,
                                                   const std::string& message) {
    const OfxMessageSuiteV1* suite = Private::gMessageSuite;
    if (!suite) {
        return Message::eMessageReplyFailed;
    }
    return replyOf(
        suite->message(_effectHandle, messageTypeString(type), id.c_str(), "%s", message.c_str()));
}

Message::MessageReplyEnum ImageEffect::setPersistentMessage(Message::MessageTypeEnum type,
                                                            const std::string& id,
                                                            const std::string& message) {
    const OfxMessageSuiteV2* suite = Private::gMessageSuiteV2;
    if (!suite) {
        return Message::eMessageReplyFailed;
    }
    return replyOf(suite->setPersistentMessage(_effectHandle, messageTypeString(type), id.c_str(),
                                               "%s", message.c_str()));
}

void ImageEffect::clearPersistentMessage() {
    if (const OfxMessageSuiteV2* suite = Private::gMessageSuiteV2) {
        suite->clearPersistentMessage(_effectHandle);
    }
}

void ImageEffect::progressStart(const std::string& message, const std::string& messageId) {
    if (const OfxProgressSuiteV2* v2 = Private::gProgressSuiteV2) {
        _progressStarted =
            v2->progressStart(_effectHandle, message.c_str(), messageId.c_str()) == kOfxStatOK;
    } else if (const OfxProgressSuiteV1* v1 = Private::gProgressSuiteV1) {
        _progressStarted = v1->progressStart(_effectHandle, message.c_str()) == kOfxStatOK;
    }
}

bool ImageEffect::progressUpdate(double fraction) {
    if (!_progressStarted) {
        return true;
    }
    OfxStatus status = kOfxStatOK;
    if (const OfxProgressSuiteV2* v2 = Private::gProgressSuiteV2) {
        status = v2->progressUpdate(_effectHandle, fraction);
    } else if (const OfxProgressSuiteV1* v1 = Private::gProgressSuiteV1) {
        status = v1->progressUpdate(_effectHandle, fraction);
    }
    return status != kOfxStatReplyNo;
}

void ImageEffect::progressEnd() {
    if (!_progressStarted) {
        return;
    }
    _progressStarted = false;
    if (const OfxProgressSuiteV2* v2 = Private::gProgressSuiteV2) {
        v2->progressEnd(_effectHandle);
    } else if (const OfxProgressSuiteV1* v1 = Private::gProgressSuiteV1) {
        v1->progressEnd(_effectHandle);
    }
}

double ImageEffect::timeLineGetTime() {
    double time = 0;
    if (const OfxTimeLineSuiteV1* suite = Private::gTimeLineSuite) {
        if (suite->getTime(_effectHandle, &time) != kOfxStatOK) {
            time = 0;
        }
    }
    return time;
}

void ImageEffect::timeLineGotoTime(double time) {
    if (const OfxTimeLineSuiteV1* suite = Private::gTimeLineSuite) {
        suite->gotoTime(_effectHandle, time);
    }
}

void ImageEffect::timeLineGetBounds(double& first, double& last) {
    first = 0;
    last = 0;
    const OfxTimeLineSuiteV1* suite = Private::gTimeLineSuite;
    if (suite && suite->getTimeBounds(_effectHandle, &first, &last) != kOfxStatOK) {
        first = 0;
        last = 0;
    }
}

} // namespace OFX
