#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [normal|sanitize] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-normal}; shift || true
case "$kind" in
  normal)   dir=build;      extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DVESPRO_SANITIZE=ON -DVESPRO_BENCH=OFF) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${extra[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
