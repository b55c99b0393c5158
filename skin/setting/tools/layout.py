#!/usr/bin/env python3
"""Sources of the Setting skin: the layout "Setting_home.inf" and the SVG images of the Setting
theme files with their manifest. Images draw their accent as @ACCENT@, which the build swaps for
each colour theme. Run: layout.py SKINDIR THEMEDIR (writes SKINDIR/Setting_home.inf and
THEMEDIR/*.svg with THEMEDIR/manifest.txt)."""
import math
import os
import sys

ACCENT = "@ACCENT@"
DARK = "#1B1F24"
MID = "#2C333B"
LIGHT = "#ECEFF1"

out = sys.argv[1]
svgdir = sys.argv[2]
os.makedirs(svgdir, exist_ok=True)
manifest = []


def svg(name, w, h, body):
    path = os.path.join(svgdir, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    manifest.append(f"image {name} {name}.svg")


# ---- Home icons: a dark tile with the source's sign in the accent colour ---------------------
TILE_W, TILE_H = 114, 94


def tile(sign):
    return (f'<rect x="7" y="3" width="100" height="88" rx="16" fill="{MID}" stroke="#4A545E" stroke-width="2"/>\n'
            f'<g fill="none" stroke="{ACCENT}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round">{sign}</g>')


SIGNS = {
    "radio": '<rect x="30" y="38" width="54" height="36" rx="5"/><line x1="40" y1="38" x2="72" y2="18"/>'
             '<circle cx="47" cy="56" r="8"/><line x1="64" y1="50" x2="76" y2="50"/><line x1="64" y1="62" x2="76" y2="62"/>',
    "disc": '<circle cx="57" cy="47" r="28"/><circle cx="57" cy="47" r="8"/><path d="M40 35 A20 20 0 0 1 57 27"/>',
    "usb": '<line x1="57" y1="18" x2="57" y2="76"/><path d="M57 76 l-8 -8 M57 76 l8 -8"/><path d="M57 58 L38 44 V34"/>'
           '<path d="M57 50 L76 38 V30"/><circle cx="38" cy="30" r="4"/><rect x="72" y="24" width="8" height="8"/>',
    "bt": '<path d="M44 32 L70 58 L57 71 V23 L70 36 L44 62"/>',
    "navi": '<path d="M30 70 L57 20 L84 70 L57 58 Z"/>',
    "sd": '<path d="M38 20 H70 L80 30 V74 H38 Z"/><line x1="48" y1="24" x2="48" y2="34"/><line x1="58" y1="24" x2="58" y2="34"/>'
          '<line x1="68" y1="26" x2="68" y2="34"/>',
    "ipod": '<rect x="38" y="16" width="38" height="62" rx="8"/><rect x="44" y="22" width="26" height="18" rx="2"/>'
            '<circle cx="57" cy="60" r="10"/>',
    "avin": '<circle cx="40" cy="47" r="12"/><circle cx="74" cy="47" r="12"/><circle cx="40" cy="47" r="3"/>'
            '<circle cx="74" cy="47" r="3"/><line x1="40" y1="59" x2="40" y2="76"/><line x1="74" y1="59" x2="74" y2="76"/>',
    "setup": '<circle cx="57" cy="47" r="12"/>' + "".join(
        f'<line x1="{57 + 18 * math.cos(a):.1f}" y1="{47 + 18 * math.sin(a):.1f}" x2="{57 + 27 * math.cos(a):.1f}" '
        f'y2="{47 + 27 * math.sin(a):.1f}"/>' for a in [i * math.pi / 4 for i in range(8)]),
    "tv": '<rect x="28" y="26" width="58" height="40" rx="4"/><line x1="46" y1="76" x2="68" y2="76"/>'
          '<line x1="57" y1="66" x2="57" y2="76"/>',
    "camera": '<rect x="28" y="32" width="58" height="38" rx="6"/><circle cx="57" cy="51" r="11"/><path d="M44 32 L50 22 H64 L70 32"/>',
    "apps": "".join(f'<rect x="{33 + 18 * (i % 3)}" y="{23 + 18 * (i // 3)}" width="10" height="10" rx="2"/>' for i in range(9)),
    "info": '<circle cx="57" cy="47" r="28"/><line x1="57" y1="42" x2="57" y2="62"/><line x1="57" y1="32" x2="57" y2="32.5"/>',
    "btmusic": '<path d="M48 68 V28 L76 22 V62"/><circle cx="42" cy="68" r="7"/><circle cx="70" cy="62" r="7"/>',
    "eq": '<line x1="36" y1="74" x2="36" y2="44"/><line x1="50" y1="74" x2="50" y2="24"/><line x1="64" y1="74" x2="64" y2="36"/>'
          '<line x1="78" y1="74" x2="78" y2="54"/>',
    "clock": '<circle cx="57" cy="47" r="28"/><path d="M57 29 V47 L70 56"/>',
    "globe": '<circle cx="57" cy="47" r="28"/><ellipse cx="57" cy="47" rx="12" ry="28"/><line x1="29" y1="47" x2="85" y2="47"/>',
    "photo": '<rect x="28" y="24" width="58" height="46" rx="4"/><path d="M32 66 L50 46 L62 58 L70 50 L84 66"/><circle cx="72" cy="36" r="5"/>',
}
ICON_ORDER = ["radio", "disc", "usb", "bt", "navi", "sd", "ipod", "avin", "setup", "tv", "camera", "apps", "info",
              "btmusic", "eq", "clock", "globe", "photo"]
for key in ICON_ORDER:
    svg("set_ic_" + key, TILE_W, TILE_H, tile(SIGNS[key]))

svg("set_slot", TILE_W, TILE_H, '<rect width="114" height="94" fill="#000000" fill-opacity="0"/>')
svg("set_hl", TILE_W, TILE_H, f'<rect x="3" y="1" width="108" height="92" rx="18" fill="{ACCENT}" fill-opacity="0.35" '
    f'stroke="{ACCENT}" stroke-width="4"/>')
chev = '<path d="M35 {a} L53 {b} L71 {a}" fill="none" stroke="{c}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
svg("set_open", 106, 94, f'<rect x="4" y="3" width="98" height="88" rx="16" fill="{DARK}" stroke="{ACCENT}" stroke-width="3"/>'
    + chev.format(a=58, b=38, c=LIGHT))
svg("set_open_dn", 106, 94, f'<rect x="4" y="3" width="98" height="88" rx="16" fill="{ACCENT}"/>' + chev.format(a=58, b=38, c=DARK))
svg("set_close", 106, 94, f'<rect x="4" y="3" width="98" height="88" rx="16" fill="{DARK}" stroke="{ACCENT}" stroke-width="3"/>'
    + chev.format(a=38, b=58, c=LIGHT))
svg("set_close_dn", 106, 94, f'<rect x="4" y="3" width="98" height="88" rx="16" fill="{ACCENT}"/>' + chev.format(a=38, b=58, c=DARK))
svg("set_strip", 800, 111, f'<rect width="800" height="111" fill="{DARK}" fill-opacity="0.85"/>'
    f'<rect width="800" height="3" fill="{ACCENT}"/>')
svg("set_panel", 800, 369, f'<rect width="800" height="369" fill="{DARK}" fill-opacity="0.92"/>'
    f'<rect y="0" width="800" height="2" fill="#4A545E"/>')

# ---- Clock ----------------------------------------------------------------------------------------
# Seven-segment digits, 70 x 110: segments a b c d e f g.
SEG = {"a": (12, 4, 46, 10), "d": (12, 96, 46, 10), "g": (12, 50, 46, 10),
       "f": (4, 12, 10, 38), "b": (56, 12, 10, 38), "e": (4, 60, 10, 38), "c": (56, 60, 10, 38)}
DIGITS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]
for d, segs in enumerate(DIGITS):
    body = "".join(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="4" fill="{ACCENT if s in segs else "#FFFFFF"}" '
                   f'fill-opacity="{1 if s in segs else 0.06}"/>' for s, (x, y, w, h) in SEG.items())
    svg(f"set_dig{d}", 70, 110, body)
svg("set_colon", 30, 110, f'<circle cx="15" cy="36" r="6" fill="{ACCENT}"/><circle cx="15" cy="74" r="6" fill="{ACCENT}"/>')
# The 12-hour signs drawn as strokes (no font is needed to build the skin).
LETTER = f'fill="none" stroke="{LIGHT}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"'
M_SIGN = '<path d="M28 25 V5 L36 17 L44 5 V25"/>'
svg("set_am", 50, 30, f'<g {LETTER}><path d="M4 25 L12 5 L20 25 M7 18 H17"/>{M_SIGN}</g>')
svg("set_pm", 50, 30, f'<g {LETTER}><path d="M6 25 V5 H13 A5 5 0 0 1 13 15 H6"/>{M_SIGN}</g>')
# Hands turn about the image centre: each is drawn from the centre up.
svg("set_hand_h", 12, 130, f'<rect x="2" y="19" width="8" height="50" rx="4" fill="{LIGHT}"/>')
svg("set_hand_m", 8, 180, f'<rect x="1" y="16" width="6" height="78" rx="3" fill="{LIGHT}"/>')
svg("set_hand_s", 4, 190, f'<rect x="1" y="14" width="2" height="90" fill="{ACCENT}"/>')
ticks = "".join(f'<line x1="{100 + 86 * math.sin(a):.1f}" y1="{100 - 86 * math.cos(a):.1f}" x2="{100 + 96 * math.sin(a):.1f}" '
                f'y2="{100 - 96 * math.cos(a):.1f}" stroke="{ACCENT if i % 3 == 0 else LIGHT}" stroke-width="{5 if i % 3 == 0 else 2}"/>'
                for i, a in enumerate(i * math.pi / 6 for i in range(12)))
svg("set_dial", 200, 200, f'<circle cx="100" cy="100" r="98" fill="none" stroke="#4A545E" stroke-width="2"/>{ticks}'
    f'<circle cx="100" cy="100" r="7" fill="{ACCENT}"/>')

# ---- Marker over a tapped icon --------------------------------------------------------------------
svg("set_mk_up", 80, 56, f'<path d="M6 4 H74 V40 H48 L40 52 L32 40 H6 Z" fill="{ACCENT}"/>')
svg("set_mk_down", 80, 56, f'<path d="M6 16 H32 L40 4 L48 16 H74 V52 H6 Z" fill="{ACCENT}"/>')
svg("set_mk_dot", 30, 30, f'<circle cx="15" cy="15" r="10" fill="{LIGHT}"/><rect x="13" y="7" width="4" height="10" fill="{ACCENT}"/>'
    f'<rect x="13" y="19" width="4" height="4" fill="{ACCENT}"/>')

# ---- Volume overlay -------------------------------------------------------------------------------
svg("set_volframe", 460, 70, f'<rect x="1" y="1" width="458" height="68" rx="12" fill="{DARK}" fill-opacity="0.9" stroke="{ACCENT}" stroke-width="2"/>')
svg("set_volseg", 4, 30, f'<rect width="4" height="30" fill="{ACCENT}"/>')
svg("set_mute", 96, 96, f'<circle cx="48" cy="48" r="46" fill="{DARK}" fill-opacity="0.9"/>'
    f'<path d="M24 38 H36 L52 24 V72 L36 58 H24 Z" fill="{LIGHT}"/>'
    f'<path d="M60 36 L78 60 M78 36 L60 60" stroke="{ACCENT}" stroke-width="6" stroke-linecap="round"/>')
svg("set_popup", 198, 198, f'<rect x="1" y="1" width="196" height="196" rx="20" fill="{DARK}" fill-opacity="0.92" stroke="{ACCENT}" stroke-width="2"/>'
    f'<circle cx="99" cy="74" r="26" fill="{ACCENT}"/>' + "".join(
        f'<line x1="{99 + 36 * math.cos(a):.1f}" y1="{74 + 36 * math.sin(a):.1f}" x2="{99 + 48 * math.cos(a):.1f}" '
        f'y2="{74 + 48 * math.sin(a):.1f}" stroke="{ACCENT}" stroke-width="5" stroke-linecap="round"/>'
        for a in [i * math.pi / 4 for i in range(8)]))

# ---- Title bar and version page -------------------------------------------------------------------
svg("set_title", 800, 80, f'<rect width="800" height="80" fill="{DARK}"/><rect y="77" width="800" height="3" fill="{ACCENT}"/>')
svg("set_btn_home", 80, 80, f'<path d="M20 42 L40 22 L60 42 M26 38 V60 H54 V38" fill="none" stroke="{LIGHT}" stroke-width="5" '
    f'stroke-linecap="round" stroke-linejoin="round"/>')
svg("set_btn_back", 80, 80, f'<path d="M48 22 L28 40 L48 58" fill="none" stroke="{LIGHT}" stroke-width="6" stroke-linecap="round" '
    f'stroke-linejoin="round"/>')
svg("set_btn_none", 80, 80, '<rect width="80" height="80" fill="#000000" fill-opacity="0"/>')
svg("set_verbox", 440, 300, f'<rect x="1" y="1" width="438" height="298" rx="14" fill="{MID}" stroke="{ACCENT}" stroke-width="2"/>')

# ---- General settings page, its panels, rollers and dialogs, the card's programs ----------------------
svg("set_title2", 560, 80, f'<rect width="560" height="80" fill="{DARK}"/><rect y="77" width="560" height="3" fill="{ACCENT}"/>')
svg("set_divider", 590, 2, '<rect width="590" height="2" fill="#4A545E"/>')
svg("set_row_sel", 590, 80, f'<rect x="2" y="4" width="586" height="72" rx="10" fill="{ACCENT}" fill-opacity="0.30" '
    f'stroke="{ACCENT}" stroke-width="2"/>')
svg("set_group", 160, 98, f'<rect x="6" y="6" width="148" height="86" rx="14" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
svg("set_group_sel", 160, 98, f'<rect x="6" y="6" width="148" height="86" rx="14" fill="{ACCENT}" fill-opacity="0.55" '
    f'stroke="{ACCENT}" stroke-width="3"/>')
svg("set_btn_dn", 80, 80, f'<rect x="6" y="6" width="68" height="68" rx="12" fill="{ACCENT}" fill-opacity="0.5"/>')
CAPTION = f'fill="none" stroke="{LIGHT}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"'
CAPTIONS = {
    "general": '<circle cx="80" cy="39" r="10"/>' + "".join(
        f'<line x1="{80 + 15 * math.cos(a):.1f}" y1="{39 + 15 * math.sin(a):.1f}" x2="{80 + 23 * math.cos(a):.1f}" '
        f'y2="{39 + 23 * math.sin(a):.1f}"/>' for a in [i * math.pi / 4 for i in range(8)]),
    "info": '<circle cx="80" cy="39" r="24"/><line x1="80" y1="35" x2="80" y2="52"/><line x1="80" y1="26" x2="80" y2="26.5"/>',
    "sound": '<path d="M58 32 H66 L78 22 V56 L66 46 H58 Z"/><path d="M86 30 A12 12 0 0 1 86 48"/><path d="M92 24 A20 20 0 0 1 92 54"/>',
    "bt": '<path d="M68 26 L92 50 L80 62 V16 L92 28 L68 52"/>',
}
for key, body in CAPTIONS.items():
    svg("set_cap_" + key, 160, 78, f'<g {CAPTION}>{body}</g>')
svg("set_scroll", 12, 380, '<rect x="3" width="6" height="380" rx="3" fill="#4A545E"/>')
svg("set_thumb", 12, 80, f'<rect width="12" height="80" rx="6" fill="{ACCENT}"/>')
svg("set_pn_top", 230, 51, '<rect width="230" height="51" fill="#000000"/><rect width="2" height="51" fill="#FFFFFF"/>'
    f'<rect x="228" width="2" height="51" fill="#FFFFFF"/><rect width="230" height="4" fill="{ACCENT}"/>')
svg("set_pn_bottom", 230, 6, f'<rect width="230" height="6" fill="{ACCENT}"/>')
svg("set_pn_sep", 226, 2, '<rect width="226" height="2" fill="#4A545E"/>')
svg("set_pn_dn", 226, 66, f'<rect width="226" height="66" fill="{ACCENT}" fill-opacity="0.45"/>')
svg("set_pn_row", 230, 66, '<rect width="230" height="66" fill="#000000" fill-opacity="0"/>')
svg("set_pn_band", 230, 80, '<rect width="230" height="80" fill="#000000" fill-opacity="0"/>')
svg("set_tick0", 40, 40, f'<rect x="4" y="4" width="32" height="32" rx="6" fill="none" stroke="{LIGHT}" stroke-width="3"/>')
svg("set_tick1", 40, 40, f'<rect x="4" y="4" width="32" height="32" rx="6" fill="{ACCENT}"/>'
    f'<path d="M11 20 L18 27 L30 13" fill="none" stroke="{DARK}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
svg("set_up", 32, 24, f'<path d="M4 20 L16 6 L28 20 Z" fill="{LIGHT}"/>')
svg("set_up_dn", 32, 24, f'<path d="M4 20 L16 6 L28 20 Z" fill="{ACCENT}"/>')
svg("set_down", 32, 24, f'<path d="M4 4 L16 18 L28 4 Z" fill="{LIGHT}"/>')
svg("set_down_dn", 32, 24, f'<path d="M4 4 L16 18 L28 4 Z" fill="{ACCENT}"/>')
svg("set_dlg", 386, 290, f'<rect x="1" y="1" width="384" height="288" rx="16" fill="{MID}" stroke="{ACCENT}" stroke-width="3"/>')
svg("set_dlg_btn", 180, 58, f'<rect x="1" y="1" width="178" height="56" rx="12" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("set_dlg_btn_dn", 180, 58, f'<rect x="1" y="1" width="178" height="56" rx="12" fill="{ACCENT}"/>')
svg("set_dlg_field", 364, 60, f'<rect x="1" y="1" width="362" height="58" rx="8" fill="{DARK}" stroke="#4A545E" stroke-width="2"/>')
svg("set_card", 80, 80, f'<path d="M24 14 H50 L60 24 V66 H24 Z" fill="none" stroke="{ACCENT}" stroke-width="5" stroke-linejoin="round"/>')

# ---- Tone page: knobs, pointer frames, frequency marker, preset strip -------------------------------
KNOB = 242
ticks = "".join(f'<line x1="{121 + 104 * math.sin(math.radians(12 * s)):.1f}" y1="{121 - 104 * math.cos(math.radians(12 * s)):.1f}" '
                f'x2="{121 + 116 * math.sin(math.radians(12 * s)):.1f}" y2="{121 - 116 * math.cos(math.radians(12 * s)):.1f}" '
                f'stroke="{LIGHT if s % 5 else ACCENT}" stroke-width="{4 if s % 5 == 0 else 2}"/>' for s in range(30) if s != 15)
svg("set_knob_base", KNOB, KNOB, f'<circle cx="121" cy="121" r="100" fill="{MID}" stroke="#4A545E" stroke-width="3"/>'
    f'<circle cx="121" cy="121" r="64" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("set_knob_face", KNOB, KNOB, f'<circle cx="121" cy="121" r="118" fill="none" stroke="#4A545E" stroke-width="2"/>{ticks}')


def pointer(level):
    # Level 14 points straight up; below it the pointer turns left of the bottom, above it right.
    s = level + 16 if level < 14 else (0 if level == 14 else min(level - 14, 14))
    a = math.radians(12 * s)
    if level < 14:
        w, cx = 121, 121
    elif level == 14:
        w, cx = 6, 3
    else:
        w, cx = 122, 1
    x1, y1 = cx + 72 * math.sin(a), 121 - 72 * math.cos(a)
    x2, y2 = cx + 98 * math.sin(a), 121 - 98 * math.cos(a)
    return w, (f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{ACCENT}" stroke-width="6" '
               f'stroke-linecap="round"/>')


for lv in range(29):
    w, body = pointer(lv)
    svg(f"set_knob_p{lv}", w, KNOB, body)
svg("set_freq_mark", 16, 10, f'<rect width="16" height="10" rx="4" fill="{ACCENT}"/>')
svg("set_strip_bg", 800, 70, f'<rect width="800" height="70" fill="{DARK}"/><rect width="800" height="2" fill="{ACCENT}"/>')
svg("set_strip_sel", 110, 70, f'<rect x="3" y="6" width="104" height="58" rx="10" fill="{ACCENT}" fill-opacity="0.30" '
    f'stroke="{ACCENT}" stroke-width="2"/>')
ARROW = '<path d="{d}" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
for name, d in (("left", "M46 18 L30 35 L46 52"), ("right", "M34 18 L50 35 L34 52")):
    svg(f"set_st_{name}", 80, 70, f'<rect x="4" y="6" width="72" height="58" rx="10" fill="{MID}"/>' + ARROW.format(d=d, c=LIGHT))
    svg(f"set_st_{name}_dn", 80, 70, f'<rect x="4" y="6" width="72" height="58" rx="10" fill="{ACCENT}"/>'
        + ARROW.format(d=d, c=DARK))
RESET_SIGN = '<path d="M28 35 A12 12 0 1 0 40 23" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/>' \
             '<path d="M40 15 L40 31 L52 23 Z" fill="{c}"/>'
svg("set_reset", 80, 70, f'<rect x="4" y="6" width="72" height="58" rx="10" fill="{MID}"/>' + RESET_SIGN.format(c=LIGHT))
svg("set_reset_dn", 80, 70, f'<rect x="4" y="6" width="72" height="58" rx="10" fill="{ACCENT}"/>' + RESET_SIGN.format(c=DARK))

# ---- Sound pages: tabs, pad, marker, arrows, subwoofer and option buttons, position pictures --------
svg("set_px", 2, 2, '<rect width="2" height="2" fill="#000000" fill-opacity="0"/>')
TABS = {
    "sf": '<rect x="48" y="24" width="50" height="44" rx="6"/><circle cx="73" cy="46" r="6"/>',
    "pos": '<rect x="42" y="22" width="62" height="48" rx="8"/><line x1="73" y1="22" x2="73" y2="70"/>'
           '<line x1="42" y1="46" x2="104" y2="46"/>',
    "sub": '<circle cx="73" cy="46" r="22"/><circle cx="73" cy="46" r="8"/>',
    "opt": '<line x1="46" y1="30" x2="100" y2="30"/><line x1="46" y1="46" x2="100" y2="46"/><line x1="46" y1="62" x2="100" y2="62"/>'
           '<circle cx="60" cy="30" r="5"/><circle cx="86" cy="46" r="5"/><circle cx="70" cy="62" r="5"/>',
}
for key, body in TABS.items():
    svg(f"set_tab_{key}", 146, 92, f'<rect x="4" y="4" width="138" height="84" rx="14" fill="{MID}" stroke="#4A545E" stroke-width="2"/>'
        f'<g {CAPTION}>{body}</g>')
    svg(f"set_tab_{key}_on", 146, 92, f'<rect x="4" y="4" width="138" height="84" rx="14" fill="{ACCENT}" fill-opacity="0.55" '
        f'stroke="{ACCENT}" stroke-width="3"/><g {CAPTION}>{body}</g>')
svg("set_sf_cabin", 196, 192, f'<rect x="2" y="2" width="192" height="188" rx="30" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
svg("set_sf_grid", 196, 192, "".join(f'<line x1="{14 + 28 * i}" y1="8" x2="{14 + 28 * i}" y2="184" stroke="#4A545E" stroke-width="1"/>'
                                     for i in range(7)) +
    "".join(f'<line x1="8" y1="{12 + 28 * i}" x2="188" y2="{12 + 28 * i}" stroke="#4A545E" stroke-width="1"/>' for i in range(7)))
for i, (x, y) in enumerate(((4, 4), (176, 4), (90, 176))):
    svg(f"set_sf_spk{i}", 24, 24, f'<rect x="2" y="2" width="20" height="20" rx="4" fill="{LIGHT}" fill-opacity="0.6"/>')
for f in range(8):
    r = 6 + 2 * f
    svg(f"set_sf_mk{f}", 40, 40, f'<circle cx="20" cy="20" r="{r}" fill="none" stroke="{ACCENT}" stroke-width="3" '
        f'stroke-opacity="{1 - f / 9:.2f}"/><circle cx="20" cy="20" r="5" fill="{ACCENT}"/>')
for name, d in (("left", "M32 12 L18 25 L32 38"), ("right", "M18 12 L32 25 L18 38"), ("up", "M12 32 L25 18 L38 32"),
                ("down", "M12 18 L25 32 L38 18")):
    svg(f"set_ar_{name}", 50, 50, f'<rect x="2" y="2" width="46" height="46" rx="10" fill="{MID}"/>' + ARROW.format(d=d, c=LIGHT))
svg("set_ar_dn", 50, 50, f'<rect x="2" y="2" width="46" height="46" rx="10" fill="{ACCENT}" fill-opacity="0.7"/>')
svg("set_sf_reset", 80, 70, f'<rect x="4" y="6" width="72" height="58" rx="10" fill="{MID}"/>' + RESET_SIGN.format(c=LIGHT))
svg("set_choice_btn", 106, 60, f'<rect x="2" y="2" width="102" height="56" rx="10" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
svg("set_choice_sel", 106, 60, f'<rect x="2" y="2" width="102" height="56" rx="10" fill="{ACCENT}" fill-opacity="0.6" '
    f'stroke="{ACCENT}" stroke-width="2"/>')
svg("set_lamp0", 24, 24, '<circle cx="12" cy="12" r="8" fill="#4A545E"/>')
svg("set_lamp1", 24, 24, f'<circle cx="12" cy="12" r="8" fill="{ACCENT}"/>')
svg("set_sub_spk", 140, 140, f'<circle cx="70" cy="70" r="62" fill="{MID}" stroke="#4A545E" stroke-width="3"/>'
    f'<circle cx="70" cy="70" r="38" fill="none" stroke="{ACCENT}" stroke-width="4"/><circle cx="70" cy="70" r="10" fill="{LIGHT}"/>')
for lv in range(17):
    svg(f"set_sub_lv{lv}", 412, 30, "".join(
        f'<rect x="{2 + 25 * i}" y="4" width="21" height="22" rx="3" fill="{ACCENT if i < lv else "#4A545E"}"/>' for i in range(16)))


def seats(lit):
    return "".join(f'<rect x="{6 + 127 * (i % 3)}" y="{6 + 121 * (i // 3)}" width="115" height="109" rx="14" '
                   f'fill="{ACCENT if i in lit else MID}" fill-opacity="{0.6 if i in lit else 1}" stroke="#4A545E" stroke-width="2"/>'
                   for i in range(6))


for n, lit in enumerate(((0,), (2,), (0, 1, 2), (0, 1, 2, 3, 4, 5), (3,), (5,), (3, 4, 5)), 1):
    svg(f"set_pos{n}", 381, 242, seats(lit))
for n, (x, y, w, h) in enumerate(((10, 10, 88, 84), (98, 10, 88, 84), (10, 98, 176, 84)), 1):
    svg(f"set_opt{n}", 196, 192, f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="12" fill="{ACCENT}" fill-opacity="0.45"/>')

# ---- Test sound page -------------------------------------------------------------------------------
svg("set_ts_choice", 300, 80, f'<rect x="2" y="4" width="296" height="72" rx="12" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
svg("set_ts_choice_on", 300, 80, f'<rect x="2" y="4" width="296" height="72" rx="12" fill="{ACCENT}" fill-opacity="0.55" '
    f'stroke="{ACCENT}" stroke-width="2"/>')
for name, sign in (("minus", '<line x1="24" y1="40" x2="56" y2="40"/>'),
                   ("plus", '<line x1="24" y1="40" x2="56" y2="40"/><line x1="40" y1="24" x2="40" y2="56"/>')):
    svg(f"set_ts_{name}", 80, 80, f'<rect x="4" y="4" width="72" height="72" rx="14" fill="{MID}"/>'
        f'<g fill="none" stroke="{LIGHT}" stroke-width="6" stroke-linecap="round">{sign}</g>')
    svg(f"set_ts_{name}_dn", 80, 80, f'<rect x="4" y="4" width="72" height="72" rx="14" fill="{ACCENT}"/>'
        f'<g fill="none" stroke="{DARK}" stroke-width="6" stroke-linecap="round">{sign}</g>')
svg("set_ts_track", 16, 160, '<rect x="4" width="8" height="160" rx="4" fill="#4A545E"/>')
svg("set_ts_knob", 56, 24, f'<rect x="2" y="2" width="52" height="20" rx="8" fill="{ACCENT}"/>')
svg("set_ts_area", 56, 161, '<rect width="56" height="161" fill="#000000" fill-opacity="0"/>')
svg("set_ts_speaker", 120, 120, f'<path d="M22 44 H46 L76 18 V102 L46 76 H22 Z" fill="{MID}" stroke="{LIGHT}" stroke-width="3"/>'
    f'<path d="M88 40 A28 28 0 0 1 88 80" fill="none" stroke="{ACCENT}" stroke-width="5"/>'
    f'<path d="M98 28 A44 44 0 0 1 98 92" fill="none" stroke="{ACCENT}" stroke-width="5"/>')

# ---- Language setup: the box behind the rows, a picture per language group -------------------------
svg("set_lang_box", 590, 160, f'<rect x="1" y="1" width="588" height="158" rx="12" fill="{MID}" fill-opacity="0.6"/>')
for n in range(8):
    # A globe whose band of meridians tells the language groups apart.
    lines = "".join(f'<ellipse cx="60" cy="60" rx="{8 + 9 * k}" ry="48" fill="none" stroke="{ACCENT if k == n % 4 else LIGHT}" '
                    f'stroke-width="{4 if k == n % 4 else 2}"/>' for k in range(4))
    band = f'<line x1="12" y1="{40 + 10 * (n // 4)}" x2="108" y2="{40 + 10 * (n // 4)}" stroke="{LIGHT}" stroke-width="2"/>'
    svg(f"set_lang_pic{n}", 120, 120, f'<circle cx="60" cy="60" r="48" fill="{MID}" stroke="{LIGHT}" stroke-width="3"/>'
        f'{lines}{band}<line x1="12" y1="60" x2="108" y2="60" stroke="{LIGHT}" stroke-width="2"/>')

# ---- Group C5 page: twelve item tiles, one pressed tile, the mark, command buttons, state pictures --
C5_TILE = 72


def c5_glyph(n):
    if n < 6:  # the first row: one to six dots
        return "".join(f'<circle cx="{14 + 11 * k}" cy="36" r="4" fill="{LIGHT}"/>' for k in range(n + 1))
    return "".join(f'<rect x="{12 + 9 * k}" y="{52 - 6 * k}" width="6" height="{6 + 6 * k}" fill="{LIGHT}"/>' for k in range(n - 5))


for n in range(12):
    svg(f"set_c5_it{n}", C5_TILE, C5_TILE, f'<rect x="2" y="2" width="68" height="68" rx="12" fill="{MID}" stroke="#4A545E" '
        f'stroke-width="2"/>{c5_glyph(n)}')
svg("set_c5_dn", C5_TILE, C5_TILE, f'<rect x="2" y="2" width="68" height="68" rx="12" fill="{ACCENT}"/>')
svg("set_c5_mark", 20, 20, f'<circle cx="10" cy="10" r="8" fill="{ACCENT}" stroke="{LIGHT}" stroke-width="2"/>')
# The command buttons' look is one frame for both (FLAG 0); each button's sign lies beneath it.
svg("set_c5_btn", 160, 60, '<rect x="2" y="2" width="156" height="56" rx="12" fill="none" stroke="#4A545E" stroke-width="2"/>')
svg("set_c5_btn_dn", 160, 60, f'<rect x="2" y="2" width="156" height="56" rx="12" fill="{ACCENT}" fill-opacity="0.45" '
    f'stroke="{ACCENT}" stroke-width="3"/>')
svg("set_c5_run", 160, 60, f'<rect x="2" y="2" width="156" height="56" rx="12" fill="{MID}"/>'
    f'<path d="M70 16 L96 30 L70 44 Z" fill="{LIGHT}"/>')
svg("set_c5_reset", 160, 60, f'<rect x="2" y="2" width="156" height="56" rx="12" fill="{MID}"/>'
    + '<g transform="translate(40 -5)">' + RESET_SIGN.format(c=LIGHT) + '</g>')
for n in range(1, 13):
    if n == 8:
        continue
    svg(f"set_c5_st{n}", 96, 24, "".join(f'<rect x="{2 + 8 * k}" y="4" width="6" height="16" rx="2" '
                                         f'fill="{ACCENT if k < n else "#4A545E"}"/>' for k in range(12)))

with open(os.path.join(svgdir, "manifest.txt"), "w") as f:
    f.write("# The images of \"Setting_<colour>.dat\", the same in all six colour themes but for their colours.\n"
            "# One image per line, as the packer reads it:  image NAME FILE.svg   (or FILE.png)\n"
            "# In SVG sources @ACCENT@, @ACCENT_LIGHT@, @ACCENT_DARK@, @ACCENT_DEEP@ and @THEME@ take the theme's\n"
            "# values. Written by skin/setting/tools/layout.py.\n" + "\n".join(manifest) + "\n")

# ---- The layout -------------------------------------------------------------------------------------
L = ["; Setting program layout: seven sections", "; Section 1: home page and volume overlay"]


def text(tid, x, y, c0, c1, size, weight=400):
    return f"<Type=TEXT TextId={tid} Location={x},{y} TextColor0={c0} TextColor1={c1} FontSize={size} Weight={weight}/>"


W, GREY = "255,255,255", "176,190,197"
L.append("<START/>")
home_text = [("HOME_DATE", 110, 190, 26, 400), ("TITLE_LABEL", 0, 0, 18, 400)]
labels = ["HOME_RADIO", "HOME_DISC", "HOME_USB", "HOME_BT", "HOME_NAVI", "HOME_SD", "HOME_IPOD", "HOME_AVIN",
          "HOME_SETUP", "HOME_TV", "HOME_CAMERA", "HOME_APPS"]
home_text += [(t, 0, 0, 18, 400) for t in labels]          # TEXT 2..13
home_text += [("HOME_BTMUSIC", 0, 0, 18, 400)]               # TEXT 14
home_text += [("VOL_LEVEL", 645, 215, 30, 700)]              # TEXT 15
home_text += [("HOME_INFO", 0, 0, 18, 400)]                  # TEXT 16
for tid, x, y, size, weight in home_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
icons = [("set_hl", 0, 0), ("set_strip", 0, 369), ("set_panel", 0, 111), ("set_colon", 190, 60), ("set_dial", 520, 40),
         ("set_volframe", 170, 200), ("set_volseg", 15, 20), ("set_mute", 352, 190), ("set_mk_up", 0, 0),
         ("set_mk_down", 0, 0), ("set_mk_dot", 0, 0), ("set_popup", 301, 141)]
for n, x, y in icons:
    L.append(f"<Type=ICON Name={n} Location={x},{y}/>")
L.append("<Type=FLAG Name0=set_am Name1=set_pm Location=390,66/>")
L.append("<Type=FLAG Name0=set_close_dn Name1=set_open_dn Location=0,0/>")
L.append("<Type=FLAG Name0=set_am Name1=set_pm Location=0,0/>")
slot_x = [4 + 114 * i for i in range(6)]
for x in slot_x:                                              # BUTTON1 0..5: the closed row
    L.append(f"<Type=BUTTON1 Name=set_slot Location={x},380/>")
L.append("<Type=BUTTON1 Name=set_open Location=690,380/>")    # BUTTON1 6
rows = [11, 135, 290]
for slot in range(18):                                        # BUTTON1 7..24: panel slots, icon images by id
    L.append(f"<Type=BUTTON1 Name=set_ic_{ICON_ORDER[slot]} Location={slot_x[slot % 6]},{rows[slot // 6]}/>")
L.append("<Type=BUTTON1 Name=set_close Location=690,11/>")    # BUTTON1 25
digits = [f"set_dig{d}" for d in range(10)]
L.append("<Type=FLASH Name0=set_dig0 Name1=set_dig0 Name2=set_dig0 Name3=set_dig0 Name4=set_dig0 Name5=set_dig0 Location=0,0/>")
L.append("<Type=FLASH " + " ".join(f"Name{i}={digits[i]}" for i in range(6)) + " Location=40,60/>")
L.append("<Type=FLASH " + " ".join(f"Name{i}={digits[6 + i] if i < 4 else 'set_dig0'}" for i in range(6)) + " Location=226,60/>")
L.append("<Type=FLASH Name0=set_hand_h Name1=set_hand_m Name2=set_hand_s Name3=set_hand_s Name4=set_hand_s "
         "Name5=set_hand_s Location=620,140/>")
L.append("<END/>")

L.append("; Section 2: title bar, the general settings page, the card's programs and the version page")
L.append("<START/>")
# TEXT 0..61. Rows are 80 pixels high from y 80; the labels of the five visible rows are TEXT 7..11.
s2_text = [("TITLE_VALUE", 580, 26, 22, 700),                                          # 0 title clock
           ("SET_GENERAL", 100, 26, 22, 700), ("GEN_INFO", 100, 26, 22, 700),         # 1, 2 group titles
           ("GEN_AUDIO", 100, 26, 22, 700), ("HOME_BT", 100, 26, 22, 700),            # 3, 4
           ("TITLE_VALUE", 0, 0, 18, 400), ("TITLE_VALUE", 0, 0, 18, 400)]            # 5, 6
s2_text += [(tid, 190, 80 + 80 * min(i, 4) + 26, 22, 400) for i, tid in enumerate(
    ["LANG_RDS", "SET_BEEP", "SET_LANGUAGE", "SET_CALIB", "SET_24H", "SET_DATE", "SET_TIME", "SET_BRAKE"])]  # 7..14
s2_text += [("TITLE_VALUE", 0, 0, 18, 400)]                                           # 15
s2_text += [(tid, 0, 0, 22, 400) for tid in ["GEN_SYSTEM", "FAC_ITEM3", "SET_MCU", "FAC_ITEM4", "C5_LEVEL",
                                              "TITLE_VALUE", "SET_RESET"]]                # 16..22
s2_text += [(tid, 0, 0, 22, 400) for tid in ["OPT_TITLE", "TEST_TITLE", "C5_TITLE"]]    # 23..25
s2_text += [(tid, 0, 0, 22, 400) for tid in ["SET_BT_SEARCH", "SET_BT_AUTO", "C6_KEY7", "SET_PAIR_CODE",
                                              "HOME_BTMUSIC"]]                           # 26..30
s2_text += [("TITLE_VALUE", 0, 0, 18, 400)] * 9                                       # 31..39
s2_text += [(tid, 0, 0, 20, 400) for tid in ["LIST2_3", "LIST2_1", "LIST2_4", "LIST2_2"]]  # 40..43
s2_text += [("TITLE_VALUE", 0, 0, 26, 700), ("TITLE_VALUE", 0, 0, 18, 400)]             # 44 roller, 45
s2_text += [("SET_OFF", 0, 0, 20, 400), ("SET_ON", 0, 0, 20, 400)]                      # 46, 47
s2_text += [("SET_ON", 0, 0, 20, 400), ("SET_OFF", 0, 0, 20, 400)]                      # 48, 49
s2_text += [("EXE_TITLE", 100, 26, 22, 700), ("TITLE_VALUE", 20, 23, 22, 400)]          # 50, 51 dialogs, rows
s2_text += [("TITLE_VALUE", 0, 0, 18, 400)] * 4                                       # 52..55
s2_text += [("GEN_MORE", 0, 0, 20, 400), ("TITLE_VALUE", 0, 0, 18, 400)]                # 56, 57
s2_text += [("SET_RESET", 0, 0, 24, 700), ("TITLE_VALUE", 0, 0, 20, 400)]               # 58, 59
s2_text += [("TITLE_VALUE", 0, 0, 18, 400), ("TITLE_VALUE", 0, 0, 22, 700)]             # 60, 61
assert len(s2_text) == 62
for tid, x, y, size, weight in s2_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
# ICON 0..17.
# ICON 12..14: the language setup's box behind its two rows, its confirm button, its language picture.
s2_icons = [("set_title", 0, 0), ("set_divider", 170, 158), ("set_title2", 240, 0), ("set_pn_top", 516, 240),
            ("set_pn_bottom", 516, 320), ("set_title", 0, 0), ("set_title", 0, 0), ("set_title", 0, 0), ("set_title", 0, 0),
            ("set_card", 460, 0), ("set_scroll", 776, 90), ("set_thumb", 0, 0), ("set_lang_box", 170, 80),
            ("set_dlg_btn", 560, 404), ("set_lang_pic0", 40, 300), ("set_pn_sep", 0, 0), ("set_title", 0, 0),
            ("set_pn_dn", 0, 0)]
for n, x, y in s2_icons:
    L.append(f"<Type=ICON Name={n} Location={x},{y}/>")
# FLAG 0..3: roller arrows, tick box, pressed dialog button.
L.append("<Type=FLAG Name0=set_up Name1=set_up_dn Location=0,0/>")
L.append("<Type=FLAG Name0=set_down Name1=set_down_dn Location=0,0/>")
L.append("<Type=FLAG Name0=set_tick0 Name1=set_tick1 Location=0,0/>")
L.append("<Type=FLAG Name0=set_dlg_btn Name1=set_dlg_btn_dn Location=0,0/>")
# BUTTON1 0..18: title 0..2, groups 3..6 (7, 8 never drawn), rows 9..13, the panel column 14..18.
L.append("<Type=BUTTON1 Name=set_btn_home Location=0,0/>")
L.append("<Type=BUTTON1 Name=set_btn_back Location=720,0/>")
L.append("<Type=BUTTON1 Name=set_btn_none Location=640,0/>")
for k in range(4):
    L.append(f"<Type=BUTTON1 Name=set_group Location=4,{86 + 98 * k}/>")
L.append("<Type=BUTTON1 Name=set_btn_none Location=0,0/>")
L.append("<Type=BUTTON1 Name=set_btn_none Location=0,0/>")
for r in range(5):
    L.append(f"<Type=BUTTON1 Name=set_row_sel Location=170,{80 + 80 * r}/>")
L.append("<Type=BUTTON1 Name=set_pn_row Location=516,81/>")
for y in (157, 240, 320):
    L.append(f"<Type=BUTTON1 Name=set_pn_band Location=516,{y}/>")
L.append("<Type=BUTTON1 Name=set_pn_band Location=516,400/>")
# Attributes go by position: a FLASH names all six images before its Location.
L.append("<Type=FLASH Name0=set_btn_dn Name1=set_btn_dn Name2=set_btn_dn Name3=set_group_sel Name4=set_group_sel "
         "Name5=set_group_sel Location=0,0/>")
L.append("<Type=FLASH " + " ".join(f"Name{i}=set_group_sel" for i in range(6)) + " Location=0,0/>")
L.append("<Type=FLASH Name0=set_dlg Name1=set_dlg_btn Name2=set_dlg_field Name3=set_dlg Name4=set_dlg Name5=set_dlg "
         "Location=207,110/>")
caps = ["set_cap_general", "set_cap_info", "set_cap_sound", "set_cap_bt", "set_cap_bt", "set_cap_bt"]
for n in range(3, 17):                                        # FLASH 3..16: captions, one record per language
    if n == 9:   # no language's captions: the language setup's pictures
        L.append("<Type=FLASH " + " ".join(f"Name{i}=set_lang_pic{i + 1}" for i in range(4)) +
                 " Name4=set_lang_pic0 Name5=set_lang_pic0 Location=0,0/>")
    elif n == 16:
        L.append("<Type=FLASH Name0=set_lang_pic0 " + " ".join(f"Name{i}=set_lang_pic{i + 4}" for i in range(1, 4)) +
                 " Name4=set_lang_pic0 Name5=set_lang_pic0 Location=0,0/>")
    else:
        L.append("<Type=FLASH " + " ".join(f"Name{i}={caps[i]}" for i in range(6)) + " Location=0,10/>")
L.append("<END/>")
def icon(n, x, y):
    return f"<Type=ICON Name={n} Location={x},{y}/>"


def flag(n0, n1, x, y):
    return f"<Type=FLAG Name0={n0} Name1={n1} Location={x},{y}/>"


def button(n, x, y):
    return f"<Type=BUTTON1 Name={n} Location={x},{y}/>"


def flash(names, x, y):
    names = list(names) + ["set_px"] * (6 - len(names))
    return "<Type=FLASH " + " ".join(f"Name{i}={names[i]}" for i in range(6)) + f" Location={x},{y}/>"


def title_buttons():
    return [button("set_btn_home", 0, 0), button("set_btn_back", 720, 0), button("set_btn_none", 640, 0)]


# Section 3: the tone page. Knob k's button and face share a place; its centre is the button's.
KNOB_X = [24, 278, 534]
L.append("; Section 3: tone page")
L.append("<START/>")
s3_text = [("TITLE_VALUE", 580, 26, 22, 700), ("SET_TONE", 100, 26, 22, 700)]        # 0 clock, 1 title
s3_text += [("TITLE_VALUE", 0, 344, 22, 700)] * 3                                    # 2..4 level labels
s3_text += [("TITLE_VALUE", 0, 0, 18, 400)]                                          # 5
s3_text += [(f"EQ_{n}", 0, 0, 20, 700) for n in ("USER", "ROCK", "POP", "JAZZ", "CLASSIC", "VOCAL", "FLAT",
                                                 "DANCE")]                            # 6..13 presets 1..8
s3_text += [("TITLE_VALUE", 0, 0, 18, 400)] * 2                                      # 14, 15
s3_text += [(t, 0, 160, 18, 400) for t in ("KNOB_BASS", "KNOB_MID", "KNOB_TREBLE")]   # 16..18 captions
s3_text += [("TITLE_VALUE", 232, 262, 18, 400)]                                      # 19 frequency row: top, bottom
s3_text += [("EQ_POP", 0, 0, 20, 700), ("EQ_DANCE", 0, 0, 20, 700)]                  # 20, 21
assert len(s3_text) == 22
for tid, x, y, size, weight in s3_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
for n, x, y in (("set_px", 0, 0), ("set_px", 0, 0), ("set_px", 0, 0), ("set_freq_mark", 74, 136),
                ("set_strip_bg", 0, 410), ("set_strip_sel", 318, 410)):
    L.append(icon(n, x, y))
L.append(flag("set_st_left", "set_st_left_dn", 0, 0))
L.append(flag("set_st_right", "set_st_right_dn", 0, 0))
L.append(flag("set_reset", "set_reset_dn", 0, 0))
L.append(flag("set_px", "set_px", 0, 0))
L.append(flag("set_px", "set_px", 0, 0))
L += title_buttons()
for x in KNOB_X:
    L.append(button("set_knob_base", x, 90))
L.append(button("set_st_left", 10, 410))
L.append(button("set_st_right", 640, 410))
L.append(button("set_reset", 720, 410))
frames = [f"set_knob_p{lv}" for lv in range(29)] + ["set_knob_face"]
for i in range(5):
    x = KNOB_X[i] if i < 3 else 0
    L.append(flash(frames[6 * i:6 * i + 6], x, 90 if i < 3 else 0))
L.append("<END/>")

# Section 4: the three sound pages. The pad lies between the four step buttons: its left edge is
# the left button's, its top the upper button's.
L.append("; Section 4: sound field, subwoofer and sound option pages")
L.append("<START/>")
s4_text = [("TITLE_VALUE", 580, 26, 22, 700), ("TITLE_VALUE", 100, 26, 22, 700),  # 0 clock and readouts, 1 title
           ("TITLE_VALUE", 120, 366, 20, 400), ("TITLE_VALUE", 70, 416, 20, 400),  # 2, 3 readout boxes
           ("SET_ON", 0, 0, 20, 400), ("SET_OFF", 0, 0, 20, 400),                 # 4, 5 on, off
           ("TITLE_VALUE", 0, 0, 18, 400), ("SET_SOUND", 0, 0, 22, 700),          # 6, 7 sound field title
           ("SUB_TITLE", 0, 0, 22, 700), ("OPT_TITLE", 0, 0, 22, 700),            # 8, 9
           ("OPT_LOUD", 60, 100, 18, 400), ("C5_ZONE", 0, 0, 22, 700)]            # 10, 11
s4_text += [("TITLE_VALUE", 0, 0, 18, 400)] * 2                                  # 12, 13
for n in range(14, 27):
    s4_text.append(("SF_RESET", 0, 0, 18, 400) if n in (14, 17, 19, 21, 23, 25) else ("TITLE_VALUE", 0, 0, 18, 400))
assert len(s4_text) == 27
for tid, x, y, size, weight in s4_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
# ICON 0 is the sound pages' panel: the background shows through (the image area has no room for a
# full-screen picture).
for n, x, y in (("set_px", 0, 80), ("set_sf_cabin", 334, 158), ("set_sf_spk0", 338, 162), ("set_sf_spk1", 502, 162),
                ("set_sf_spk2", 420, 322), ("set_sub_spk", 480, 110)):
    L.append(icon(n, x, y))
L.append(flag("set_tab_sf", "set_tab_sf_on", 0, 0))
L.append(flag("set_tab_sub", "set_tab_sub_on", 0, 0))
L.append(flag("set_px", "set_px", 0, 0))
for x in (560, 590, 620):
    L.append(flag("set_lamp0", "set_lamp1", x, 430))
L.append(flag("set_tab_pos", "set_tab_pos_on", 0, 0))
L.append(flag("set_tab_opt", "set_tab_opt_on", 0, 0))
L += title_buttons()
L.append(button("set_tab_sf", 654, 96))                                         # 3: id 4
L.append(button("set_tab_sub", 654, 196))                                       # 4: id 5
for n, x, y in (("set_ar_left", 278, 230), ("set_ar_down", 407, 350), ("set_ar_up", 407, 102), ("set_ar_right", 530, 230)):
    L.append(button(n, x, y))                                                   # 5..8: ids 6..9
for x, y in ((60, 110), (176, 110), (60, 190), (176, 190), (292, 190)):
    L.append(button("set_choice_btn", x, y))                                    # 9..13: ids 10..14
L.append(button("set_ar_left", 60, 280))                                        # 14: id 15, level down
L.append(button("set_ar_right", 412, 280))                                      # 15: id 16, level up
L.append(button("set_tab_opt", 654, 296))                                       # 16: id 17
for x in (170, 286, 402):
    L.append(button("set_choice_btn", x, 96))                                   # 17..19: ids 18..20
for _ in range(20, 28):
    L.append(button("set_px", 798, 478))                                        # 20..27: no button
L.append(button("set_sf_reset", 163, 274))                                      # 28: id 48
L.append(flash(["set_ar_dn", "set_ar_dn", "set_choice_sel"], 0, 0))
L.append(flash(["set_sf_grid"] + [f"set_sf_mk{f}" for f in range(5)], 334, 158))
L.append(flash([f"set_sf_mk{f}" for f in range(5, 8)] + [f"set_sub_lv{lv}" for lv in range(3)], 0, 0))
L.append(flash([f"set_sub_lv{lv}" for lv in range(3, 9)], 60, 370))
L.append(flash(["set_sub_lv9", "set_sub_lv10", "set_px", "set_px", "set_px", "set_pos7"], 0, 0))
L.append(flash(["set_pos1", "set_pos2", "set_pos3", "set_pos4", "set_pos6", "set_pos5"], 269, 102))
L.append(flash(["set_opt1", "set_opt2", "set_opt3"], 0, 0))
L.append(flash([f"set_sub_lv{lv}" for lv in range(11, 17)], 0, 0))
L.append("<END/>")

# Section 5: the test sound page.
L.append("; Section 5: test sound page")
L.append("<START/>")
s5_text = [("TEST_TITLE", 0, 0, 22, 700), ("TITLE_VALUE", 0, 0, 18, 400),
           ("SF_LEFT", 90, 128, 22, 400), ("SF_RIGHT", 90, 228, 22, 400),
           ("TITLE_VALUE", 60, 412, 20, 400), ("TEST_NOTE", 0, 0, 20, 400),
           ("TITLE_VALUE", 0, 0, 18, 400), ("TEST_ALL", 80, 328, 22, 400)]
s5_text += [("TITLE_VALUE", 560, 130, 30, 700)] * 6
assert len(s5_text) == 14
for tid, x, y, size, weight in s5_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
for n, x, y in (("set_ts_speaker", 400, 110), ("set_ts_track", 731, 234), ("set_ts_knob", 711, 234)):
    L.append(icon(n, x, y))
for y in (110, 210, 310):
    L.append(flag("set_ts_choice", "set_ts_choice_on", 60, y))
L.append(flag("set_px", "set_px", 0, 0))
L.append(flag("set_ts_minus_dn", "set_ts_plus_dn", 0, 0))
L += [button("set_btn_home", 0, 0), button("set_btn_back", 720, 0)]
for y in (110, 210, 310):
    L.append(button("set_ts_choice", 60, y))
L.append(button("set_ts_area", 711, 234))
L.append(button("set_ts_minus", 520, 250))
L.append(button("set_ts_plus", 620, 250))
L.append("<END/>")

# Section 6: the group C5 page. Items in two rows of six; the texts' column on the right.
L.append("; Section 6: group C5 page")
L.append("<START/>")
s6_text = [("C5_TITLE", 0, 0, 22, 700), ("TITLE_VALUE", 0, 300, 20, 400), ("C5_MODE", 640, 110, 20, 700),
           ("C5_LEVEL", 600, 220, 20, 400), ("TITLE_VALUE", 0, 290, 18, 400), ("TITLE_VALUE", 200, 290, 18, 400)]
s6_text += [(t, 0, 0, 18, 400) for t in ("C5_DELAY", "C5_ZONE", "C5_DRIVER", "C5_ALL", "C5_FRONT", "GEN_WAIT")]  # 6..11
s6_text += [(t, 0, 0, 18, 400) for t in ("RESET_ASK", "FAC_NOTE", "TITLE_VALUE")]                             # 12..14
assert len(s6_text) == 15
for tid, x, y, size, weight in s6_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
for n, x, y in (("set_c5_run", 24, 400), ("set_c5_reset", 220, 400), ("set_c5_mark", 50, 2)):
    L.append(icon(n, x, y))
L.append(flag("set_c5_btn", "set_c5_btn_dn", 0, 0))
L += [button("set_btn_home", 0, 0), button("set_btn_back", 720, 0)]
L.append(button("set_c5_run", 24, 400))
L.append(button("set_c5_reset", 220, 400))
for row in range(2):
    for i in range(6):
        L.append(button(f"set_c5_it{6 * row + i}", 24 + 96 * i, 100 + 96 * row))
L.append(flash([f"set_c5_it{i}" for i in range(6)], 0, 0))
L.append(flash([f"set_c5_it{6 + i}" for i in range(6)], 0, 0))
L.append(flash(["set_c5_dn"] * 6, 0, 0))
L.append(flash(["set_c5_dn"] * 6, 0, 0))
L.append(flash([f"set_c5_st{n}" for n in range(1, 7)], 100, 312))
L.append(flash(["set_c5_st7", "set_px", "set_c5_st9", "set_c5_st10", "set_c5_st11", "set_c5_st12"], 0, 0))
L.append("<END/>")
# Section 7: the group C6 page (its rows stand where the general settings page has its rows) and
# the volume overlay's extra text (TEXT 14).
L.append("; Section 7: group C6 page and the volume overlay's extra text")
L.append("<START/>")
s7_text = [("C6_TITLE", 100, 26, 22, 700), ("C6_MAIN", 0, 0, 22, 400), ("C6_LEARN", 0, 0, 22, 400),
           ("TITLE_VALUE", 0, 0, 18, 400), ("TITLE_VALUE", 0, 0, 18, 400)]
s7_text += [(t, 0, 0, 20, 400) for t in ("C6_KEY1", "C6_KEY2", "C6_KEY3")]            # 5..7 choices
s7_text += [("TITLE_VALUE", 0, 0, 18, 400)] * 2                                     # 8, 9
s7_text += [("C6_KEY4", 0, 0, 20, 400), ("TITLE_VALUE", 0, 0, 18, 400),             # 10 second text of 3
            ("GEN_ERROR", 0, 0, 20, 400), ("C6_CLEAR", 0, 0, 20, 400)]              # 12, 13
assert len(s7_text) == 14
for tid, x, y, size, weight in s7_text:
    L.append(text(tid, x, y, GREY, W, size, weight))
L.append(text("VOL_EXTRA", 645, 255, GREY, W, 18, 400))
L.append(icon("set_px", 0, 0))
L += [button("set_btn_home", 0, 0), button("set_btn_back", 720, 0)]
for y in (80, 160, 240):
    L.append(button("set_row_sel", 170, y))                                       # 2..4: rows 0..2
L.append(button("set_px", 798, 478))                                              # 5: nothing
L.append(button("set_px", 0, 478))                                                # 6: its bottom ends the closing area
for y in (103, 183, 263):
    L.append(button("set_pn_band", 516, y))                                       # 7..9: the choices
L += [button("set_px", 798, 478), button("set_px", 798, 478)]                     # 10, 11: nothing
L.append("<END/>")
L.append("<FILEEND/>")
data = "\r\n".join(L) + "\r\n"
for line in L:
    assert len(line) < 255, line
with open(os.path.join(out, "Setting_home.inf"), "wb") as f:
    f.write(b"\xff\xfe" + data.encode("utf-16-le"))

# The test sound page's tone: a quarter second of 1 kHz, 8 kHz 8-bit mono.
RATE = 8000
samples = bytes(int(128 + 90 * math.sin(2 * math.pi * 1000 * n / RATE)) for n in range(RATE // 4))
wave = (b"RIFF" + (36 + len(samples)).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") +
        (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + RATE.to_bytes(4, "little") + RATE.to_bytes(4, "little") +
        (1).to_bytes(2, "little") + (8).to_bytes(2, "little") + b"data" + len(samples).to_bytes(4, "little") + samples)
with open(os.path.join(out, "test.wav"), "wb") as f:
    f.write(wave)
