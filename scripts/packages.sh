# Sourced by the other scripts: makes sure the Debian packages the build needs are present.
# As root it installs what is missing (into the log ONDREL_PACKAGE_LOG names, when set, with
# one line of its own); otherwise it prints the line to run and stops.
ONDREL_PACKAGES=(cmake g++ make pkg-config binutils libgtest-dev libbenchmark-dev
                 libsndfile1-dev zam-plugins lsp-plugins-vst)
# The LV2 bundles' headers, and the LV2 tools and hosts their tests run (sordi holds
# sord_validate, which lv2_validate calls).
ONDREL_PACKAGES+=(lv2-dev sordi lilv-utils lv2file ecasound)
# qtractor's plug-in scanner loads the CLAP files as a host nobody on the project wrote.
ONDREL_PACKAGES+=(qtractor)
# The renderer's pictures, and cpack's .deb (file and dpkg-shlibdeps find what each file links).
ONDREL_PACKAGES+=(libcairo2-dev file dpkg-dev)
# The editor (Xlib and cairo), and its tests: Xvfb for a display, XTest and xdotool for the
# mouse, xwininfo to find it, jalv.gtk3 on a JACK server of its own as a real host, valgrind
# for what an editor leaves behind.
ONDREL_PACKAGES+=(libx11-dev libxtst-dev xvfb xdotool x11-utils jalv jackd2 valgrind)
# Another reader of the WAV files the renderer writes, strict about their headers.
ONDREL_PACKAGES+=(sox)
# The locales the texts' test sets, as a host may, to see that no text follows them.
ONDREL_PACKAGES+=(locales)
ONDREL_TEST_LOCALE=de_DE.UTF-8
# Ardour 7, whose VST3 scanner and Lua session tool the VST3 bundles' test runs (about 16 MB
# of its own packages to fetch, and its libraries).
ONDREL_PACKAGES+=(ardour)
# The sanitizer and fuzzing build: clang with its sanitizer runtimes and libFuzzer.
ONDREL_SANITIZER_PACKAGES=(clang libclang-rt-14-dev)
# The Windows build: MinGW-w64 (its -posix compilers come with it), Wine to run the tests, and
# GoogleTest's sources to build it with the cross-compiler.
ONDREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 googletest)
# The ARM64 build: the cross compiler with its C and C++ libraries, QEMU's user-mode emulator
# to run the tests, and GoogleTest's sources; Debian's arm64 packages (multiarch, beside the
# build machine's) for the editor's libX11 and cairo, LV2's description for pkg-config, and
# the C++ runtime the tests run with under QEMU.
ONDREL_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user googletest
                       libx11-dev:arm64 libcairo2-dev:arm64 lv2-dev:arm64 libstdc++6:arm64)

# As root, generates the test's locale if it is missing (the test skips without it); otherwise
# prints how to.
ondrel_require_test_locale() {
    locale -a 2>/dev/null | grep -qix "${ONDREL_TEST_LOCALE%%.*}\.utf-\?8" && return 0
    if [ "$(id -u)" -eq 0 ]; then
        sed -i "s/^# *\($ONDREL_TEST_LOCALE UTF-8\)/\1/" /etc/locale.gen
        grep -q "^$ONDREL_TEST_LOCALE UTF-8" /etc/locale.gen ||
            echo "$ONDREL_TEST_LOCALE UTF-8" >>/etc/locale.gen
        locale-gen >/dev/null
    else
        echo "The locale $ONDREL_TEST_LOCALE is missing, so its test will skip. To add it:" >&2
        echo "  sudo localedef -i ${ONDREL_TEST_LOCALE%%.*} -f UTF-8 $ONDREL_TEST_LOCALE" >&2
    fi
}

# The foreign architectures (the NAME in PACKAGE:NAME) of the packages given that dpkg does not
# take yet, one a line.
ondrel_missing_architectures() {
    local known
    known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
    local package
    for package in "$@"; do
        case $package in
            *:*) [[ $known == *" ${package##*:} "* ]] || echo "${package##*:}" ;;
        esac
    done | sort -u
}

ondrel_require_packages() {
    local missing=()
    local package
    for package in "${ONDREL_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        local architectures architecture
        architectures=$(ondrel_missing_architectures "${missing[@]}")
        if [ "$(id -u)" -ne 0 ]; then
            echo "Missing packages. Install them with:" >&2
            for architecture in $architectures; do
                echo "  sudo dpkg --add-architecture $architecture" >&2
            done
            [ -z "$architectures" ] || echo "  sudo apt-get update" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
        # The update below then fetches those architectures' package lists too.
        for architecture in $architectures; do
            dpkg --add-architecture "$architecture"
        done
        export DEBIAN_FRONTEND=noninteractive
        if [ -n "${ONDREL_PACKAGE_LOG:-}" ]; then
            # One line instead of dpkg's hundreds, which -qq does not quiet; they go to the log.
            echo "Installing ${#missing[@]} Debian packages (apt-get's output: $ONDREL_PACKAGE_LOG) ..."
            if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends \
                "${missing[@]}"; } >>"$ONDREL_PACKAGE_LOG" 2>&1; then
                echo "Installing the packages failed; see $ONDREL_PACKAGE_LOG" >&2
                exit 1
            fi
        else
            apt-get update -qq
            apt-get install -y -qq --no-install-recommends "${missing[@]}"
        fi
    fi
    ondrel_require_test_locale
}
