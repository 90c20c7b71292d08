#pragma once

namespace VOR {

// One module's preset values.
class ModulePreset {
public:
    virtual ~ModulePreset() = default;
};

} // namespace VOR
