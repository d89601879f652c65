#!/usr/bin/env bash
# The code Mesa's software renderer makes for the windowed game: every module LLVM builds in an
# autoplayed run (a fragment shader's variant "fsN_variantK", the triangle set-up's
# "setup_variant_K", the vertex stage's "draw_llvm_vs_variantK"), each with the game's function
# that drew when the driver made it. Each variant is code the driver keeps to the end of the run:
# a program gets one per distinct GL state it is drawn with (blending on or off, the target's and
# the texture's formats), so fewer programs and fewer states are less memory.
#
#   tools/measure-driver-shaders.sh [path/to/lumora]      (default: build/lumora)
#
# FRAMES (default 1800, as tools/measure-memory.sh) sets the run. Needs gdb (apt-get install gdb):
# the modules are counted at a breakpoint in LLVM's C interface, which the driver calls by name.
# Prints one line a module, then one JSON line: modules, fragment, setup and vertex variants.
set -euo pipefail

lumora=${1:-build/lumora}
frames=${FRAMES:-1800}
if [ ! -f "$lumora" ] || [ ! -x "$lumora" ]; then
    echo "measure-driver-shaders: no program at $lumora; build it first or pass its path" >&2
    exit 1
fi
if ! command -v gdb >/dev/null; then
    echo "measure-driver-shaders: gdb is missing (apt-get install gdb)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/commands" <<'EOF'
set pagination off
set breakpoint pending on
break LLVMModuleCreateWithNameInContext
commands
silent
printf "module %s\n", (char*)$rdi
bt 40
cont
end
run
EOF
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} \
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    gdb -q -batch -x "$work/commands" --args "$lumora" --autoplay --seed 1 --frames "$frames" \
    --save-dir "$work/save" >"$work/trace" 2>&1 || true
# The first of the game's own frames under each module: the draw that asked for it.
awk '/^module /{ if (name != "") print name, (by == "" ? "(no game frame)" : by); name = $2; by = ""; next }
     name != "" && by == "" && / in Lumora::/ { sub(/.* in Lumora::/, ""); sub(/\(.*/, ""); by = $0 }
     END { if (name != "") print name, (by == "" ? "(no game frame)" : by) }' "$work/trace" >"$work/modules"
if [ ! -s "$work/modules" ]; then
    echo "measure-driver-shaders: the driver built no module (is this Mesa's llvmpipe?)" >&2
    exit 1
fi
cat "$work/modules"
awk '{ n++ } /^fs/ { f++ } /^setup/ { s++ } /^draw_llvm_vs/ { v++ }
     END { printf "{\"modules\":%d,\"fragment\":%d,\"setup\":%d,\"vertex\":%d}\n", n, f, s, v }' "$work/modules"
