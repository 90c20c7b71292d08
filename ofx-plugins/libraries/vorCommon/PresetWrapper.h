#pragma once

// One preset file known to an effect instance.
struct PresetWrapper {};
