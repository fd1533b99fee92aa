# Wine prefixes and virtual displays for running the Windows build.
# wine_prepare ROOT DPI...: one fresh prefix per DPI in ROOT/dpiN with LogPixels set before
#   its persistent wineserver starts, and one Xvfb display per DPI (its name in ROOT/displayN).
# wine_stop ROOT: ends every wineserver and Xvfb that wine_prepare started, removes ROOT.

export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's processes start with a fixed address-space layout (see cmake/wine-exec).
wine() { setarch "$(uname -m)" -R "$(type -P wine)" "$@"; }
wineboot() { setarch "$(uname -m)" -R "$(type -P wineboot)" "$@"; }

wine_start_display() {  # ROOT NAME -> writes ROOT/NAME (display) and ROOT/NAME.pid
  local root=$1 name=$2 fifo
  fifo=$(mktemp -u "$root/fd.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  echo $! >"$root/$name.pid"
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  echo ":$number" >"$root/$name"
}

wine_prepare_prefix() {  # ROOT DPI
  local root=$1 dpi=$2
  local prefix="$root/dpi$dpi"
  WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # The virtual display has no window manager. Wine's X11 driver would still hand top-level
  # windows to one and, each time one is hidden or destroyed, wait 2 s for the manager that
  # never answers ("wait_for_withdrawn_state ... timed out"). Unmanaged, they are mapped and
  # unmapped at once by Wine itself.
  WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # The server reads LogPixels when it starts: let the set-up server save and exit first.
  WINEPREFIX=$prefix wineserver -w
  WINEPREFIX=$prefix wineserver -p
  # Start Wine's own background processes (services, the desktop window) now, with no
  # terminal or pipe of ours: started by the first test, they would inherit its output
  # pipe and keep CTest waiting for its end until the time-out.
  DISPLAY=$(cat "$root/display$dpi") WINEPREFIX=$prefix \
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

wine_prepare() {
  local root=$1; shift
  mkdir -p "$root"
  local dpi pids=()
  for dpi in "$@"; do
    wine_start_display "$root" "display$dpi"
    wine_prepare_prefix "$root" "$dpi" &
    pids+=($!)
  done
  local pid status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}

wine_stop() {
  local root=$1 prefix pidfile
  [ -d "$root" ] || return 0
  for prefix in "$root"/dpi*; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  done
  for pidfile in "$root"/display*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" >/dev/null 2>&1
  done
  rm -rf "$root"
  return 0
}
