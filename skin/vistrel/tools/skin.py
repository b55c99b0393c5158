#!/usr/bin/env python3
"""Sources of the player Vistrel's skin: the layout "Vistrel.inf", the DVD language names
"VistrelDvdSub.inf" and the UI texts of every language (48 entries each), all UTF-16 LE with a
BOM and CRLF lines, and the SVG images of the Vistrel theme files with their manifest. English is
complete; the other languages translate what the video screens and the control bar show and keep
the English text elsewhere. Run: skin.py SKINDIR THEMEDIR (writes SKINDIR/Vistrel.inf,
SKINDIR/VistrelDvdSub.inf, SKINDIR/text/VistrelText*.inf, THEMEDIR/*.svg, THEMEDIR/osd_palette_*.txt, THEMEDIR/manifest.txt
and the player's palette table PALETTES.cpp when a third argument names it).

The layout's records take their sizes from "Location=x,y,w,h"; the images under their names are
the faces a key, a bar, a panel and a sign have in every theme."""
import os
import sys

FONT = "Tahoma"
out = sys.argv[1]
themedir = sys.argv[2]
palette_source = sys.argv[3] if len(sys.argv) > 3 else None
os.makedirs(os.path.join(out, "text"), exist_ok=True)

# ---- Theme images -------------------------------------------------------------------------------
IMAGES = {
    "vis_key": (60, 80, '<rect x="3" y="3" width="54" height="74" rx="10" fill="#1B1F24" stroke="@ACCENT@" stroke-width="3"/>'),
    "vis_bar": (600, 30, '<rect x="0" y="10" width="600" height="10" rx="5" fill="#2C333B"/>'
                         '<rect x="0" y="10" width="200" height="10" rx="5" fill="@ACCENT@"/>'),
    "vis_panel": (800, 160, '<rect width="800" height="160" fill="#1B1F24" fill-opacity="0.85"/>'),
    "vis_sign": (80, 80, '<circle cx="40" cy="40" r="34" fill="none" stroke="@ACCENT@" stroke-width="6"/>'
                         '<rect x="36" y="18" width="8" height="30" rx="4" fill="#ECEFF1"/>'
                         '<circle cx="40" cy="60" r="5" fill="#ECEFF1"/>'),
}
manifest = ["# The images of \"Vistrel_<colour>.dat\", the same in all six colour themes but for their colours.",
            "# One image per line, as the packer reads it:  image NAME FILE.svg   (or FILE.png)",
            "# In SVG sources @ACCENT@, @ACCENT_LIGHT@, @ACCENT_DARK@, @ACCENT_DEEP@ and @THEME@ take the theme's",
            "# values. Written by skin/vistrel/tools/skin.py."]
for name, (w, h, body) in IMAGES.items():
    with open(os.path.join(themedir, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    manifest.append(f"image {name} {name}.svg")
manifest += ["# The OSD's image sheet: 256 colours of the theme's palette (the player holds the same palettes),",
             "# index 0 lets the video show through.",
             "indexed osd24_1_256 osd_sheet_@THEME@.svg osd_palette_@THEME@.txt 0"]
with open(os.path.join(themedir, "manifest.txt"), "w", encoding="utf-8") as f:
    f.write("\n".join(manifest) + "\n")


def write(path, lines):
    with open(path, "wb") as f:
        f.write(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le"))


# ---- Texts: (TextId, English) in entry order; the layout's TEXT record n (n < 43) takes entry n --
TEXTS = [
    ("VIS_CLOCK", "@"), ("VIS_LINE", "@"), ("VIS_ELAPSED", "@"), ("VIS_TOTAL", "@"), ("VIS_DIGITS", "@"),
    ("VIS_NO_SIGNAL", "No_Signal"), ("VIS_DRIVING", "Video_is_off_while_driving"),
    ("VIS_PARKING", "Apply_the_parking_brake"), ("VIS_AV_INPUT", "AV_Input"), ("VIS_SUBTITLE", "Subtitle"),
    ("VIS_PAUSE", "Pause"), ("VIS_STOP", "Stop"), ("VIS_FF", "Fast_Forward"), ("VIS_FR", "Fast_Rewind"),
    ("VIS_REPEAT_OFF", "Repeat_Off"), ("VIS_REPEAT_ALL", "Repeat_All"), ("VIS_REPEAT_ONE", "Repeat_One"),
    ("VIS_REPEAT_FOLDER", "Repeat_Folder"), ("VIS_REPEAT_CHAPTER", "Repeat_Chapter"),
    ("VIS_REPEAT_TITLE", "Repeat_Title"), ("VIS_RANDOM_ON", "Random_On"), ("VIS_RANDOM_OFF", "Random_Off"),
    ("VIS_SLOW", "Slow"), ("VIS_NORMAL", "Normal_Play"), ("VIS_STEREO", "Stereo"), ("VIS_LEFT", "Audio_Left"),
    ("VIS_MONO", "Mono"), ("VIS_AUDIO", "Audio"), ("VIS_INPUT1", "AV_Input_1"), ("VIS_NOTICE_0", "Please_wait"),
    ("VIS_NOTICE_1", "No_Disc"), ("VIS_NOTICE_2", "Disc_Error"), ("VIS_NOTICE_3", "Loading"),
    ("VIS_NOTICE_4", "Region_Error"), ("VIS_NOTICE_5", "Parental_Lock"), ("VIS_NOTICE_6", "Not_Supported"),
    ("VIS_NOTICE_7", "No_File"), ("VIS_INPUT2", "AV_Input_2"), ("VIS_SUB_OFF", "Subtitle_Off"),
    ("VIS_RIGHT", "Audio_Right"), ("VIS_ZOOM", "Zoom"), ("VIS_LABEL", "REAR"),
    ("VIS_IPOD_NO_SIGNAL", "Video_on_the_iPod"),
    ("VIS_MENU", "Menu"), ("VIS_CAMERA", "Camera"), ("VIS_VOLUME", "Volume"), ("VIS_SOURCE", "Source"),
    ("VIS_DISC", "Disc"),
]
assert len(TEXTS) == 48

# Translations of what the video screens and the control bar show.
SHOWN = ["VIS_NO_SIGNAL", "VIS_AV_INPUT", "VIS_PAUSE", "VIS_STOP", "VIS_MENU", "VIS_CAMERA", "VIS_VOLUME",
         "VIS_SOURCE", "VIS_DISC", "VIS_SUBTITLE", "VIS_AUDIO"]
LANGUAGES = {
    "EN": None,
    "POR": ["Sem_sinal", "Entrada_AV", "Pausa", "Parar", "Menu", "Câmera", "Volume", "Fonte", "Disco", "Legenda", "Áudio"],
    "ESP": ["Sin_señal", "Entrada_AV", "Pausa", "Parar", "Menú", "Cámara", "Volumen", "Fuente", "Disco", "Subtítulos", "Audio"],
    "MCN": ["無訊號", "AV輸入", "暫停", "停止", "選單", "攝影機", "音量", "音源", "光碟", "字幕", "音訊"],
    "CN": ["无信号", "AV输入", "暂停", "停止", "菜单", "摄像头", "音量", "音源", "光盘", "字幕", "音频"],
    "Rus": ["Нет_сигнала", "Вход_AV", "Пауза", "Стоп", "Меню", "Камера", "Громкость", "Источник", "Диск", "Субтитры", "Звук"],
    "Hebrew": ["אין_אות", "כניסת_AV", "השהה", "עצור", "תפריט", "מצלמה", "עוצמה", "מקור", "דיסק", "כתוביות", "שמע"],
    "Arbic": ["لا_إشارة", "دخل_AV", "إيقاف_مؤقت", "إيقاف", "القائمة", "الكاميرا", "الصوت", "المصدر", "قرص", "الترجمة", "الصوت"],
    "German": ["Kein_Signal", "AV-Eingang", "Pause", "Stopp", "Menü", "Kamera", "Lautstärke", "Quelle", "Disc", "Untertitel", "Audio"],
    "ITA": ["Nessun_segnale", "Ingresso_AV", "Pausa", "Stop", "Menu", "Telecamera", "Volume", "Sorgente", "Disco", "Sottotitoli", "Audio"],
    "dutch": ["Geen_signaal", "AV-ingang", "Pauze", "Stop", "Menu", "Camera", "Volume", "Bron", "Disc", "Ondertitels", "Audio"],
    "French": ["Pas_de_signal", "Entrée_AV", "Pause", "Arrêt", "Menu", "Caméra", "Volume", "Source", "Disque", "Sous-titres", "Audio"],
}
for lang, words in LANGUAGES.items():
    table = dict(TEXTS)
    if words:
        table.update(zip(SHOWN, words))
    lines = ["; Vistrel texts: one LANGUAGE element per entry, in entry order", "<START/>"]
    lines += [f"<Type=LANGUAGE TextId={tid} TextFont={FONT} Text={table[tid]}/>" for tid, _ in TEXTS]
    lines.append("<END/>")
    write(os.path.join(out, "text", f"VistrelText{lang}.inf"), lines)

# ---- DVD language names: 18 per UI language, in the order of the codes 00 01 02 03 04 05 06 07 08
# 15 16 18 1B 1D 23 24 0E 17 ----------------------------------------------------------------------
DVD_EN = ["English", "Chinese", "Japanese", "French", "German", "Italian", "Spanish", "Dutch", "Portuguese",
          "Russian", "Korean", "Greek", "Swedish", "Danish", "Hebrew", "Arabic", "Polish", "Turkish"]
ROWS = 12
lines = ["; DVD language names: 18 names for each of the 12 UI languages, row after row", "<START/>"]
for row in range(ROWS):
    lines += [f"<Type=LANGUAGE TextId=DVD{row:02d}_{k:02d} TextFont={FONT} Text={name}/>" for k, name in enumerate(DVD_EN)]
lines.append("<END/>")
write(os.path.join(out, "VistrelDvdSub.inf"), lines)

# ---- Layout -------------------------------------------------------------------------------------
# Window places (x, y, width, height). The control OSD: top bar 0-80, mode row at 101, progress or
# level strip at 320, bottom bar at 400; button n of a page is record n-1 of its section.
def box(x, y, w, h):
    return (x, y, w, h)


TOP = [box(0, 0, 100, 80), box(720, 0, 80, 80), box(572, 0, 52, 80), box(650, 0, 60, 80)]
ROW = [box(424 + 68 * k, 101, 68, 36) for k in range(5)]
LABEL = box(440, 18, 120, 44)
STRIP = box(0, 320, 800, 80)
# Page 1: 5 page, 6, 7, 8, 9 stop, 10 next, 11 play, 12 previous.
CONTROL = TOP + [box(0, 400, 100, 80), box(100, 400, 100, 80), box(200, 400, 100, 80), box(300, 400, 100, 80),
                 box(700, 400, 100, 80), box(600, 400, 100, 80), box(500, 400, 100, 80), box(400, 400, 100, 80)]
CONTROL += ROW + [LABEL, STRIP]
# Page 2 (and the VCD's page): 5 page, 6, 7, 8 toggle, 9 next, 10 play, 11 previous, 17.
ALT = TOP + [box(0, 400, 100, 80), box(100, 400, 100, 80), box(200, 400, 100, 80), box(300, 400, 100, 80),
             box(600, 400, 100, 80), box(500, 400, 100, 80), box(400, 400, 100, 80)]
ALT += ROW + [box(700, 400, 100, 80), STRIP]
# iPod: 5, 6, 7 next, 8 play, 9 previous, the six row keys 10-15, 16 the input label, 17 none.
IPOD = TOP + [box(100, 400, 100, 80), box(0, 400, 100, 80), box(676, 400, 100, 80), box(576, 400, 100, 80),
              box(476, 400, 100, 80)]
IPOD += [box(284 + 68 * k, 101, 68, 36) for k in range(6)] + [LABEL, box(0, 0, 0, 0)]
assert len(CONTROL) == 19 and len(ALT) == 18 and len(IPOD) == 17
ICONS = [box(0, 0, 800, 80), box(0, 400, 800, 80), STRIP, box(150, 354, 500, 12), box(141, 351, 18, 18),
         box(0, 276, 88, 44), box(0, 0, 0, 0), box(0, 0, 0, 0), box(220, 190, 80, 80), box(150, 354, 500, 12),
         box(150, 345, 24, 30), box(320, 232, 300, 16), box(0, 0, 0, 0), box(350, 170, 100, 80),
         box(200, 150, 400, 150), box(220, 180, 80, 80), box(250, 110, 300, 220)]
assert len(ICONS) == 17
# Text records: place and font size by entry (the others sit where the status line does).
TEXT_AT = {0: (112, 24, 24), 1: (200, 28, 20), 2: (40, 346, 18), 3: (690, 346, 18), 4: (320, 192, 22),
           5: (340, 260, 20), 6: (230, 350, 22), 7: (230, 350, 22), 8: (24, 24, 24), 29: (320, 208, 22),
           41: (452, 30, 18), 42: (300, 260, 20)}

layout = ["; Vistrel layout: four sections", "; Section 1: texts, icons and the 19 buttons of the control OSD", "<START/>"]
for n, (tid, _) in enumerate(TEXTS[:43]):
    x, y, size = TEXT_AT.get(n, (200, 28, 20))
    layout.append(f"<Type=TEXT TextId={tid} Location={x},{y} "
                  f"TextColor0=255,255,255 TextColor1=255,200,0 FontSize={size} Weight=400/>")
layout += [f"<Type=ICON Name=vis_panel Location={x},{y},{w},{h}/>" for x, y, w, h in ICONS]
layout += [f"<Type=BUTTON1 Name=vis_key Location={x},{y},{w},{h}/>" for x, y, w, h in CONTROL]
layout += ["<END/>", "; Section 2: the 18 buttons of the control OSD's second page", "<START/>"]
layout += [f"<Type=BUTTON1 Name=vis_key Location={x},{y},{w},{h}/>" for x, y, w, h in ALT]
layout += ["<END/>", "; Section 3: not used", "<START/>", "<END/>", "; Section 4: the 17 buttons of the iPod OSD", "<START/>"]
layout += [f"<Type=BUTTON1 Name=vis_key Location={x},{y},{w},{h}/>" for x, y, w, h in IPOD]
layout += ["<END/>", "<FILEEND/>"]
write(os.path.join(out, "Vistrel.inf"), layout)

# ---- The OSD sheet and its palettes ---------------------------------------------------------------
# Six themes: (word, OSD theme colour, key index, theme index). Index 0 is black (the hole the
# video shows through), 255 white, the key index a near-black that covers the video.
THEMES = [("red", 0xFD0300, 11, 241), ("amber", 0xFD5B00, 1, 128), ("green", 0x669802, 1, 110),
          ("blue", 0x0187FD, 1, 107), ("purple", 0xDA00FE, 1, 87), ("yellow", 0xFEB202, 1, 168)]
PANEL, PANEL_LIGHT, EDGE, DIM, WHITE, WARN = 0x14181D, 0x262D35, 0x3A434D, 0x8A949E, 0xFFFFFF, 0xE8A317


def mix(a, b, t):
    return tuple(round(((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t) for s in (16, 8, 0))


def rgb(t):
    return (t[0] << 16) | (t[1] << 8) | t[2]


def palette(accent, key, theme):
    fixed = {0: 0x000000, key: 0x080808, theme: accent, 255: 0xFFFFFF}
    wanted = [PANEL, PANEL_LIGHT, EDGE, DIM, WARN, 0xB71C1C, 0x2E7D32]
    wanted += [rgb(mix(0x101010, 0xF0F0F0, i / 47)) for i in range(48)]
    wanted += [rgb(mix(0x000000, accent, (i + 1) / 48)) for i in range(48)]
    wanted += [rgb(mix(accent, 0xFFFFFF, (i + 1) / 40)) for i in range(40)]
    wanted += [rgb(mix(PANEL, accent, (i + 1) / 32)) for i in range(32)]
    wanted += [rgb(mix(PANEL, 0xFFFFFF, (i + 1) / 32)) for i in range(32)]
    wanted += [rgb(mix(PANEL, WARN, (i + 1) / 16)) for i in range(16)]
    wanted += [rgb(mix(0x000000, PANEL, (i + 1) / 16)) for i in range(16)]
    pal, it = [], iter(wanted)
    for i in range(256):
        pal.append(fixed[i] if i in fixed else next(it, 0x7F7F7F))
    return pal


def hexc(c):
    return f"#{c:06X}"


class Sheet:
    def __init__(self, accent):
        self.accent = accent
        self.parts = []

    def rect(self, x, y, w, h, fill, rx=0):
        if w > 0 and h > 0:
            self.parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{hexc(fill)}"/>')

    def text(self, x, y, size, s, fill=WHITE, anchor="middle"):
        s = s.replace("&", "&amp;").replace("<", "&lt;")
        self.parts.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-weight="bold" font-size="{size}" '
                          f'fill="{hexc(fill)}" text-anchor="{anchor}">{s}</text>')

    def key(self, x, y, w, h, label, pressed=False, size=22):
        """A key cell: a panel, or the accent when pressed, with its label centred."""
        self.rect(x, y, w, h, self.accent if pressed else PANEL)
        self.rect(x + 2, y + 2, w - 4, h - 4, mix_int(self.accent, 0x000000, 0.25) if pressed else PANEL_LIGHT, 8)
        self.text(x + w // 2, y + h // 2 + size // 3, size, label)

    def cell(self, x, y, w, label, pressed=False):
        """A key of a bottom bar with the bar's own ground around it (80 high)."""
        self.rect(x, y, w, 80, PANEL)
        self.rect(x, y, w, 3, self.accent)
        self.key(x, y + 4, w, 76, label, pressed)

    def bar(self, y, h=80, line_top=False):
        self.rect(0, y, 800, h, PANEL)
        self.rect(0, y if line_top else y + h - 3, 800, 3, self.accent)

    def svg(self):
        body = "\n".join(self.parts)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="800" height="3954" viewBox="0 0 800 3954">\n'
                f'{body}\n</svg>\n')


def mix_int(a, b, t):
    return rgb(mix(a, b, t))


PAGE1 = {5: "1/2", 6: "MENU", 7: "TITLE", 8: "OSD", 9: "■", 10: "▶▶|", 11: "❚❚", 12: "|◀◀"}
PAGE2 = {5: "2/2", 6: "ZOOM", 7: "ANGLE", 8: "SUB", 9: "▶▶|", 10: "❚❚", 11: "|◀◀", 17: "AUD"}
VCD = {5: "1/2", 6: "PBC", 7: "MENU", 8: "AUD", 9: "▶▶|", 10: "❚❚", 11: "|◀◀"}
IPOD_KEYS = {5: "LIST", 6: "MENU", 7: "▶▶|", 8: "❚❚", 9: "|◀◀"}
ROW_KEYS = ["RPT", "RND", "SCAN", "EQ", "AUD", "SUB", "INT", "ALL", "ONE", "DIR", "TRK"]


def draw_sheet(theme_word, accent):
    sh = Sheet(accent)
    # Top bar and its pressed row: button 1 (home) at its place, button 4 (phone) at 650.
    sh.bar(0)
    sh.key(0, 0, 100, 77, "⌂", size=34)
    sh.key(650, 0, 60, 77, "SRC", size=16)
    sh.key(0, 81, 100, 77, "⌂", pressed=True, size=34)
    sh.key(530, 81, 60, 77, "☎", pressed=True, size=26)
    sh.key(590, 81, 60, 77, "☎", size=26)
    sh.key(650, 81, 60, 77, "SRC", pressed=True, size=16)
    # DVD menu keys (52 x 50) and their pressed images.
    sh.key(192, 96, 52, 50, "MENU", size=12)
    sh.key(376, 96, 52, 50, "MENU", pressed=True, size=12)
    sh.key(252, 96, 52, 50, "OK", size=16)
    sh.key(312, 96, 52, 50, "OK", pressed=True, size=16)
    # Bottom bars by medium and page: bar row, pressed row; the toggle (play/pause) shows pause in
    # the bar and play in its image rows.
    def bottom(y, keys, pages, pressed_y):
        sh.bar(y, line_top=True)
        for n, label in keys.items():
            x, _, w, h = pages[n - 1]
            sh.key(x, y + 4, w, 76, label)
            sh.cell(x, pressed_y, w, label, pressed=True)
    bottom(162, PAGE1, CONTROL, 243)          # pictures, first page
    bottom(487, PAGE1, CONTROL, 568)          # named files, first page
    bottom(649, PAGE1, CONTROL, 730)          # DVD, first page
    bottom(811, VCD, ALT, 892)                # VCD, first page
    bottom(1297, PAGE2, ALT, 1378)            # DVD and files, second page
    bottom(1459, PAGE2, ALT, 1540)            # VCD, second page
    bottom(1135, PAGE2, ALT, 1378)            # pictures, second page
    t = CONTROL[10]                           # the first page's toggle: play, and play pressed
    sh.cell(t[0], 324, t[2], "▶")
    sh.cell(t[0], 405, t[2], "▶", pressed=True)
    t = ALT[9]                                # the VCD's toggle
    sh.cell(t[0], 973, t[2], "▶")
    sh.cell(t[0], 1054, t[2], "▶", pressed=True)
    sh.cell(576, 973, 100, "▶")               # the iPod's toggle
    sh.cell(576, 1054, 100, "▶", pressed=True)
    t = ALT[7]                                # the second page's toggle in its other state
    sh.cell(t[0], 1135, t[2], "SUB✓")
    sh.cell(t[0], 1216, t[2], "SUB✓", pressed=True)
    sh.cell(t[0], 1297, t[2], "SUB")
    # Drag tip, knobs, caps, the slider's back key and its knobs.
    sh.rect(412, 1786, 88, 44, sh.accent, 8)
    sh.rect(416, 1790, 80, 36, PANEL, 6)
    sh.parts.append(f'<circle cx="459" cy="1878" r="9" fill="{hexc(WHITE)}"/>')
    sh.parts.append(f'<circle cx="459" cy="1878" r="5" fill="{hexc(accent)}"/>')
    sh.parts.append(f'<circle cx="519" cy="1878" r="9" fill="{hexc(DIM)}"/>')
    sh.rect(52, 1872, 9, 12, accent, 4)
    sh.key(0, 1928, 100, 80, "◀", pressed=True)
    for x in (466, 316, 388):
        sh.rect(x, 1943, 24, 30, WHITE, 6)
        sh.rect(x + 6, 1949, 12, 18, accent, 3)
    sh.rect(184, 1962, 4, 12, accent)
    # Level strip (with its back key) and progress strip, each with its track.
    sh.bar(2010, 81, line_top=True)
    sh.key(0, 2014, 100, 76, "◀")
    sh.rect(150, 2010 + 34, 500, 12, EDGE, 6)
    sh.bar(2092, 81, line_top=True)
    sh.rect(150, 2092 + 34, 500, 12, EDGE, 6)
    # No-signal picture (300 x 220) and sign (100 x 80).
    sh.rect(0, 2173, 300, 220, PANEL, 16)
    sh.rect(4, 2177, 292, 212, PANEL_LIGHT, 14)
    sh.parts.append(f'<circle cx="150" cy="2263" r="56" fill="none" stroke="{hexc(accent)}" stroke-width="10"/>')
    sh.parts.append(f'<line x1="110" y1="2223" x2="190" y2="2303" stroke="{hexc(accent)}" stroke-width="10"/>')
    sh.rect(380, 2173, 100, 80, PANEL, 12)
    sh.parts.append(f'<circle cx="430" cy="2213" r="28" fill="none" stroke="{hexc(accent)}" stroke-width="7"/>')
    sh.parts.append(f'<line x1="410" y1="2193" x2="450" y2="2233" stroke="{hexc(accent)}" stroke-width="7"/>')
    # Volume signs (80 x 80): muted and the other sign.
    for y, label in ((2453, "♪"), (2535, "✕")):
        sh.rect(0, y, 80, 80, PANEL, 14)
        sh.text(40, y + 56, 44, label, fill=accent)
    # Mode rows with and without video: the strip (484 x 36) and the key images (68 x 36).
    for strip_y, image_y, base in ((2617, 2654, PANEL), (2853, 2890, PANEL_LIGHT)):
        sh.rect(0, strip_y, 484, 36, base, 8)
        for k in range(7):  # the control OSD's five keys are the last five cells
            sh.text(4 + 68 * k + 34, strip_y + 24, 13, ROW_KEYS[k], fill=DIM)
        for k, x in enumerate((0, 68, 140, 208, 280, 348, 420, 492, 560, 628, 696)):
            sh.rect(x, image_y, 68, 36, accent, 8)
            sh.text(x + 34, image_y + 24, 13, ROW_KEYS[k % len(ROW_KEYS)])
        sh.rect(64, strip_y, 68, 36, base)  # the blank of button 15
    # iPod bottom bar and its pressed row.
    bottom(2691, IPOD_KEYS, IPOD, 2772)
    # Notice box (400 x 150), notice signs (80 x 80) and the theme's own sign of code 3.
    sh.rect(0, 2927, 400, 150, PANEL, 18)
    sh.rect(4, 2931, 392, 142, PANEL_LIGHT, 16)
    for x, label in ((0, "!"), (100, "⊘"), (200, "✋"), (300, "?"), (500, "∅")):
        sh.rect(x, 3014, 80, 80, PANEL_LIGHT, 14)
        sh.text(x + 40, 3014 + 58, 46, label, fill=WARN)
    for k, (_, colour, _, _) in enumerate(THEMES):
        sh.rect(100 * k, 3100, 80, 80, PANEL_LIGHT, 14)
        sh.text(100 * k + 40, 3100 + 58, 46, "⟳", fill=colour)
    # iPod control: the cover and button 6 (normal, pressed).
    sh.rect(104, 3186, 100, 80, PANEL)
    sh.key(IPOD[5][0], 3186, 100, 80, "iPod", size=18)
    sh.key(IPOD[5][0], 3267, 100, 80, "iPod", pressed=True, size=18)
    # Top-bar sign (52 x 80) and the DVD menu's sign (52 x 52), each with its pressed image.
    sh.key(540, 3347, 52, 77, "AV", size=16)
    sh.key(480, 3347, 52, 77, "AV", pressed=True, size=16)
    sh.key(60, 3359, 52, 52, "AV", size=16)
    sh.key(0, 3359, 52, 52, "AV", pressed=True, size=16)
    # Input labels (120 x 44): without video, pressed; with video, pressed.
    for x, pressed in ((0, False), (180, True), (380, False), (560, True)):
        sh.rect(x, 3429, 120, 44, accent if pressed else PANEL_LIGHT, 10)
    # Side bar: the column (88 x 480) and its three keys pressed (88 x 160).
    sh.rect(0, 3474, 88, 480, PANEL)
    for k, label in enumerate(("▲", "●", "▼")):
        sh.text(44, 3474 + 160 * k + 92, 40, label)
        sh.key(104, 3474 + 160 * k, 88, 160, label, pressed=True, size=40)
    return sh.svg()


table = ["// The OSD palettes of the six colour themes, 0x00RRGGBB; the sheet of each theme is drawn in its",
         "// own. Written by skin/vistrel/tools/skin.py with the theme files, so the two stay the same.",
         '#include "osd.h"', "",
         "const OsdThemeIndices OsdThemeTable[OSD_THEMES] = {"]
table += [f"    {{{key}, {theme}}},  // {word}" for word, _, key, theme in THEMES]
table += ["};", "", "const DWORD OsdPalettes[OSD_THEMES][256] = {"]
for word, accent, key, theme in THEMES:
    pal = palette(accent, key, theme)
    with open(os.path.join(themedir, f"osd_palette_{word}.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(f"{c:06X}" for c in pal) + "\n")
    with open(os.path.join(themedir, f"osd_sheet_{word}.svg"), "w", encoding="utf-8") as f:
        f.write(draw_sheet(word, accent))
    table.append(f"    {{  // {word}")
    for i in range(0, 256, 8):
        table.append("        " + " ".join(f"0x{c:06X}," for c in pal[i:i + 8]))
    table.append("    },")
table += ["};", ""]
if palette_source:
    with open(palette_source, "w", encoding="utf-8") as f:
        f.write("\n".join(table))
