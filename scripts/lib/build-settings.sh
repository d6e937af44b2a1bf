# Sourced by every script that builds: the one build type of build/ (so that
# moving from one script to another never rebuilds it) and the job count.
#   GLIMMER_JOBS=N   parallel compile and test jobs (default: every core)
# RelWithDebInfo: optimised (-O2), with symbols; GCC 12 at -O3 (Release) warns
# falsely in the tests, which build with -Werror.
GLIMMER_BUILD_TYPE=RelWithDebInfo
jobs=${GLIMMER_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "GLIMMER_JOBS must be a whole number of jobs, 1 or more (got '$jobs')" >&2
  exit 2
fi
export GLIMMER_JOBS=$jobs

# configure_build DIR [cmake options]: configures DIR as build/ is configured.
configure_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$GLIMMER_BUILD_TYPE" "$@" >/dev/null
}
