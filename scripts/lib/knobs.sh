# The build knobs of every script, spelled one way (sourced, not run):
#   BUILD_ROOT  the folder the build folders go under (default: the source root)
#   WERROR      1: warnings in our code fail the build, 0: they do not. One
#               default per use: a build to use 0 (scripts/run-intro.sh,
#               build-web.sh, build-windows.sh, build-arm64.sh, fuzz.sh, and the
#               presets intro and package), a test stage 1 (scripts/run-tests.sh,
#               and the test stages' presets: their base test-stage)
#
# knob_werror DEFAULT: ON or OFF for -DINTRO_WERROR, from WERROR or DEFAULT (0/1).
knob_werror() {
    case ${WERROR:-$1} in
    0 | OFF | off | no) echo OFF ;;
    *) echo ON ;;
    esac
}
