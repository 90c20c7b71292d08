#include "ProgressBar.h"

#include <string>

namespace ofxhost::command {

namespace {

constexpr int barWidth = 30;

} // namespace

ProgressBar::ProgressBar(std::ostream& stream, int total) : stream_(stream), total_(total) {
    update(0);
}

void ProgressBar::update(int done) {
    int filled = total_ > 0 ? done * barWidth / total_ : barWidth;
    stream_ << "\rframes [" << std::string(filled, '#') << std::string(barWidth - filled, ' ')
            << "] " << done << "/" << total_ << std::flush;
}

ProgressBar::~ProgressBar() {
    stream_ << "\n" << std::flush;
}

} // namespace ofxhost::command
