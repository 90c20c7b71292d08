#pragma once

namespace VOR {

// Base class of the look modules; an effect instance owns its modules.
class Module {
public:
    virtual ~Module() = default;
};

} // namespace VOR
