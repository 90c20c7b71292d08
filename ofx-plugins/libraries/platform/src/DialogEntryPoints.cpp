#include "SystemDialogs.h"
#include "platform/Dialogs.h"

#include <cstring>

namespace {

constexpr int kAnswerNo = 0;
constexpr int kAnswerOkOrYes = 1;

std::string dialogText(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

bool sameText(const char* text, const char* expected) {
    return text != nullptr && std::strcmp(text, expected) == 0;
}

MessageBoxKind messageBoxKind(const char* dialogType, const char* iconType, int defaultButton) {
    MessageBoxKind kind{MessageButtons::Ok, MessageIcon::Info, defaultButton == kAnswerOkOrYes};
    if (sameText(dialogType, "yesno")) {
        kind.buttons = MessageButtons::YesNo;
    }
    if (sameText(iconType, "warning")) {
        kind.icon = MessageIcon::Warning;
    } else if (sameText(iconType, "question")) {
        kind.icon = MessageIcon::Question;
    }
    return kind;
}

// An OK box has a single answer however it was closed; a yes/no box that could not be shown
// answers with its default button.
int messageBoxAnswer(const MessageBoxKind& kind, DialogOutcome outcome) {
    if (kind.buttons == MessageButtons::Ok) {
        return kAnswerOkOrYes;
    }
    switch (outcome) {
    case DialogOutcome::Accepted:
        return kAnswerOkOrYes;
    case DialogOutcome::Declined:
        return kAnswerNo;
    case DialogOutcome::NotShown:
        break;
    }
    return kind.yesIsDefault ? kAnswerOkOrYes : kAnswerNo;
}

FileDialogRequest fileDialogRequest(FileDialogKind kind, const char* title,
                                    const char* defaultPathAndFile, int filterPatternCount,
                                    const char* const* filterPatterns,
                                    const char* filterDescription) {
    FileDialogRequest request{
        kind, dialogText(title), dialogText(defaultPathAndFile), {}, dialogText(filterDescription)};
    for (int index = 0; filterPatterns != nullptr && index < filterPatternCount; ++index) {
        if (filterPatterns[index] != nullptr && filterPatterns[index][0] != '\0') {
            request.filterPatterns.emplace_back(filterPatterns[index]);
        }
    }
    return request;
}

// Whether the latest dialog of this thread reached the user.
thread_local bool latestNotShown = false;

// tinyfiledialogs hands back a pointer it keeps; one buffer per thread lets dialogs on a render
// thread and on the interface thread never overwrite each other's answer.
char* keptPath(const std::string& path) {
    thread_local std::string buffer;
    if (path.empty()) {
        return nullptr;
    }
    buffer = path;
    return buffer.data();
}

char* fileDialogResult(const FileDialogRequest& request) {
    std::string path;
    const DialogOutcome outcome = showSystemFileDialog(request, path);
    latestNotShown = outcome == DialogOutcome::NotShown;
    return keptPath(outcome == DialogOutcome::Accepted ? path : std::string());
}

} // namespace

extern "C" int tinyfd_messageBox(const char* title, const char* message, const char* dialogType,
                                 const char* iconType, int defaultButton) {
    const MessageBoxKind kind = messageBoxKind(dialogType, iconType, defaultButton);
    latestNotShown = true;
    try {
        const DialogOutcome outcome =
            showSystemMessageBox(kind, dialogText(title), dialogText(message));
        latestNotShown = outcome == DialogOutcome::NotShown;
        return messageBoxAnswer(kind, outcome);
    } catch (...) {
        return messageBoxAnswer(kind, DialogOutcome::NotShown);
    }
}

extern "C" char* tinyfd_saveFileDialog(const char* title, const char* defaultPathAndFile,
                                       int filterPatternCount, const char* const* filterPatterns,
                                       const char* filterDescription) {
    latestNotShown = true;
    try {
        return fileDialogResult(fileDialogRequest(FileDialogKind::Save, title, defaultPathAndFile,
                                                  filterPatternCount, filterPatterns,
                                                  filterDescription));
    } catch (...) {
        return nullptr;
    }
}

extern "C" char* tinyfd_openFileDialog(const char* title, const char* defaultPathAndFile,
                                       int filterPatternCount, const char* const* filterPatterns,
                                       const char* filterDescription,
                                       [[maybe_unused]] int allowMultipleSelects) {
    latestNotShown = true;
    try {
        return fileDialogResult(fileDialogRequest(FileDialogKind::Open, title, defaultPathAndFile,
                                                  filterPatternCount, filterPatterns,
                                                  filterDescription));
    } catch (...) {
        return nullptr;
    }
}

extern "C" int platformDialogNotShown(void) {
    return latestNotShown ? 1 : 0;
}
