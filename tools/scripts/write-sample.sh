#!/usr/bin/env bash
# write-sample.sh SAMPLE MKDATA CLIENT ADDRESS: writes the sample installation anew into SAMPLE with
# MKDATA, points its deployment file at the test server on ADDRESS and copies CLIENT (and the web
# shop's libwebguard.so built beside it) beside its data.
#
# Only the files this script wrote are replaced. Everything else in SAMPLE belongs to the player or
# the game (CONFIG.INI once there is one, tqConfig.cfg, SCREENSHOT/, Log.txt, crash reports...) and
# is left as it is. The new sample is written first into a hidden folder of this script's own inside
# SAMPLE, so on SAMPLE's file system even where SAMPLE is a file system of its own: a full disk stops
# the writing there, and renaming the files into SAMPLE then takes no room. An interrupt or a
# failure before the renaming leaves the old installation whole; one during it puts the old files
# back. A staging folder that a run stopped outright left behind goes at the next run, and only one
# that holds the mark this script writes into it first. SAMPLE/.sample-files lists the files the
# last run wrote: one of them the new sample no longer has is removed; a file it does not list is
# kept.
#
# A client of the installation holds SAMPLE/client.lock while it runs: the script refuses to start
# while it is held, and holds it itself to the end so that no client starts on a folder being
# rewritten.
set -euo pipefail
sample=$1 mkdata=$2 client=$3 address=$4
while [[ $sample == */ && $sample != / ]]; do sample=${sample%/}; done

say() { echo "write-sample.sh: $*" >&2; }
# Sets folder to the folder a path of the sample is in, "." for the top.
folder_of() {
    case $1 in */*) folder=${1%/*} ;; *) folder=. ;; esac
}

manifest=.sample-files
# The mark this script writes first into a staging folder of its own (mktemp's name alone is no
# proof: a player may name a folder that way), and holds locked while the run lives. Its first line
# says whose it is; the second names the run.
staging_mark=.write-sample-staging
staging_mark_text="write-sample.sh staging folder"
# Written only where the installation has none: from then on it is the player's (the game saves the
# options there).
players_once_there=(CONFIG.INI)

# A staging folder that a run stopped outright (a SIGKILL, a power cut) left behind: one that holds
# this script's mark, not locked by a run still writing into it, is removed and named. Anything
# else named like one is the player's, or an older script's unmarked leftover, and is kept and
# named (never followed where it is a link).
remove_left_staging() {
    local left mark line held
    for left in "$sample"/.sample.new-??????; do
        if [ ! -e "$left" ] && [ ! -L "$left" ]; then continue; fi # the pattern, when nothing matched
        mark=$left/$staging_mark
        line=
        if [ ! -L "$left" ] && [ -d "$left" ] && [ ! -L "$mark" ] && [ -f "$mark" ]; then
            { IFS= read -r -n 100 line < "$mark"; } 2>/dev/null || true
        fi
        if [ "$line" != "$staging_mark_text" ]; then
            say "kept $left: named like this script's staging folders, but without their mark" \
                "(yours, or an older script's)"
            continue
        fi
        # A run writes the mark's text only once it holds the lock, and holds it to its end.
        exec {held}<"$mark"
        if ! flock -n "$held"; then
            exec {held}<&-
            say "kept $left: a run of this script is still writing into it"
            continue
        fi
        exec {held}<&-
        if rm -rf -- "$left"; then
            say "removed $left, the new sample of an earlier run that was stopped before it finished"
        else
            say "could not remove all of $left, the new sample of an earlier run that was stopped"
        fi
    done
}

had_sample=0
if [ -d "$sample" ]; then
    had_sample=1
    # Read-only where it cannot be written: the lock is taken all the same.
    if ! { exec {lock}>>"$sample/client.lock"; } 2>/dev/null &&
        ! { exec {lock}<"$sample/client.lock"; } 2>/dev/null; then
        say "cannot open $sample/client.lock to see whether a client of this installation runs;" \
            "$sample was not touched"
        exit 1
    fi
    if ! flock -n "$lock"; then
        say "a client of this installation is running (it holds $sample/client.lock):" \
            "close it first; $sample was not touched"
        exit 1
    fi
    remove_left_staging
fi

staging=
step="making a folder for the new sample"
why=failed
finished=0
created=() moved=()
not_put_back=0

finish() {
    local status=$? i
    trap '' INT TERM HUP # the cleaning up is not cut short by a second Ctrl-C
    if [ -n "$staging" ]; then rm -rf "$staging"; fi
    if [ "$finished" = 1 ]; then return; fi
    for ((i = ${#created[@]} - 1; i >= 0; i--)); do rmdir "${created[i]}" 2>/dev/null || true; done
    if [ "$why" = failed ]; then why="failed (status $status)"; fi
    if [ "$not_put_back" = 1 ] && [ "$had_sample" = 1 ]; then
        say "$why while $step; the old installation in $sample is back" \
            "but for the files named above"
    elif [ "$not_put_back" = 1 ]; then
        say "$why while $step; no sample was written to $sample but for the files named above"
    elif [ "$had_sample" = 1 ]; then
        say "$why while $step; the installation in $sample is kept as it was"
    else
        say "$why while $step; no sample was written to $sample"
    fi
}
trap finish EXIT
trap 'why=interrupted; exit 130' INT
trap 'why=interrupted; exit 143' TERM
trap 'why=interrupted; exit 129' HUP

mkdir -p "$(dirname "$sample")"
if [ ! -d "$sample" ]; then
    mkdir "$sample"
    created+=("$sample")
fi
staging=$(mktemp -d "$sample/.sample.new-XXXXXX")
# The mark first, its lock taken before its text is written: a run that sees the text while the
# lock is free knows the folder's run has ended.
exec {staging_lock}>"$staging/$staging_mark"
flock -n "$staging_lock"
printf '%s\nprocess %s, started %s\n' "$staging_mark_text" "$$" "$(date '+%Y-%m-%d %H:%M:%S')" \
    >&"$staging_lock"

step="writing the new data with mkdata"
"$mkdata" "$staging" >/dev/null
# The sample deployment file names the test server on 127.0.0.1 (every region's login server and
# the web shop's pages); it is moved to the test server's address.
step="pointing the deployment file at $address"
sed -i "s/127\.0\.0\.1/$address/g" "$staging/data/Deployment.cfg"
# The program runs from its own folder, beside its data, with the library its web shop loads into
# the web engine's processes (built beside it; the shop goes without the engine when it is missing).
step="copying the client"
cp "$client" "$staging/client"
guard=$(dirname "$client")/libwebguard.so
if [ -f "$guard" ]; then cp "$guard" "$staging/libwebguard.so"; fi

step="listing the new sample"
files=()
while IFS= read -r -d '' path; do
    path=${path#./}
    case " ${players_once_there[*]} $staging_mark " in *" $path "*) continue ;; esac
    files+=("$path")
done < <(cd "$staging" && find . \( -type f -o -type l \) -print0 | sort -z)
printf '%s\n' "${files[@]}" > "$staging/$manifest"

# From here on the old installation is changed: a signal waits until it is either the new one or,
# after a failure, the old one again. Known compromise: a SIGKILL or a power cut in this fraction of
# a second can leave some of the sample's files new and some old (never one of the player's); the
# next run writes them all again.
trap '' INT TERM HUP
step="moving the new files into $sample"

# Whether two paths name the same file (a symbolic link itself, not what it points to).
same_file() {
    [ "$(stat -c %d:%i -- "$1")" = "$(stat -c %d:%i -- "$2" 2>/dev/null)" ]
}

# Puts the old installation back: the replaced files from their links, the added ones removed, and
# so whatever a failed move left (part of a file). The folders made for them go at the end.
restore() {
    local path
    for path in "${moved[@]}"; do
        if [ -e "$staging/.replaced/$path" ] || [ -L "$staging/.replaced/$path" ]; then
            if same_file "$staging/.replaced/$path" "$sample/$path"; then continue; fi
            if ! mv -fT "$staging/.replaced/$path" "$sample/$path"; then
                say "could not put back $sample/$path"
                not_put_back=1
            fi
        elif ! rm -f "$sample/$path"; then
            say "could not remove $sample/$path, which this run wrote"
            not_put_back=1
        fi
    done
}

# The files to move: the sample's own, and those of the player's that the installation lacks.
incoming=("${files[@]}")
for name in "${players_once_there[@]}"; do
    if [ ! -e "$sample/$name" ] && [ ! -L "$sample/$name" ] && [ -e "$staging/$name" ]; then
        incoming+=("$name")
    fi
done

# First what can fail without changing anything the player sees: the folders the new files go to,
# and a hard link to every file about to be replaced, to put it back if a later rename fails.
prepare() {
    local path part chain folder
    for path in "${incoming[@]}"; do
        chain=()
        folder_of "$path"
        while [ "$folder" != . ] && [ ! -d "$sample/$folder" ]; do
            chain=("$folder" "${chain[@]}")
            folder_of "$folder"
        done
        for part in "${chain[@]}"; do
            mkdir "$sample/$part" || return 1
            created+=("$sample/$part")
        done
        if [ -e "$sample/$path" ] || [ -L "$sample/$path" ]; then
            folder_of "$path"
            mkdir -p "$staging/.replaced/$folder" || return 1
            # A copy where the file system has no hard links.
            ln "$sample/$path" "$staging/.replaced/$path" 2>/dev/null ||
                cp -pP "$sample/$path" "$staging/.replaced/$path" || return 1
        fi
    done
}
if ! prepare; then
    restore
    exit 1
fi
for path in "${incoming[@]}"; do
    moved+=("$path")
    if ! mv -fT "$staging/$path" "$sample/$path"; then
        restore
        exit 1
    fi
done
finished=1

# What the previous run wrote and this one did not: left over from an older sample.
if [ -f "$sample/$manifest" ]; then
    while IFS= read -r path; do
        case /$path/ in //|*/../*|//*|*/./*) continue ;; esac
        case " ${files[*]} ${players_once_there[*]} client.lock $manifest " in
            *" $path "*) continue ;;
        esac
        if [ -f "$sample/$path" ] || [ -L "$sample/$path" ]; then
            rm -f "$sample/$path" || say "could not remove $sample/$path (an older sample's)"
            folder_of "$path"
            if [ "$folder" != . ]; then (cd "$sample" && rmdir -p "$folder" 2>/dev/null) || true; fi
        fi
    done < "$sample/$manifest"
fi
mv -fT "$staging/$manifest" "$sample/$manifest" || say "could not write $sample/$manifest"
