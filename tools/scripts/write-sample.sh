#!/usr/bin/env bash
# write-sample.sh SAMPLE MKDATA CLIENT ADDRESS: writes the sample installation anew into SAMPLE with
# MKDATA, points its deployment file at the test server on ADDRESS and copies CLIENT beside its
# data. The player's own files there (CONFIG.INI with the options the game saved, tqConfig.cfg with
# the log settings) are kept from the installation before.
set -euo pipefail
sample=$1 mkdata=$2 client=$3 address=$4

keep=(CONFIG.INI tqConfig.cfg)
kept=$(mktemp -d)
trap 'rm -rf "$kept"' EXIT
for name in "${keep[@]}"; do
    if [ -f "$sample/$name" ]; then
        cp -p "$sample/$name" "$kept/$name"
    fi
done

rm -rf "$sample"
"$mkdata" "$sample" >/dev/null
# The sample deployment file names the test server on 127.0.0.1 (every region's login server and
# the web shop's pages); it is moved to the test server's address.
sed -i "s/127\.0\.0\.1/$address/g" "$sample/data/Deployment.cfg"
# The program runs from its own folder, beside its data.
cp "$client" "$sample/client"

for name in "${keep[@]}"; do
    if [ -f "$kept/$name" ]; then
        cp -p "$kept/$name" "$sample/$name"
    fi
done
