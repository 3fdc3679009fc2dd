#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, only when something is missing.
# With the argument "clang" it also installs Debian's clang, which only the second compiler's build
# (Scripts/test-clang.sh) needs.
set -euo pipefail

Packages=(cmake ninja-build g++ python3 pkg-config
	libgtest-dev libgmock-dev libbenchmark-dev
	libssl-dev zlib1g-dev nlohmann-json3-dev libbullet-dev
	libfreetype-dev fonts-dejavu-core libpng-dev libcairo2-dev)
for Extra in "$@"; do
	case "$Extra" in
		clang) Packages+=(clang) ;;
		*) echo "setup.sh: unknown argument '$Extra' (the only one is 'clang')" >&2; exit 1 ;;
	esac
done

Missing=()
for Package in "${Packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$Package" 2>/dev/null | grep -q "install ok installed"; then
		Missing+=("$Package")
	fi
done

if [ ${#Missing[@]} -gt 0 ]; then
	echo "Installing: ${Missing[*]}"
	Sudo=""
	if [ "$(id -u)" -ne 0 ]; then Sudo="sudo"; fi
	$Sudo apt-get update -qq
	DEBIAN_FRONTEND=noninteractive $Sudo apt-get install -y -qq --no-install-recommends "${Missing[@]}"
fi
