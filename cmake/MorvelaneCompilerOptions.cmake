# Warning and sanitizer flags shared by every target of the project.
add_library(morvelane_warnings INTERFACE)
target_compile_options(morvelane_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
    $<$<COMPILE_LANGUAGE:CUDA>:-Xcompiler=-Wall,-Wextra>)

if(MORVELANE_SANITIZE)
    add_compile_options(
        $<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=address,undefined>
        $<$<COMPILE_LANGUAGE:C,CXX>:-fno-omit-frame-pointer>
        $<$<COMPILE_LANGUAGE:C,CXX>:-fno-sanitize-recover=undefined>)
    add_link_options(-fsanitize=address,undefined)
endif()
