# GPU numerics for the CPU backend's tests: kernel sources contract a * b + c into fused
# multiply-adds, as nvcc does by default, and the runtime flushes denormals to zero while blocks
# run, as GPU code built with fast math does, so that a tolerance tighter than GPU arithmetic fails
# here. Builds for this machine's FMA unit: a test build, never a product.
option(MORVELANE_GPU_NUMERICS "CPU backend: fused multiply-adds and flush-to-zero in kernels" OFF)

# morvelane_add_gpu_sources(<target> <sources...>)
# Adds kernel sources (.cu) to a target. CPU backend: compiled as C++ against the CPU runtime
# and linked to gpuRuntime. CUDA build: compiled by nvcc and linked to the CUDA runtime through
# gpuRuntime. nvcc keeps IEEE single-precision arithmetic, as the CPU runtime computes it; kernels
# that may trade precision for speed call the fast intrinsics by name, which the CPU runtime
# defines the way the GPU computes them.
function(morvelane_add_gpu_sources target)
    set(sources)
    foreach(source IN LISTS ARGN)
        get_filename_component(absolute "${source}" ABSOLUTE)
        list(APPEND sources "${absolute}")
    endforeach()
    target_sources(${target} PRIVATE ${sources})
    if(MORVELANE_CUDA)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES
            LANGUAGE CUDA)
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
            COMPILE_OPTIONS --expt-relaxed-constexpr)
    else()
        # An explicit language makes CMake tell the compiler (-x c++ for GCC).
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES
            LANGUAGE CXX)
        if(MORVELANE_GPU_NUMERICS)
            set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
                COMPILE_OPTIONS -ffp-contract=fast -mfma)
        endif()
    endif()
    target_link_libraries(${target} PUBLIC gpuRuntime)
endfunction()

# morvelane_add_cpu_forms(<target> <sources...>)
# Adds the native CPU forms of kernels (gpuRuntime/cpuForm.h) to a target of the CPU backend. The
# CUDA build never sees them, and the GPU-numerics build leaves them out, so that its kernels are
# all emulated with GPU arithmetic.
function(morvelane_add_cpu_forms target)
    if(MORVELANE_CUDA OR MORVELANE_GPU_NUMERICS)
        return()
    endif()
    target_sources(${target} PRIVATE ${ARGN})
endfunction()

# morvelane_bundle_gpu_runtime(<bundle_target>)
# CPU backend: copies the runtime library, under its soname, next to the bundle's binary, where
# the bundle's $ORIGIN run path finds it; the runtime finds the libraries copied beside it the
# same way. The CUDA build links the CUDA runtime statically and needs no copy.
function(morvelane_bundle_gpu_runtime bundle_target)
    if(MORVELANE_CUDA)
        return()
    endif()
    set_target_properties(gpuRuntime PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
    add_custom_command(TARGET ${bundle_target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:gpuRuntime>
            $<TARGET_FILE_DIR:${bundle_target}>/$<TARGET_SONAME_FILE_NAME:gpuRuntime>
        VERBATIM)
endfunction()
