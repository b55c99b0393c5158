#!/usr/bin/env python3
"""Sources of the Bluetooth skin: the layout "BlueTooth.inf" (sections S0 to S3), the eleven
language files "BlueToothTxt<suffix>.inf" (UTF-16 LE with a BOM) and the SVG images of the
Bluetooth theme files with their manifest. Images draw their accent as @ACCENT@, which the build
swaps for each colour theme. Run: skin.py SKINDIR THEMEDIR"""
import math
import os
import sys

ACCENT = "@ACCENT@"
DARK = "#1B1F24"
MID = "#2C333B"
LIGHT = "#ECEFF1"

out, svgdir = sys.argv[1], sys.argv[2]
os.makedirs(os.path.join(out, "text"), exist_ok=True)
os.makedirs(svgdir, exist_ok=True)
manifest = []


def svg(name, w, h, body):
    with open(os.path.join(svgdir, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    manifest.append(f"image {name} {name}.svg")


# ---- Images -------------------------------------------------------------------------------------
svg("bt_title", 800, 64, f'<rect width="800" height="64" fill="{DARK}"/><rect y="60" width="800" height="4" fill="{ACCENT}"/>'
    f'<path d="M400 14 L416 28 L408 36 L408 8 L416 16 L400 30" fill="none" stroke="{ACCENT}" stroke-width="3" '
    'stroke-linejoin="round"/>')
svg("bt_panel", 800, 416, f'<rect width="800" height="416" fill="{DARK}" fill-opacity="0.9"/>')
svg("bt_list", 560, 300, f'<rect width="560" height="300" rx="8" fill="{MID}" fill-opacity="0.8"/>')
svg("bt_row", 380, 72, f'<rect x="1" y="1" width="378" height="70" rx="6" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
svg("bt_menu_row", 300, 60, f'<rect x="1" y="1" width="298" height="58" rx="8" fill="{MID}" stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_key", 90, 60, f'<rect x="2" y="2" width="86" height="56" rx="8" fill="{MID}" stroke="#4A545E" stroke-width="2"/>')
def label_key(name, label, w=110, h=60, size=30):
    for suffix, fill in (("", MID), ("_p", ACCENT)):
        svg(name + suffix, w, h, f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="8" fill="{fill}" stroke="#4A545E" '
            f'stroke-width="2"/><text x="{w // 2}" y="{h // 2 + size // 3}" font-family="DejaVu Sans" font-size="{size}" '
            f'font-weight="bold" fill="{LIGHT}" text-anchor="middle">{label}</text>')


DIAL_LABELS = {"1": "1", "2": "2", "3": "3", "del": "&#x2190;", "4": "4", "5": "5", "6": "6", "clr": "C", "7": "7",
               "8": "8", "9": "9", "call": "&#x2706;", "star": "*", "0": "0", "hash": "#"}
for n, label in DIAL_LABELS.items():
    label_key("bt_dk_" + n, label)
for n, label in (("keypad", "&#x2637;"), ("transfer", "&#x21C4;"), ("end", "&#x2715;"), ("answer", "&#x2713;")):
    label_key("bt_ck_" + n, label, 120, 70, 34)
svg("bt_dial_box", 602, 56, f'<rect x="1" y="1" width="600" height="54" rx="8" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_incall_box", 464, 50, f'<rect x="1" y="1" width="462" height="48" rx="8" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_call_strip", 800, 90, f'<rect width="800" height="90" fill="{MID}" fill-opacity="0.85"/>')
svg("bt_call_panel", 600, 220, f'<rect x="1" y="1" width="598" height="218" rx="12" fill="{DARK}" fill-opacity="0.9"/>')
for k in range(6):
    for kind, colour in (("bt_ring_", ACCENT), ("bt_ringin_", "#43A047")):
        svg(f"{kind}{k}", 120, 120, f'<circle cx="60" cy="60" r="{30 + 5 * k}" fill="none" stroke="{colour}" stroke-width="4" '
            f'stroke-opacity="{1 - k * 0.12:.2f}"/><circle cx="60" cy="60" r="26" fill="{colour}"/>')
svg("bt_call_active", 120, 120, '<circle cx="60" cy="60" r="40" fill="#43A047"/>')
svg("bt_call_done", 120, 120, f'<circle cx="60" cy="60" r="40" fill="{MID}" stroke="#43A047" stroke-width="4"/>')
svg("bt_call_missed", 120, 120, f'<circle cx="60" cy="60" r="40" fill="{MID}" stroke="{ACCENT}" stroke-width="4"/>')
svg("bt_list_sep", 380, 2, '<rect width="380" height="2" fill="#4A545E"/>')
svg("bt_nodev_panel", 400, 230, f'<rect x="1" y="1" width="398" height="228" rx="12" fill="{DARK}" fill-opacity="0.9"/>')
svg("bt_scroll_track", 8, 360, f'<rect width="8" height="360" rx="4" fill="{MID}"/>')
svg("bt_scroll_thumb", 8, 53, f'<rect width="8" height="53" rx="4" fill="{ACCENT}"/>')
svg("bt_linked_mark", 12, 40, f'<rect width="6" height="40" rx="3" fill="#43A047"/>')
for n, sign in (("connect", "&#x25B6;"), ("delete", "&#x2715;"), ("linked", "&#x25A0;")):
    label_key("bt_row_" + n, sign, 90, 60, 26)
for n, look in (("bt_search", MID), ("bt_search_p", ACCENT)):
    svg(n, 90, 60, f'<rect x="2" y="2" width="86" height="56" rx="8" fill="{look}" stroke="#4A545E" stroke-width="2"/>'
        f'<g fill="none" stroke="{LIGHT}" stroke-width="4" stroke-linecap="round"><circle cx="40" cy="27" r="12"/>'
        '<line x1="49" y1="36" x2="60" y2="47"/></g>')
svg("bt_menu_bg", 320, 260, f'<rect x="1" y="1" width="318" height="258" rx="10" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_menu_sep", 300, 2, f'<rect width="300" height="2" fill="#4A545E"/>')
svg("bt_vol_frame", 220, 30, f'<rect x="1" y="1" width="218" height="28" rx="4" fill="{DARK}" stroke="{LIGHT}" stroke-width="2"/>')
svg("bt_vol_seg", 4, 20, f'<rect width="4" height="20" fill="{ACCENT}"/>')
svg("bt_mute", 60, 60, f'<circle cx="30" cy="30" r="28" fill="{DARK}" stroke="{ACCENT}" stroke-width="3"/>'
    f'<path d="M16 24 L24 24 L32 16 L32 44 L24 36 L16 36 Z M38 24 L48 36 M48 24 L38 36" fill="none" stroke="{LIGHT}" '
    'stroke-width="3" stroke-linejoin="round"/>')
svg("bt_popup", 208, 210, f'<rect x="1" y="1" width="206" height="208" rx="12" fill="{DARK}" stroke="{ACCENT}" stroke-width="3"/>'
    f'<circle cx="104" cy="70" r="36" fill="none" stroke="{ACCENT}" stroke-width="6"/>')
svg("bt_notice", 48, 48, f'<circle cx="24" cy="24" r="20" fill="{ACCENT}"/><rect x="21" y="12" width="6" height="16" fill="{LIGHT}"/>'
    f'<rect x="21" y="32" width="6" height="6" fill="{LIGHT}"/>')
svg("bt_mp_art", 240, 200, f'<rect width="240" height="200" rx="12" fill="{MID}"/>'
    f'<g fill="none" stroke="{ACCENT}" stroke-width="8" stroke-linecap="round"><path d="M100 150 L100 60 L160 46 L160 136"/>'
    '<circle cx="86" cy="150" r="16"/><circle cx="146" cy="136" r="16"/></g>')
svg("bt_mp_strip", 800, 96, f'<rect width="800" height="96" fill="{MID}" fill-opacity="0.85"/><rect width="800" height="2" fill="{ACCENT}"/>')


# The favourites: the row's edit key and the keypad's store key (its word is a text of the page).
for suffix, fill in (("", MID), ("_p", ACCENT)):
    svg("bt_fav_edit" + suffix, 90, 60, f'<rect x="2" y="2" width="86" height="56" rx="8" fill="{fill}" stroke="#4A545E" '
        f'stroke-width="2"/><path d="M30 42 L32 34 L52 14 L58 20 L38 40 Z M30 42 L60 42" fill="none" stroke="{LIGHT}" '
        'stroke-width="3" stroke-linejoin="round"/>')
    svg("bt_fav_store" + suffix, 110, 60, f'<rect x="2" y="2" width="106" height="56" rx="8" fill="{fill}" '
        f'stroke="{ACCENT if not suffix else LIGHT}" stroke-width="3"/>')

# The phonebook: the letters box, the rows' rule, a group's mark, the answers' pressed look, the page
# edges, the search mark and the keyboard in its Latin, Russian and Hebrew letters.
svg("bt_pb_letters", 520, 66, f'<rect x="1" y="1" width="518" height="64" rx="8" fill="{DARK}" stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_pb_row", 250, 55, '<rect x="4" y="0" width="242" height="2" fill="#4A545E"/>')
svg("bt_pb_row_sel", 250, 55, f'<rect x="1" y="3" width="248" height="50" rx="6" fill="{ACCENT}" fill-opacity="0.55"/>')
svg("bt_pb_group", 16, 24, f'<path d="M3 3 L13 12 L3 21" fill="none" stroke="{ACCENT}" stroke-width="3"/>')
for suffix, fill in (("", MID), ("_p", ACCENT)):
    svg("bt_pb_answer" + suffix, 176, 56, f'<rect x="2" y="2" width="172" height="52" rx="8" fill="{fill}" stroke="#4A545E" '
        'stroke-width="2"/>')
svg("bt_pb_edge", 250, 3, f'<rect width="250" height="3" fill="{ACCENT}"/>')
svg("bt_pb_mark", 50, 46, f'<g fill="none" stroke="{ACCENT}" stroke-width="4" stroke-linecap="round"><circle cx="21" cy="20" r="11"/>'
    '<line x1="29" y1="28" x2="40" y2="39"/></g>')
BOOK_LETTERS = {
    "": ["", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"],
    "_ru": ["", "АБВГ", "ДЕЖЗ", "ИЙКЛ", "МНОП", "РСТУ", "ФХЦЧ", "ШЩЪЫ", "ЬЭЮЯ"],
    "_he": ["", "דהו", "אבג", "מםנן", "יכךל", "זחט", "רשת", "צץק", "סעפף"],
}
BOOK_SIGNS = {"menu": '<path d="M80 20 L110 20 M80 29 L110 29 M80 38 L110 38"/>',
              "call": '<path d="M82 18 Q84 13 89 15 L92 21 Q90 24 92 28 Q95 32 99 30 L104 33 Q106 38 101 40 Q88 41 82 30 Z"/>',
              "download": '<path d="M30 14 L30 36 M21 28 L30 37 L39 28 M20 44 L40 44"/>',
              "del": '<path d="M112 16 L84 16 L74 29 L84 42 L112 42 Z M92 23 L104 35 M104 23 L92 35"/>'}


def book_key(name, digit, letters, pressed):
    fill = ACCENT if pressed else MID
    svg(name, 98, 58, f'<rect x="2" y="2" width="94" height="54" rx="8" fill="{fill}" stroke="#4A545E" stroke-width="2"/>'
        f'<text x="{26 if letters else 49}" y="40" font-family="DejaVu Sans" font-size="28" font-weight="bold" fill="{LIGHT}" '
        f'text-anchor="middle">{digit}</text><text x="66" y="36" font-family="DejaVu Sans" font-size="15" fill="{LIGHT}" '
        f'text-anchor="middle">{letters}</text>')


for alpha, sets in BOOK_LETTERS.items():
    for k, digit in enumerate(["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0"]):
        letters = sets[k] if k < 9 else ""
        for pressed in (False, True):
            book_key(f"bt_pb_k{k}{alpha}" + ("_p" if pressed else ""), digit, letters, pressed)
for n, sign in BOOK_SIGNS.items():
    for suffix, fill in (("", MID), ("_p", ACCENT)):
        svg(f"bt_pb_{n}{suffix}", 190, 58, f'<rect x="2" y="2" width="186" height="54" rx="8" fill="{fill}" stroke="#4A545E" '
            f'stroke-width="2"/><g fill="none" stroke="{LIGHT}" stroke-width="3" stroke-linecap="round" '
            f'stroke-linejoin="round">{sign}</g>')


def round_key(name, sign, size=70, pressed=False):
    fill = ACCENT if pressed else MID
    stroke = LIGHT if pressed else ACCENT
    r = size // 2
    svg(name, size, size, f'<circle cx="{r}" cy="{r}" r="{r - 3}" fill="{fill}" stroke="#4A545E" stroke-width="2"/>'
        f'<g fill="none" stroke="{stroke}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">{sign}</g>')


# Title bar keys (56 x 56) in their two looks.
TOP = {"home": '<path d="M14 30 L28 16 L42 30 M18 28 L18 42 L38 42 L38 28"/>',
       "back": '<polyline points="34,14 20,28 34,42"/>',
       "menu": '<path d="M14 18 L42 18 M14 28 L42 28 M14 38 L42 38"/>'}
for n, sign in TOP.items():
    for pressed in (False, True):
        round_key("bt_" + n + ("_p" if pressed else ""), sign.replace("M", "M").replace(",", ","), 56, pressed)

# Bottom soft keys (200 x 80).
SOFT = {"music": '<path d="M90 60 L90 24 L116 18 L116 54"/><circle cx="84" cy="60" r="6"/><circle cx="110" cy="54" r="6"/>',
        "fav": '<path d="M100 16 L108 34 L128 36 L113 49 L118 68 L100 58 L82 68 L87 49 L72 36 L92 34 Z"/>',
        "book": '<path d="M78 18 L122 18 L122 64 L78 64 Z M88 30 L112 30 M88 40 L112 40 M88 50 L104 50"/>',
        "dial": ''.join(f'<circle cx="{82 + 18 * (k % 3)}" cy="{22 + 14 * (k // 3)}" r="3"/>' for k in range(12)),
        "phone": '<path d="M84 24 Q86 18 92 20 L96 28 Q93 32 96 37 Q100 42 105 39 L112 43 Q114 49 108 51 Q92 52 84 38 Z"/>',
        "dim": ''}
for n, sign in SOFT.items():
    svg("bt_soft_" + n, 200, 80, f'<rect x="2" y="2" width="196" height="76" rx="10" fill="{MID}" stroke="#4A545E" stroke-width="2"/>'
        f'<g fill="none" stroke="{ACCENT if n != "dim" else "#4A545E"}" stroke-width="4" stroke-linecap="round" '
        f'stroke-linejoin="round">{sign}</g>')
# The phonebook key while the phonebook is up.
svg("bt_soft_book_on", 200, 80, f'<rect x="2" y="2" width="196" height="76" rx="10" fill="{MID}" stroke="{ACCENT}" '
    f'stroke-width="4"/><g fill="none" stroke="{ACCENT}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">'
    f'{SOFT["book"]}</g>')
svg("bt_soft_p", 200, 80, f'<rect x="2" y="2" width="196" height="76" rx="10" fill="{ACCENT}" fill-opacity="0.6"/>')

# The music panel's keys (70 x 70) and their alternative and pressed looks.
MP = {"rep": '<path d="M20 30 L20 24 L50 24 L44 18 M50 40 L50 46 L20 46 L26 52"/>',
      "shuf": '<path d="M18 24 L30 24 L42 46 L52 46 M18 46 L30 46 L42 24 L52 24"/>',
      "eq": '<path d="M22 50 L22 30 M35 50 L35 20 M48 50 L48 36"/>',
      "voldn": '<path d="M18 30 L26 30 L36 20 L36 50 L26 40 L18 40 Z M42 35 L54 35"/>',
      "volup": '<path d="M18 30 L26 30 L36 20 L36 50 L26 40 L18 40 Z M42 35 L54 35 M48 29 L48 41"/>',
      "prev": '<path d="M22 22 L22 48 M48 22 L28 35 L48 48 Z"/>',
      "play": '<path d="M24 20 L24 50 L46 35 Z M50 22 L50 48"/>',
      "next": '<path d="M48 22 L48 48 M22 22 L42 35 L22 48 Z"/>',
      "extra": '<circle cx="35" cy="35" r="10"/>',
      "phone": SOFT["phone"].replace("M84 24", "M20 24")}
MP["phone"] = '<path d="M22 24 Q24 18 30 20 L34 28 Q31 32 34 37 Q38 42 43 39 L50 43 Q52 49 46 51 Q30 52 22 38 Z"/>'
for n, sign in MP.items():
    round_key("bt_mp_" + n, sign)
    round_key("bt_mp_" + n + "_p", sign, pressed=True)
for n in ("rep", "shuf", "eq", "phone"):
    round_key("bt_mp_" + n + "_on", MP[n] + '<circle cx="35" cy="62" r="2"/>', pressed=False)
    round_key("bt_mp_" + n + "_on_p", MP[n], pressed=True)

# The module upgrade page: its panel, the bar's frame, track and marker, and sixteen spinner frames
# (a ring of twelve dots whose bright head turns a sixteenth of a turn each frame).
svg("bt_upg_panel", 600, 280, f'<rect x="1" y="1" width="598" height="278" rx="12" fill="{MID}" fill-opacity="0.85" '
    f'stroke="{ACCENT}" stroke-width="2"/>')
svg("bt_upg_frame", 484, 30, f'<rect x="1" y="1" width="482" height="28" rx="8" fill="none" stroke="#4A545E" stroke-width="2"/>')
svg("bt_upg_track", 470, 14, f'<rect width="470" height="14" rx="4" fill="{DARK}"/>')
svg("bt_upg_marker", 16, 22, f'<path d="M8 0 L16 8 L16 22 L0 22 L0 8 Z" fill="{LIGHT}" stroke="{ACCENT}" stroke-width="2"/>')
for f in range(16):
    dots = []
    for d in range(12):
        angle = 2 * math.pi * (d / 12 + f / 16)
        shade = 0.15 + 0.85 * (d / 11)
        dots.append(f'<circle cx="{32 + 24 * math.cos(angle):.2f}" cy="{32 + 24 * math.sin(angle):.2f}" r="4.5" '
                    f'fill="{ACCENT}" fill-opacity="{shade:.2f}"/>')
    svg(f"bt_spin{f}", 64, 64, "".join(dots))

with open(os.path.join(svgdir, "manifest.txt"), "w", encoding="utf-8") as f:
    f.write('# The images of "BlueTooth_<colour>.dat", the same in all six colour themes but for their colours.\n'
            "# One image per line, as the packer reads it:  image NAME FILE.svg   (or FILE.png)\n"
            "# In SVG sources @ACCENT@, @ACCENT_LIGHT@, @ACCENT_DARK@, @ACCENT_DEEP@ and @THEME@ take the theme's\n"
            "# values. Written by skin/bluetooth/tools/skin.py.\n")
    f.write("\n".join(manifest) + "\n")

# ---- Layout -------------------------------------------------------------------------------------
def text(tid, x, y, size=22, weight=400):
    return (f"<Type=TEXT TextId={tid} Location={x},{y} TextColor0=176,190,197 TextColor1=255,255,255 "
            f"FontSize={size} Weight={weight}/>")


def icon(kind, name, x, y):
    return f"<Type={kind} Name={name} Location={x},{y}/>"


def flag(n0, n1, x, y):
    return f"<Type=FLAG Name0={n0} Name1={n1} Location={x},{y}/>"


def flash(names, x=0, y=0):
    names = (list(names) + ["@"] * 6)[:6]
    return "<Type=FLASH " + " ".join(f"Name{k}={n}" for k, n in enumerate(names)) + f" Location={x},{y}/>"


# S0 texts: 0 clock, 1 title, 2 the music device's name, 3 the music tab's own title, 7 the
# "connected" titles, 12 the connecting title, 14 the status line, 16 list names.
S0_TEXTS = {0: ("BT_L04", 560, 20, 22, 700), 1: ("BT_TITLE", 80, 20, 22, 700), 2: ("BT_L04", 390, 240, 26, 700),
            3: ("BT_L05", 80, 20, 22, 700), 7: ("BT_L04", 80, 20, 22, 700), 12: ("BT_TITLE", 80, 20, 22, 700),
            4: ("BT_L06", 80, 20, 22, 700), 10: ("BT_L15", 80, 20, 22, 700), 13: ("BT_TITLE", 80, 20, 22, 700), 15: ("BT_L04", 298, 270, 20, 400),
            14: ("BT_L21", 298, 232, 20, 400), 16: ("BT_L04", 230, 92, 22, 400), 17: ("BT_L04", 480, 198, 22, 700),
            18: ("BT_L04", 80, 20, 22, 700), 19: ("BT_L04", 99, 80, 30, 700)}
S0 = ["; Section S0: the main page's frame, tabs, keys and lists"]
S0 += [text(*S0_TEXTS.get(k, ("BT_L04", 0, 0, 20, 400))) for k in range(20)]
# Icons: 0 the title bar, 1 the panel behind the lists, 9 and 10 the overlay menu and its rule,
# 22 a pressed bottom key, 25 to 27 the volume bar, its segment and the mute sign, 28 the popup,
# 29 to 35 the notices' signs; the rest unused.
ICONS = {0: ("bt_title", 0, 0), 1: ("bt_panel", 0, 64), 2: ("bt_dial_box", 99, 72), 3: ("bt_list_sep", 210, 0),
         8: ("bt_nodev_panel", 200, 100), 11: ("bt_row_connect_p", 0, 0), 13: ("bt_row_delete_p", 0, 0),
         14: ("bt_row_linked", 0, 0), 15: ("bt_row_linked_p", 0, 0), 16: ("bt_linked_mark", 196, 101),
         17: ("bt_scroll_track", 600, 85), 18: ("bt_scroll_thumb", 600, 85), 4: ("bt_call_strip", 0, 310),
         5: ("bt_incall_box", 168, 72), 6: ("bt_call_panel", 100, 80), 7: ("bt_dk_call_p", 0, 0),
         12: ("bt_call_done", 110, 100), 9: ("bt_menu_bg", 470, 70), 10: ("bt_menu_sep", 480, 150),
         22: ("bt_soft_p", 200, 400), 25: ("bt_vol_frame", 250, 200), 26: ("bt_vol_seg", 5, 5), 27: ("bt_mute", 370, 180),
         28: ("bt_popup", 296, 120), 23: ("bt_fav_edit", 0, 0), 24: ("bt_fav_edit_p", 0, 0)}
for k in range(29, 36):
    ICONS[k] = ("bt_notice", 16, 8)
# The upgrade page: 21 its panel, 36 the bar's frame, 37 its track (the fill starts 6 pixels in),
# 38 the marker that rides the fill's end.
ICONS.update({21: ("bt_upg_panel", 100, 100), 36: ("bt_upg_frame", 155, 292), 37: ("bt_upg_track", 160, 300),
              38: ("bt_upg_marker", 160, 296)})
S0 += [icon("ICON", *ICONS.get(k, ("@", 0, 0))) for k in range(39)]
# Flags: 0 home, 1 back, 3 the overlay menu key.
FLAGS = {0: ("bt_home", "bt_home_p", 8, 4), 1: ("bt_back", "bt_back_p", 736, 4), 3: ("bt_menu", "bt_menu_p", 664, 4),
         4: ("bt_ck_keypad", "bt_ck_keypad_p", 0, 0), 6: ("bt_ck_transfer", "bt_ck_transfer_p", 0, 0),
         # 8: the favourites keypad's store key, drawn in key 11's place; its own place centres the
         # key's word (a 114 x 134 box) on that key.
         8: ("bt_fav_store", "bt_fav_store_p", 528, 231)}
S0 += [flag(*FLAGS.get(k, ("@", "@", 0, 0))) for k in range(9)]
# Buttons: 0, 1, 3 the title keys; 4 to 7 the bottom keys; 8 to 24 the dial pad and the search keys;
# 25 to 29 the list rows; 30, 31 and 47 the overlay menu rows; 32 to 41 the row buttons.
BUTTONS = {0: ("bt_home", 8, 4), 1: ("bt_back", 736, 4), 2: ("@", 0, 0), 3: ("bt_menu", 664, 4),
           4: ("bt_soft_music", 0, 400), 5: ("bt_soft_fav", 200, 400), 6: ("bt_soft_book", 400, 400),
           7: ("bt_soft_dial", 600, 400), 23: ("bt_search", 690, 300), 24: ("bt_search_p", 360, 220),
           30: ("bt_menu_row", 480, 80), 31: ("bt_menu_row", 480, 160), 47: ("bt_menu_row", 480, 240)}
DIAL_ORDER = ["1", "2", "3", "del", "4", "5", "6", "clr", "7", "8", "9", "call", "star", "0", "hash"]
for k in range(8, 23):  # the pad, four keys a row: 1 2 3 delete / 4 5 6 clear / 7 8 9 call / * 0 #
    r, c = divmod(k - 8, 4)
    BUTTONS[k] = ("bt_dk_" + DIAL_ORDER[k - 8], 170 + 120 * c, 136 + 66 * r)
# The list: five rows of 80 pixels between the two bottom keys that stay while a list is up.
for k in range(25, 30):
    BUTTONS[k] = ("bt_row", 210, 85 + 80 * (k - 25))
for k in range(32, 42):
    BUTTONS[k] = ("bt_row_connect" if k < 37 else "bt_row_delete", 490 if k < 37 else 390, 91 + 80 * ((k - 32) % 5))
S0 += [icon("BUTTON1", *BUTTONS.get(k, ("@", 0, 0))) for k in range(48)]
S0 += [flash([]), flash(["bt_dk_1_p", "bt_dk_2_p", "bt_dk_3_p", "bt_dk_del_p", "bt_dk_4_p", "bt_dk_5_p"]),
       flash(["bt_dk_6_p", "bt_dk_clr_p", "bt_dk_7_p", "bt_dk_8_p", "bt_dk_9_p", "bt_dk_call_p"]),
       flash(["bt_dk_star_p", "bt_dk_0_p", "bt_dk_hash_p"]),
       # 4 to 6: the upgrade page's spinner, sixteen frames six to a flash.
       flash([f"bt_spin{n}" for n in range(0, 6)], 368, 150), flash([f"bt_spin{n}" for n in range(6, 12)], 368, 150),
       flash([f"bt_spin{n}" for n in range(12, 16)], 368, 150),
       flash([f"bt_ring_{k}" for k in range(6)], 110, 100), flash([f"bt_ringin_{k}" for k in range(6)], 110, 100),
       flash(["bt_ck_end", "@", "bt_ck_answer", "@", "bt_call_active", "bt_call_missed"], 560, 330)]
S0 += [flash(["bt_soft_dim", "bt_soft_dim", "bt_soft_dial"]),
       flash(["bt_soft_dim", "bt_soft_phone", "bt_soft_book", "bt_soft_book_on"])]
INCALL = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "star", "0", "hash"]
S1 = ["; Section S1: the in-call keypad and the keys of the call screen"]
S1 += [icon("BUTTON1", "bt_dk_" + INCALL[k], 230 + 120 * (k % 3), 136 + 66 * (k // 3)) for k in range(12)]
CALL_KEYS = {12: ("bt_ck_keypad", 120, 330), 14: ("bt_ck_transfer", 260, 330), 16: ("bt_ck_end", 560, 330),
             17: ("bt_ck_answer", 420, 330)}
S1 += [icon("BUTTON1", *CALL_KEYS.get(k, ("@", 0, 0))) for k in range(12, 18)]
# S2: the phonebook panel. The list of five rows of 55 pixels on the left, the letters box and the
# keyboard on the right: three columns of letter keys, a column of the menu, call, download and
# delete keys. Icons: 0 the letters box, 1 a row's rule, 2 a group's mark, 3 an answer pressed,
# 4 and 5 the lower and the upper page edge, 6 to 20 the Russian keys, 21 to 35 the Hebrew ones.
# Buttons: 0 to 14 the keys, 15 the search mark, 16 to 20 the rows, 21 and 22 the answers.
def book_key_place(k):
    if k < 11:
        return 270 + 102 * (k % 3), 150 + 62 * (k // 3)
    return 600, 150 + 62 * (k - 11)


BOOK_FUNCS = ["menu", "call", "download", "del"]


def book_key_name(k, alpha, pressed=False):
    base = f"bt_pb_k{k}{alpha}" if k < 11 else f"bt_pb_{BOOK_FUNCS[k - 11]}"
    return base + ("_p" if pressed else "")


S2_ICONS = {0: ("bt_pb_letters", 270, 76), 1: ("bt_pb_row", 10, 85), 2: ("bt_pb_group", 0, 0), 3: ("bt_pb_answer_p", 0, 0),
            4: ("bt_pb_edge", 10, 358), 5: ("bt_pb_edge", 10, 84)}
for k in range(15):
    S2_ICONS[6 + k] = (book_key_name(k, "_ru"),) + book_key_place(k)
    S2_ICONS[21 + k] = (book_key_name(k, "_he"),) + book_key_place(k)
S2 = ["; Section S2: the phonebook panel"] + [icon("ICON", *S2_ICONS[k]) for k in range(36)]
S2_BUTTONS = {k: (book_key_name(k, ""),) + book_key_place(k) for k in range(15)}
S2_BUTTONS[15] = ("bt_pb_mark", 282, 86)
for r in range(5):
    S2_BUTTONS[16 + r] = ("bt_pb_row_sel", 10, 85 + 55 * r)
S2_BUTTONS[21] = ("bt_pb_answer", 215, 256)
S2_BUTTONS[22] = ("bt_pb_answer", 409, 256)
S2 += [icon("BUTTON1", *S2_BUTTONS[k]) for k in range(23)]
for alpha in ("", "_ru", "_he"):
    S2 += [flash([book_key_name(k, alpha, True) for k in range(0, 6)]),
           flash([book_key_name(k, alpha, True) for k in range(6, 12)]),
           flash([book_key_name(k, alpha, True) for k in range(12, 15)])]
# S3: the music panel. Icon 0 the cover, icon 1 the key strip (its top is the end of the swipe
# zone), icon 2 the ninth key pressed; button 0 the phone key, 1 to 9 the player keys.
S3 = ["; Section S3: the music panel", icon("ICON", "bt_mp_art", 100, 96), icon("ICON", "bt_mp_strip", 0, 300),
      icon("ICON", "bt_mp_extra_p", 560, 313)]
MP_KEYS = [("phone", 20, 110), ("rep", 20, 313), ("shuf", 100, 313), ("eq", 180, 313), ("voldn", 640, 313),
           ("volup", 720, 313), ("prev", 290, 313), ("play", 365, 313), ("next", 440, 313), ("extra", 560, 313)]
S3 += [icon("BUTTON1", "bt_mp_" + n, x, y) for n, x, y in MP_KEYS]
S3 += [flash(["bt_mp_phone_on", "bt_mp_phone_on_p", "@", "bt_mp_phone_p"]),
       flash(["bt_mp_shuf_on", "bt_mp_eq_on", "bt_mp_voldn_p", "bt_mp_volup_p", "bt_mp_rep_on"]),
       flash(["bt_mp_prev_p", "bt_mp_play_p", "bt_mp_next_p"]),
       flash([f"dyn_f{k}" for k in range(6)]), flash([f"dyn_f{k}" for k in range(6, 10)])]
lines = ["; Bluetooth program layout: four sections"]
for section in (S0, S1, S2, S3):
    lines += [section[0], "<START/>"] + section[1:] + ["<END/>"]
lines.append("<FILEEND/>")
with open(os.path.join(out, "BlueTooth.inf"), "w", encoding="utf-16-le", newline="") as f:
    f.write("\ufeff" + "\r\n".join(lines) + "\r\n")

# ---- Texts --------------------------------------------------------------------------------------
# 62 entries in entry order; the pages name them by number. "@" is an empty text.
FONT = "Tahoma"
ENTRIES = 62
NAMED = {0: "BT_TITLE", 1: "BT_PHONE", 2: "BT_MUSIC", 3: "BT_VERSION"}
EN = {0: "Bluetooth", 1: "Phone", 2: "Music", 3: "Module_version", 21: "Connecting...", 22: "Disconnecting...",
      32: "No_device_connected.", 33: "Tap", 34: "to", 35: "search_for_your_phone.",
      37: "Connected:_", 15: "Search_for_devices", 16: "Paired_devices", 61: "Music_source",
      57: "Please_wait", 58: "Not_available", 59: "Done", 25: "Calling...", 26: "Incoming_call",
      27: "Call_on_the_phone", 28: "Call_ended", 29: "Talking_", 30: "Call_ended_after_", 23: "Searching...",
      24: "Please_wait", 18: "Pairing...", 19: "Paired", 20: "Pairing_failed"}
# The panels' texts besides the frame's: the music tab's and the search results' titles (5, 6), the
# pairing and call states, the phonebook's (31 to 46, 60) and the favourites' (39, 40). 38 and 39
# follow the phone's name in the titles; 41 and 42 are also the menu's questions (with " ?").
PANEL_KEYS = [5, 6, 18, 19, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 60]
PANEL_TEXTS = {
    "EN": ["Bluetooth_music", "Devices_found", "Pairing...", "Paired", "Pairing_failed", "Searching...", "Please_wait",
           "Calling...", "Incoming_call", "Call_on_the_phone", "Call_ended", "Talking_", "Call_ended_after_",
           "Downloading_the_phonebook...", "No_contacts", "_-_Phonebook", "_-_Favourites", "Store",
           "Delete_entry", "Delete_phonebook", "Cancel", "Yes", "No", "No_match", "Download"],
    "Portugal": ["Música_Bluetooth", "Aparelhos_encontrados", "A_emparelhar...", "Emparelhado",
                 "Falha_no_emparelhamento", "A_procurar...", "Aguarde", "A_chamar...", "Chamada_recebida",
                 "Chamada_no_telefone", "Chamada_terminada", "Em_chamada_", "Chamada_terminada_após_",
                 "A_transferir_a_agenda...", "Agenda_vazia", "_-_Agenda", "_-_Favoritos", "Guardar",
                 "Apagar_contacto", "Apagar_agenda", "Cancelar", "Sim", "Não", "Sem_resultados", "Transferir"],
    "Spain": ["Música_Bluetooth", "Dispositivos_encontrados", "Emparejando...", "Emparejado", "Error_al_emparejar",
              "Buscando...", "Espere", "Llamando...", "Llamada_entrante", "Llamada_en_el_teléfono", "Llamada_finalizada",
              "Hablando_", "Llamada_finalizada_tras_", "Descargando_la_agenda...", "Agenda_vacía", "_-_Agenda",
              "_-_Favoritos", "Guardar", "Borrar_contacto", "Borrar_agenda", "Cancelar", "Sí", "No",
              "Sin_resultados", "Descargar"],
    "TChinese": ["藍牙音樂", "已找到的裝置", "配對中...", "已配對", "配對失敗", "搜尋中...", "請稍候", "撥號中...", "來電",
                 "通話在手機上", "通話結束", "通話中_", "通話結束，時長_", "正在下載電話簿...", "電話簿是空的", "_-_電話簿",
                 "_-_常用號碼", "儲存", "刪除聯絡人", "刪除電話簿", "取消", "是", "否", "找不到", "下載"],
    "Chinese": ["蓝牙音乐", "已找到的设备", "配对中...", "已配对", "配对失败", "搜索中...", "请稍候", "拨号中...", "来电",
                "通话在手机上", "通话结束", "通话中_", "通话结束，时长_", "正在下载电话簿...", "电话簿为空", "_-_电话簿",
                "_-_常用号码", "保存", "删除联系人", "删除电话簿", "取消", "是", "否", "未找到", "下载"],
    "Russia": ["Музыка_Bluetooth", "Найденные_устройства", "Сопряжение...", "Сопряжено", "Сбой_сопряжения", "Поиск...",
               "Подождите", "Вызов...", "Входящий_вызов", "Разговор_на_телефоне", "Вызов_завершён", "Разговор_",
               "Вызов_завершён_через_", "Загрузка_телефонной_книги...", "Нет_контактов", "_-_Контакты",
               "_-_Избранное", "Сохранить", "Удалить_контакт", "Удалить_книгу", "Отмена", "Да", "Нет", "Не_найдено",
               "Загрузить"],
    "Hebrew": ["מוזיקת_בלוטות'", "מכשירים_שנמצאו", "מצמיד...", "הוצמד", "ההצמדה_נכשלה", "מחפש...", "נא_להמתין",
               "מחייג...", "שיחה_נכנסת", "השיחה_בטלפון", "השיחה_הסתיימה", "בשיחה_", "השיחה_הסתיימה_אחרי_",
               "מוריד_את_ספר_הטלפונים...", "אין_אנשי_קשר", "_-_אנשי_קשר", "_-_מועדפים", "שמור", "מחק_איש_קשר",
               "מחק_ספר_טלפונים", "ביטול", "כן", "לא", "לא_נמצא", "הורד"],
    "ARBIC": ["موسيقى_بلوتوث", "الأجهزة_التي_عثر_عليها", "جار_الاقتران...", "تم_الاقتران", "فشل_الاقتران",
              "جار_البحث...", "يرجى_الانتظار", "جار_الاتصال...", "مكالمة_واردة", "المكالمة_على_الهاتف", "انتهت_المكالمة",
              "في_مكالمة_", "انتهت_المكالمة_بعد_", "جار_تنزيل_دفتر_الهاتف...", "لا_جهات_اتصال", "_-_جهات_الاتصال",
              "_-_المفضلة", "حفظ", "حذف_جهة_الاتصال", "حذف_دفتر_الهاتف", "إلغاء", "نعم", "لا", "لا_نتائج", "تنزيل"],
    "German": ["Bluetooth-Musik", "Gefundene_Geräte", "Kopplung...", "Gekoppelt", "Kopplung_fehlgeschlagen", "Suche...",
               "Bitte_warten", "Wähle...", "Eingehender_Anruf", "Gespräch_am_Telefon", "Anruf_beendet", "Gespräch_",
               "Anruf_beendet_nach_", "Telefonbuch_wird_geladen...", "Keine_Kontakte", "_-_Telefonbuch",
               "_-_Favoriten", "Speichern", "Eintrag_löschen", "Telefonbuch_löschen", "Abbrechen", "Ja", "Nein",
               "Kein_Treffer", "Laden"],
    "ITA": ["Musica_Bluetooth", "Dispositivi_trovati", "Associazione...", "Associato", "Associazione_non_riuscita",
            "Ricerca...", "Attendere", "Chiamata...", "Chiamata_in_arrivo", "Chiamata_sul_telefono", "Chiamata_terminata",
            "In_conversazione_", "Chiamata_terminata_dopo_", "Scaricamento_rubrica...", "Rubrica_vuota",
            "_-_Rubrica", "_-_Preferiti", "Salva", "Elimina_contatto", "Elimina_rubrica", "Annulla", "Sì", "No",
            "Nessun_risultato", "Scarica"],
    "Dutch": ["Bluetooth-muziek", "Gevonden_apparaten", "Koppelen...", "Gekoppeld", "Koppelen_mislukt", "Zoeken...",
              "Even_geduld", "Bellen...", "Inkomende_oproep", "Gesprek_op_de_telefoon", "Gesprek_beëindigd", "In_gesprek_",
              "Gesprek_beëindigd_na_", "Telefoonboek_downloaden...", "Geen_contacten", "_-_Telefoonboek",
              "_-_Favorieten", "Opslaan", "Contact_wissen", "Telefoonboek_wissen", "Annuleren", "Ja", "Nee",
              "Geen_resultaat", "Downloaden"],
    "French": ["Musique_Bluetooth", "Appareils_trouvés", "Appairage...", "Appairé", "Échec_de_l'appairage", "Recherche...",
               "Patientez", "Appel...", "Appel_entrant", "Appel_sur_le_téléphone", "Appel_terminé", "En_ligne_",
               "Appel_terminé_après_", "Téléchargement_du_répertoire...", "Aucun_contact", "_-_Répertoire",
               "_-_Favoris", "Enregistrer", "Supprimer_le_contact", "Supprimer_le_répertoire", "Annuler", "Oui", "Non",
               "Aucun_résultat", "Télécharger"],
}
assert all(len(v) == len(PANEL_KEYS) for v in PANEL_TEXTS.values())
# The MCU's notices (entries 47 to 56), the same words in every language.
EN.update({47 + k: t for k, t in enumerate(["Volume", "Mute", "Loudness", "Bass", "Treble", "Balance", "Fader",
                                             "Equaliser", "Traffic", "News"])})
EXTRA = {  # entries 15, 16, 61, 57, 58, 59
    "Portugal": ["Procurar_aparelhos", "Aparelhos_emparelhados", "Fonte_de_música", "Aguarde", "Indisponível", "Feito"],
    "Spain": ["Buscar_dispositivos", "Dispositivos_emparejados", "Fuente_de_música", "Espere", "No_disponible", "Hecho"],
    "TChinese": ["搜尋裝置", "已配對裝置", "音樂來源", "請稍候", "無法使用", "完成"],
    "Chinese": ["搜索设备", "已配对设备", "音乐来源", "请稍候", "不可用", "完成"],
    "Russia": ["Поиск_устройств", "Сопряжённые_устройства", "Источник_музыки", "Подождите", "Недоступно", "Готово"],
    "Hebrew": ["חיפוש_מכשירים", "מכשירים_מוצמדים", "מקור_מוזיקה", "נא_להמתין", "לא_זמין", "בוצע"],
    "ARBIC": ["البحث_عن_أجهزة", "الأجهزة_المقترنة", "مصدر_الموسيقى", "يرجى_الانتظار", "غير_متاح", "تم"],
    "German": ["Geräte_suchen", "Gekoppelte_Geräte", "Musikquelle", "Bitte_warten", "Nicht_verfügbar", "Fertig"],
    "ITA": ["Cerca_dispositivi", "Dispositivi_associati", "Sorgente_musica", "Attendere", "Non_disponibile", "Fatto"],
    "Dutch": ["Apparaten_zoeken", "Gekoppelde_apparaten", "Muziekbron", "Even_geduld", "Niet_beschikbaar", "Klaar"],
    "French": ["Chercher_des_appareils", "Appareils_appairés", "Source_musicale", "Patientez", "Indisponible", "Terminé"],
}
SUFFIXES = ["EN", "Portugal", "Spain", "TChinese", "Chinese", "Russia", "Hebrew", "ARBIC", "German", "ITA",
            "Dutch", "French"]
# The texts these pages show, translated, in the order of the EN keys above.
TRANSLATED = {
    "Portugal": ["Bluetooth", "Telefone", "Música", "Versão_do_módulo", "A_ligar...", "A_desligar...",
                 "Nenhum_aparelho_ligado.", "Abra_o_menu_e", "procure_o_seu_telefone,", "ou_escolha_um_emparelhado.",
                 "Ligado:_", "Música_Bluetooth"],
    "Spain": ["Bluetooth", "Teléfono", "Música", "Versión_del_módulo", "Conectando...", "Desconectando...",
              "Ningún_dispositivo_conectado.", "Abra_el_menú_y", "busque_su_teléfono,", "o_elija_uno_emparejado.",
              "Conectado:_", "Música_Bluetooth"],
    "TChinese": ["藍牙", "電話", "音樂", "模組版本", "連線中...", "中斷連線中...", "未連接裝置。", "請開啟選單",
                 "搜尋您的手機，", "或選擇已配對的裝置。", "已連接：", "藍牙音樂"],
    "Chinese": ["蓝牙", "电话", "音乐", "模块版本", "连接中...", "断开中...", "未连接设备。", "请打开菜单",
                "搜索您的手机，", "或选择已配对的设备。", "已连接：", "蓝牙音乐"],
    "Russia": ["Bluetooth", "Телефон", "Музыка", "Версия_модуля", "Подключение...", "Отключение...",
               "Устройство_не_подключено.", "Откройте_меню_и", "найдите_свой_телефон,", "или_выберите_сопряжённый.",
               "Подключено:_", "Музыка_Bluetooth"],
    "Hebrew": ["בלוטות'", "טלפון", "מוזיקה", "גרסת_מודול", "מתחבר...", "מתנתק...", "אין_מכשיר_מחובר.",
               "פתחו_את_התפריט", "וחפשו_את_הטלפון,", "או_בחרו_מכשיר_מוצמד.", "מחובר:_", "מוזיקת_בלוטות'"],
    "ARBIC": ["بلوتوث", "هاتف", "موسيقى", "إصدار_الوحدة", "جار_الاتصال...", "جار_قطع_الاتصال...",
              "لا_يوجد_جهاز_متصل.", "افتح_القائمة", "وابحث_عن_هاتفك،", "أو_اختر_جهازا_مقترنا.", "متصل:_",
              "موسيقى_بلوتوث"],
    "German": ["Bluetooth", "Telefon", "Musik", "Modulversion", "Verbinde...", "Trenne...", "Kein_Gerät_verbunden.",
               "Öffnen_Sie_das_Menü", "und_suchen_Sie_Ihr_Telefon", "oder_wählen_Sie_ein_gekoppeltes.", "Verbunden:_",
               "Bluetooth-Musik"],
    "ITA": ["Bluetooth", "Telefono", "Musica", "Versione_modulo", "Connessione...", "Disconnessione...",
            "Nessun_dispositivo_connesso.", "Aprite_il_menu_e", "cercate_il_telefono,", "o_sceglietene_uno_associato.",
            "Connesso:_", "Musica_Bluetooth"],
    "Dutch": ["Bluetooth", "Telefoon", "Muziek", "Moduleversie", "Verbinden...", "Verbreken...",
              "Geen_apparaat_verbonden.", "Open_het_menu_en", "zoek_uw_telefoon,", "of_kies_een_gekoppeld_apparaat.",
              "Verbonden:_", "Bluetooth-muziek"],
    "French": ["Bluetooth", "Téléphone", "Musique", "Version_du_module", "Connexion...", "Déconnexion...",
               "Aucun_appareil_connecté.", "Ouvrez_le_menu_et", "cherchez_votre_téléphone,", "ou_choisissez-en_un_appairé.",
               "Connecté_:_", "Musique_Bluetooth"],
}
UPGRADE_RESULTS = {
    "EN": ["Upgrade_failed", "No_upgrade_file"],
    "Portugal": ["Falha_na_atualização", "Sem_ficheiro_de_atualização"],
    "Spain": ["Error_de_actualización", "Sin_archivo_de_actualización"],
    "TChinese": ["升級失敗", "沒有升級檔案"],
    "Chinese": ["升级失败", "没有升级文件"],
    "Russia": ["Ошибка_обновления", "Нет_файла_обновления"],
    "Hebrew": ["העדכון_נכשל", "אין_קובץ_עדכון"],
    "ARBIC": ["فشل_التحديث", "لا_يوجد_ملف_تحديث"],
    "German": ["Aktualisierung_fehlgeschlagen", "Keine_Aktualisierungsdatei"],
    "ITA": ["Aggiornamento_non_riuscito", "Nessun_file_di_aggiornamento"],
    "Dutch": ["Update_mislukt", "Geen_updatebestand"],
    "French": ["Échec_de_la_mise_à_jour", "Aucun_fichier_de_mise_à_jour"],
}
# The no-device panel's words around its search key: "Tap [key] to search for your phone."
NO_DEVICE_WORDS = {'Portugal': ('Toque', 'para', 'procurar_o_telefone.'), 'Spain': ('Pulse', 'para', 'buscar_su_teléfono.'), 'TChinese': ('點按', '以', '搜尋您的手機。'), 'Chinese': ('点按', '以', '搜索您的手机。'), 'Russia': ('Нажмите', 'для', 'поиска_телефона.'), 'Hebrew': ('הקישו', 'כדי', 'לחפש_את_הטלפון.'), 'ARBIC': ('اضغط', 'لـ', 'البحث_عن_هاتفك.'), 'German': ('Tippen', 'zum', 'Suchen_Ihres_Telefons.'), 'ITA': ('Toccate', 'per', 'cercare_il_telefono.'), 'Dutch': ('Tik', 'om', 'uw_telefoon_te_zoeken.'), 'French': ('Touchez', 'pour', 'chercher_votre_téléphone.')}
for suffix in SUFFIXES:
    texts = dict(EN)
    texts.update(zip(PANEL_KEYS, PANEL_TEXTS.get(suffix, PANEL_TEXTS["EN"])))
    if suffix in TRANSLATED:
        texts.update(zip([0, 1, 2, 3, 21, 22, 32, 33, 34, 35, 37, 5], TRANSLATED[suffix]))
        texts.update(zip([33, 34, 35], NO_DEVICE_WORDS[suffix]))
        texts.update(zip([15, 16, 61, 57, 58, 59], EXTRA[suffix]))
    rows = ["; Bluetooth program texts: one LANGUAGE element per entry, in entry order", "<START/>"]
    rows += [f"<Type=LANGUAGE TextId={NAMED.get(k, f'BT_L{k:02d}')} TextFont={FONT} Text={texts.get(k, '@')}/>"
             for k in range(ENTRIES)]
    # Entries 62 and 63: the upgrade page's results, found by their TextId.
    for tid, word in zip(("BT_UPGRADE_FAILED", "BT_UPGRADE_NO_FILE"), UPGRADE_RESULTS.get(suffix, UPGRADE_RESULTS["EN"])):
        rows.append(f"<Type=LANGUAGE TextId={tid} TextFont={FONT} Text={word}/>")
    rows += ["<END/>", "<FILEEND/>"]
    with open(os.path.join(out, "text", f"BlueToothTxt{suffix}.inf"), "w", encoding="utf-16-le", newline="") as f:
        f.write("\ufeff" + "\r\n".join(rows) + "\r\n")
