// The one mapping between host statuses and exceptions, in both directions.

#include "ofxGPURender.h"
#include "ofxsException.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

struct StatusName {
    OfxStatus status;
    const char* name;
};

TEST(MapStatusToString, NamesEveryStatusByItsIdentifier) {
    const StatusName cases[] = {
        {kOfxStatOK, "kOfxStatOK"},
        {kOfxStatFailed, "kOfxStatFailed"},
        {kOfxStatErrFatal, "kOfxStatErrFatal"},
        {kOfxStatErrUnknown, "kOfxStatErrUnknown"},
        {kOfxStatErrMissingHostFeature, "kOfxStatErrMissingHostFeature"},
        {kOfxStatErrUnsupported, "kOfxStatErrUnsupported"},
        {kOfxStatErrExists, "kOfxStatErrExists"},
        {kOfxStatErrFormat, "kOfxStatErrFormat"},
        {kOfxStatErrMemory, "kOfxStatErrMemory"},
        {kOfxStatErrBadHandle, "kOfxStatErrBadHandle"},
        {kOfxStatErrBadIndex, "kOfxStatErrBadIndex"},
        {kOfxStatErrValue, "kOfxStatErrValue"},
        {kOfxStatReplyYes, "kOfxStatReplyYes"},
        {kOfxStatReplyNo, "kOfxStatReplyNo"},
        {kOfxStatReplyDefault, "kOfxStatReplyDefault"},
        {kOfxStatErrImageFormat, "kOfxStatErrImageFormat"},
        {kOfxStatUnlicensed, "UNKNOWN STATUS CODE"},
        {kOfxStatGPUOutOfMemory, "UNKNOWN STATUS CODE"},
        {kOfxStatGPURenderFailed, "UNKNOWN STATUS CODE"},
        {-1, "UNKNOWN STATUS CODE"},
        {999, "UNKNOWN STATUS CODE"},
    };
    for (const StatusName& c : cases) {
        EXPECT_STREQ(OFX::mapStatusToString(c.status), c.name) << c.status;
    }
}

TEST(ThrowSuiteStatusException, SuccessAndRepliesPass) {
    for (OfxStatus status : {kOfxStatOK, kOfxStatReplyYes, kOfxStatReplyNo, kOfxStatReplyDefault}) {
        EXPECT_NO_THROW(OFX::throwSuiteStatusException(status)) << status;
    }
}

TEST(ThrowSuiteStatusException, OutOfMemoryIsBadAlloc) {
    EXPECT_THROW(OFX::throwSuiteStatusException(kOfxStatErrMemory), std::bad_alloc);
}

TEST(ThrowSuiteStatusException, OtherFailuresCarryTheirStatus) {
    for (OfxStatus status :
         {kOfxStatFailed, kOfxStatErrFatal, kOfxStatErrUnknown, kOfxStatErrBadHandle,
          kOfxStatErrValue, kOfxStatErrImageFormat, kOfxStatGPURenderFailed, 12345}) {
        try {
            OFX::throwSuiteStatusException(status);
            ADD_FAILURE() << "no exception for " << status;
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), status);
            EXPECT_STREQ(e.what(), OFX::mapStatusToString(status));
        }
    }
}

// What each property status becomes, named by the exception it raises.
std::string propertyOutcome(OfxStatus status) {
    try {
        OFX::throwPropertyStatusException(status, "OfxPropLabel");
        return "none";
    } catch (const OFX::Exception::PropertyUnknownToHost& e) {
        return std::string("unknown:") + e.what();
    } catch (const OFX::Exception::PropertyValueIllegalToHost& e) {
        return std::string("illegal:") + e.what();
    } catch (const OFX::Exception::Suite& e) {
        return std::string("suite:") + OFX::mapStatusToString(e.status());
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    }
}

TEST(ThrowPropertyStatusException, MapsEachStatusToItsException) {
    const std::pair<OfxStatus, const char*> cases[] = {
        {kOfxStatOK, "none"},
        {kOfxStatReplyDefault, "none"},
        {kOfxStatErrUnknown, "unknown:OfxPropLabel"},
        {kOfxStatErrUnsupported, "unknown:OfxPropLabel"},
        {kOfxStatErrValue, "illegal:OfxPropLabel"},
        {kOfxStatErrMemory, "bad_alloc"},
        {kOfxStatErrBadIndex, "suite:kOfxStatErrBadIndex"},
        {kOfxStatErrBadHandle, "suite:kOfxStatErrBadHandle"},
        {kOfxStatFailed, "suite:kOfxStatFailed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(propertyOutcome(c.first), c.second) << c.first;
    }
}

OfxStatus statusOfThrowing(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return OFX::statusOfCurrentException();
    }
    return kOfxStatOK;
}

struct ThrownStatus {
    const char* what;
    std::function<void()> thrower;
    OfxStatus expected;
};

TEST(StatusOfCurrentException, GivesTheHostAFailureStatusForEveryException) {
    const ThrownStatus cases[] = {
        {"suite status", [] { throw OFX::Exception::Suite(kOfxStatErrValue); }, kOfxStatErrValue},
        {"suite unsupported", [] { throw OFX::Exception::Suite(kOfxStatErrUnsupported); },
         kOfxStatErrUnsupported},
        {"suite carrying success", [] { throw OFX::Exception::Suite(kOfxStatOK); }, kOfxStatFailed},
        {"suite carrying a reply", [] { throw OFX::Exception::Suite(kOfxStatReplyDefault); },
         kOfxStatFailed},
        {"host inadequate", [] { throw OFX::Exception::HostInadequate("OfxParameterSuite"); },
         kOfxStatErrMissingHostFeature},
        {"property unknown", [] { throw OFX::Exception::PropertyUnknownToHost("p"); },
         kOfxStatErrMissingHostFeature},
        {"property illegal", [] { throw OFX::Exception::PropertyValueIllegalToHost("p"); },
         kOfxStatFailed},
        {"type request", [] { throw OFX::Exception::TypeRequest("wrong type"); }, kOfxStatFailed},
        {"bad_alloc", [] { throw std::bad_alloc(); }, kOfxStatErrMemory},
        {"runtime_error", [] { throw std::runtime_error("boom"); }, kOfxStatFailed},
        {"invalid_argument", [] { throw std::invalid_argument("x"); }, kOfxStatFailed},
        {"not an exception class", [] { throw 42; }, kOfxStatFailed},
    };
    for (const ThrownStatus& c : cases) {
        EXPECT_EQ(statusOfThrowing(c.thrower), c.expected) << c.what;
    }
}

TEST(StatusOfCurrentException, OutsideACatchBlockIsAFailure) {
    EXPECT_EQ(OFX::statusOfCurrentException(), kOfxStatFailed);
}

} // namespace
