#pragma once

#include <cstdint>
#include <string>

namespace VOR {

// The texts that the preset feature shows the user. Versions are major, minor.

struct PresetVersion {
    std::int32_t major;
    std::int32_t minor;
};

std::string presetNotLoadedTitle(const std::string& pluginName);
std::string presetWarningTitle(const std::string& pluginName);
std::string presetExportTitle(const std::string& pluginName);

std::string invalidPresetMessage();
std::string otherMajorVersionMessage(const std::string& pluginName);
std::string newerMinorVersionMessage(const std::string& pluginName, PresetVersion preset,
                                     PresetVersion plugin);
std::string olderMinorVersionMessage(const std::string& pluginName, PresetVersion preset,
                                     PresetVersion plugin);

std::string noPresetFileChosenMessage();
std::string openDialogNotShownMessage();
std::string overwriteQuestion(const std::string& file);
std::string presetExportedMessage(const std::string& file);
std::string presetNotExportedMessage(const std::string& file, const std::string& reason);
std::string exportDialogNotShownMessage();

// Why the log file, the user presets or both are off; the reason names the folder.
std::string noUserFolderMessage(const std::string& reason);
std::string noLogFolderMessage(const std::string& reason);
std::string noUserPresetFolderMessage(const std::string& reason);

// Log lines of preset files that were not used, with the reason.
std::string skippedPresetMessage(const std::string& file, const std::string& reason);
std::string unreadablePresetMessage(const std::string& file, const std::string& reason);
// Why a file is unreadable when it is gone, and the sentence that says so to the user.
inline constexpr char kMissingPresetReason[] = "it is missing";
std::string missingPresetMessage(const std::string& file);
std::string unusableValueMessage(const std::string& file, const std::string& moduleName);
// The owner is a module name or "global" for the whole look.
std::string noValueSetMessage(const std::string& file, const std::string& owner);

// A message box's text as the host shows it when the box itself could not be shown.
std::string messageNotShownText(const std::string& message);

// The text without any single or double quote.
std::string stripQuotes(const std::string& text);

} // namespace VOR
