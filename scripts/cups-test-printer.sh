#!/bin/sh
# A private CUPS server with one cups-pdf queue that offers the 55 x 91 mm card, for the
# printing tests.
#
#   cups-test-printer.sh start|stop [DIR]
#
# DIR (default /tmp/velmo-cups) holds the server's configuration, spool, socket and the
# PDF files of printed jobs (DIR/pdf). Clients reach it with CUPS_SERVER=DIR/cups.sock.
# The queue is named velmo-test. "start" exits 77 when no server can be started here
# (not root, cupsd or cups-pdf missing), so callers can tell a skip from a failure.
set -eu

action=${1:-}
dir=${2:-/tmp/velmo-cups}
queue=velmo-test
# cups-pdf reads its settings from this fixed folder, one file per device name.
pdfconf=/etc/cups/cups-pdf-$queue.conf

stop_server() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        if kill "$pid" 2>/dev/null; then
            i=0
            while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
                sleep 0.1
                i=$((i + 1))
            done
        fi
        rm -f "$dir/cupsd.pid"
    fi
    rm -f "$pdfconf"
}

find_ppd() {
    for f in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
        /usr/share/cups/model/CUPS-PDF_opt.ppd /usr/share/cups/model/CUPS-PDF.ppd; do
        if [ -f "$f" ]; then
            echo "$f"
            return 0
        fi
    done
    return 1
}

case "$action" in
start)
    if [ "$(id -u)" != 0 ]; then
        echo "cups-test-printer: not root, cannot start cupsd" >&2
        exit 77
    fi
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    if [ ! -x "$cupsd" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ] || ! command -v lpadmin >/dev/null \
        || ! command -v lpstat >/dev/null; then
        echo "cups-test-printer: cupsd, lpadmin, lpstat or the cups-pdf backend is missing" >&2
        exit 77
    fi
    ppd=$(find_ppd) || {
        echo "cups-test-printer: no cups-pdf PPD found" >&2
        exit 77
    }

    stop_server
    rm -rf "$dir"
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf"
    # Filters run as lp and need the spool; the backend writes the PDF files as root.
    chmod 755 "$dir" "$dir/etc" "$dir/cache" "$dir/state" "$dir/log"
    chgrp lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" 2>/dev/null || true
    chmod 1777 "$dir/spool/tmp" "$dir/pdf"
    chmod 775 "$dir/spool" "$dir/cache"

    cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
User lp
Group lp
EOF
    cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
IdleExitTimeout 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
    cat >"$pdfconf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/spool/cups-pdf
Log $dir/log
Grp lp
UserUMask 0000
EOF

    # The driver's paper list plus the cut card, 55 x 91 mm in points.
    card='*PageSize VelmoCard/Card 55x91mm: "<</PageSize[155.91 257.95]/ImagingBBox null>>setpagedevice"'
    awk -v card="$card" '
        { print }
        /^\*PageSize A4\//       { print card }
        /^\*PageRegion A4\//     { c = card; sub(/^\*PageSize/, "*PageRegion", c); print c }
        /^\*ImageableArea A4\//  { print "*ImageableArea VelmoCard/Card 55x91mm: \"0 0 155.91 257.95\"" }
        /^\*PaperDimension A4\// { print "*PaperDimension VelmoCard/Card 55x91mm: \"155.91 257.95\"" }
    ' "$ppd" >"$dir/velmo-card.ppd"

    "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"

    export CUPS_SERVER="$dir/cups.sock"
    i=0
    until LC_ALL=C lpstat -r 2>/dev/null | grep -q "is running"; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            echo "cups-test-printer: cupsd did not start:" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
            stop_server
            exit 1
        fi
        sleep 0.1
    done
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$dir/velmo-card.ppd"
    lpadmin -d "$queue"
    echo "cups-test-printer: $queue ready at $CUPS_SERVER, output in $dir/pdf"
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop [DIR]" >&2
    exit 2
    ;;
esac
