#pragma once

#include "vorCommon/Logger.h"

#include <cstddef>
#include <memory>
#include <string>

// Opens a fresh log file in the test's private home and hands back what is written after it.
class LogCapture {
public:
    LogCapture();

    // Everything written since construction or since the previous call.
    std::string newText();

private:
    std::unique_ptr<Logger> logger_;
    std::string path_;
    std::size_t consumed_ = 0;
};

// How often part occurs in text, such as a line's prefix in the log.
std::size_t occurrences(const std::string& text, const std::string& part);
