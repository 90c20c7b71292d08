#include "ofxhost/AnimationCurve.h"

#include <iterator>
#include <stdexcept>

namespace ofxhost {

double AnimationCurve::keyTime(std::size_t index) const {
    if (index >= keys_.size()) {
        throw std::out_of_range("no key " + std::to_string(index));
    }
    return std::next(keys_.begin(), static_cast<std::ptrdiff_t>(index))->first;
}

std::optional<std::size_t> AnimationCurve::keyIndex(double time, int direction) const {
    std::size_t index = 0;
    std::optional<std::size_t> previous;
    for (const auto& [keyTime, components] : keys_) {
        if (direction == 0 && keyTime == time) {
            return index;
        }
        if (direction > 0 && keyTime > time) {
            return index;
        }
        if (direction < 0 && keyTime < time) {
            previous = index;
        }
        ++index;
    }
    return direction < 0 ? previous : std::nullopt;
}

void AnimationCurve::setKey(double time, std::vector<double> components) {
    keys_[time] = std::move(components);
}

bool AnimationCurve::deleteKey(double time) {
    return keys_.erase(time) != 0;
}

std::vector<double> AnimationCurve::valueAt(double time) const {
    if (keys_.empty()) {
        return {};
    }
    auto after = keys_.lower_bound(time);
    if (after == keys_.begin()) {
        return after->second;
    }
    if (after == keys_.end()) {
        return std::prev(after)->second;
    }
    if (after->first == time) {
        return after->second;
    }
    auto before = std::prev(after);
    double amount = (time - before->first) / (after->first - before->first);
    std::vector<double> value(before->second.size());
    for (std::size_t component = 0; component < value.size(); ++component) {
        value[component] = before->second[component] +
                           amount * (after->second[component] - before->second[component]);
    }
    return value;
}

std::vector<double> AnimationCurve::derivativeAt(double time) const {
    if (keys_.empty()) {
        return {};
    }
    std::vector<double> slope(keys_.begin()->second.size(), 0.0);
    // Outside the keys the value is held, so the slope is zero; at a key, the segment after it.
    auto after = keys_.upper_bound(time);
    if (after == keys_.begin() || after == keys_.end()) {
        return slope;
    }
    auto before = std::prev(after);
    double span = after->first - before->first;
    for (std::size_t component = 0; component < slope.size(); ++component) {
        slope[component] = (after->second[component] - before->second[component]) / span;
    }
    return slope;
}

std::vector<double> AnimationCurve::integral(double from, double to) const {
    if (keys_.empty()) {
        return {};
    }
    if (to < from) {
        std::vector<double> reversed = integral(to, from);
        for (double& component : reversed) {
            component = -component;
        }
        return reversed;
    }
    // Piecewise linear: integrate exactly between consecutive breakpoints with the trapezoid.
    std::vector<double> breakpoints{from};
    for (const auto& key : keys_) {
        if (key.first > from && key.first < to) {
            breakpoints.push_back(key.first);
        }
    }
    breakpoints.push_back(to);
    std::vector<double> sum(keys_.begin()->second.size(), 0.0);
    for (std::size_t segment = 0; segment + 1 < breakpoints.size(); ++segment) {
        double start = breakpoints[segment];
        double end = breakpoints[segment + 1];
        std::vector<double> startValue = valueAt(start);
        std::vector<double> endValue = valueAt(end);
        for (std::size_t component = 0; component < sum.size(); ++component) {
            sum[component] += 0.5 * (startValue[component] + endValue[component]) * (end - start);
        }
    }
    return sum;
}

} // namespace ofxhost
