#!/usr/bin/env bash
# Preview sheets of the rendered art, for looking at it as a player would:
#   tools/art/preview/sheets.sh BUILD_DIR OUT_DIR
# Build the art first (cmake --build BUILD_DIR --target zibbo_art). Needs python3 and rsvg-convert.
set -euo pipefail
build=${1:?build folder}
out=${2:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
assets="$build/assets"
mkdir -p "$out"
compose() { python3 "$here/compose.py" --assets "$assets" --source "$source_dir" "$@"; }

compose --sprites zibbo_basic,zibbo_heavy --bounds=-0.8,0.8,-1.1,0.15 --out "$out/pieces.png"
compose --skeleton fox --under zibbo_basic@holder --bounds=-1.1,1.1,-1.6,0.9 --out "$out/fox_setup.png"
compose --skeleton fox --anim in_fox_flying_right --frames 9 --under zibbo_basic@holder \
  --bounds=-1.1,1.1,-1.6,0.9 --scale 100 --out "$out/fox_flying_right.png"
compose --skeleton fox --anim in_fox_flying_right_turn --frames 10 --under zibbo_basic@holder \
  --bounds=-1.1,1.1,-1.6,0.9 --scale 100 --out "$out/fox_right_turn.png"
compose --skeleton fox --anim in_fox_flying_left_turn --frames 10 --under zibbo_basic@holder \
  --bounds=-1.1,1.1,-1.6,0.9 --scale 100 --out "$out/fox_left_turn.png"
compose --skeleton fox --anim in_fox_flying_right --with sweat:animation --frames 8 \
  --under zibbo_heavy@holder --bounds=-1.0,1.1,-1.0,1.0 --scale 120 --out "$out/sweat.png"
for anim in ob_fabric_idle ob_fabric_bounce ob_fabric_gameover; do
  compose --skeleton cloth --anim $anim --frames 6 --bounds=-3.0,3.0,-1.4,0.6 --scale 50 \
    --out "$out/cloth_${anim#ob_fabric_}.png"
done
compose --sprites cloud_0,cloud_1,spark_star,spark_puff --bounds=-1.35,1.35,-0.7,0.7 \
  --background '#9fa6e8' --out "$out/clouds_and_sparks.png"
python3 "$here/scene.py" --assets "$assets" --source "$source_dir" --out "$out/scene.png"
echo "preview sheets in $out"
