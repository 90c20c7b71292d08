#include <cstdint>

#if defined(_WIN32)
#define MORVELANE_DATA_EXPORT __declspec(dllexport)
#else
#define MORVELANE_DATA_EXPORT __attribute__((visibility("default")))
#endif

// Asks hybrid-graphics systems to run the CUDA work on the discrete NVIDIA GPU.
extern "C" {
MORVELANE_DATA_EXPORT std::int32_t NvOptimusEnablementCuda = 1;
}
