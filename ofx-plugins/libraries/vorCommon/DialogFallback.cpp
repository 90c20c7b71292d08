#include "vorCommon/DialogFallback.h"

#include "ofxMessage.h"
#include "platform/Dialogs.h"
#include "vorCommon/HostMessages.h"

namespace VOR {

namespace {

// The identifier of the host messages that stand for dialogs.
constexpr char kDialogNotShownId[] = "dialogNotShown";

thread_local int actionDepth = 0;
thread_local bool hostToldInAction = false;

} // namespace

DialogAction::DialogAction() {
    if (actionDepth++ == 0) {
        hostToldInAction = false;
    }
}

DialogAction::~DialogAction() {
    --actionDepth;
}

void tellHostWhenDialogNotShown(OFX::ImageEffect& effect, const std::string& text) {
    if (platformDialogNotShown() == 0 || hostToldInAction) {
        return;
    }
    // Outside any action nothing limits the messages, so each one is told.
    hostToldInAction = actionDepth > 0;
    tellHost(effect.getHandle(), kOfxMessageWarning, kDialogNotShownId, text);
}

} // namespace VOR
