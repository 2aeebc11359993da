# Sourced by the scripts that run Windows programs of a build (its tests, and the test lister
# that building them runs): Wine headless, with its prefix in the build folder, so that nothing
# of the user's own is read or written.
# ondrel_wine_environment BUILD: sets the environment up and starts one Wine server for the
# rest of the script (stopped on exit).
ondrel_wine_environment() {
    export WINEPREFIX="$PWD/$1/wine-prefix"
    mkdir -p "$WINEPREFIX"
    export WINEDEBUG=-all
    # No Mono or Gecko installer on the first start, and no menu entries in the home folder.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY WAYLAND_DISPLAY

    # One server for every program of the run: otherwise each test waits for a new one to start
    # and stop, and CTest waits on the pipe it inherits.
    wineserver -p
    trap 'wineserver -k || true' EXIT
    wine cmd /c exit >/dev/null 2>&1  # sets the prefix up on the first run
}
