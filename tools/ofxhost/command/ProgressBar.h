#pragma once

#include <ostream>

namespace ofxhost::command {

// A one-line bar of done frames, redrawn in place.
class ProgressBar {
public:
    ProgressBar(std::ostream& stream, int total);
    // Ends the line, also when the frames stop early.
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int done);

private:
    std::ostream& stream_;
    int total_;
};

} // namespace ofxhost::command
