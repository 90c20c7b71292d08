#include "ofxhost/Journal.h"

namespace ofxhost {

std::size_t Journal::beginAction(ActionRecord record) {
    std::lock_guard<std::mutex> lock(mutex_);
    actions_.push_back(std::move(record));
    return clearedActions_ + actions_.size() - 1;
}

void Journal::endAction(std::size_t index, OfxStatus status) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An action that started before clear() has no record left to complete.
    if (index < clearedActions_ || index - clearedActions_ >= actions_.size()) {
        return;
    }
    ActionRecord& record = actions_[index - clearedActions_];
    record.status = status;
    record.finished = true;
}

void Journal::recordError(SuiteError error) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(std::move(error));
}

void Journal::recordFetch(SuiteFetch fetch) {
    std::lock_guard<std::mutex> lock(mutex_);
    fetches_.push_back(std::move(fetch));
}

void Journal::recordMessage(PluginMessage message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(std::move(message));
}

void Journal::recordProgress(ProgressRecord progress) {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.push_back(std::move(progress));
}

void Journal::recordImage(ImageRecord image) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_.push_back(std::move(image));
}

std::vector<ActionRecord> Journal::actions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return actions_;
}

std::vector<SuiteError> Journal::errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

std::vector<SuiteFetch> Journal::fetches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetches_;
}

std::vector<PluginMessage> Journal::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<ProgressRecord> Journal::progress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

std::vector<ImageRecord> Journal::images() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return images_;
}

void Journal::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    clearedActions_ += actions_.size();
    actions_.clear();
    errors_.clear();
    fetches_.clear();
    messages_.clear();
    progress_.clear();
    images_.clear();
}

} // namespace ofxhost
