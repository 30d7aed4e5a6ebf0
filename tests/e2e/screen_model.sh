# shellcheck shell=bash disable=SC2034,SC2317  # globals are read by run_e2e.sh; helpers are called through wait_until
# Sourced by run_e2e.sh: what the program should draw, worked out here from
# the table bytes alone, independently of the program's own code.
#
# Tables are bash arrays of decimal byte values: PAL (32), ATT (64), NT (960)
# and CHR (4096). A picture is written as text, one line per pixel row, each
# pixel as six lower-case hex digits rrggbb: the same form grab_region
# produces from a screenshot, so pictures compare with cmp.

# The master palette as rrggbb, index 0x00 to 0x3F.
MASTER=(
  808080 003da6 0012b0 440096 a1005e c70028 ba0600 8c1700
  5c2f00 104500 054a00 00472e 004166 000000 050505 050505
  c7c7c7 0077ff 2155ff 8237fa eb2fb5 ff2950 ff2200 d63200
  c46200 358000 058f00 008a55 0099cc 212121 090909 090909
  ffffff 0fd7ff 69a2ff d480ff ff45f3 ff618b ff8833 ff9c12
  fabc20 9fe30e 2bf035 0cf0a4 05fbff 5e5e5e 0d0d0d 0d0d0d
  ffffff a6fcff b3ecff daabeb ffa8f9 ffabb3 ffd2b0 ffefa6
  fff79c d7e895 a6edaf a2f2da 99fffc dddddd 111111 111111
)

# The attribute map's colour for palette sets 0 to 3.
MAP_COLOUR=(ff8080 ffff80 8080ff ff80ff)

# Colour of a master colour index into REPLY; indices above 63 are black.
colour_of() {
  if (($1 > 63)); then REPLY=000000; else REPLY=${MASTER[$1]}; fi
}

# Palette set (0 to 3) of the screen cell in column $1, row $2, into REPLY.
cell_set() {
  local x=$1 y=$2
  local byte=${ATT[(y / 4) * 8 + x / 4]}
  local shift=$((4 * ((y / 2) % 2) + 2 * ((x / 2) % 2)))
  REPLY=$(((byte >> shift) & 3))
}

# Pixel values of one pixel row of a tile, decoded from CHR, into REPLY:
# eight digits 0 to 3, leftmost pixel first.
tile_row_digits() {
  local t=$1 y=$2
  local p0=${CHR[16 * t + y]} p1=${CHR[16 * t + 8 + y]} x
  REPLY=""
  for ((x = 0; x < 8; x++)); do
    REPLY+=$((((p0 >> (7 - x)) & 1) + 2 * ((p1 >> (7 - x)) & 1)))
  done
}

# One tile pixel row as hex into REPLY, in the four colours $3..$6 for the
# values 0..3. Cached, as a screen repeats few rows in few palette sets;
# forget_tiles empties the cache whenever CHR changes.
declare -A ROW_HEX_CACHE=()
forget_tiles() { ROW_HEX_CACHE=(); }
tile_row_hex() {
  local key="$1,$2,$3,$4,$5,$6"
  if [[ -z ${ROW_HEX_CACHE[$key]+set} ]]; then
    local colours=("$3" "$4" "$5" "$6") out="" x
    tile_row_digits "$1" "$2"
    for ((x = 0; x < 8; x++)); do out+=${colours[${REPLY:x:1}]}; done
    ROW_HEX_CACHE[$key]=$out
  fi
  REPLY=${ROW_HEX_CACHE[$key]}
}

# The four colours of palette entries $1 to $1 + 3, as four words in REPLY.
set_colours() {
  local base=$1 out="" k
  for ((k = 0; k < 4; k++)); do
    colour_of "${PAL[base + k]}"
    out+="$REPLY "
  done
  REPLY=${out% }
}

# The composed 256 x 240 screen from NT, ATT, PAL and CHR.
expected_screen() {
  forget_tiles
  local -a set_cols=() cell_sets=()
  local s r c py line
  for s in 0 1 2 3; do
    set_colours $((4 * s))
    set_cols[s]=$REPLY
  done
  for ((r = 0; r < 30; r++)); do
    for ((c = 0; c < 32; c++)); do
      cell_set "$c" "$r"
      cell_sets[r * 32 + c]=$REPLY
    done
  done
  for ((r = 0; r < 30; r++)); do
    for ((py = 0; py < 8; py++)); do
      line=""
      for ((c = 0; c < 32; c++)); do
        # shellcheck disable=SC2086  # the four colours are four words
        tile_row_hex "${NT[r * 32 + c]}" "$py" ${set_cols[${cell_sets[r * 32 + c]}]}
        line+=$REPLY
      done
      echo "$line"
    done
  done
}

# The 128 x 128 pattern table in the palette set starting at entry $1.
expected_pattern_table() {
  forget_tiles
  local colours r c py line
  set_colours "$1"
  colours=$REPLY
  for ((r = 0; r < 16; r++)); do
    for ((py = 0; py < 8; py++)); do
      line=""
      for ((c = 0; c < 16; c++)); do
        # shellcheck disable=SC2086
        tile_row_hex $((16 * r + c)) "$py" $colours
        line+=$REPLY
      done
      echo "$line"
    done
  done
}

# The pattern table rows on stdin as the view shows them with tile $1
# selected: a 1-pixel frame along the inside of the tile, each pixel of it
# black over a light pixel and white over a dark one.
frame_tile() {
  awk -v tile="$1" '
    function hex(s) { return index("0123456789abcdef", tolower(substr(s, 1, 1))) * 16 - 16 + \
                             index("0123456789abcdef", tolower(substr(s, 2, 1))) - 1 }
    function contrast(p) {
      return 299 * hex(substr(p, 1, 2)) + 587 * hex(substr(p, 3, 2)) + 114 * hex(substr(p, 5, 2)) \
             >= 128000 ? "000000" : "ffffff"
    }
    function mark(line, x) { return substr(line, 1, 6 * x) contrast(substr(line, 6 * x + 1, 6)) \
                                    substr(line, 6 * x + 7) }
    BEGIN { x0 = 8 * (tile % 16); y0 = 8 * int(tile / 16) }
    {
      y = NR - 1
      if (y == y0 || y == y0 + 7) {
        for (x = x0; x < x0 + 8; x++) $0 = mark($0, x)
      } else if (y > y0 && y < y0 + 7) {
        $0 = mark(mark($0, x0), x0 + 7)
      }
      print
    }'
}

# Tile $1 enlarged eight times (64 x 64), in the palette set starting at $2.
expected_preview() {
  forget_tiles
  local colours py x wide i
  set_colours "$2"
  colours=$REPLY
  for ((py = 0; py < 8; py++)); do
    # shellcheck disable=SC2086
    tile_row_hex "$1" "$py" $colours
    wide=""
    for ((x = 0; x < 8; x++)); do
      for ((i = 0; i < 8; i++)); do wide+=${REPLY:6*x:6}; done
    done
    for ((i = 0; i < 8; i++)); do echo "$wide"; done
  done
}

# The visible 256 x 240 part of the attribute map.
expected_attribute_map() {
  local -a squares=()
  local s q
  for s in 0 1 2 3; do
    squares[s]=""
    for ((q = 0; q < 16; q++)); do squares[s]+=${MAP_COLOUR[s]}; done
  done
  local y by bottom bx byte line
  for ((y = 0; y < 240; y++)); do
    by=$((y / 32))
    bottom=$(((y % 32) >= 16 ? 4 : 0))
    line=""
    for ((bx = 0; bx < 8; bx++)); do
      byte=${ATT[by * 8 + bx]}
      line+=${squares[(byte >> bottom) & 3]}${squares[(byte >> (bottom + 2)) & 3]}
    done
    echo "$line"
  done
}

# A w x h picture of one colour.
uniform_picture() {
  local w=$1 h=$2 colour=$3 line="" i
  for ((i = 0; i < w; i++)); do line+=$colour; done
  for ((i = 0; i < h; i++)); do echo "$line"; done
}

# CHR bytes of tiles given as eight rows of eight pixel-value digits.
# Usage: encode_tile TILE "row0" ... "row7"  (stores into CHR)
encode_tile() {
  local t=$1 y x v p0 p1 row
  shift
  for ((y = 0; y < 8; y++)); do
    row=$1
    shift
    p0=0
    p1=0
    for ((x = 0; x < 8; x++)); do
      v=${row:x:1}
      p0=$((p0 | ((v & 1) << (7 - x))))
      p1=$((p1 | (((v >> 1) & 1) << (7 - x))))
    done
    CHR[16 * t + y]=$p0
    CHR[16 * t + 8 + y]=$p1
  done
}

# Writes the decimal byte values $2... to file $1.
write_bytes() {
  local file=$1 format
  shift
  printf -v format '\\x%02x' "$@"
  # shellcheck disable=SC2059  # the format is the bytes, as \\x escapes
  printf "$format" >"$file"
}

# The bytes of a file as decimal values, one per line.
read_bytes() {
  od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d'
}

# Tables moved one cell like the program's screen shifts.
shift_nt_right() {
  local -a old=("${NT[@]}")
  local r c
  for ((r = 0; r < 30; r++)); do
    for ((c = 0; c < 32; c++)); do NT[r * 32 + c]=${old[r * 32 + (c + 31) % 32]}; done
  done
}
shift_nt_up() {
  local -a old=("${NT[@]}")
  local r c
  for ((r = 0; r < 30; r++)); do
    for ((c = 0; c < 32; c++)); do NT[r * 32 + c]=${old[((r + 1) % 30) * 32 + c]}; done
  done
}

# The map window's picture at 1x: the screens' pictures (files $4..., row by
# row, each 256 x 240) at their places, a one-pixel grey line around every
# screen, and the current screen $3 framed in yellow on the lines around it,
# every pixel of the screen itself left to show.
expected_map() { # width height current picture-file...
  local width=$1 height=$2 current=$3
  shift 3
  awk -v W="$width" -v H="$height" -v cur="$current" '
    FNR == 1 { f++ }
    { pic[f, FNR - 1] = $0 }
    function grey_row(   s, i) { s = ""; for (i = 0; i < W * 257 + 1; i++) s = s "404040"; return s }
    function mark(line, x) { return substr(line, 1, 6 * x) "ffd600" substr(line, 6 * x + 7) }
    function span(line, x0, x1,   x) { for (x = x0; x <= x1; x++) line = mark(line, x); return line }
    END {
      line_row = grey_row()
      fx = (cur % W) * 257
      fy = int(cur / W) * 241
      for (y = 0; y < H * 241 + 1; y++) {
        ly = (y - 1) % 241
        if (y == 0 || ly == 240) {
          row = line_row
        } else {
          sy = int((y - 1) / 241)
          row = ""
          for (sx = 0; sx < W; sx++) row = row "404040" pic[sy * W + sx + 1, ly]
          row = row "404040"
        }
        if (y == fy || y == fy + 241) row = span(row, fx, fx + 257)
        else if (y > fy && y < fy + 241) row = mark(mark(row, fx), fx + 257)
        print row
      }
    }' "$@"
}

# The tables of screen cells (x, y) to (x + w - 1, y + h - 1) laid down with
# their top left cell at (tx, ty), as a paste does: the tiles, and when the
# rectangle and the place both lie on quadrants, the quadrants' palette sets.
paste_cells() { # x y w h tx ty
  local x=$1 y=$2 w=$3 h=$4 tx=$5 ty=$6 i j
  local -a old_nt=("${NT[@]}") sets=()
  for ((j = 0; j < h; j++)); do
    for ((i = 0; i < w; i++)); do NT[(ty + j) * 32 + tx + i]=${old_nt[(y + j) * 32 + x + i]}; done
  done
  ((x % 2 == 0 && y % 2 == 0 && w % 2 == 0 && h % 2 == 0 && tx % 2 == 0 && ty % 2 == 0)) || return 0
  local qx qy shift
  for ((j = 0; j < h / 2; j++)); do
    for ((i = 0; i < w / 2; i++)); do
      qx=$((x / 2 + i))
      qy=$((y / 2 + j))
      shift=$((2 * (qx % 2) + 4 * (qy % 2)))
      sets[j * (w / 2) + i]=$(((ATT[(qy / 2) * 8 + qx / 2] >> shift) & 3))
    done
  done
  local byte
  for ((j = 0; j < h / 2; j++)); do
    for ((i = 0; i < w / 2; i++)); do
      qx=$((tx / 2 + i))
      qy=$((ty / 2 + j))
      shift=$((2 * (qx % 2) + 4 * (qy % 2)))
      byte=$(((qy / 2) * 8 + qx / 2))
      ATT[byte]=$(((ATT[byte] & ~(3 << shift)) | (sets[j * (w / 2) + i] << shift)))
    done
  done
}

# A rectangle of a picture in the form above (lines on stdin).
crop_picture() { # x y w h
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'NR > y && NR <= y + h { print substr($0, 6 * x + 1, 6 * w) }'
}
