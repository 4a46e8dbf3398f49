#!/usr/bin/env bash
# Installs the build into a temporary folder as `cmake --install --prefix /usr` with DESTDIR
# would for a package, checks the installed files are exactly the expected ones, then moves
# the installed tree elsewhere and runs the installed companion from there: it must find its
# language file in share/noctavox, never reach back into the build tree and write nothing
# below its prefix. Usage: check_install.sh BUILD_DIR MAN_PAGES(ON|OFF)
set -euo pipefail
build=$(cd "$1" && pwd)
man_pages=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" \
  || { cat "$work/install.log"; fail "cmake --install failed"; }

expected=(
  usr/bin/noctavox usr/bin/noctavox-survey usr/bin/noctavox-survey-report usr/bin/noctavox-cowl
  usr/share/noctavox/lang_en.txt usr/share/noctavox/manual.html usr/share/noctavox/Riverside-DMA.pdb
  usr/share/applications/org.noctavox.Noctavox.desktop
  usr/share/metainfo/org.noctavox.Noctavox.metainfo.xml
  usr/share/mime/packages/noctavox.xml
  usr/share/icons/hicolor/scalable/apps/noctavox.svg
  usr/share/doc/noctavox/copyright usr/share/doc/noctavox/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/noctavox.png")
done
if [ "$man_pages" = ON ]; then
  expected+=(usr/share/man/man1/noctavox.1.gz usr/share/man/man1/noctavox-survey.1.gz
    usr/share/man/man1/noctavox-survey-report.1.gz usr/share/man/man1/noctavox-cowl.1.gz)
fi
listing() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
listing "$work/root" >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the expected ones (- expected, + installed)"

# The stand-ins come only with the demo component, into lib/noctavox.
DESTDIR="$work/demo" cmake --install "$build" --prefix /usr --component demo >/dev/null
for p in vescom32 AmbulatorTalk NvoxSync noctavox-logger-sim noctavox-tile-server; do
  [ -x "$work/demo/usr/lib/noctavox/$p" ] || fail "the demo component lacks lib/noctavox/$p"
done
[ "$(listing "$work/demo" | grep -vc '^usr/lib/noctavox/')" -eq 0 ] || fail "the demo component installs more than the stand-ins"

# Unpacked somewhere else entirely, with the build tree's resource copies out of reach of
# any path the program could work out.
mkdir -p "$work/elsewhere" "$work/home"
mv "$work/root/usr" "$work/elsewhere/nv"
prefix="$work/elsewhere/nv"
chmod -R a-w "$prefix"
# A clean environment but for the sanitizers' settings, so their reports still count.
run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/cfg" \
    XDG_DATA_HOME="$work/home/data" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@"
}
out=$(run "$prefix/bin/noctavox-survey" dump "$prefix/share/noctavox/Riverside-DMA.pdb") \
  || fail "the installed noctavox-survey cannot dump the installed sample"
case "$out" in '{"result": 0, "count": '[1-9]*) ;; *) fail "unexpected dump: ${out:0:200}" ;; esac

# A missing file: the message comes from the language file, not the complaint the program
# makes when it has none.
set +e
err=$(run "$prefix/bin/noctavox-survey" dump "$work/home/missing.pdb" 2>&1 >/dev/null)
set -e
expected_text=$(grep -m1 '^171 ' "$prefix/share/noctavox/lang_en.txt" | cut -c5- | tr -d '\r')
[ -n "$expected_text" ] || fail "the installed language file has no text 171"
case "$err" in *"Language File"*) fail "the installed program found no language file: $err" ;; esac
case "$err" in *"$expected_text"*) ;; *) fail "the error does not come from the installed language file: $err" ;; esac

# --help and --version answer without a display.
for p in noctavox noctavox-survey noctavox-cowl noctavox-survey-report; do
  run "$prefix/bin/$p" --version | grep -q "^$p (Noctavox) [0-9]" || fail "$p --version"
  run "$prefix/bin/$p" --help | grep -q "^Usage: $p" || fail "$p --help"
done

chmod -R u+w "$prefix"
listing "$prefix" | sed 's|^|usr/|' >"$work/after"
diff -u "$work/installed" "$work/after" || fail "the programs wrote below their install prefix"
echo "install checked: ${#expected[@]} files"
