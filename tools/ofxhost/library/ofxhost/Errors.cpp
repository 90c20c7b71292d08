#include "ofxhost/Errors.h"

#include "ofxhost/Status.h"

namespace ofxhost {

namespace {

std::string describeFailure(const std::string& action, OfxStatus status,
                            const std::string& subject) {
    std::string text = action;
    if (!subject.empty()) {
        text += " (" + subject + ")";
    }
    return text + " failed with " + statusName(status);
}

} // namespace

ActionFailed::ActionFailed(std::string action, OfxStatus status, const std::string& subject)
    : HostError(describeFailure(action, status, subject)), action_(std::move(action)),
      status_(status) {}

} // namespace ofxhost
