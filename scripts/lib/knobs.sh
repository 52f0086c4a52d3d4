# The build knobs of every script, spelled one way (sourced, not run):
#   BUILD_ROOT  the folder the build folders go under (default: the source root)
#   WERROR      1: warnings in our code fail the build, 0: they do not (each
#               script has its default: the test runs 1, a build for use 0)
#
# knob_werror DEFAULT: ON or OFF for -DINTRO_WERROR, from WERROR or DEFAULT (0/1).
knob_werror() {
    case ${WERROR:-$1} in
    0 | OFF | off | no) echo OFF ;;
    *) echo ON ;;
    esac
}
