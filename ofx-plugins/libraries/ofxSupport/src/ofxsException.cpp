#include "ofxsException.h"

#include "ofxImageEffect.h"
#include "ofxsLog.h"

#include <new>

namespace OFX {

namespace {

bool isSuccessOrReply(OfxStatus status) {
    return status == kOfxStatOK || status == kOfxStatReplyYes || status == kOfxStatReplyNo ||
           status == kOfxStatReplyDefault;
}

} // namespace

const char* mapStatusToString(OfxStatus status) {
    switch (status) {
    case kOfxStatOK:
        return "kOfxStatOK";
    case kOfxStatFailed:
        return "kOfxStatFailed";
    case kOfxStatErrFatal:
        return "kOfxStatErrFatal";
    case kOfxStatErrUnknown:
        return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature:
        return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported:
        return "kOfxStatErrUnsupported";
    case kOfxStatErrExists:
        return "kOfxStatErrExists";
    case kOfxStatErrFormat:
        return "kOfxStatErrFormat";
    case kOfxStatErrMemory:
        return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle:
        return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex:
        return "kOfxStatErrBadIndex";
    case kOfxStatErrValue:
        return "kOfxStatErrValue";
    case kOfxStatReplyYes:
        return "kOfxStatReplyYes";
    case kOfxStatReplyNo:
        return "kOfxStatReplyNo";
    case kOfxStatReplyDefault:
        return "kOfxStatReplyDefault";
    case kOfxStatErrImageFormat:
        return "kOfxStatErrImageFormat";
    default:
        return "UNKNOWN STATUS CODE";
    }
}

void throwSuiteStatusException(OfxStatus status) {
    if (isSuccessOrReply(status)) {
        return;
    }
    if (status == kOfxStatErrMemory) {
        throw std::bad_alloc();
    }
    throw Exception::Suite(status);
}

void throwPropertyStatusException(OfxStatus status, const char* propertyName) {
    switch (status) {
    case kOfxStatErrUnknown:
    case kOfxStatErrUnsupported:
        throw Exception::PropertyUnknownToHost(propertyName);
    case kOfxStatErrValue:
        throw Exception::PropertyValueIllegalToHost(propertyName);
    default:
        throwSuiteStatusException(status);
    }
}

std::string describeException(const std::exception& failure) {
    if (dynamic_cast<const Exception::PropertyUnknownToHost*>(&failure) != nullptr) {
        return std::string("property unknown to the host: ") + failure.what();
    }
    if (dynamic_cast<const Exception::PropertyValueIllegalToHost*>(&failure) != nullptr) {
        return std::string("value refused by the host for property ") + failure.what();
    }
    if (dynamic_cast<const Exception::HostInadequate*>(&failure) != nullptr) {
        return std::string("host inadequate: ") + failure.what();
    }
    if (dynamic_cast<const Exception::TypeRequest*>(&failure) != nullptr) {
        return std::string("type request: ") + failure.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "out of memory";
    }
    return failure.what();
}

OfxStatus statusOfCurrentException() noexcept {
    if (!std::current_exception()) {
        return kOfxStatFailed;
    }
    try {
        throw;
    } catch (const Exception::Suite& e) {
        Log::print("%s", e.what());
        // A success status thrown as a failure must not reach the host as success.
        return isSuccessOrReply(e.status()) ? kOfxStatFailed : e.status();
    } catch (const Exception::HostInadequate& e) {
        Log::print("host inadequate: %s", e.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const Exception::PropertyUnknownToHost& e) {
        Log::print("property unknown to host: %s", e.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (const std::exception& e) {
        Log::print("%s", e.what());
        return kOfxStatFailed;
    } catch (...) {
        return kOfxStatFailed;
    }
}

} // namespace OFX
