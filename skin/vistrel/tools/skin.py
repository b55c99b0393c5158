#!/usr/bin/env python3
"""Sources of the player Vistrel's skin: the layout "Vistrel.inf", the DVD language names
"VistrelDvdSub.inf" and the UI texts of every language (48 entries each), all UTF-16 LE with a
BOM and CRLF lines, and the SVG images of the Vistrel theme files with their manifest. English is
complete; the other languages translate what the video screens and the control bar show and keep
the English text elsewhere. Run: skin.py SKINDIR THEMEDIR (writes SKINDIR/Vistrel.inf,
SKINDIR/VistrelDvdSub.inf, SKINDIR/text/VistrelText*.inf, THEMEDIR/*.svg and THEMEDIR/manifest.txt).

The layout's records take their sizes from "Location=x,y,w,h"; the images under their names are
the faces a key, a bar, a panel and a sign have in every theme."""
import os
import sys

FONT = "Tahoma"
out = sys.argv[1]
themedir = sys.argv[2]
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
with open(os.path.join(themedir, "manifest.txt"), "w", encoding="utf-8") as f:
    f.write("\n".join(manifest) + "\n")


def write(path, lines):
    with open(path, "wb") as f:
        f.write(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le"))


# ---- Texts: (TextId, English) in entry order ----------------------------------------------------
TEXTS = [
    ("VIS_TITLE", "Media"), ("VIS_STATUS", "@"), ("VIS_TIME", "@"), ("VIS_TOTAL", "@"), ("VIS_ITEM", "@"),
    ("VIS_NO_SIGNAL", "No_Signal"), ("VIS_NOTICE_DISC", "Disc_Error"), ("VIS_NOTICE_READ", "Reading"),
    ("VIS_AV_INPUT", "AV_Input"), ("VIS_AUDIO", "Audio"), ("VIS_PAUSE", "Pause"), ("VIS_STOP", "Stop"),
    ("VIS_FF", "Fast_Forward"), ("VIS_FR", "Fast_Rewind"), ("VIS_REPEAT_OFF", "Repeat_Off"),
    ("VIS_REPEAT_ALL", "Repeat_All"), ("VIS_REPEAT_ONE", "Repeat_One"), ("VIS_REPEAT_FOLDER", "Repeat_Folder"),
    ("VIS_REPEAT_TITLE", "Repeat_Title"), ("VIS_REPEAT_CHAPTER", "Repeat_Chapter"), ("VIS_RANDOM_ON", "Random_On"),
    ("VIS_RANDOM_OFF", "Random_Off"), ("VIS_SLOW", "Slow"), ("VIS_SLOW_OFF", "Slow_Off"), ("VIS_ANGLE", "Angle"),
    ("VIS_SUB_OFF", "Subtitle_Off"), ("VIS_SUB_ON", "Subtitle_On"), ("VIS_SUBTITLE", "Subtitle"),
    ("VIS_ZOOM", "Zoom"), ("VIS_NOTICE_0", "Please_wait"), ("VIS_NOTICE_1", "No_Disc"),
    ("VIS_NOTICE_2", "Disc_Error"), ("VIS_NOTICE_3", "Loading"), ("VIS_NOTICE_4", "Region_Error"),
    ("VIS_NOTICE_5", "Parental_Lock"), ("VIS_NOTICE_6", "Not_Supported"), ("VIS_NOTICE_7", "No_File"),
    ("VIS_MENU", "Menu"), ("VIS_AUDIO_OFF", "Audio_Off"), ("VIS_SUB_AUTO", "Subtitle_Auto"),
    ("VIS_PBC", "PBC"), ("VIS_IPOD", "iPod"), ("VIS_USB", "USB"), ("VIS_SD", "SD_Card"), ("VIS_DISC", "Disc"),
    ("VIS_CAMERA", "Camera"), ("VIS_VOLUME", "Volume"), ("VIS_SOURCE", "Source"),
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
def button(name, x, y, w, h):
    del name  # every key has the same face
    return f"<Type=BUTTON1 Name=vis_key Location={x},{y},{w},{h}/>"


def top_row():
    return [button("vis_home", 0, 0, 100, 80), button("vis_menu", 100, 0, 100, 80),
            button("vis_option", 600, 0, 100, 80), button("vis_source", 700, 0, 100, 80)]


def bottom_row(first, count, width, x0):
    return [button(f"vis_key{first + i}", x0 + i * width, 400, width, 80) for i in range(count)]


layout = ["; Vistrel layout: four sections", "; Section 1: texts, icons and the 19 buttons of the control OSD", "<START/>"]
for n, (tid, _) in enumerate(TEXTS[:43]):
    layout.append(f"<Type=TEXT TextId={tid} Location={40 + (n % 4) * 180},{100 + (n // 4) * 20} "
                  "TextColor0=255,255,255 TextColor1=255,200,0 FontSize=20 Weight=400/>")
icons = [("vis_bg", 0, 320, 800, 160), ("vis_time", 20, 340, 80, 30), ("vis_total", 700, 340, 80, 30),
         ("vis_bar", 100, 340, 600, 30), ("vis_knob", 100, 335, 20, 40), ("vis_title", 200, 10, 400, 60),
         ("vis_vol_frame", 150, 200, 500, 80), ("vis_vol_bar", 170, 230, 460, 20), ("vis_mute", 360, 150, 80, 50),
         ("vis_slider", 100, 340, 600, 30), ("vis_level", 100, 300, 600, 30), ("vis_ipod", 300, 100, 200, 200),
         ("vis_side", 0, 0, 100, 480), ("vis_status", 0, 0, 800, 80), ("vis_box", 200, 140, 400, 200),
         ("vis_sign", 360, 160, 80, 80), ("vis_nosignal", 300, 120, 200, 150)]
FACES = {"vis_bar": "vis_bar", "vis_slider": "vis_bar", "vis_level": "vis_bar", "vis_vol_bar": "vis_bar",
         "vis_sign": "vis_sign", "vis_mute": "vis_sign", "vis_nosignal": "vis_sign"}
layout += [f"<Type=ICON Name={FACES.get(n, 'vis_panel')} Location={x},{y},{w},{h}/>" for n, x, y, w, h in icons]
control = top_row() + [button("vis_page", 0, 320, 80, 60)] + bottom_row(6, 12, 60, 80)
control += [button("vis_swap", 700, 320, 100, 60), button("vis_progress", 100, 330, 600, 50)]
assert len(control) == 19
layout += control + ["<END/>", "; Section 2: the 18 buttons of the control OSD's second page", "<START/>"]
alt = top_row() + [button("vis_page", 0, 320, 80, 60)] + bottom_row(6, 12, 60, 80)
alt.append(button("vis_progress", 100, 330, 600, 50))
assert len(alt) == 18
layout += alt + ["<END/>", "; Section 3: not used", "<START/>", "<END/>",
                 "; Section 4: the 17 buttons of the iPod OSD", "<START/>"]
ipod = top_row() + bottom_row(5, 13, 60, 10)
assert len(ipod) == 17
layout += ipod + ["<END/>", "<FILEEND/>"]
write(os.path.join(out, "Vistrel.inf"), layout)
