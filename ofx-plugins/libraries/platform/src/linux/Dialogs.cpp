#include "ProgramRun.h"
#include "SystemDialogs.h"

// The dialogs are zenity's. Every value travels as one "--option=value" argument, so a text
// that starts with "-" stays a value and no shell ever reads it.

namespace {

constexpr int kZenityAccepted = 0;
constexpr int kZenityDeclined = 1;

const char* messageBoxMode(const MessageBoxKind& kind) {
    if (kind.buttons == MessageButtons::YesNo) {
        return "--question";
    }
    return kind.icon == MessageIcon::Warning ? "--warning" : "--info";
}

// zenity's filter form: "description | pattern pattern ...".
std::string fileFilter(const FileDialogRequest& request) {
    std::string patterns;
    for (const std::string& pattern : request.filterPatterns) {
        patterns += (patterns.empty() ? "" : " ") + pattern;
    }
    return request.filterDescription.empty() ? patterns
                                             : request.filterDescription + " | " + patterns;
}

// Exit status 0 is OK or yes, 1 cancel, no or a closed window; any other means zenity could
// not ask (it failed, or it timed out).
DialogOutcome outcomeOf(const std::optional<ProgramRun>& run) {
    if (!run) {
        return DialogOutcome::NotShown;
    }
    switch (run->exitStatus) {
    case kZenityAccepted:
        return DialogOutcome::Accepted;
    case kZenityDeclined:
        return DialogOutcome::Declined;
    default:
        return DialogOutcome::NotShown;
    }
}

} // namespace

DialogOutcome showSystemMessageBox(const MessageBoxKind& kind, const std::string& title,
                                   const std::string& message) {
    // Without --no-markup zenity reads "<" and "&" as Pango markup.
    std::vector<std::string> arguments{"zenity", messageBoxMode(kind), "--no-markup"};
    if (kind.buttons == MessageButtons::YesNo && !kind.yesIsDefault) {
        arguments.emplace_back("--default-cancel");
    }
    arguments.push_back("--title=" + title);
    arguments.push_back("--text=" + message);
    return outcomeOf(runProgram(arguments));
}

DialogOutcome showSystemFileDialog(const FileDialogRequest& request, std::string& path) {
    std::vector<std::string> arguments{"zenity", "--file-selection"};
    if (request.kind == FileDialogKind::Save) {
        // Without it zenity hands back an existing file without a word.
        arguments.emplace_back("--save");
        arguments.emplace_back("--confirm-overwrite");
    }
    arguments.push_back("--title=" + request.title);
    if (!request.defaultPath.empty()) {
        arguments.push_back("--filename=" + request.defaultPath);
    }
    if (!request.filterPatterns.empty()) {
        arguments.push_back("--file-filter=" + fileFilter(request));
    }

    std::optional<ProgramRun> run = runProgram(arguments);
    const DialogOutcome outcome = outcomeOf(run);
    if (outcome != DialogOutcome::Accepted) {
        return outcome;
    }
    // zenity ends the path with a line break; a file name may hold line breaks of its own.
    path = std::move(run->standardOutput);
    if (!path.empty() && path.back() == '\n') {
        path.pop_back();
    }
    return path.empty() ? DialogOutcome::Declined : DialogOutcome::Accepted;
}
