#!/usr/bin/env bash
# Builds the Debian package lumaxis_VERSION_ARCH.deb into build-package/package/:
# a release build without tests or benchmarks, then cpack. Install it with
#   sudo apt install ./build-package/package/lumaxis_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUMAXIS_BUILD_TESTS=OFF -DLUMAXIS_BUILD_BENCH=OFF
cmake --build build-package -j2
(cd build-package && cpack -G DEB -B "$PWD/package")
ls -1 "$PWD"/build-package/package/lumaxis_*.deb
