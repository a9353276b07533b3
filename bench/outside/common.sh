# Shared by the outside benches (sourced): the installations they run on, the private sound sink,
# and the times read from outside_probe's lines.

# The default installation (the full Ding dictionary in SQLite) in $1/sqlite, made when missing,
# with the probe $2 copied in; $3 is tarvesk-import. Sets `folder`.
outside_installation() {
    folder=$1/sqlite
    mkdir -p "$1"
    if [ ! -f "$folder/settings.ini" ]; then
        echo "Making the default installation in $folder ..."
        "$3" --install "$folder" /usr/share/trans/de-en >/dev/null
    fi
    cp "$2" "$folder/outside_probe"
}

# A second installation in $1/other on the same dictionary, for another program's window, with
# the probe $2. Sets `other`.
outside_other() {
    other=$1/other
    rm -rf "$other" && mkdir -p "$other"
    for f in settings.ini cipher.key intern.data; do cp "$folder/$f" "$other/"; done
    ln -sf "$folder/dict.sqlite" "$other/dict.sqlite"
    cp "$2" "$other/outside_probe"
}

# No speech service (the voice is not measured), a private runtime folder in $1, and a private
# PulseAudio null sink, as on a machine without a sound card: without any sound device the start
# would stop at the box that says so. Sets `pulse` to the sink's pid.
outside_quiet() {
    export SPEECHD_ADDRESS=unix_socket:$1/no-speech SPEECHD_CMD=/bin/false
    export XDG_RUNTIME_DIR=$1/run
    rm -rf "$XDG_RUNTIME_DIR" && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=null" --load=module-always-sink >/dev/null 2>&1 &
    pulse=$!
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}

# The ms from $1 (ns) to the first line of kind $2 (shown, answered, announced) for the word $3 in
# the file $4 after its first $5 lines; "none" when there is none.
outside_since() {
    local line
    line=$(tail -n +"$(($5 + 1))" "$4" | grep -a "^$2 word=$3 " | head -1 || true)
    [ -n "$line" ] || { echo none; return; }
    awk -v s="$1" -v e="${line##*t_ns=}" 'BEGIN { printf "%.1f", (e - s) / 1e6 }'
}
