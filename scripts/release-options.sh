# shellcheck shell=bash disable=SC2034
# Sourced by scripts/run.sh and scripts/test.sh: the one configuration of the release build in
# build/. Every option is stated, so that nothing an earlier configure left in the CMake cache
# decides what is built: both commands agree, and the test command always builds every test.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
release_options=(
  -DCMAKE_BUILD_TYPE=Release "-DVOKRI_WERROR=$werror"
  -DVOKRI_BUILD_APP=ON -DVOKRI_BUILD_TESTS=ON -DVOKRI_BUILD_BENCH=ON
  -DVOKRI_SANITIZE=OFF -DVOKRI_FUZZ=OFF
)
