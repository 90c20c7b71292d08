#include "LogCapture.h"

#include "platform/PathSeparator.h"
#include "platform/UserFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// The plug-in makes its user folder before the logger; so does the capture.
LogCapture::LogCapture() {
    const std::string folder = getUserDataFolder() + "Morvelane" + kPathSeparator + "log";
    std::filesystem::create_directories(folder);
    logger_ = std::make_unique<Logger>("Morvelane", 1, 0, 4, "bundle");
    path_ = folder + kPathSeparator + "ZOV_Morvelane.log";
    consumed_ = readFile(path_).size();
}

std::string LogCapture::newText() {
    const std::string text = readFile(path_);
    const std::string fresh = text.size() > consumed_ ? text.substr(consumed_) : std::string();
    consumed_ = text.size();
    return fresh;
}
