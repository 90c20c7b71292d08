#include "vorCommon/PresetMessages.h"

#include "vorCommon/PresetNames.h"

#include <algorithm>

namespace VOR {

namespace {

// The end of the older-version warning; its host is a build setting.
constexpr char presetConverterAddress[] = MORVELANE_PRESET_CONVERTER_HOST "/preset-converter";

std::string versionText(PresetVersion version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor);
}

} // namespace

std::string presetNotLoadedTitle(const std::string& pluginName) {
    return pluginName + " - preset not loaded";
}

std::string presetWarningTitle(const std::string& pluginName) {
    return pluginName + " - preset loaded with a warning";
}

std::string presetExportTitle(const std::string& pluginName) {
    return pluginName + " - preset export";
}

std::string invalidPresetMessage() {
    return "This file is not a valid preset file.\n\nPlease contact the support if you need "
           "assistance.";
}

std::string otherMajorVersionMessage(const std::string& pluginName) {
    return "This preset was created with a different version of " + pluginName +
           ". It cannot be loaded.";
}

std::string newerMinorVersionMessage(const std::string& pluginName, PresetVersion preset,
                                     PresetVersion plugin) {
    return "This preset cannot be loaded.\n\nThe preset was created with " + pluginName + " " +
           versionText(preset) + ", a more recent version than the current plugin instance (v. " +
           versionText(plugin) + ").";
}

std::string olderMinorVersionMessage(const std::string& pluginName, PresetVersion preset,
                                     PresetVersion plugin) {
    return "This preset was created in " + pluginName + " " + versionText(preset) +
           ", an older version than the current plugin instance (v. " + versionText(plugin) +
           "). It was loaded, but unexpected behavior could happen. Please check your look "
           "consistency.\n\nWe advise you to convert the preset using the Preset Converter on: " +
           presetConverterAddress;
}

std::string noPresetFileChosenMessage() {
    return "No file selected for preset loading.";
}

std::string openDialogNotShownMessage() {
    return "No preset was loaded: no dialog program could run to ask for the file (on Linux, "
           "zenity is needed).";
}

std::string overwriteQuestion(const std::string& file) {
    return "A file named " + file + " already exists. Do you want to overwrite it?";
}

std::string presetExportedMessage(const std::string& file) {
    return "The preset was exported to " + file;
}

std::string presetNotExportedMessage(const std::string& file, const std::string& reason) {
    return "The preset could not be exported to " + file + ": " + reason + ".";
}

std::string noUserFolderMessage(const std::string& reason) {
    return "The per-user folder could not be made (" + reason +
           "). The effect works, but without its log file and user presets.";
}

std::string noLogFolderMessage(const std::string& reason) {
    return "The log folder could not be made (" + reason +
           "). The effect works, but without its log file.";
}

std::string noUserPresetFolderMessage(const std::string& reason) {
    return "The user preset folder could not be made (" + reason +
           "). The effect works, but without user presets.";
}

std::string exportDialogNotShownMessage() {
    return "The preset was not exported: no dialog program could run to ask where to save it "
           "(on Linux, zenity is needed).";
}

std::string skippedPresetMessage(const std::string& file, const std::string& reason) {
    return "The preset file " + file + " was skipped: " + reason;
}

std::string unreadablePresetMessage(const std::string& file, const std::string& reason) {
    return "The preset file " + file + " could not be read: " + reason + "; it was not loaded";
}

std::string missingPresetMessage(const std::string& file) {
    return "The preset file " + file + " is missing: it was deleted, moved or renamed.";
}

std::string unusableValueMessage(const std::string& file, const std::string& moduleName) {
    return "The preset file " + file + " holds a value that " + moduleName +
           " cannot take; it was not loaded";
}

std::string noValueSetMessage(const std::string& file, const std::string& owner) {
    return "The preset file " + file + " sets no value of " +
           (owner == kGlobalPresetOwner ? std::string("any look module") : owner) +
           "; it was not loaded";
}

std::string messageNotShownText(const std::string& message) {
    return message + "\n\n(Shown here because no dialog program could run; on Linux, zenity is "
                     "needed.)";
}

std::string stripQuotes(const std::string& text) {
    std::string stripped = text;
    stripped.erase(std::remove_if(stripped.begin(), stripped.end(),
                                  [](char c) { return c == '\'' || c == '"'; }),
                   stripped.end());
    return stripped;
}

} // namespace VOR
