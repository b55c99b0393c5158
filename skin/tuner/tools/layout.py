#!/usr/bin/env python3
"""Sources of the Tuner skin: the layout "Radio.inf", the SVG images of the Tuner theme files with
their manifest, and the frames of the animated background (the Dynamic theme files). Images draw
their accent as @ACCENT@, which the build swaps for each colour theme.
Run: layout.py SKINDIR THEMEDIR DYNAMICDIR"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from texts import ENTRIES  # noqa: E402

ACCENT, LIGHT_ACCENT = "@ACCENT@", "@ACCENT_LIGHT@"
DARK, MID, LIGHT = "#1B1F24", "#2C333B", "#ECEFF1"

out, themedir, dyndir = sys.argv[1], sys.argv[2], sys.argv[3]


class Images:
    def __init__(self, folder, what):
        self.folder, self.what, self.lines = folder, what, []
        os.makedirs(folder, exist_ok=True)

    def svg(self, name, w, h, body):
        with open(os.path.join(self.folder, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                    f'{body}\n</svg>\n')
        self.lines.append(f"image {name} {name}.svg")

    def manifest(self):
        head = [f"# The images of \"{self.what}_<colour>.dat\", the same in all six colour themes but for their colours.",
                "# One image per line, as the packer reads it:  image NAME FILE.svg   (or FILE.png)",
                "# In SVG sources @ACCENT@, @ACCENT_LIGHT@, @ACCENT_DARK@, @ACCENT_DEEP@ and @THEME@ take the theme's",
                "# values. Written by skin/tuner/tools/layout.py."]
        with open(os.path.join(self.folder, "manifest.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(head + self.lines) + "\n")


T = Images(themedir, "Tuner")
CLEAR = '<rect width="{w}" height="{h}" fill="#000000" fill-opacity="0"/>'
STROKE = f'fill="none" stroke="{LIGHT}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"'


def button(name, w, h, sign, rx=14):
    T.svg(name, w, h, f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{rx}" fill="{MID}" fill-opacity="0.85" '
                      f'stroke="{ACCENT}" stroke-width="2"/>{sign}')
    T.svg(name + "_dn", w, h, f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{rx}" fill="{ACCENT}"/>{sign}')


T.svg("tun_blank", 2, 2, CLEAR.format(w=2, h=2))
T.svg("tun_sq80", 80, 80, CLEAR.format(w=80, h=80))
T.svg("tun_topbar", 800, 80, f'<rect width="800" height="80" fill="{DARK}" fill-opacity="0.92"/>'
                             f'<rect y="76" width="800" height="4" fill="{ACCENT}"/>')
T.svg("tun_home", 80, 80, f'<path d="M20 42 L40 22 L60 42 M26 38 V60 H54 V38" {STROKE}/>')
T.svg("tun_back", 80, 80, f'<path d="M48 22 L28 40 L48 58" {STROKE}/>')
T.svg("tun_menu", 80, 80, f'<path d="M22 28 H58 M22 40 H58 M22 52 H58" {STROKE}/>')
T.svg("tun_volframe", 460, 70, f'<rect x="1" y="1" width="458" height="68" rx="12" fill="{DARK}" fill-opacity="0.9" '
                               f'stroke="{ACCENT}" stroke-width="2"/>')
T.svg("tun_volseg", 4, 30, f'<rect width="4" height="30" fill="{ACCENT}"/>')
T.svg("tun_mute", 96, 96, f'<circle cx="48" cy="48" r="46" fill="{DARK}" fill-opacity="0.9"/>'
                          f'<path d="M24 38 H36 L52 24 V72 L36 58 H24 Z" fill="{LIGHT}"/>'
                          f'<path d="M60 36 L76 60 M76 36 L60 60" stroke="{ACCENT}" stroke-width="6" stroke-linecap="round"/>')
T.svg("tun_popup", 198, 198, f'<rect x="1" y="1" width="196" height="196" rx="20" fill="{DARK}" fill-opacity="0.92" '
                             f'stroke="{ACCENT}" stroke-width="2"/><circle cx="99" cy="70" r="34" fill="none" '
                             f'stroke="{ACCENT}" stroke-width="6"/><path d="M99 20 V30 M99 110 V120 M49 70 H59 M139 70 H149" '
                             f'stroke="{ACCENT}" stroke-width="6" stroke-linecap="round"/>')
ticks = "".join(f'<rect x="{15 + 25 * i}" y="{96 if i % 4 else 82}" width="3" height="{20 if i % 4 else 34}" fill="{LIGHT}" '
                f'fill-opacity="0.6"/>' for i in range(21))
T.svg("tun_freqpanel", 530, 130, f'<rect x="1" y="1" width="528" height="128" rx="18" fill="{DARK}" fill-opacity="0.8" '
                                 f'stroke="{ACCENT}" stroke-width="2"/>{ticks}<rect x="263" y="70" width="4" height="56" '
                                 f'fill="{ACCENT}"/>')
T.svg("tun_presetbar", 800, 80, f'<rect width="800" height="80" fill="{DARK}" fill-opacity="0.85"/>'
                                f'<rect width="800" height="3" fill="{ACCENT}"/>')
button("tun_preset", 125, 66, "")
button("tun_key", 80, 60, "")
button("tun_seek_l", 80, 100, f'<path d="M50 30 L30 50 L50 70" {STROKE}/>')
button("tun_seek_r", 80, 100, f'<path d="M30 30 L50 50 L30 70" {STROKE}/>')
button("tun_menurow", 260, 70, "")
button("tun_choice", 100, 70, "")
button("tun_row", 600, 48, "", rx=8)
T.svg("tun_phone", 60, 60, f'<circle cx="30" cy="30" r="27" fill="{MID}" stroke="{ACCENT}" stroke-width="3"/>'
                           f'<path d="M20 18 L26 16 L30 26 L26 29 Q30 37 35 41 L38 37 L47 41 L45 47 Q30 49 18 30 Z" '
                           f'fill="{LIGHT}"/>')
T.svg("tun_phone_dn", 60, 60, f'<circle cx="30" cy="30" r="27" fill="{ACCENT}"/>'
                              f'<path d="M20 18 L26 16 L30 26 L26 29 Q30 37 35 41 L38 37 L47 41 L45 47 Q30 49 18 30 Z" '
                              f'fill="{DARK}"/>')
NOTICE_SIGNS = {
    "disc": '<circle cx="25" cy="25" r="18"/><circle cx="25" cy="25" r="5"/>',
    "eject": '<path d="M10 30 L25 12 L40 30 Z"/><line x1="10" y1="38" x2="40" y2="38"/>',
    "nodisc": '<circle cx="25" cy="25" r="18"/><line x1="12" y1="12" x2="38" y2="38"/>',
    "usb": '<line x1="25" y1="8" x2="25" y2="42"/><path d="M25 42 l-6 -6 M25 42 l6 -6"/><path d="M25 30 L14 22 V16"/>',
    "phone": '<path d="M16 10 L22 8 L26 18 L22 21 Q26 29 31 33 L34 29 L43 33 L41 39 Q26 41 14 22 Z"/>',
    "card": '<path d="M14 8 H32 L38 14 V42 H14 Z"/><line x1="20" y1="12" x2="20" y2="18"/><line x1="26" y1="12" x2="26" y2="18"/>',
    "traffic": '<rect x="16" y="6" width="18" height="38" rx="6"/><circle cx="25" cy="15" r="3"/><circle cx="25" cy="25" r="3"/>'
               '<circle cx="25" cy="35" r="3"/>',
}
for key, sign in NOTICE_SIGNS.items():
    T.svg(f"tun_nt_{key}", 50, 50, f'<g fill="none" stroke="{ACCENT}" stroke-width="4" stroke-linecap="round" '
                                   f'stroke-linejoin="round">{sign}</g>')

# ---- Radio screen ------------------------------------------------------------------------------
# Seven-segment digits of the tuning scale, 18 x 28.
SEGMENTS = {"a": "M4 2 H14", "b": "M15 3 V13", "c": "M15 15 V25", "d": "M4 26 H14", "e": "M3 15 V25",
            "f": "M3 3 V13", "g": "M4 14 H14"}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]
for d, segs in enumerate(DIGIT_SEGMENTS):
    path = " ".join(SEGMENTS[c] for c in segs)
    T.svg(f"tun_digit{d}", 18, 28, f'<path d="{path}" fill="none" stroke="{LIGHT}" stroke-width="3" '
                                   f'stroke-linecap="round"/>')
T.svg("tun_scale", 560, 89, f'<rect x="1" y="1" width="558" height="87" rx="12" fill="{DARK}" fill-opacity="0.85" '
                            f'stroke="{ACCENT}" stroke-width="2"/>'
                            + "".join(f'<rect x="{8 + 45 * i}" y="{70 if i % 2 else 60}" width="2" '
                                      f'height="{14 if i % 2 else 24}" fill="{LIGHT}" fill-opacity="0.5"/>'
                                      for i in range(13)))
T.svg("tun_needle", 6, 71, f'<rect width="6" height="71" rx="3" fill="{ACCENT}"/>')
SIDE = {"l": f'<path d="M36 30 L20 50 L36 70 M50 30 L34 50 L50 70" {STROKE}/>',
        "r": f'<path d="M24 30 L40 50 L24 70 M10 30 L26 50 L10 70" {STROKE}/>'}
for side, sign in SIDE.items():
    T.svg(f"tun_side_{side}", 60, 100, f'<rect x="2" y="2" width="56" height="96" rx="14" fill="{MID}" '
                                       f'fill-opacity="0.85" stroke="{ACCENT}" stroke-width="2"/>{sign}')
    T.svg(f"tun_side_{side}_dn", 60, 100, f'<rect x="2" y="2" width="56" height="96" rx="14" fill="{ACCENT}"/>{sign}')
# The state keys: a sign each, dim when off, lit when on, filled while pressed.
KEY_SIGNS = {
    "ta": '<path d="M28 38 L40 16 L52 38 Z M40 24 V31 M40 34 V35"/>',
    "af": '<path d="M22 20 H52 L46 14 M58 36 H28 L34 42"/>',
    "loc": '<path d="M40 14 V44 M30 44 H50 M32 18 Q40 10 48 18 M28 14 Q40 2 52 14"/>',
    "fm": '<path d="M18 30 Q24 16 30 30 T42 30 T54 30 T62 30"/>',
    "am": '<path d="M18 36 L26 18 L34 36 L42 18 L50 36 L58 18"/>',
    "list": '<path d="M24 18 H56 M24 28 H56 M24 38 H56"/>',
}
for key, sign in KEY_SIGNS.items():
    for state, stroke, fill in (("", LIGHT, MID), ("_on", ACCENT, MID), ("_dn", DARK, ACCENT)):
        T.svg(f"tun_k_{key}{state}", 80, 56, f'<rect x="2" y="2" width="76" height="52" rx="10" fill="{fill}" '
                                             f'fill-opacity="0.9" stroke="{ACCENT}" stroke-width="2"/>'
                                             f'<g fill="none" stroke="{stroke}" stroke-width="4" stroke-linecap="round" '
                                             f'stroke-linejoin="round">{sign}</g>')
# Band marks shown over the FM and AM keys: one dot per band, the playing one lit.
for name, count in (("fm", 3), ("am", 2)):
    for lit in range(count + 1):
        dots = "".join(f'<circle cx="{40 - 9 * (count - 1) + 18 * i}" cy="49" r="4" '
                       f'fill="{ACCENT if i + 1 == lit else LIGHT}" fill-opacity="{1 if i + 1 == lit else 0.4}"/>'
                       for i in range(count))
        T.svg(f"tun_band_{name}{lit}", 80, 56, dots)
T.svg("tun_ind_tp", 40, 24, f'<rect x="1" y="1" width="38" height="22" rx="6" fill="none" stroke="{ACCENT}" '
                            f'stroke-width="2"/><path d="M12 7 H28 M20 7 V18" stroke="{LIGHT}" stroke-width="3"/>')
T.svg("tun_ind_st", 40, 24, f'<circle cx="14" cy="12" r="8" fill="none" stroke="{ACCENT}" stroke-width="3"/>'
                            f'<circle cx="26" cy="12" r="8" fill="none" stroke="{ACCENT}" stroke-width="3"/>')
T.svg("tun_preset_on", 125, 66, f'<rect x="2" y="2" width="121" height="62" rx="14" fill="{ACCENT}" fill-opacity="0.55" '
                                f'stroke="{LIGHT}" stroke-width="2"/>')
# Side menu, its rows, switch marks and secondary panel.
T.svg("tun_menuframe", 320, 400, f'<rect width="320" height="400" fill="{DARK}" fill-opacity="0.95"/>'
                                 f'<rect width="3" height="400" fill="{ACCENT}"/>')
T.svg("tun_menurowbg", 300, 80, f'<rect x="10" y="78" width="280" height="2" fill="{LIGHT}" fill-opacity="0.3"/>')
T.svg("tun_menurow_sel", 300, 80, f'<rect x="4" y="4" width="292" height="72" rx="10" fill="{ACCENT}" fill-opacity="0.6"/>')
T.svg("tun_menuhead", 320, 84, f'<rect width="320" height="84" fill="{DARK}"/>')
T.svg("tun_switch_on", 60, 30, f'<rect x="1" y="1" width="58" height="28" rx="14" fill="{ACCENT}"/>'
                               f'<circle cx="44" cy="15" r="11" fill="{LIGHT}"/>')
T.svg("tun_switch_off", 60, 30, f'<rect x="1" y="1" width="58" height="28" rx="14" fill="{MID}" stroke="{LIGHT}" '
                                f'stroke-width="2"/><circle cx="16" cy="15" r="11" fill="{LIGHT}"/>')
T.svg("tun_subpanel", 239, 240, f'<rect width="239" height="240" rx="14" fill="{MID}" fill-opacity="0.96" '
                                f'stroke="{ACCENT}" stroke-width="2"/><rect x="10" y="152" width="219" height="2" '
                                f'fill="{LIGHT}" fill-opacity="0.3"/>')
T.svg("tun_subptr", 14, 28, f'<path d="M0 0 L14 14 L0 28 Z" fill="{ACCENT}"/>')
# Style panel: its frame, tab buttons, the background thumbnails, the theme swatches.
T.svg("tun_styleframe", 800, 320, f'<rect width="800" height="320" fill="{DARK}"/>'
                                  f'<rect y="0" width="800" height="3" fill="{ACCENT}"/>')
T.svg("tun_tabrow", 740, 90, f'<rect x="1" y="1" width="738" height="88" rx="12" fill="{MID}" fill-opacity="0.7"/>')
T.svg("tun_tab_bg", 100, 70, f'<rect x="2" y="2" width="96" height="66" rx="12" fill="{MID}" stroke="{ACCENT}" '
                             f'stroke-width="2"/><rect x="34" y="8" width="32" height="20" rx="3" fill="none" '
                             f'stroke="{LIGHT}" stroke-width="3"/>')
T.svg("tun_tab_theme", 100, 70, f'<rect x="2" y="2" width="96" height="66" rx="12" fill="{MID}" stroke="{ACCENT}" '
                                f'stroke-width="2"/><circle cx="50" cy="19" r="11" fill="{ACCENT}"/>')
T.svg("tun_stylepress", 100, 50, f'<rect x="2" y="2" width="96" height="46" rx="10" fill="none" stroke="{LIGHT}" '
                                 f'stroke-width="4"/>')
BG_SHADES = ["#263238", "#37474F", "#3E2723", "#1A237E", "#004D40", "#311B92"]
for i, shade in enumerate(BG_SHADES):
    T.svg(f"tun_bgthumb{i}", 100, 70, f'<rect x="2" y="2" width="96" height="66" rx="8" fill="{shade}" stroke="{LIGHT}" '
                                      f'stroke-width="2"/>')
THEME_ACCENTS = ["#E53935", "#FFB300", "#43A047", "#1E88E5", "#8E24AA", "#FDD835"]
for i, colour in enumerate(THEME_ACCENTS):
    T.svg(f"tun_swatch{i}", 100, 70, f'<rect x="2" y="2" width="96" height="66" rx="8" fill="{colour}" stroke="{LIGHT}" '
                                     f'stroke-width="2"/>')
for i in range(6):
    T.svg(f"tun_wait{i}", 60, 60, f'<circle cx="30" cy="30" r="24" fill="none" stroke="{ACCENT}" stroke-width="6" '
                                  f'stroke-dasharray="40 111" transform="rotate({60 * i} 30 30)"/>')
T.svg("tun_listbg", 800, 400, f'<rect width="800" height="400" fill="{DARK}" fill-opacity="0.6"/>')
T.svg("tun_listrow", 600, 2, f'<rect width="600" height="2" fill="{LIGHT}" fill-opacity="0.3"/>')
T.svg("tun_listsel", 600, 78, f'<rect x="2" y="2" width="596" height="74" rx="10" fill="{ACCENT}" fill-opacity="0.5"/>')
T.svg("tun_listbar", 8, 300, f'<rect width="8" height="300" rx="4" fill="{MID}"/>')
T.svg("tun_listthumb", 8, 40, f'<rect width="8" height="40" rx="4" fill="{ACCENT}"/>')

# ---- Media playback screen -----------------------------------------------------------------------
CTL_SIGNS = {
    "prev": '<path d="M30 16 V44 M68 16 L40 30 L68 44 Z"/>',
    "next": '<path d="M70 16 V44 M32 16 L60 30 L32 44 Z"/>',
    "play": '<path d="M40 14 L66 30 L40 46 Z"/>',
    "pause": '<path d="M40 16 V44 M60 16 V44"/>',
    "folder": '<path d="M30 20 H46 L50 25 H72 V44 H30 Z"/>',
    "list": '<path d="M32 20 H68 M32 30 H68 M32 40 H68"/>',
    "back": '<path d="M56 16 L40 30 L56 44"/>',
}
for key, sign in CTL_SIGNS.items():
    for state, fill, stroke in (("", MID, LIGHT), ("_dn", ACCENT, DARK)):
        T.svg(f"tun_ctl_{key}{state}", 100, 60, f'<rect x="2" y="2" width="96" height="56" rx="12" fill="{fill}" '
                                                f'fill-opacity="0.9" stroke="{ACCENT}" stroke-width="2"/>'
                                                f'<g fill="none" stroke="{stroke}" stroke-width="4" stroke-linecap="round" '
                                                f'stroke-linejoin="round">{sign}</g>')
REPEAT_SIGNS = ['<path d="M26 20 H54 L48 14 M54 36 H26 L32 42" stroke-opacity="0.45"/>',
                '<path d="M26 20 H54 L48 14 M54 36 H26 L32 42"/><path d="M40 24 V32" stroke-width="3"/>',
                '<path d="M26 20 H54 L48 14 M54 36 H26 L32 42"/><rect x="36" y="24" width="8" height="8"/>',
                '<path d="M26 20 H54 L48 14 M54 36 H26 L32 42"/>']
for i, sign in enumerate(REPEAT_SIGNS):
    T.svg(f"tun_pk_repeat{i}", 80, 56, f'<rect x="2" y="2" width="76" height="52" rx="10" fill="{MID}" fill-opacity="0.9" '
                                       f'stroke="{ACCENT}" stroke-width="2"/><g fill="none" stroke="{ACCENT if i else LIGHT}" '
                                       f'stroke-width="4" stroke-linecap="round" stroke-linejoin="round">{sign}</g>')
for i in range(2):
    T.svg(f"tun_pk_shuffle{i}", 80, 56, f'<rect x="2" y="2" width="76" height="52" rx="10" fill="{MID}" fill-opacity="0.9" '
                                        f'stroke="{ACCENT}" stroke-width="2"/><path d="M24 38 L56 18 M24 18 L36 26 M44 30 L56 38 '
                                        f'M50 14 L56 18 L50 22 M50 34 L56 38 L50 42" fill="none" stroke="{ACCENT if i else LIGHT}" '
                                        f'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
T.svg("tun_pbar", 473, 14, f'<rect x="1" y="1" width="471" height="12" rx="6" fill="{MID}" stroke="{LIGHT}" '
                           f'stroke-opacity="0.4" stroke-width="1"/>')
T.svg("tun_knob", 22, 28, f'<rect x="1" y="1" width="20" height="26" rx="8" fill="{LIGHT}" stroke="{ACCENT}" stroke-width="2"/>')
T.svg("tun_pic_file", 150, 150, f'<rect x="2" y="2" width="146" height="146" rx="14" fill="{MID}" stroke="{ACCENT}" '
                                f'stroke-width="3"/><path d="M60 104 V46 L104 38 V94" fill="none" stroke="{LIGHT}" '
                                f'stroke-width="6"/><circle cx="52" cy="106" r="10" fill="{LIGHT}"/>'
                                f'<circle cx="96" cy="96" r="10" fill="{LIGHT}"/>')
T.svg("tun_pic_disc", 150, 150, f'<rect x="2" y="2" width="146" height="146" rx="14" fill="{MID}" stroke="{ACCENT}" '
                                f'stroke-width="3"/><circle cx="75" cy="75" r="50" fill="none" stroke="{LIGHT}" '
                                f'stroke-width="6"/><circle cx="75" cy="75" r="10" fill="{ACCENT}"/>')
T.svg("tun_bubble", 120, 103, f'<rect x="2" y="30" width="116" height="44" rx="10" fill="{DARK}" stroke="{ACCENT}" '
                              f'stroke-width="2"/>')
TAG_SIGNS = {"title": '<path d="M8 18 V6 L18 4 V15"/><circle cx="6" cy="18" r="3"/><circle cx="16" cy="16" r="3"/>',
             "artist": '<circle cx="12" cy="8" r="5"/><path d="M3 22 Q12 10 21 22"/>',
             "album": '<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="2"/>'}
for key, sign in TAG_SIGNS.items():
    T.svg(f"tun_tag_{key}", 24, 24, f'<g fill="none" stroke="{ACCENT}" stroke-width="2.5" stroke-linecap="round">{sign}</g>')
T.svg("tun_answer", 180, 60, f'<rect x="2" y="2" width="176" height="56" rx="12" fill="{MID}" stroke="{ACCENT}" '
                             f'stroke-width="2"/>')
T.svg("tun_answer_dn", 180, 60, f'<rect x="2" y="2" width="176" height="56" rx="12" fill="{ACCENT}"/>')
T.svg("tun_noticebox", 386, 286, f'<rect x="1" y="1" width="384" height="284" rx="20" fill="{DARK}" stroke="{ACCENT}" '
                                 f'stroke-width="2"/>')

# ---- Media browser -------------------------------------------------------------------------------
ROW_ICONS = {"folder": '<path d="M4 10 H14 L17 14 H32 V30 H4 Z"/>',
             "music": '<path d="M13 28 V8 L29 5 V24"/><circle cx="10" cy="28" r="4"/><circle cx="26" cy="25" r="4"/>',
             "photo": '<rect x="4" y="8" width="28" height="22" rx="3"/><circle cx="18" cy="19" r="6"/>',
             "video": '<rect x="4" y="9" width="20" height="18" rx="3"/><path d="M24 15 L32 10 V26 L24 21"/>',
             "playing": '<path d="M10 6 L30 18 L10 30 Z"/>'}
for key, sign in ROW_ICONS.items():
    T.svg(f"tun_ic_{key}", 36, 36, f'<g fill="none" stroke="{ACCENT if key == "playing" else LIGHT}" stroke-width="3" '
                                   f'stroke-linecap="round" stroke-linejoin="round">{sign}</g>')
for key in ("music", "photo", "video"):
    sign = ROW_ICONS[key]
    for state, fill in (("", MID), ("_on", ACCENT)):
        T.svg(f"tun_tab_{key}{state}", 80, 80, f'<rect x="4" y="4" width="72" height="72" rx="14" fill="{fill}" '
                                               f'fill-opacity="0.9" stroke="{ACCENT}" stroke-width="2"/>'
                                               f'<g transform="translate(22 22)" fill="none" stroke="{LIGHT}" '
                                               f'stroke-width="3" stroke-linecap="round" stroke-linejoin="round">{sign}</g>')
# The iPod's pages: the pressed item, the now-playing key, the top menu's signs, the pull signs.
T.svg("tun_ipodsel", 600, 44, f'<rect x="2" y="1" width="596" height="42" rx="10" fill="{ACCENT}" fill-opacity="0.5"/>')
for state, fill in (("", MID), ("_dn", ACCENT)):
    T.svg(f"tun_ipod_play{state}", 80, 80, f'<rect x="6" y="6" width="68" height="68" rx="14" fill="{fill}" '
                                          f'fill-opacity="0.8"/><path d="M30 24 L56 40 L30 56 Z" fill="{LIGHT}"/>')
IPOD_SIGNS = {"playlists": '<path d="M6 9 H26 M6 17 H26 M6 25 H18"/><path d="M28 29 V15 L34 13"/>',
              "artists": '<circle cx="18" cy="12" r="6"/><path d="M6 32 C6 22 30 22 30 32"/>',
              "albums": '<circle cx="18" cy="18" r="13"/><circle cx="18" cy="18" r="3"/>',
              "songs": ROW_ICONS["music"],
              "genres": '<path d="M6 30 V18 M14 30 V10 M22 30 V20 M30 30 V6"/>',
              "composers": '<path d="M8 30 L28 10 L32 14 L12 34 Z"/>',
              "audiobooks": '<path d="M18 8 C12 5 6 6 4 8 V30 C6 28 12 27 18 30 C24 27 30 28 32 30 V8 C30 6 24 5 18 8 V30"/>',
              "podcasts": '<circle cx="18" cy="15" r="4"/><path d="M10 24 A11 11 0 1 1 26 24 M18 21 V32"/>'}
for key, sign in IPOD_SIGNS.items():
    T.svg(f"tun_ipod_{key}", 36, 36, f'<g fill="none" stroke="{LIGHT}" stroke-width="3" stroke-linecap="round" '
                                     f'stroke-linejoin="round">{sign}</g>')
for key, path in (("next", "M20 60 L60 20 L100 60"), ("prev", "M20 20 L60 60 L100 20")):
    T.svg(f"tun_ipod_{key}", 120, 183, f'<g fill="none" stroke="{ACCENT}" stroke-width="8" stroke-linecap="round" '
                                       f'stroke-linejoin="round"><path d="{path}" transform="translate(0 50)"/></g>')
T.svg("tun_sq80_dn", 80, 80, f'<rect x="6" y="6" width="68" height="68" rx="14" fill="{ACCENT}" fill-opacity="0.45"/>')

# ---- Wave animation: its background, foreground and thirty frames of a wave ---------------------
T.svg("bg_2", 800, 480, f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{DARK}"/>'
                        f'<stop offset="1" stop-color="#000000"/></linearGradient></defs><rect width="800" height="480" fill="url(#g)"/>')
T.svg("Tuner1", 800, 80, f'<rect width="800" height="80" fill="{DARK}" fill-opacity="0.9"/><rect y="76" width="800" height="4" '
                         f'fill="{ACCENT}"/>')
for f in range(1, 31):
    pts = " ".join(f"{x},{24 + 18 * math.sin(x / 800 * 6 * math.pi + f * math.pi / 15):.1f}" for x in range(0, 801, 16))
    T.svg(f"Wave_{f:02d}A", 800, 48, f'<rect width="800" height="48" fill="#000000"/><polyline points="{pts}" fill="none" '
                                     f'stroke="{ACCENT}" stroke-width="4"/>')
T.manifest()

# ---- The animated background: ten frames of waves drifting to the left -----------------------
D = Images(dyndir, "Dynamic")
FRAME_W, FRAME_H = 560, 280
for f in range(10):
    waves = []
    for band in range(5):
        pts = []
        for x in range(0, FRAME_W + 1, 14):
            y = FRAME_H / 2 + (band - 2) * 38 + 22 * math.sin((x / FRAME_W) * 4 * math.pi + f * math.pi / 5 + band)
            pts.append(f"{x},{y:.1f}")
        colour = ACCENT if band % 2 == 0 else LIGHT_ACCENT
        waves.append(f'<polyline points="{" ".join(pts)}" fill="none" stroke="{colour}" stroke-width="6" '
                     f'stroke-opacity="{0.35 + 0.13 * band:.2f}"/>')
    D.svg(f"dyn_f{f}", FRAME_W, FRAME_H, f'<rect width="{FRAME_W}" height="{FRAME_H}" fill="#000000"/>' + "".join(waves))
D.manifest()

# ---- "Radio.inf" ---------------------------------------------------------------------------------
L = ["; Tuner program layout: five sections (radio and overlays, media, lists, two rectangle tables)"]
W, GREY = "255,255,255", "176,190,197"


def text(tid, x=0, y=0, size=20, weight=400):
    return f"<Type=TEXT TextId={tid} Location={x},{y} TextColor0={GREY} TextColor1={W} FontSize={size} Weight={weight}/>"


def icon(name, x=0, y=0, kind="ICON"):
    return f"<Type={kind} Name={name} Location={x},{y}/>"


def flag(n0, n1, x=0, y=0):
    return f"<Type=FLAG Name0={n0} Name1={n1} Location={x},{y}/>"


def flash(names, x=0, y=0):
    names = (names + ["tun_blank"] * 6)[:6]
    return "<Type=FLASH " + " ".join(f"Name{i}={n}" for i, n in enumerate(names)) + f" Location={x},{y}/>"


def section(title, texts, icons, buttons, flags=None, flashes=None):
    L.append(f"; {title}")
    L.append("<START/>")
    L.extend(texts)
    L.extend(icons)
    L.extend(buttons)
    L.extend(flags or [])
    L.extend(flashes or [])
    L.append("<END/>")


ids = [tid for tid, _ in ENTRIES]
# Section 1: radio screen, top bar, status overlay.
s1_text_place = {0: ("RADIO_FREQ", 96, 40, 22, 700), 1: ("RADIO_TITLE", 200, 40, 14, 400),
                 2: ("RADIO_FREQ", 300, 215, 64, 700), 3: ("RADIO_FM", 560, 205, 22, 700),
                 4: ("RADIO_AM", 560, 205, 22, 700), 5: ("RADIO_MHZ", 0, 235, 18, 400),
                 6: ("RADIO_FREQ", 0, 0, 22, 700), 7: ("MENU_SOUND", 500, 201, 22, 400),
                 8: ("MENU_AUTO_STORE", 500, 201, 22, 400), 9: ("MENU_STYLE", 500, 281, 22, 400),
                 10: ("MENU_SENS", 500, 361, 22, 400), 11: ("MENU_RDS", 500, 441, 22, 400),
                 12: ("MENU_TITLE", 0, 0, 22, 400), 13: ("MENU_AF", 0, 0, 22, 400), 14: ("MENU_ON", 0, 0, 18, 400),
                 15: ("MENU_OFF", 0, 0, 18, 400), 19: ("RADIO_LIST_TITLE", 200, 40, 14, 400),
                 51: ("MENU_LOCAL", 0, 0, 18, 700), 52: ("MENU_DX", 0, 0, 18, 700),
                 63: ("STYLE_TITLE", 200, 40, 16, 400), 64: ("STYLE_BG", 0, 0, 16, 400),
                 65: ("STYLE_DYNAMIC", 0, 0, 16, 400), 66: ("STYLE_THEME", 0, 0, 16, 400),
                 67: ("STYLE_COLOUR", 0, 0, 16, 400), 68: ("VOL_LEVEL", 645, 215, 30, 700),
                 69: ("STYLE_LIGHT", 0, 0, 16, 400), 73: ("RADIO_NAME", 0, 180, 56, 700),
                 74: ("VOL_LABEL", 645, 255, 18, 400)}
for n in range(20, 51):
    s1_text_place[n] = (f"PTY_{n - 19}", 0, 0, 26, 400)
NOTICES = ["NOTICE_0", "NOTICE_1", "NOTICE_2", "NOTICE_3", "NOTICE_4", "NOTICE_5", "NOTICE_6", "NOTICE_7",
           "NOTICE_OTHER"]
for n, tid in enumerate(NOTICES):
    s1_text_place[53 + n] = (tid, 0, 0, 20, 400)
s1_texts = []
for n in range(75):
    tid, x, y, size, weight = s1_text_place.get(n, ("RADIO_FREQ", 0, 0, 20, 400))
    s1_texts.append(text(tid, x, y, size, weight))
s1_icons = {0: ("tun_topbar", 0, 0), 1: ("tun_volframe", 170, 200), 2: ("tun_volseg", 15, 20), 3: ("tun_mute", 352, 190),
            4: ("tun_menuframe", 480, 80), 5: ("tun_scale", 180, 300), 6: ("tun_needle", 457, 5),
            8: ("tun_menurowbg", 0, 0), 9: ("tun_tabrow", 30, 140), 10: ("tun_stylepress", 0, 0),
            13: ("tun_subpanel", 241, 164), 14: ("tun_subptr", 466, 190), 15: ("tun_presetbar", 0, 400),
            16: ("tun_popup", 301, 141), 19: ("tun_styleframe", 0, 85), 21: ("tun_ind_tp", 420, 28),
            22: ("tun_ind_st", 466, 28)}
s1_icons = [icon(*s1_icons.get(n, ("tun_blank", 0, 0))) for n in range(23)]
KEYS = ["ta", "af", "loc", "fm", "am", "list"]
KEY_X = [140 + 92 * i for i in range(6)]
b = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 560, 0), ("tun_sq80", 640, 0),
     ("tun_side_l", 88, 200), ("tun_side_r", 652, 200)]
b += [(f"tun_k_{KEYS[i]}", KEY_X[i], 95) for i in range(6)]      # BUTTON1 6..11: the state keys
b += [("tun_preset_on", 8 + 131 * i, 407) for i in range(6)]     # BUTTON1 12..17: presets (the current one's mark)
b += [("tun_blank", 0, 0)]                                       # BUTTON1 18
b += [("tun_menuhead", 480, 80)]                                 # BUTTON1 19: the menu's head
b += [("tun_menurow_sel", 480, 164 + 80 * i) for i in range(4)]  # BUTTON1 20..23: menu rows
b += [("tun_tab_bg", 40, 150), ("tun_tab_theme", 40, 260)]       # BUTTON1 24, 25: style panel tabs
b += [("tun_blank", 0, 0), ("tun_blank", 0, 0), ("tun_phone", 566, 10)]  # BUTTON1 26..28
s1_buttons = [icon(n, x, y, "BUTTON1") for n, x, y in b]
# The plain preset keys are FLASH 3's images at BUTTON1 12..17's places; the current preset is
# marked by that BUTTON1's own image.
s1_flags = {0: ("tun_home", "tun_home", 0, 0), 1: ("tun_back", "tun_back", 720, 0),
            2: ("tun_phone", "tun_phone_dn", 566, 10), 3: ("tun_menu", "tun_menu", 640, 0),
            10: ("tun_side_l", "tun_side_l_dn", 88, 200), 11: ("tun_side_r", "tun_side_r_dn", 652, 200),
            13: ("tun_switch_on", "tun_switch_off", 220, 25),
            14: ("tun_blank", "tun_blank", 566, 10), 15: ("tun_phone", "tun_phone_dn", 0, 0)}
for i, key in enumerate(["ta", "af", "loc"]):
    s1_flags[4 + i] = (f"tun_k_{key}", f"tun_k_{key}_on", KEY_X[i], 95)
s1_flags[7] = ("tun_blank", "tun_blank", KEY_X[3], 95)
s1_flags[8] = ("tun_k_fm", "tun_k_fm_on", KEY_X[4], 95)
s1_flags[9] = ("tun_k_am", "tun_k_am_on", KEY_X[5], 95)
s1_flags[12] = ("tun_k_list", "tun_k_list_dn", 0, 0)
s1_flags = [flag(*s1_flags.get(n, ("tun_blank", "tun_blank", 0, 0))) for n in range(16)]
s1_flashes = [flash([]) for _ in range(10)]
s1_flashes[1] = flash(["tun_band_fm1", "tun_band_fm1", "tun_band_fm2", "tun_band_fm2", "tun_band_fm3", "tun_band_fm3"],
                      KEY_X[3], 95)
s1_flashes[2] = flash(["tun_band_am1", "tun_band_am1", "tun_band_am2", "tun_band_am2"], KEY_X[4], 95)
s1_flashes[3] = flash(["tun_preset"] * 6)
s1_flashes[4] = flash([f"tun_digit{d}" for d in range(6)], 190, 318)
s1_flashes[5] = flash([f"tun_digit{d}" for d in range(6, 10)], 90, 18)
s1_flashes[6] = flash([f"tun_bgthumb{i}" for i in range(6)], 157, 150)
s1_flashes[7] = flash([], 157, 260)
s1_flashes[8] = flash(["tun_swatch0", "tun_swatch1", "tun_swatch2", "tun_swatch3", "tun_swatch4", "tun_swatch5"])
s1_flashes[9] = flash([f"tun_swatch{i}" for i in range(6)], 157, 370)
section("Section 1: radio screen, top bar and status overlay", s1_texts, s1_icons, s1_buttons, s1_flags, s1_flashes)

# Section 2: media playback screen, animated background frames, notice icons, the pop-ups.
s2_text_place = {0: ("RADIO_FREQ", 0, 0, 22, 700), 1: ("RADIO_FREQ", 200, 40, 14, 400), 4: ("RADIO_FREQ", 164, 360, 18, 400),
                 2: ("RADIO_FREQ", 200, 40, 14, 400), 3: ("RADIO_FREQ", 200, 40, 14, 400), 19: ("NOTICE_3", 0, 0, 24, 700),
                 20: ("MEDIA_NO_DEVICE", 0, 0, 24, 700), 21: ("NOTICE_4", 0, 0, 24, 700), 22: ("NOTICE_5", 0, 0, 24, 700),
                 23: ("MEDIA_NO_FILES", 0, 0, 24, 700), 25: ("NOTICE_0", 0, 0, 24, 700), 26: ("NOTICE_1", 0, 0, 24, 700),
                 27: ("RADIO_SEARCHING", 0, 0, 24, 700),
                 5: ("MEDIA_TITLE", 230, 182, 26, 700), 6: ("MEDIA_ARTIST", 230, 232, 22, 400),
                 7: ("MEDIA_ALBUM", 230, 282, 22, 400), 24: ("NOTICE_2", 0, 0, 26, 700),
                 28: ("NOTICE_OTHER", 0, 0, 20, 400), 30: ("MEDIA_PLAY", 0, 0, 14, 400),
                 31: ("MEDIA_PAUSE", 0, 0, 14, 400), 32: ("IPOD_CONTROL", 0, 0, 22, 400)}
s2_texts = []
for n in range(33):
    tid, x, y, size, weight = s2_text_place.get(n, (ids[75 + n], 0, 0, 20, 400))
    s2_texts.append(text(tid, x, y, size, weight))
s2_icon_place = {1: ("tun_presetbar", 0, 400), 3: ("tun_tag_artist", 196, 181), 4: ("tun_tag_album", 196, 231),
                 5: ("tun_tag_title", 196, 281), 6: ("tun_pbar", 164, 336), 7: ("tun_blank", 164, 336),
                 8: ("tun_pic_file", 30, 166), 9: ("tun_knob", 158, 329), 10: ("tun_popup", 298, 137),
                 12: ("tun_bubble", 109, 240), 13: ("tun_pic_disc", 30, 166)}
s2_icons = [icon(*s2_icon_place.get(n, ("tun_blank", 0, 0))) for n in range(14)]
CTL_X = [31 + 133 * i for i in range(6)]
p = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 560, 0), ("tun_sq80", 640, 0)]
p += [("tun_k_loc", KEY_X[i], 95) for i in range(6)]                      # BUTTON1 4..9: the key row
p += [(f"tun_ctl_{k}", CTL_X[i], 410) for i, k in enumerate(["folder", "prev", "play", "next", "list", "back"])]
p += [("tun_menurow_sel", 480, 164)]                                     # BUTTON1 16: the side menu's row
p += [(f"tun_ctl_{k}", CTL_X[1 + i], 410) for i, k in enumerate(["back", "prev", "play", "next", "list"])]
s2_buttons = [icon(n, x, y, "BUTTON1") for n, x, y in p]
s2_flag_place = {0: ("tun_home", "tun_home", 0, 0), 1: ("tun_back", "tun_back", 720, 0),
                 2: ("tun_phone", "tun_phone_dn", 566, 10), 3: ("tun_menu", "tun_menu", 640, 0),
                 4: ("tun_pk_repeat0", "tun_pk_repeat3", KEY_X[0], 95), 13: ("tun_pk_repeat1", "tun_pk_repeat2", 0, 0),
                 5: ("tun_pk_shuffle0", "tun_pk_shuffle1", KEY_X[1], 95), 16: ("tun_pk_shuffle1", "tun_pk_shuffle0", 0, 0),
                 6: ("tun_k_loc", "tun_k_loc_on", KEY_X[2], 95), 7: ("tun_k_ta", "tun_k_ta_on", KEY_X[3], 95),
                 8: ("tun_k_fm", "tun_k_fm_on", KEY_X[4], 95), 9: ("tun_k_am", "tun_k_am_on", KEY_X[5], 95),
                 10: ("tun_ctl_folder", "tun_ctl_folder_dn", CTL_X[0], 410),
                 11: ("tun_ctl_prev", "tun_ctl_prev_dn", CTL_X[1], 410),
                 12: ("tun_ctl_next", "tun_ctl_next_dn", CTL_X[3], 410),
                 14: ("tun_ctl_list", "tun_ctl_list_dn", CTL_X[4], 410),
                 15: ("tun_ipod_next", "tun_ipod_prev", 340, 150), 17: ("tun_blank", "tun_blank", 616, 95)}
s2_flags = [flag(*s2_flag_place.get(n, ("tun_blank", "tun_blank", 0, 0))) for n in range(18)]
s2_flashes = []
for n in range(13):
    if n == 1:
        s2_flashes.append(flash(["tun_ctl_play", "tun_ctl_play_dn", "tun_ctl_pause", "tun_ctl_pause_dn"], CTL_X[2], 410))
    elif n == 2:
        s2_flashes.append(flash([f"dyn_f{i}" for i in range(6)], 120, 100))
    elif n == 3:
        s2_flashes.append(flash([f"dyn_f{i}" for i in range(6, 10)] + ["tun_blank", "tun_nt_traffic"], 120, 100))
    elif n == 4:
        s2_flashes.append(flash(["tun_nt_disc", "tun_nt_eject", "tun_nt_nodisc", "tun_nt_usb", "tun_nt_phone",
                                 "tun_nt_card"], 350, 28))
    elif n in (5, 6, 7):  # the waiting pop-ups' spinner, frames 0..15
        s2_flashes.append(flash([f"tun_wait{(6 * (n - 5) + i) % 6}" for i in range(6)], 69, 40 if n == 5 else 0))
    elif n == 8:
        s2_flashes.append(flash(["tun_ctl_back", "tun_ctl_back_dn", "tun_ctl_back", "tun_ctl_back_dn", "tun_ctl_list",
                                 "tun_ctl_list_dn"]))
    elif n == 9:
        s2_flashes.append(flash(["tun_noticebox", "tun_answer", "tun_blank", "tun_answer_dn"], 207, 97))
    else:
        s2_flashes.append(flash([]))
section("Section 2: media playback screen and common media objects", s2_texts, s2_icons, s2_buttons, s2_flags, s2_flashes)

# Section 3: lists (browser, radio station list, upgrade menu).
# TEXT 1..3 name the sources 1..3 (TEXT 1 is also the heading's style); TEXT 4: rows, y the pitch.
s3_texts = [text("RADIO_FREQ", 96, 40, 22, 700), text("MEDIA_DISC", 200, 40, 16), text("MEDIA_USB"), text("MEDIA_SD"),
            text("RADIO_FREQ", 156, 80, 26)]
# ICON 1's y is the rows' pitch; ICON 2 the row separator; ICON 3..6 and 10 the rows' signs (placed
# from their row); ICON 7 and 8 the scroll bar and thumb.
s3_icon_place = {1: ("tun_listbg", 0, 80), 2: ("tun_listrow", 100, 160), 3: ("tun_ic_folder", 10, 22),
                 4: ("tun_ic_music", 10, 22), 5: ("tun_ic_photo", 10, 22), 6: ("tun_ic_video", 10, 22),
                 7: ("tun_listbar", 720, 100), 8: ("tun_listthumb", 0, 0), 9: ("tun_ipodsel", 0, 0),
                 10: ("tun_ic_playing", 10, 22), 11: ("tun_ipod_play", 710, 0), 12: ("tun_ipod_play_dn", 710, 0)}
s3_icons = [icon(*s3_icon_place.get(n, ("tun_blank", 0, 0))) for n in range(13)]
l3 = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 640, 0)]
l3 += [(f"tun_tab_{k}", 6, 100 + 100 * i) for i, k in enumerate(["music", "photo", "video"])]  # BUTTON1 3..5: list kinds
l3 += [("tun_listsel", 100, 82 + 80 * i) for i in range(5)]       # BUTTON1 6..10: rows, 80 apart
s3_flashes = [flash(["tun_sq80_dn", "tun_sq80_dn", "tun_sq80_dn", "tun_tab_music_on", "tun_tab_photo_on",
                     "tun_tab_video_on"]),
               flash([f"tun_ipod_{k}" for k in ("playlists", "artists", "albums", "songs", "genres", "composers")]),
               flash([f"tun_ipod_{k}" for k in ("playlists", "artists", "albums", "podcasts", "songs",
                                                 "audiobooks")])]
section("Section 3: lists", s3_texts, s3_icons, [icon(n, x, y, "BUTTON1") for n, x, y in l3], None, s3_flashes)

# Sections 4 and 5: touch rectangles only.
section("Section 4: rectangles", [text(ids[113])], [icon("tun_blank") for _ in range(5)],
        [icon("tun_key", 40 + 92 * (i % 8), 120 + 80 * (i // 8), "BUTTON1") for i in range(16)], None, [flash([])])
section("Section 5: rectangles", [text(ids[114])], [icon("tun_blank") for _ in range(3)],
        [icon("tun_key", 40 + 92 * (i % 8), 120 + 80 * (i // 8), "BUTTON1") for i in range(19)],
        [flag("tun_blank", "tun_blank") for _ in range(8)])
L.append("<FILEEND/>")
for line in L:
    assert len(line) < 255, line
data = "\r\n".join(L) + "\r\n"
with open(os.path.join(out, "Radio.inf"), "wb") as f:
    f.write(b"\xff\xfe" + data.encode("utf-16-le"))
