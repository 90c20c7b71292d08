#pragma once

// Whether the GPU backend's device memory is the host's own memory. On the CPU backend it is, so
// the frame buffers of a host that renders without CUDA can be handed to the frame pipeline as
// they are; with a real GPU they cannot. The build links the one answer of its backend.
bool deviceMemoryIsHostMemory();
