#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their standard validators (skipped, with
# exit code 77, when a validator is not installed). Usage: check_desktop_files.sh SOURCE BUILD
set -euo pipefail
desktop=$1/packaging/org.noctavox.Noctavox.desktop
metainfo=$2/packaging/org.noctavox.Noctavox.metainfo.xml
skipped=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop"
  grep -qx 'MimeType=application/x-noctavox-survey;' "$desktop"
else
  echo "desktop-file-validate is not installed: the desktop entry is not checked"
  skipped=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$metainfo"
else
  echo "appstreamcli is not installed: the metadata is not checked"
  skipped=1
fi
[ "$skipped" -eq 0 ] || exit 77
