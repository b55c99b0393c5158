#!/usr/bin/env python3
"""Sources of the Bluetooth skin: the layout "BlueTooth.inf" (sections S0 to S3), the eleven
language files "BlueToothTxt<suffix>.inf" (UTF-16 LE with a BOM) and the SVG images of the
Bluetooth theme files with their manifest. Images draw their accent as @ACCENT@, which the build
swaps for each colour theme. Run: skin.py SKINDIR THEMEDIR"""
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


def key(sign):
    return (f'<rect x="3" y="3" width="84" height="84" rx="14" fill="{MID}" stroke="#4A545E" stroke-width="2"/>\n'
            f'<g fill="none" stroke="{ACCENT}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round">{sign}</g>')


# ---- Images -------------------------------------------------------------------------------------
svg("bt_title", 800, 64, f'<rect width="800" height="64" fill="{DARK}"/><rect y="60" width="800" height="4" fill="{ACCENT}"/>'
    f'<path d="M30 18 L48 32 L39 40 L39 10 L48 18 L30 32" fill="none" stroke="{ACCENT}" stroke-width="4" '
    'stroke-linejoin="round"/>')
svg("bt_tab", 200, 60, f'<rect x="2" y="2" width="196" height="56" rx="10" fill="{MID}" stroke="{ACCENT}" stroke-width="3"/>')
svg("bt_panel", 800, 416, f'<rect width="800" height="416" fill="{DARK}" fill-opacity="0.9"/>')
svg("bt_list", 560, 300, f'<rect width="560" height="300" rx="8" fill="{MID}" fill-opacity="0.8"/>')
SIGNS = {
    "call": '<path d="M28 30 Q30 22 38 24 L44 34 Q40 40 44 46 Q50 52 56 48 L66 54 Q68 62 60 64 Q40 66 28 48 Z"/>',
    "end": '<path d="M22 50 Q45 30 68 50 L62 58 L54 52 L54 46 Q45 42 36 46 L36 52 L28 58 Z"/>',
    "back": '<polyline points="54,24 32,45 54,66"/>',
    "music": '<path d="M38 62 L38 26 L64 20 L64 56"/><circle cx="32" cy="62" r="7"/><circle cx="58" cy="56" r="7"/>',
    "search": '<circle cx="40" cy="40" r="16"/><line x1="52" y1="52" x2="66" y2="66"/>',
}
for name, sign in SIGNS.items():
    svg("bt_key_" + name, 90, 90, key(sign))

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


S0 = ["; Section S0: the main page's frame, tabs and keys",
      text("BT_TITLE", 70, 16, 24, 700), text("BT_PHONE", 120, 80), text("BT_MUSIC", 420, 80),
      icon("ICON", "bt_title", 0, 0), icon("ICON", "bt_panel", 0, 64), icon("ICON", "bt_list", 120, 150)]
S0 += [icon("BUTTON1", "bt_tab", 100 + 300 * k, 70) for k in range(2)]
S0 += [icon("BUTTON1", "bt_key_" + n, 10, 150 + 100 * k) for k, n in enumerate(["call", "end", "search"])]
S1 = ["; Section S1: the keys of the device panels", icon("BUTTON1", "bt_key_back", 700, 0),
      icon("BUTTON1", "bt_key_search", 700, 150)]
S2 = ["; Section S2: the phonebook panel", icon("ICON", "bt_list", 120, 150), icon("BUTTON1", "bt_key_back", 700, 0)]
S3 = ["; Section S3: the module upgrade page", icon("ICON", "bt_panel", 0, 64), icon("BUTTON1", "bt_key_back", 700, 0)]
lines = ["; Bluetooth program layout: four sections"]
for section in (S0, S1, S2, S3):
    lines += [section[0], "<START/>"] + section[1:] + ["<END/>"]
lines.append("<FILEEND/>")
with open(os.path.join(out, "BlueTooth.inf"), "w", encoding="utf-16-le", newline="") as f:
    f.write("\ufeff" + "\r\n".join(lines) + "\r\n")

# ---- Texts --------------------------------------------------------------------------------------
FONT = "Tahoma"
EN = [("BT_TITLE", "Bluetooth"), ("BT_PHONE", "Phone"), ("BT_MUSIC", "Music"), ("BT_VERSION", "Module_version")]
SUFFIXES = ["EN", "Portugal", "Spain", "TChinese", "Chinese", "Russia", "Hebrew", "ARBIC", "German", "ITA",
            "Dutch", "French"]
# The texts these pages show, translated; the rest stays English until their pages are written.
TRANSLATED = {
    "Portugal": ["Bluetooth", "Telefone", "Música", "Versão_do_módulo"],
    "Spain": ["Bluetooth", "Teléfono", "Música", "Versión_del_módulo"],
    "TChinese": ["藍牙", "電話", "音樂", "模組版本"],
    "Chinese": ["蓝牙", "电话", "音乐", "模块版本"],
    "Russia": ["Bluetooth", "Телефон", "Музыка", "Версия_модуля"],
    "Hebrew": ["בלוטות'", "טלפון", "מוזיקה", "גרסת_מודול"],
    "ARBIC": ["بلوتوث", "هاتف", "موسيقى", "إصدار_الوحدة"],
    "German": ["Bluetooth", "Telefon", "Musik", "Modulversion"],
    "ITA": ["Bluetooth", "Telefono", "Musica", "Versione_modulo"],
    "Dutch": ["Bluetooth", "Telefoon", "Muziek", "Moduleversie"],
    "French": ["Bluetooth", "Téléphone", "Musique", "Version_du_module"],
}
for suffix in SUFFIXES:
    texts = TRANSLATED.get(suffix, [t for _, t in EN])
    rows = ["; Bluetooth program texts: one LANGUAGE element per entry, in entry order", "<START/>"]
    rows += [f"<Type=LANGUAGE TextId={tid} TextFont={FONT} Text={t}/>" for (tid, _), t in zip(EN, texts)]
    rows += ["<END/>", "<FILEEND/>"]
    with open(os.path.join(out, "text", f"BlueToothTxt{suffix}.inf"), "w", encoding="utf-16-le", newline="") as f:
        f.write("\ufeff" + "\r\n".join(rows) + "\r\n")
