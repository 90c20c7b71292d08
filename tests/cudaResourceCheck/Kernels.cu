// One kernel per case, chosen with -DCASE_...; the test builds each into a library of its own.

#if defined(CASE_FITS)
// A tile of 48 KiB launched as dynamic shared memory, exactly what a block may have.
__global__ void __launch_bounds__(1024) k_fits(float* out) {
    extern __shared__ float tile[];
    tile[threadIdx.x] = out[threadIdx.x];
    __syncthreads();
    out[threadIdx.x] = tile[1023 - threadIdx.x];
}
#elif defined(CASE_UNBOUNDED)
__global__ void k_unbounded(float* out) {
    out[threadIdx.x] = 1.0f;
}
#elif defined(CASE_SHARED)
// The same tile plus 4 KiB of static shared memory: 52 KiB.
__global__ void __launch_bounds__(1024) k_tooMuchShared(float* out) {
    extern __shared__ float tile[];
    __shared__ float extra[1024];
    tile[threadIdx.x] = out[threadIdx.x];
    extra[threadIdx.x] = out[threadIdx.x + 1];
    __syncthreads();
    out[threadIdx.x] = tile[1023 - threadIdx.x] + extra[1023 - threadIdx.x];
}
#elif defined(CASE_SMALL_BOUND)
// Bounded to 256 threads, so nvcc may give it up to 255 registers, while the launches use 1024.
__global__ void __launch_bounds__(256) k_smallBound(float* out) {
    out[threadIdx.x] = 3.0f;
}
#endif
