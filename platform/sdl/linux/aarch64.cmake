# aarch64.cmake -- builds for 64-bit ARM Linux (Debian's arm64: the Raspberry Pi 3 and later on a
# 64-bit system, most handhelds) with Debian's cross compiler; the programs run under
# qemu-aarch64. scripts/arm.sh arm64 does it all in a Debian root of its own:
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=platform/sdl/linux/aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(skyrake_triple aarch64-linux-gnu)
set(skyrake_deb_arch arm64)
set(skyrake_qemu_cpu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
