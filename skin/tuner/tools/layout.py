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
s1_text_place = {2: (260, 255, 56, 700), 68: (645, 215, 30, 700), 74: (645, 255, 18, 400)}
s1_texts = []
for n in range(75):
    x, y, size, weight = s1_text_place.get(n, (0, 0, 20, 400))
    s1_texts.append(text("RADIO_FREQ" if n == 2 else ids[n], x, y, size, weight))
s1_icons = {0: ("tun_topbar", 0, 0), 1: ("tun_volframe", 170, 200), 2: ("tun_volseg", 15, 20), 3: ("tun_mute", 352, 190),
            5: ("tun_freqpanel", 135, 175), 13: ("tun_blank", 0, 80), 15: ("tun_presetbar", 0, 400),
            16: ("tun_popup", 301, 141)}
s1_icons = [icon(*s1_icons.get(n, ("tun_blank", 0, 0))) for n in range(23)]
b = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 640, 0), ("tun_sq80", 560, 0),
     ("tun_seek_l", 20, 250), ("tun_seek_r", 700, 250)]
b += [("tun_key", 140 + 90 * i, 330) for i in range(6)]          # BUTTON1 6..11
b += [("tun_preset", 8 + 131 * i, 407) for i in range(6)]        # BUTTON1 12..17: presets
b += [("tun_key", 20, 100)]                                      # BUTTON1 18
b += [("tun_menurow", 0, 90 + 75 * i) for i in range(5)]         # BUTTON1 19..23: side menu
b += [("tun_choice", 40, 150), ("tun_choice", 40, 260)]          # BUTTON1 24, 25: style panel rows
b += [("tun_blank", 0, 0), ("tun_blank", 0, 0), ("tun_phone", 566, 10)]  # BUTTON1 26..28
s1_buttons = [icon(n, x, y, "BUTTON1") for n, x, y in b]
s1_flags = {0: ("tun_home", "tun_home", 0, 0), 1: ("tun_back", "tun_back", 720, 0), 3: ("tun_menu", "tun_menu", 640, 0),
            14: ("tun_blank", "tun_blank", 566, 10), 15: ("tun_phone", "tun_phone_dn", 0, 0)}
s1_flags = [flag(*s1_flags.get(n, ("tun_blank", "tun_blank", 0, 0))) for n in range(16)]
s1_flashes = [flash([], 135 if n == 4 else 0, 0) for n in range(10)]
section("Section 1: radio screen, top bar and status overlay", s1_texts, s1_icons, s1_buttons, s1_flags, s1_flashes)

# Section 2: media playback screen, animated background frames, notice icons, upgrade dialog.
s2_texts = [text(ids[75 + n]) for n in range(33)]
s2_icons = [icon("tun_blank", 170 if n == 9 else 0, 380 if n == 6 else 0) for n in range(14)]
p = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 640, 0), ("tun_sq80", 560, 0)]
p += [("tun_key", 30 + 92 * i, 300) for i in range(8)]           # BUTTON1 4..11
p += [("tun_key", 30 + 92 * i, 200) for i in range(6)]           # BUTTON1 12..17
p += [("tun_key", 600 + 92 * (i % 2), 100 + 70 * (i // 2)) for i in range(4)]  # BUTTON1 18..21
s2_buttons = [icon(n, x, y, "BUTTON1") for n, x, y in p]
s2_flags = [flag("tun_blank", "tun_blank", 0, 420 if n == 9 else 0) for n in range(18)]
s2_flashes = []
for n in range(13):
    if n == 2:
        s2_flashes.append(flash([f"dyn_f{i}" for i in range(6)], 120, 100))
    elif n == 3:
        s2_flashes.append(flash([f"dyn_f{i}" for i in range(6, 10)] + ["tun_blank", "tun_nt_traffic"], 120, 100))
    elif n == 4:
        s2_flashes.append(flash(["tun_nt_disc", "tun_nt_eject", "tun_nt_nodisc", "tun_nt_usb", "tun_nt_phone",
                                 "tun_nt_card"], 350, 28))
    elif n == 9:
        s2_flashes.append(flash([], 212, 90))
    else:
        s2_flashes.append(flash([]))
section("Section 2: media playback screen and common media objects", s2_texts, s2_icons, s2_buttons, s2_flags, s2_flashes)

# Section 3: lists (browser, radio station list, upgrade menu).
s3_texts = [text(ids[108 + n]) for n in range(5)]
s3_icons = [icon("tun_blank", 100 if n == 2 else 0, 160 if n == 2 else 0) for n in range(13)]
l3 = [("tun_sq80", 0, 0), ("tun_sq80", 720, 0), ("tun_sq80", 640, 0)]
l3 += [("tun_key", 100 + 100 * i, 90) for i in range(3)]         # BUTTON1 3..5: list kinds
l3 += [("tun_row", 100, 160 + 50 * i) for i in range(5)]          # BUTTON1 6..10: rows
section("Section 3: lists", s3_texts, s3_icons, [icon(n, x, y, "BUTTON1") for n, x, y in l3], None,
        [flash([]) for _ in range(3)])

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
