/*
 * Creates the log folder and a logger, then returns only the log text added since; newText moves a
 * byte offset through the file, and occurrences counts substring matches.
 */
#include "LogCapture.h"

#include "FileText.h"
#include "MorvelaneFolders.h"

#include <filesystem>

// The plug-in makes its user folder before the logger; so does the capture.
LogCapture::LogCapture() {
    std::filesystem::create_directories(morvelaneLogFolder());
    logger_ = std::make_unique<Logger>("Morvelane", 1, 0, 4, "bundle");
    path_ = morvelaneLogFile().string();
    consumed_ = readFile(path_).size();
}

std::string LogCapture::newText() {
    const std::string text = readFile(path_);
    // A file that shrank or stayed the same gives empty text, and consumed_ then follows its new
    // size.
    const std::string fresh = text.size() > consumed_ ? text.substr(consumed_) : std::string();
    consumed_ = text.size();
    return fresh;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}
