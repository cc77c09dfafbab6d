#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR` installed, by the list the install
# left in the build tree, and then each folder that the removal left empty,
# up to the first one that still holds something or that a Debian package
# owns (/usr/local/bin, /usr/local/share/man, ...):
#   sudo scripts/uninstall.sh BUILD_DIR
set -euo pipefail
manifest="$1/install_manifest.txt"
[[ -f "$manifest" ]] || { echo "No $manifest: nothing was installed from $1." >&2; exit 1; }

owned_by_a_package() { dpkg-query -S "$1" >/dev/null 2>&1; }

# The list's last line has no line end.
while IFS= read -r file || [[ -n "$file" ]]; do
  rm -f -- "$file"
done <"$manifest"

# Deepest folders first, so a parent is tried after its children.
while IFS= read -r folder; do
  while [[ "$folder" != / && -d "$folder" ]] && ! owned_by_a_package "$folder" &&
    rmdir -- "$folder" 2>/dev/null; do
    folder=$(dirname -- "$folder")
  done
done < <(sed 's|/[^/]*$||' "$manifest" | sort -ru)

