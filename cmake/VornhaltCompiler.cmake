# Compiler settings for the project's own targets. Third-party code (GoogleTest)
# is built without them, so its warnings cannot fail our build.
add_library(vornhalt_options INTERFACE)
if(MSVC)
  target_compile_options(vornhalt_options INTERFACE /W4 /WX /permissive- /utf-8)
else()
  target_compile_options(vornhalt_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports impossible overlaps in inlined std::string concatenation at -O2
    # (a known false positive of -Wrestrict); later versions do not.
    target_compile_options(vornhalt_options INTERFACE -Wno-restrict)
  endif()
endif()

if(WIN32)
  # W functions only; headers declare nothing newer than Windows 7, so any newer
  # function has to be looked up at run time.
  target_compile_definitions(vornhalt_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

if(VORNHALT_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "VORNHALT_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
