#!/usr/bin/env bash
# Sessions of both systems on a real network share: a Samba server of this script's own on
# 127.0.0.1 (nothing else listens), its share "estudo" mounted twice on Linux, one mount for each
# of two "computers" (mount.cifs where the kernel has CIFS, else smbnetfs over FUSE), and the
# Windows programs under Wine reaching it as \\servidor\estudo and \\127.0.0.1\estudo through the
# Wine folder's dosdevices/unc links to those mounts. On it: a whole session saved from each
# system, in the C locale and in pt_BR; programs of the two systems on the share at once; a
# program killed and started again on the other computer, then on its own; the server stopped
# in the middle of a session and started again. The sessions are run by orvalen_share_session
# (the program's own layers, headless, on virtual time) of build/ and of build-windows/. Every
# check says "ok" or "FAILED" on a line; a machine that cannot mount the share is skipped with
# the reason.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
linux=$root/build/orvalen_share_session
windows=$root/build-windows/orvalen_share_session.exe
linux_hold=$root/build/orvalen_hold_file
windows_hold=$root/build-windows/orvalen_hold_file.exe
for tool in "$linux" "$windows" "$linux_hold" "$windows_hold"; do
    if [ ! -x "$tool" ]; then
        echo "share: no $tool; build with ./test and scripts/build-windows.sh first" >&2
        exit 1
    fi
done
skip() {
    echo "share: skipped: $*"
    exit 0
}
scripts/install-deps.sh --share
for program in smbd smbpasswd ss; do
    command -v "$program" >/dev/null || skip "no $program (scripts/install-deps.sh --share)"
done

work=$(mktemp -d)
server_folder=$work/server/estudo
mkdir -p "$server_folder" "$work"/{lock,state,cache,pid,private,ncalrpc,log} "$work"/mount{1,2}
smbd_pid=""
mounted=()
export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
unc=$WINEPREFIX/dosdevices/unc
cleanup() {
    set +e
    rm -f "$unc/servidor/estudo" "$unc/127.0.0.1/estudo"
    rmdir "$unc/servidor" "$unc/127.0.0.1" "$unc" 2>/dev/null
    wineserver -k 2>/dev/null
    for m in "${mounted[@]}"; do unmount "$m"; done
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The server: its own configuration and folders, on 127.0.0.1 only; port 445 when it is free (a
# client of libsmbclient reaches another only through its own smb.conf), else a high one.
port=445
if ss -ltnH "sport = :445" | grep -q .; then port=44545; fi
user=$(id -un)
password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
cat >"$work/smb.conf" <<EOF
[global]
    interfaces = 127.0.0.1
    bind interfaces only = yes
    smb ports = $port
    disable netbios = yes
    server role = standalone server
    passdb backend = tdbsam
    lock directory = $work/lock
    state directory = $work/state
    cache directory = $work/cache
    pid directory = $work/pid
    private dir = $work/private
    ncalrpc dir = $work/ncalrpc
    log file = $work/log/smbd.log
    load printers = no
    printcap name = /dev/null
    disable spoolss = yes
[estudo]
    path = $server_folder
    read only = no
    valid users = $user
EOF
printf '%s\n%s\n' "$password" "$password" |
    smbpasswd -c "$work/smb.conf" -a -s "$user" >"$work/log/smbpasswd.log" 2>&1 ||
    skip "smbpasswd could not add the share's user: $(tail -n 1 "$work/log/smbpasswd.log")"

listening() { ss -ltnH "src 127.0.0.1 and sport = :$port" | grep -q .; }
start_server() {
    # A session of its own (smbd ends its process group when it stops), and none of this
    # script's pipes to a running session, whose end the session would then never see.
    (
        for fd in /proc/self/fd/*; do
            fd=${fd##*/}
            if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null; fi
        done
        exec setsid smbd -s "$work/smb.conf" --foreground --no-process-group
    ) >>"$work/log/smbd.out" 2>&1 &
    smbd_pid=$!
    for _ in $(seq 100); do
        listening && return 0
        kill -0 "$smbd_pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}
stop_server() {
    [ -n "$smbd_pid" ] || return 0
    kill "$smbd_pid" 2>/dev/null
    wait "$smbd_pid" 2>/dev/null
    smbd_pid=""
    # Its children (one for each connection) end with it; the port is free again when they have.
    for _ in $(seq 100); do
        listening || return 0
        sleep 0.1
    done
}
start_server || skip "smbd did not start: $(tail -n 3 "$work/log/smbd.out" | tr '\n' ' ')"

# The share mounted on Linux, once for each computer: $share1 and $share2 are the share's folder
# as each sees it.
unmount() {
    if [ "$how" = cifs ]; then
        umount "$1"
    elif command -v fusermount >/dev/null; then
        fusermount -u "$1"
    else
        umount "$1"
    fi
}
mount_cifs() { # mount-point
    mount -t cifs "//127.0.0.1/estudo" "$1" \
        -o "username=$user,password=$password,port=$port,nosharesock,vers=3.0" 2>>"$work/log/mount"
}
mount_smbnetfs() { # mount-point home
    mkdir -p "$2/.smb"
    printf '[global]\n    smb ports = %s\n' "$port" >"$2/.smb/smb.conf"
    cat >"$2/.smb/smbnetfs.conf" <<EOF
smb_query_browsers "false"
smb_timeout 5000
auth "127.0.0.1" "$user" "$password"
host 127.0.0.1 visible=true
log_file "$2/smbnetfs.log"
EOF
    chmod 600 "$2/.smb/smbnetfs.conf"
    HOME=$2 smbnetfs "$1" -o "config=$2/.smb/smbnetfs.conf" 2>>"$work/log/mount"
}
how=""
why=""
if grep -qw cifs /proc/filesystems && command -v mount.cifs >/dev/null; then
    how=cifs
    if mount_cifs "$work/mount1"; then
        mounted+=("$work/mount1")
        mount_cifs "$work/mount2" && mounted+=("$work/mount2")
    fi
    share1=$work/mount1 share2=$work/mount2
else
    why="the kernel has no CIFS (/proc/filesystems)"
fi
if [ ${#mounted[@]} -lt 2 ]; then
    [ "$how" = cifs ] && why="mount.cifs failed: $(tail -n 1 "$work/log/mount")"
    for m in "${mounted[@]}"; do unmount "$m"; done
    mounted=()
    if ! command -v smbnetfs >/dev/null; then
        why="$why; no smbnetfs"
    elif [ ! -c /dev/fuse ]; then
        why="$why; no /dev/fuse"
    else
        how=smbnetfs
        mount_smbnetfs "$work/mount1" "$work/home1" && mounted+=("$work/mount1")
        mount_smbnetfs "$work/mount2" "$work/home2" && mounted+=("$work/mount2")
        share1=$work/mount1/127.0.0.1/estudo share2=$work/mount2/127.0.0.1/estudo
    fi
fi
[ ${#mounted[@]} -eq 2 ] ||
    skip "the share could not be mounted${why:+ ($why)}: $(tail -n 2 "$work/log/mount" 2>/dev/null | tr '\n' ' ')"
echo "share: smbd on 127.0.0.1:$port, mounted twice with $how${why:+ ($why)}"

failures=0
ok() { echo "share: ok: $1"; }
failed() {
    echo "share: FAILED: $1" >&2
    failures=$((failures + 1))
}
expect() { # what, wanted, got
    if [ "$2" = "$3" ]; then ok "$1"; else failed "$1: wanted \"$2\", got \"$3\""; fi
}

# Both mounts reach the server's folder.
for n in 1 2; do
    eval "folder=\$share$n"
    echo "mount $n" >"$folder/mount$n.txt" 2>/dev/null
    expect "mount $n writes into the server's folder" "mount $n" "$(cat "$server_folder/mount$n.txt" 2>&1)"
done

# Wine maps \\<server>\<share> to the link dosdevices/unc/<server>/<share>: \\servidor\estudo is
# computer 1's mount, \\127.0.0.1\estudo computer 2's.
if [ ! -d "$WINEPREFIX" ]; then wine wineboot --init >/dev/null 2>&1; fi
mkdir -p "$unc/servidor" "$unc/127.0.0.1"
ln -sfn "$share1" "$unc/servidor/estudo"
ln -sfn "$share2" "$unc/127.0.0.1/estudo"
for server in servidor 127.0.0.1; do
    said=$(wine "$windows_hold" hold "\\\\$server\\estudo\\unc-$server.check" </dev/null 2>&1)
    said=${said%$'\r'}
    if [ "$said" = holding ] && [ -f "$server_folder/unc-$server.check" ]; then
        ok "the Windows program reaches \\\\$server\\estudo: its file is in the server's folder"
    else
        failed "the Windows program and \\\\$server\\estudo: said \"$said\"; server folder: $(ls "$server_folder" | tr '\n' ' ')"
    fi
done

# One session of one of the tools, driven through two pipes: open_session SYSTEM COMPUTER FOLDER
# (FOLDER as that system names it; computer 1 works on mount 1, computer 2 on mount 2), then
# send COMMAND, which reads the answer into $answer and the boxes shown meanwhile into $boxes.
sessions=0
open_session() {
    local system=$1 computer=$2 folder=$3
    sessions=$((sessions + 1))
    local to=$work/to-$sessions from=$work/from-$sessions
    mkfifo "$to" "$from"
    if [ "$system" = linux ]; then
        "$linux" "$folder" "$computer" <"$to" >"$from" 2>>"$work/log/session" &
    else
        wine "$windows" "$folder" "$computer" <"$to" >"$from" 2>>"$work/log/session" &
    fi
    session_pid=$!
    exec {session_in}>"$to" {session_out}<"$from"
}
send() {
    answer="" boxes=""
    echo "$1" >&"$session_in" || return 1
    local line
    while IFS= read -r -t 30 line <&"$session_out"; do
        line=${line%$'\r'}
        case "$line" in
        box:*) boxes+="${boxes:+ | }${line#box: }" ;;
        line:*) memo+="${line#line: }"$'\n' ;;
        *)
            answer=$line
            return 0
            ;;
        esac
    done
    answer="(no answer)"
    return 1
}
close_session() {
    exec {session_in}>&-
    wait "$session_pid" 2>/dev/null
    exec {session_out}<&-
}
kill_session() {
    kill -9 "$session_pid"
    wait "$session_pid" 2>/dev/null
    exec {session_in}>&- {session_out}<&-
    [ "${last_system:-}" = windows ] && wineserver -w
}
# The session's lines as the record holds them: Windows-1252, CR LF.
memo_bytes() { printf '%s' "$memo" | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/'; }
# A folder of the share: as Linux names it on computer N, as Windows does.
linux_path() { eval "printf '%s' \"\$share$1/$2\""; }
windows_path() {
    if [ "$1" = 1 ]; then printf '\\\\servidor\\estudo\\%s' "$2"; else printf '\\\\127.0.0.1\\estudo\\%s' "$2"; fi
}
path_for() { # system computer folder
    if [ "$1" = linux ]; then linux_path "$2" "$3"; else windows_path "$2" "$3"; fi
}
materials() { # folder [items]
    open_session linux LAB-00 "$(linux_path 1 "$1")"
    send "materials${2:+ $2}"
    close_session
}
count() { # pattern: the files of the folder's registro/ that match it
    local n=0 f
    for f in $1; do [ -e "$f" ] && n=$((n + 1)); done
    echo "$n"
}
records() { count "$server_folder/$1/registro/*.txt"; }
journals() { count "$server_folder/$1/registro/.orvalen-*.journal"; }
the_record() { ls "$server_folder/$1/registro/"*.txt 2>/dev/null | head -n 1; }

# A whole session of each system saved on the share, in the C locale and in pt_BR.
for system in linux windows; do
    for locale in C.UTF-8 pt_BR.UTF-8; do
        folder=whole-$system-${locale%%.*}
        materials "$folder"
        LC_ALL=$locale LANG=$locale open_session "$system" LAB-01 "$(path_for "$system" 1 "$folder")"
        last_system=$system memo=""
        send "begin João Araújo" && send finish
        ended=$answer
        send close
        saved=$answer closing=$boxes
        send memo
        answer=$saved boxes=$closing
        close_session
        what="a whole $system session on the share ($locale)"
        if [ "$ended" != end ] || [ "${answer%% *}" != saved ] || [ -n "$boxes" ]; then
            failed "$what: \"$ended\", \"$answer\" ${boxes:+(boxes: $boxes)}"
        elif [ "$(records "$folder")" != 1 ] || [ "$(journals "$folder")" != 0 ]; then
            failed "$what: $(records "$folder") records, $(journals "$folder") journals"
        elif ! cmp -s <(memo_bytes) "$(the_record "$folder")"; then
            failed "$what: the record is not the session's lines"
        else
            ok "$what: one record, byte for byte the session's lines; no journal left"
        fi
    done
done

# Whether a hold on one computer's mount is seen on the other's (told, not judged: two computers
# need not see each other's locks, which is why every journal names its computer).
coproc HOLDER { exec "$linux_hold" hold "$share1/seen.lock"; }
# Bash forgets a coprocess's variables once it has ended, which may be before the wait below.
holder_pid=$HOLDER_PID holder_in=${HOLDER[1]} holder_out=${HOLDER[0]}
read -r -t 30 said <&"$holder_out"
took=$("$linux_hold" take "$share2/seen.lock")
eval "exec ${holder_in}>&-"
wait "$holder_pid" 2>/dev/null
if [ "$took" = held ]; then
    echo "share: a hold on mount 1 is seen on mount 2 (the share carries the lock)"
else
    echo "share: a hold on mount 1 is not seen on mount 2 (the share does not carry the lock; the computer's name keeps the sessions apart)"
fi

# Programs of both systems on the share at once: one runs a session on computer 1, the other
# starts on computer 2 and on computer 1 (the lock then keeps them apart) and must leave its
# journal alone; the running one then saves it whole.
for runner in linux windows; do
    other=windows
    [ "$runner" = windows ] && other=linux
    for where in 2 1; do
        folder=together-$runner-$where
        materials "$folder" 4
        open_session "$runner" LAB-01 "$(path_for "$runner" 1 "$folder")"
        runner_pid=$session_pid runner_in=$session_in runner_out=$session_out
        memo=""
        send "begin Ana Beatriz Lima" && send item
        journal_before=$(cat "$server_folder/$folder/registro/".orvalen-*.journal 2>/dev/null | md5sum)
        computer=LAB-02
        [ "$where" = 1 ] && computer=LAB-01
        open_session "$other" "$computer" "$(path_for "$other" "$where" "$folder")"
        send start
        close_session
        other_boxes=$boxes
        journal_after=$(cat "$server_folder/$folder/registro/".orvalen-*.journal 2>/dev/null | md5sum)
        session_pid=$runner_pid session_in=$runner_in session_out=$runner_out
        what="a $other start on computer $where while a $runner session runs on computer 1"
        if [ -n "$other_boxes" ] || [ "$(records "$folder")" != 0 ] ||
            [ "$(journals "$folder")" != 1 ] || [ "$journal_before" != "$journal_after" ]; then
            failed "$what: boxes \"$other_boxes\", $(records "$folder") records, $(journals "$folder") journals"
        else
            ok "$what: no box, no record, its journal untouched"
        fi
        send item && send finish && send close
        saved=$answer
        send memo
        answer=$saved
        close_session
        what="that $runner session then saved"
        if [ "${answer%% *}" = saved ] && [ "$(records "$folder")" = 1 ] &&
            cmp -s <(memo_bytes) "$(the_record "$folder")"; then
            ok "$what: one record, byte for byte the session's lines"
        else
            failed "$what: \"$answer\", $(records "$folder") records"
        fi
    done
done

# A program killed (kill -9) on computer 1; a start of the other system on computer 2 leaves the
# journal alone; a start on computer 1 recovers it: every line it wrote, in one record.
for victim in linux windows; do
    other=windows
    [ "$victim" = windows ] && other=linux
    folder=killed-$victim
    materials "$folder" 4
    open_session "$victim" LAB-01 "$(path_for "$victim" 1 "$folder")"
    last_system=$victim memo=""
    send "begin Cláudia Simões" && send item && send item && send memo
    kill_session
    open_session "$other" LAB-02 "$(path_for "$other" 2 "$folder")"
    send start
    close_session
    what="a $other start on computer 2 after the $victim program was killed on computer 1"
    if [ -n "$boxes" ] || [ "$(records "$folder")" != 0 ] || [ "$(journals "$folder")" != 1 ]; then
        failed "$what: boxes \"$boxes\", $(records "$folder") records, $(journals "$folder") journals"
    else
        ok "$what: no box, no record, the journal left alone"
    fi
    open_session "$victim" LAB-01 "$(path_for "$victim" 1 "$folder")"
    send start
    close_session
    what="a $victim start on computer 1 then"
    if [[ "$boxes" != "Uma sessão interrompida foi recuperada e salva em:"* ]]; then
        failed "$what: said \"$boxes\""
    elif [ "$(records "$folder")" != 1 ] || [ "$(journals "$folder")" != 0 ]; then
        failed "$what: $(records "$folder") records, $(journals "$folder") journals"
    elif ! cmp -s <(memo_bytes) "$(the_record "$folder")"; then
        failed "$what: the recovered record is not the lines the session wrote"
    else
        ok "$what: recovered it and said so; one record, byte for byte the lines written"
    fi
done

# The server stopped in the middle of a block and started again: every line in the one record,
# and what the program said meanwhile.
for system in linux windows; do
    folder=cut-$system
    materials "$folder" 6
    open_session "$system" LAB-01 "$(path_for "$system" 1 "$folder")"
    last_system=$system memo=""
    send "begin Davi Conceição" && send item
    stop_server
    said=""
    send item
    said+=$boxes
    send item
    said+=$boxes
    cut_answer=$answer
    if ! start_server; then
        failed "smbd did not start again"
        close_session
        continue
    fi
    send item && send finish && send close
    closing=$boxes
    saved=$answer
    send memo
    answer=$saved
    close_session
    what="a $system session with the server stopped for two items"
    if [ "${answer%% *}" != saved ] || [ "${cut_answer%% *}" != lines ]; then
        failed "$what: \"$cut_answer\", then \"$answer\" (boxes: $said${closing:+ | $closing})"
    elif [ "$(records "$folder")" != 1 ] || [ "$(journals "$folder")" != 0 ]; then
        failed "$what: $(records "$folder") records, $(journals "$folder") journals"
    elif ! cmp -s <(memo_bytes) "$(the_record "$folder")"; then
        failed "$what: the record is not the session's lines"
    else
        ok "$what: one record, byte for byte every line; no journal left"
    fi
    echo "share: while the server was away the $system program said: ${said:-nothing}"
    # Nothing during the session, which the participant has; at the save, to the researcher.
    if printf '%s' "$closing" | grep -q "deixou de aceitar"; then
        ok "the $system save told that the folder took nothing for a while"
    else
        failed "the $system save did not tell that the folder took nothing for a while: \"$closing\""
    fi
    open_session "$system" LAB-01 "$(path_for "$system" 1 "$folder")"
    send start
    close_session
    expect "the next $system start there: no box and still one record" "0 1" \
        "$(printf '%s' "$boxes" | grep -c .) $(records "$folder")"
done

if ((failures)); then
    echo "share: $failures of the checks failed" >&2
    exit 1
fi
echo "share: every check passed"
