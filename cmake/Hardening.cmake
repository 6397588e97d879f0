# Optimised builds for Linux are hardened as Debian hardens its packages (what
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives): fortified string and memory
# functions, stack protector, format checks, read-only relocations bound at start-up and a
# position-independent executable; and the stack clash protection that newer Debian adds. Not the
# control-flow protection newer Debian adds too: Debian 12's own start-up objects are built without
# it, so no program linked there is marked as protected. The sanitizer build and unoptimised builds
# go without: fortification needs optimisation and gets in the sanitizers' way.
# tests/package/check-package runs hardening-check on the packaged game.
include(CheckPIESupported)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT GACHADIVE_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_definitions(gachadive_build_flags INTERFACE _FORTIFY_SOURCE=2)
  target_compile_options(gachadive_build_flags INTERFACE
    -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security -Wdate-time)
  target_link_options(gachadive_build_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
