#!/usr/bin/env python3
"""The Tuner program's language files: 134 entries per language, UTF-16 LE with a BOM.

English is complete; the other languages translate every entry the status overlay shows (the
notice banner's texts and the volume label) and keep the English text elsewhere until their
screens are translated. "_" shows as a space, "@" is the empty text a screen fills itself.
Run: texts.py OUTDIR
"""
import sys

FONT = "Tahoma"
COUNT = 134

PTY = ["None", "News", "Current_Affairs", "Information", "Sport", "Education", "Drama", "Culture", "Science",
       "Varied", "Pop_Music", "Rock_Music", "Easy_Listening", "Light_Classical", "Serious_Classical",
       "Other_Music", "Weather", "Finance", "Children", "Social_Affairs", "Religion", "Phone_In", "Travel",
       "Leisure", "Jazz_Music", "Country_Music", "National_Music", "Oldies_Music", "Folk_Music",
       "Documentary", "Alarm_Test", "Alarm"]

ENTRIES = (
    [("BAND_FM1", "FM1"), ("BAND_FM2", "FM2"), ("BAND_FM3", "FM3"), ("BAND_AM1", "AM1"), ("BAND_AM2", "AM2"),
     ("RADIO_TITLE", "Radio"), ("RADIO_FREQ", "@"), ("RADIO_MHZ", "MHz"), ("RADIO_KHZ", "kHz"),
     ("RADIO_ST", "ST"), ("RADIO_LOC", "LOC"), ("RADIO_TA", "TA"), ("RADIO_AF", "AF"), ("RADIO_TP", "TP"),
     ("RADIO_SEEK_UP", "Seek_+"), ("RADIO_SEEK_DOWN", "Seek_-"), ("RADIO_SCAN", "Scan"),
     ("RADIO_STORE", "Auto_Store"), ("RADIO_LIST", "Station_List"), ("RADIO_PRESET", "Preset"),
     ("RADIO_BAND", "Band")]
    + [(f"PTY_{i}", name) for i, name in enumerate(PTY)]
    + [("NOTICE_0", "Loading_Disc"), ("NOTICE_1", "Ejecting_Disc"), ("NOTICE_2", "No_Disc"),
       ("NOTICE_3", "USB_Inserted"), ("NOTICE_4", "SD_Card_Inserted"), ("NOTICE_5", "iPod_Connected"),
       ("NOTICE_6", "Traffic_News"), ("NOTICE_7", "Phone_Connected"), ("NOTICE_OTHER", "Please_Wait"),
       ("MEDIA_MUSIC", "Music"), ("MEDIA_PHOTO", "Photo"), ("MEDIA_VIDEO", "Video"), ("MEDIA_FOLDER", "Folder"),
       ("MEDIA_TRACK", "Track"), ("MEDIA_NO_FILES", "No_Files"), ("VOL_LEVEL", "@"),
       ("MEDIA_REPEAT", "Repeat"), ("MEDIA_RANDOM", "Random"), ("MEDIA_INTRO", "Intro"), ("MEDIA_PLAY", "Play"),
       ("MEDIA_PAUSE", "Pause"), ("VOL_LABEL", "Loudness"),
       ("UPG_MENU", "Upgrade"), ("UPG_MCU", "MCU_Upgrade"), ("UPG_SYSTEM", "System_Upgrade"),
       ("UPG_BT", "Bluetooth_Upgrade"), ("UPG_CONFIRM", "Start_the_upgrade?"), ("UPG_YES", "Yes"),
       ("UPG_NO", "No"), ("UPG_RUNNING", "Upgrading..."), ("UPG_DONE", "Upgrade_Complete"),
       ("UPG_FAILED", "Upgrade_Failed"), ("UPG_KEEP_ON", "Do_Not_Switch_Off"), ("UPG_PERCENT", "@"),
       ("STYLE_TITLE", "Style"), ("STYLE_BG", "Background"), ("STYLE_DYNAMIC", "Animated_Background"),
       ("STYLE_COLOUR", "Colour"), ("STYLE_RED", "Red"), ("STYLE_AMBER", "Amber"), ("STYLE_GREEN", "Green"),
       ("STYLE_BLUE", "Blue"), ("STYLE_PURPLE", "Purple"), ("STYLE_YELLOW", "Yellow"),
       ("MENU_EQ", "Equalizer"), ("MENU_STYLE", "Style"), ("MENU_CLOCK", "Clock"), ("MENU_DIMMER", "Dimmer"),
       ("MENU_SCREEN_OFF", "Screen_Off"),
       ("IPOD_PLAYLISTS", "Playlists"), ("IPOD_ARTISTS", "Artists"), ("IPOD_ALBUMS", "Albums"),
       ("IPOD_SONGS", "Songs"), ("IPOD_GENRES", "Genres"), ("IPOD_COMPOSERS", "Composers"),
       ("IPOD_AUDIOBOOKS", "Audiobooks"), ("IPOD_PODCASTS", "Podcasts"),
       ("INFO_TITLE", "Information"), ("INFO_MODEL", "Model"), ("INFO_SERIAL", "Serial_Number"),
       ("INFO_MCU", "MCU"), ("INFO_ARM", "ARM"), ("INFO_BT", "Bluetooth"),
       ("MEDIA_USB", "USB"), ("MEDIA_SD", "SD_Card"), ("MEDIA_IPOD", "iPod"), ("MEDIA_DISC", "Disc"),
       ("MEDIA_ROOT", "Root"), ("MEDIA_BACK", "Back"), ("MEDIA_NOW", "Now_Playing"), ("MEDIA_ELAPSED", "@"),
       ("MEDIA_TOTAL", "@"), ("MEDIA_TITLE", "@"), ("MEDIA_ARTIST", "@"), ("MEDIA_ALBUM", "@"),
       ("WAVE_TITLE", "Audio"), ("PHONE_LINK", "Phone"), ("RADIO_NAME", "@"), ("RADIO_RDS", "RDS"),
       ("RADIO_REGION", "Region"), ("RADIO_SEARCHING", "Searching...")])
assert len(ENTRIES) == COUNT, len(ENTRIES)
INDEX = {tid: n for n, (tid, _) in enumerate(ENTRIES)}
assert INDEX["NOTICE_0"] == 53 and INDEX["NOTICE_OTHER"] == 61 and INDEX["VOL_LEVEL"] == 68
assert INDEX["VOL_LABEL"] == 74

# The entries the status overlay shows, in this order, translated.
SHOWN = ["NOTICE_0", "NOTICE_1", "NOTICE_2", "NOTICE_3", "NOTICE_4", "NOTICE_5", "NOTICE_6", "NOTICE_7",
         "NOTICE_OTHER", "VOL_LABEL"]
TR = {
    "POR": ["Carregando_disco", "Ejetando_disco", "Sem_disco", "USB_inserido", "Cartão_SD_inserido",
            "iPod_conectado", "Notícias_de_trânsito", "Telefone_conectado", "Aguarde", "Loudness"],
    "ESP": ["Cargando_disco", "Expulsando_disco", "Sin_disco", "USB_insertado", "Tarjeta_SD_insertada",
            "iPod_conectado", "Noticias_de_tráfico", "Teléfono_conectado", "Espere", "Loudness"],
    "China": ["正在載入光碟", "正在退出光碟", "無光碟", "已插入USB", "已插入SD卡", "iPod已連接", "交通資訊",
              "電話已連接", "請稍候", "響度"],
    "China_jian": ["正在载入光盘", "正在退出光盘", "无光盘", "已插入USB", "已插入SD卡", "iPod已连接", "交通信息",
                   "电话已连接", "请稍候", "响度"],
    "Russia": ["Загрузка_диска", "Извлечение_диска", "Нет_диска", "USB_подключён", "SD-карта_вставлена",
               "iPod_подключён", "Дорожные_новости", "Телефон_подключён", "Подождите", "Тонкомпенсация"],
    "Hebrew": ["טוען_דיסק", "מוציא_דיסק", "אין_דיסק", "USB_חובר", "כרטיס_SD_הוכנס", "iPod_מחובר",
               "חדשות_תנועה", "טלפון_מחובר", "נא_להמתין", "עוצמה"],
    "German": ["Disc_wird_geladen", "Disc_wird_ausgeworfen", "Keine_Disc", "USB_eingesteckt",
               "SD-Karte_eingesteckt", "iPod_verbunden", "Verkehrsfunk", "Telefon_verbunden", "Bitte_warten",
               "Loudness"],
    "ITA": ["Caricamento_disco", "Espulsione_disco", "Nessun_disco", "USB_inserita", "Scheda_SD_inserita",
            "iPod_collegato", "Notiziario_traffico", "Telefono_collegato", "Attendere", "Loudness"],
    "dutch": ["Disc_laden", "Disc_uitwerpen", "Geen_disc", "USB_aangesloten", "SD-kaart_geplaatst",
              "iPod_verbonden", "Verkeersinformatie", "Telefoon_verbonden", "Even_geduld", "Loudness"],
    "French": ["Chargement_du_disque", "Éjection_du_disque", "Pas_de_disque", "USB_insérée", "Carte_SD_insérée",
               "iPod_connecté", "Infos_trafic", "Téléphone_connecté", "Veuillez_patienter", "Loudness"],
}


def write(path, texts):
    lines = ["; Tuner program texts: one LANGUAGE element per entry, in entry order", "<START/>"]
    for tid, text in texts:
        assert " " not in text and ";" not in text and "<!" not in text, text
        lines.append(f"<Type=LANGUAGE TextId={tid} TextFont={FONT} Text={text}/>")
    lines += ["<END/>", "<FILEEND/>"]
    data = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + data.encode("utf-16-le"))


def main():
    out = sys.argv[1]
    write(f"{out}/RadioTxtEN.inf", ENTRIES)
    for suffix, words in TR.items():
        assert len(words) == len(SHOWN), suffix
        texts = list(ENTRIES)
        for tid, word in zip(SHOWN, words):
            texts[INDEX[tid]] = (tid, word)
        write(f"{out}/RadioTxt{suffix}.inf", texts)


if __name__ == "__main__":
    main()
