#!/usr/bin/env bash
# Fails on any include of the project's own headers that runs against the layers (core,
# data, widgets, the subsystems, the shell on top), naming the file, the line and the rule.
# Usage: check_layers.sh [SOURCE_ROOT]
set -u
cd "${1:-.}" || exit 2

subsystems=" exchange link report map "

# The rule a layer breaks by including a header of folder $2; nothing when it may.
broken_rule() {
    local from=$1 to=$2
    [ "$from" = "$to" ] && return
    case "$to" in core|data|widgets|survey|exchange|link|report|map|app) ;; *) return ;; esac
    if [ "$to" = app ]; then
        echo "nothing outside src/app includes src/app"; return
    fi
    case "$from" in
    core) echo "src/core includes nothing of the project outside itself" ;;
    data) [ "$to" = core ] || echo "src/data includes only src/core" ;;
    widgets) case "$to" in core|data) ;; *) echo "src/widgets includes no subsystem and nothing of src/app" ;; esac ;;
    survey) case "$to" in core|data|widgets) ;; *) echo "src/survey never includes exchange, link, report or map" ;; esac ;;
    exchange|link|report|map)
        if [ "$from" = link ] && [ "$to" = survey ]; then
            echo "src/link never includes src/survey"
        elif [[ $subsystems == *" $to "* ]]; then
            echo "exchange, link, report and map never include each other"
        fi ;;
    tools) [ "$to" = widgets ] && echo "tools/ never include src/widgets or src/app" ;;
    esac
}

faults=0
check() { # folder layer
    local folder=$1 layer=$2 file line text header to rule
    [ -d "$folder" ] || return
    while IFS=: read -r file line text; do
        header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$text")
        [ -n "$header" ] || continue
        to=${header%%/*}
        [ "$to" = "$header" ] && continue # a header beside the file
        rule=$(broken_rule "$layer" "$to")
        if [ -z "$rule" ] && [ "$layer" = data ] && [[ $header == core/Dialogs.h || $header == core/ConsoleDialogs.h ]]; then
            rule="src/data asks the user nothing: it never includes the dialogs"
        fi
        if [ -n "$rule" ]; then
            echo "$file:$line: includes \"$header\": $rule"
            faults=$((faults + 1))
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder")
}

for layer in core data widgets survey exchange link report map app; do
    check "src/$layer" "$layer"
done
check tools tools

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the layers"
    exit 1
fi
echo "layering: every include runs downwards"
