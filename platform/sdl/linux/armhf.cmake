# armhf.cmake -- builds for 32-bit ARM Linux with the hard-float ABI (Debian's armhf: ARMv7 and
# later, a Raspberry Pi on a 32-bit system) with Debian's cross compiler; the programs run under
# qemu-arm. scripts/arm.sh armhf does it all in a Debian root of its own:
#
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=platform/sdl/linux/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(skyrake_triple arm-linux-gnueabihf)
set(skyrake_deb_arch armhf)
set(skyrake_qemu_cpu arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
