#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  clang libclang-rt-14-dev clang-format \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  libsqlite3-dev sqlite3 libpugixml-dev libyaml-cpp-dev libinih-dev libicu-dev \
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-liberation2 fontconfig poppler-utils \
  libzip-dev libxlsxwriter-dev libqpdf-dev libcups2-dev cups cups-client qpdf \
  unixodbc-dev unixodbc odbc-postgresql postgresql \
  >/dev/null
# CI opens every export with a real reader.
if [ "${CI:-}" = "true" ]; then
  $SUDO apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-base-drivers >/dev/null
fi
