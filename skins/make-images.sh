#!/usr/bin/env bash
# Draws every picture of the default skin with ImageMagick into
# skins/default/<window>/. The PNGs are committed; run this again only after
# changing a picture here. Needs `convert` (imagemagick) and the DejaVu fonts.
#
# Palette: window #14161b, panels #1b1e25, faces #252a33, text #d8dce3,
# accent #1fa3e0 (light #4cc0f0, dark #167fb0), warning #e0524d.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p default && cd default
mkdir -p common main gsensor setting about

ACCENT='#1fa3e0'
ACCENT_LIGHT='#4cc0f0'
ACCENT_DARK='#167fb0'
RED='#e0524d'
FONT=DejaVu-Sans
FONT_BOLD=DejaVu-Sans-Bold

# Strips metadata and time stamps so that the same drawing gives the same bytes.
out() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# Face colours per state: fill, border, icon.
declare -A FILL=([normal]='#252a33' [hover]='#2f3642' [pushed]="$ACCENT_DARK" [disabled]='#1c1f26'
                 [checked]='#1b4a63' [hover2]='#22597a' [pushed2]="$ACCENT_DARK")
declare -A EDGE=([normal]='#313743' [hover]="$ACCENT" [pushed]="$ACCENT" [disabled]='#24282f'
                 [checked]="$ACCENT" [hover2]="$ACCENT_LIGHT" [pushed2]="$ACCENT_LIGHT")
declare -A INK=([normal]='#d8dce3' [hover]='#ffffff' [pushed]='#ffffff' [disabled]='#4a505c'
                [checked]="$ACCENT_LIGHT" [hover2]='#ffffff' [pushed2]='#ffffff')
PLAIN_STATES=(normal hover pushed disabled)
CHECK_STATES=(normal hover pushed disabled checked hover2 pushed2)

# face W H STATE: sets FACE to the ImageMagick arguments of a rounded face.
face() {
  local w=$1 h=$2 s=$3
  FACE=(-size "${w}x${h}" xc:none -fill "${FILL[$s]}" -stroke "${EDGE[$s]}" -strokewidth 1
        -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 6,6")
}

# icon_button NAME W H 'DRAW' ['DRAW when checked'] : one PNG per state.
# The icon is drawn in the state's ink colour over the state's face.
icon_button() {
  local name=$1 w=$2 h=$3 draw=$4 draw2=${5:-}
  local states=("${PLAIN_STATES[@]}")
  [ -n "$draw2" ] && states=("${CHECK_STATES[@]}")
  for s in "${states[@]}"; do
    local d=$draw
    case $s in checked | hover2 | pushed2) d=$draw2 ;; esac
    face "$w" "$h" "$s"
    out "${FACE[@]}" -stroke none -fill "${INK[$s]}" -draw "$d" "main/${name}_${s}.png"
  done
}

# Same, for icons drawn as strokes (no fill).
stroke_button() {
  local name=$1 w=$2 h=$3 draw=$4 draw2=${5:-}
  local states=("${PLAIN_STATES[@]}")
  [ -n "$draw2" ] && states=("${CHECK_STATES[@]}")
  for s in "${states[@]}"; do
    local d=$draw
    case $s in checked | hover2 | pushed2) d=$draw2 ;; esac
    face "$w" "$h" "$s"
    out "${FACE[@]}" -fill none -stroke "${INK[$s]}" -strokewidth 2 -draw "$d" \
      "main/${name}_${s}.png"
  done
}

# --- transport and tool buttons (36 x 32) -------------------------------------
icon_button play 36 32 'polygon 14,9 25,16 14,23' 'rectangle 13,9 16,23 rectangle 20,9 23,23'
icon_button stop 36 32 'roundrectangle 12,10 24,22 2,2'
icon_button prev 36 32 'rectangle 11,9 13,23 polygon 25,9 14,16 25,23'
icon_button next 36 32 'polygon 11,9 22,16 11,23 rectangle 23,9 25,23'
icon_button rew 36 32 'polygon 18,9 9,16 18,23 polygon 27,9 18,16 27,23'
icon_button ff 36 32 'polygon 9,9 18,16 9,23 polygon 18,9 27,16 18,23'
icon_button fps 36 32 'rectangle 10,9 12,23 polygon 15,9 25,16 15,23'
icon_button open 36 32 'polygon 8,10 15,10 17,12 28,12 28,23 8,23'
icon_button save 36 32 'rectangle 16,7 20,15 polygon 11,14 25,14 18,21 rectangle 10,23 26,25'
icon_button capture 36 32 'roundrectangle 8,12 28,24 2,2 rectangle 14,9 22,12'
icon_button volume 36 32 'polygon 9,13 13,13 19,8 19,24 13,19 9,19 rectangle 22,14 24,18 rectangle 26,12 28,20' \
  'polygon 9,13 13,13 19,8 19,24 13,19 9,19 polygon 21,12 23,12 28,20 26,20 polygon 26,12 28,12 23,20 21,20'
stroke_button setting 36 32 'line 9,11 27,11 line 9,16 27,16 line 9,21 27,21 circle 14,11 14,13 circle 23,16 23,18 circle 16,21 16,23'
stroke_button gsensor 36 32 'polyline 8,20 13,12 18,22 23,10 28,16' 'polyline 8,20 13,12 18,22 23,10 28,16'
stroke_button site 36 32 'circle 18,16 18,8 ellipse 18,16 4,8 0,360 line 10,16 26,16'
stroke_button about 36 32 'circle 18,16 18,8 line 18,15 18,21 point 18,11'
stroke_button min 36 32 'line 12,20 24,20'
stroke_button max 36 32 'rectangle 12,10 24,21'
stroke_button nor 36 32 'rectangle 11,13 21,22 polyline 15,13 15,9 25,9 25,18 21,18'
stroke_button exit 36 32 'line 12,10 24,22 line 24,10 12,22'
# The exit button warns in red when the mouse is over it.
out -size 36x32 xc:none -fill "$RED" -stroke "$RED" -draw 'roundrectangle 0.5,0.5 35.5,31.5 6,6' \
  -fill none -stroke white -strokewidth 2 -draw 'line 12,10 24,22 line 24,10 12,22' main/exit_hover.png
# The capture button's lens is cut out of the body in the face colour.
for s in "${PLAIN_STATES[@]}"; do
  out main/capture_"$s".png -fill "${FILL[$s]}" -stroke none -draw 'circle 18,18 18,22' \
    -fill "${INK[$s]}" -draw 'circle 18,18 18,20' main/capture_"$s".png
done

# --- text button faces, nine-sliced by the skin (buttonface draw mode) -------
for s in "${CHECK_STATES[@]}"; do
  face 16 16 "$s"
  out "${FACE[@]}" "common/btn_${s}.png"
done
# Flat faces for tabs and section headers: an accent bar marks the chosen one.
out -size 16x16 xc:none -fill '#1b1e25' -draw 'rectangle 0,0 15,15' -fill '#2e333d' -draw 'rectangle 0,15 15,15' common/tab_normal.png
out -size 16x16 xc:none -fill '#232833' -draw 'rectangle 0,0 15,15' -fill '#3a404c' -draw 'rectangle 0,14 15,15' common/tab_hover.png
out -size 16x16 xc:none -fill '#1b2f3d' -draw 'rectangle 0,0 15,15' -fill "$ACCENT_DARK" -draw 'rectangle 0,13 15,15' common/tab_pushed.png
out -size 16x16 xc:none -fill '#1b1e25' -draw 'rectangle 0,0 15,15' -fill '#24282f' -draw 'rectangle 0,15 15,15' common/tab_disabled.png
out -size 16x16 xc:none -fill '#1f3442' -draw 'rectangle 0,0 15,15' -fill "$ACCENT" -draw 'rectangle 0,13 15,15' common/tab_checked.png
out -size 16x16 xc:none -fill '#254050' -draw 'rectangle 0,0 15,15' -fill "$ACCENT_LIGHT" -draw 'rectangle 0,13 15,15' common/tab_hover2.png

# --- slider parts -------------------------------------------------------------
out -size 16x6 xc:none -fill '#2b303a' -draw 'roundrectangle 0,0 15,5 3,3' common/slider_btrack.png
out -size 16x6 xc:none -fill "$ACCENT" -draw 'roundrectangle 0,0 15,5 3,3' common/slider_track.png
out -size 16x16 xc:none -fill '#e9edf2' -stroke "$ACCENT" -strokewidth 2 -draw 'circle 8,8 8,2' common/slider_thumb.png
out -size 16x16 xc:none -fill "$ACCENT_LIGHT" -stroke white -strokewidth 2 -draw 'circle 8,8 8,1.5' common/slider_athumb.png

# --- small decorations next to the sliders ------------------------------------
out -size 20x20 xc:none -fill none -stroke '#8a919e' -strokewidth 2 -draw 'polyline 7,5 12,10 7,15' main/speed0.png
out -size 20x20 xc:none -fill none -stroke '#8a919e' -strokewidth 2 \
  -draw 'polyline 3,5 8,10 3,15 polyline 9,5 14,10 9,15 polyline 15,5 20,10 15,15' main/speed1.png
out -size 20x20 xc:none -fill '#8a919e' -stroke none -draw 'circle 10,10 10,6' -stroke '#8a919e' -strokewidth 2 \
  -draw 'line 10,0 10,3 line 10,17 10,20 line 0,10 3,10 line 17,10 20,10 line 3,3 5,5 line 15,15 17,17 line 3,17 5,15 line 15,5 17,3' \
  main/bright.png

# --- title: brand mark, one per model (the window swaps in the model's) ------
title() {
  out -size 240x32 xc:none -fill "$ACCENT" -draw 'roundrectangle 0,4 23,27 5,5' \
    -fill '#14161b' -draw 'polygon 6,10 12,22 18,10 15,10 12,16 9,10' \
    -font "$FONT_BOLD" -pointsize 15 -fill '#eef1f5' -annotate +32+22 'VANTOR' \
    -font "$FONT" -pointsize 11 -fill '#8a919e' -annotate +106+21 "$1" "main/$2.png"
}
title 'Dashcam Player' title
title 'KTDV-000' ktdv-000
title 'KTDV-001' ktdv-001

# --- gauges: dials and needles, drawn for 120 x 120 and stretched by the skin -
ticks() { # speed dial ticks from -120 to +120 degrees, every 20 km/h up to 240
  awk 'BEGIN { for (i = 0; i <= 12; i++) { a = (-120 + i * 20) * 3.14159265 / 180;
    r1 = (i % 2 == 0) ? 44 : 48; printf "line %.1f,%.1f %.1f,%.1f ", 60 + r1 * sin(a), 60 - r1 * cos(a), 60 + 53 * sin(a), 60 - 53 * cos(a) } }'
}
labels() {
  awk 'BEGIN { for (i = 0; i <= 12; i += 2) { a = (-120 + i * 20) * 3.14159265 / 180;
    printf "text %d,%d \"%d\" ", 60 + 35 * sin(a) - (i >= 10 ? 9 : (i >= 6 ? 7 : 3)), 60 - 35 * cos(a) + 4, i * 20 } }'
}
out -size 120x120 xc:none -fill '#1b1e25' -stroke '#2e333d' -strokewidth 2 -draw 'circle 60,60 60,2' \
  -fill none -stroke "$ACCENT_DARK" -strokewidth 2 -draw 'circle 60,60 60,5' \
  -stroke '#b8bfca' -strokewidth 2 -draw "$(ticks)" \
  -stroke none -fill '#8a919e' -font "$FONT" -pointsize 9 -draw "$(labels)" main/speed_meter.png
out -size 120x120 xc:none -fill "$RED" -stroke none -draw 'polygon 57,62 60,14 63,62' \
  -fill '#e9edf2' -draw 'circle 60,60 60,54' -fill '#1b1e25' -draw 'circle 60,60 60,57' main/speed_needle.png
compass_ticks() {
  awk 'BEGIN { for (i = 0; i < 12; i++) { a = i * 30 * 3.14159265 / 180;
    printf "line %.1f,%.1f %.1f,%.1f ", 60 + 46 * sin(a), 60 - 46 * cos(a), 60 + 53 * sin(a), 60 - 53 * cos(a) } }'
}
out -size 120x120 xc:none -fill '#1b1e25' -stroke '#2e333d' -strokewidth 2 -draw 'circle 60,60 60,2' \
  -stroke '#b8bfca' -strokewidth 2 -draw "$(compass_ticks)" -stroke none \
  -font "$FONT_BOLD" -pointsize 12 -fill "$RED" -draw 'text 56,34 "N"' -fill '#d8dce3' \
  -draw 'text 56,97 "S" text 87,65 "E" text 21,65 "W"' main/compass_meter.png
out -size 120x120 xc:none -fill "$ACCENT" -stroke none -draw 'polygon 60,40 72,74 60,66 48,74' main/compass_needle.png

# --- G-sensor window: plot grid (6 divisions of 10 s) and legend --------------
grid() {
  awk 'BEGIN { for (i = 1; i < 6; i++) printf "line %d,0 %d,139 ", i * 760 / 6, i * 760 / 6;
    printf "line 0,35 759,35 line 0,105 759,105" }'
}
out -size 760x140 xc:'#101216' -fill none -stroke '#20242c' -strokewidth 1 -draw "$(grid)" \
  -stroke '#343a46' -draw 'line 0,70 759,70' -stroke '#2e333d' -draw 'rectangle 0,0 759,139' gsensor/graph.png
out -size 150x16 xc:none -font "$FONT_BOLD" -pointsize 10 -stroke none \
  -fill "$RED" -draw 'rectangle 0,5 11,8' -fill '#d8dce3' -draw 'text 16,12 "X"' \
  -fill '#4cc07a' -draw 'rectangle 40,5 51,8' -fill '#d8dce3' -draw 'text 56,12 "Y"' \
  -fill "$ACCENT" -draw 'rectangle 80,5 91,8' -fill '#d8dce3' -draw 'text 96,12 "Z"' gsensor/legend.png

# --- settings dialog: labels drawn into its background ------------------------
label() { printf 'text %d,%d "%s" ' "$1" "$2" "$3"; }
out -size 520x520 xc:'#14161b' -fill '#0f1115' -draw 'rectangle 0,0 519,43' \
  -fill "$ACCENT" -draw 'rectangle 0,43 519,43' \
  -font "$FONT_BOLD" -pointsize 13 -fill '#eef1f5' -draw "$(label 20 28 'Dashcam settings')" \
  -font "$FONT" -pointsize 12 -fill '#c9ced6' -draw "$(label 20 103 'Video quality') $(label 20 167 'Sound') \
    $(label 20 235 'Parking video') $(label 20 269 'Impact sensitivity') $(label 20 301 'Motion sensitivity') \
    $(label 20 367 'G-sensor sensitivity') $(label 20 405 'Card partition') $(label 20 436 'Clock')" \
  -pointsize 10 -fill '#6b7280' -draw "$(label 400 103 'low - high') $(label 400 269 'low - high') \
    $(label 400 301 'low - high') $(label 400 367 'low - high')" \
  -fill '#2e333d' -draw 'rectangle 20,461 499,461' -colors 64 PNG8:setting/bg.png

# --- about dialog: brand mark -------------------------------------------------
out -size 64x64 xc:none -fill "$ACCENT" -draw 'roundrectangle 0,0 63,63 12,12' \
  -fill '#14161b' -draw 'polygon 16,18 32,48 48,18 40,18 32,34 24,18' about/logo.png

echo "images written to $(pwd)"
