#pragma once

#include "ScopedEnvironment.h"

#include <ctime>
#include <optional>
#include <string>

// Runs a test in the given TZ time zone and brings the old one back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        environment_.emplace();
        environment_->set("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        environment_.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnvironment> environment_;
};
