#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace ofxhost {

// Keyframes of a numeric parameter, one tuple of components per key time, with linear
// interpolation between keys and the first and last key held outside them.
class AnimationCurve {
public:
    bool empty() const { return keys_.empty(); }
    std::size_t keyCount() const { return keys_.size(); }
    double keyTime(std::size_t index) const;

    // The key at `time` (direction 0), the first key after it (> 0) or the last before it (< 0).
    std::optional<std::size_t> keyIndex(double time, int direction) const;

    void setKey(double time, std::vector<double> components);
    bool deleteKey(double time);
    void clear() { keys_.clear(); }

    std::vector<double> valueAt(double time) const;
    std::vector<double> derivativeAt(double time) const;
    // The integral of each component over [from, to].
    std::vector<double> integral(double from, double to) const;

    const std::map<double, std::vector<double>>& keys() const { return keys_; }

private:
    std::map<double, std::vector<double>> keys_;
};

} // namespace ofxhost
