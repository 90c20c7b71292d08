// Exporting the look to a preset file chosen in a save dialog.

#include "vorCommon/BasePlugin.h"

#include "platform/Dialogs.h"
#include "platform/PathSeparator.h"
#include "vorCommon/DialogFallback.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetPaths.h"

namespace VOR {

namespace {

constexpr int kAnswerYes = 1;
constexpr int kDefaultNo = 0;
constexpr int kDefaultOk = 1;

bool endsWithPresetExtension(const std::string& path) {
    const std::string::size_type length = std::char_traits<char>::length(kPresetExtension);
    return path.size() > length &&
           path.compare(path.size() - length, length, kPresetExtension) == 0;
}

} // namespace

void BasePlugin::exportPreset(double time) {
    const std::lock_guard<std::mutex> lock(presetMutex);
    const std::unique_ptr<PluginPreset> preset = buildPluginPreset(true, time);

    presetMemoryPathParam->getValue(lastExportFolder);
    const std::string startFolder =
        entryExists(lastExportFolder) ? lastExportFolder + kPathSeparator : documentsFolder();
    const std::string defaultPath = startFolder + exportFileName(pluginName);
    const char* chosen = tinyfd_saveFileDialog("Preset Export Location", defaultPath.c_str(), 1,
                                               kPresetFilePatterns, kPresetFileDescription);
    if (chosen == nullptr) {
        // A cancelled dialog is the user's answer; one that never showed must leave a trace.
        if (platformDialogNotShown() != 0) {
            Logger::log(exportDialogNotShownMessage(), LogLevel::error, false);
            tellHostWhenDialogNotShown(*this, exportDialogNotShownMessage());
        }
        return;
    }
    const std::string chosenPath = chosen;

    std::string file = chosenPath;
    if (!endsWithPresetExtension(file)) {
        // The dialog asked about replacing the name as typed, not the one with the extension.
        file += kPresetExtension;
        if (presetFileExists(file) &&
            showMessageBox(presetExportTitle(pluginName), overwriteQuestion(file), "yesno",
                           "question", kDefaultNo) != kAnswerYes) {
            return;
        }
    }

    const std::error_code failure = writePresetFile(file, preset->toXmlString());
    if (failure) {
        const std::string message = presetNotExportedMessage(file, failure.message());
        Logger::log(message, LogLevel::error, false);
        showMessageBox(presetExportTitle(pluginName), message, "ok", "warning", kDefaultOk);
        return;
    }
    showMessageBox(presetExportTitle(pluginName), presetExportedMessage(file), "ok", "info",
                   kDefaultOk);

    lastExportFolder = parentFolderOf(chosenPath);
    presetMemoryPathParam->setValue(lastExportFolder);
}

} // namespace VOR
