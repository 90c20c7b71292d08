#pragma once

#include <string>
#include <vector>

// What the dialog entry points ask of the system's own dialogs, one implementation per system.

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { Info, Warning, Question };

struct MessageBoxKind {
    MessageButtons buttons;
    MessageIcon icon;
    bool yesIsDefault;
};

// What the user did with a dialog, or that no dialog could be shown.
enum class DialogOutcome { Accepted, Declined, NotShown };

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind;
    std::string title;
    std::string defaultPath;
    std::vector<std::string> filterPatterns;
    std::string filterDescription;
};

DialogOutcome showSystemMessageBox(const MessageBoxKind& kind, const std::string& title,
                                   const std::string& message);

// Accepted with the chosen path in path; a save dialog asks before it accepts an existing file.
DialogOutcome showSystemFileDialog(const FileDialogRequest& request, std::string& path);
