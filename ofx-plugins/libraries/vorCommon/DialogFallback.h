#pragma once

#include "ofxsImageEffect.h"

#include <string>

namespace VOR {

// One host action on this thread: an instance creation, a parameter change or a render. A host
// may deliver the changes that an action makes while it runs, so actions nest; the outermost
// one counts.
class DialogAction {
public:
    DialogAction();
    ~DialogAction();
    DialogAction(const DialogAction&) = delete;
    DialogAction& operator=(const DialogAction&) = delete;
};

// Called after each dialog: when the system could not show it (no dialog program), the text
// reaches the user through the host's message suite instead, once per action, so that a dialog
// program that is missing leaves one message rather than silence or a flood.
void tellHostWhenDialogNotShown(OFX::ImageEffect& effect, const std::string& text);

} // namespace VOR
