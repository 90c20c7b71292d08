#pragma once

#include <ofxCore.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ofxhost {

// One action sent to a plug-in, recorded when it starts; its status is filled in when it returns.
struct ActionRecord {
    std::string action;
    std::string pluginIdentifier;
    int instanceId = 0; // 0: not sent to an instance
    int depth = 0;      // 0: sent by the host, 1 and more: sent while another action ran
    // Instance-changed actions and renders:
    std::string changeReason;
    std::string changedType;
    std::string changedName;
    double time = 0.0;
    // The inArgs as sent: each property's values as text, joined with ", " (pointers as
    // "null" or an address).
    std::map<std::string, std::string> arguments;
    OfxStatus status = kOfxStatOK;
    bool finished = false;
};

// A suite call the host refused, with the standard's status and what was wrong.
struct SuiteError {
    std::string call;
    OfxStatus status = kOfxStatOK;
    std::string detail;
};

struct SuiteFetch {
    std::string name;
    int version = 0;
    bool served = false;
};

// A message or persistent message the plug-in sent through the message suite, or its clearing of
// the persistent message (persistent and cleared, with no type, id or text).
struct PluginMessage {
    std::string type;
    std::string id;
    std::string text;
    bool persistent = false;
    bool cleared = false;
};

// An image the host handed out with clipGetImage, or one the plug-in gave back.
struct ImageRecord {
    bool released = false;
    std::string clip;
    double time = 0.0;
    OfxRectI bounds{0, 0, 0, 0};
    int rowBytes = 0;
};

struct ProgressRecord {
    std::string event; // "start", "update" or "end"
    std::string label;
    double progress = 0.0;
};

// Everything a plug-in did through the host, in order, for tests to assert on. Safe to write
// from plug-in threads.
class Journal {
public:
    std::size_t beginAction(ActionRecord record);
    void endAction(std::size_t index, OfxStatus status);
    void recordError(SuiteError error);
    void recordFetch(SuiteFetch fetch);
    void recordMessage(PluginMessage message);
    void recordProgress(ProgressRecord progress);
    void recordImage(ImageRecord image);

    std::vector<ActionRecord> actions() const;
    std::vector<SuiteError> errors() const;
    std::vector<SuiteFetch> fetches() const;
    std::vector<PluginMessage> messages() const;
    std::vector<ProgressRecord> progress() const;
    std::vector<ImageRecord> images() const;

    // Forgets everything recorded so far, so a test can look at one step alone.
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<ActionRecord> actions_;
    std::vector<SuiteError> errors_;
    std::vector<SuiteFetch> fetches_;
    std::vector<PluginMessage> messages_;
    std::vector<ProgressRecord> progress_;
    std::vector<ImageRecord> images_;
    std::size_t clearedActions_ = 0;
};

} // namespace ofxhost
