#!/usr/bin/env python3
"""The Tuner program's language files: 134 entries per language, UTF-16 LE with a BOM.

English is complete; the other languages translate every entry the status overlay, the radio
screen (with its side menu and style panel) and the playback screen show and keep the English text elsewhere until their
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

# Entry numbers are fixed: the screens address entries by number (3 the source line's head, 32..62
# the programme types 1..31, 93 and 94 the band units, 118..130 the radio states' texts).
FIXED = {
    0: ("TUNER_NAME", "Tuner"), 1: ("RADIO_FM", "FM"), 2: ("RADIO_AM", "AM"), 3: ("RADIO_TITLE", "Radio"),
    4: ("RADIO_BAND", "Band"), 5: ("RADIO_FREQ", "@"), 6: ("RADIO_PRESET", "Preset"), 7: ("MEDIA_DISC", "Disc"),
    8: ("MEDIA_USB", "USB"), 9: ("MEDIA_SD", "SD_Card"), 10: ("MEDIA_MUSIC", "Music"), 11: ("MEDIA_PHOTO", "Photo"),
    12: ("MEDIA_VIDEO", "Video"), 13: ("MEDIA_AUDIO_CD", "Audio_CD"), 14: ("MEDIA_MP3", "MP3"), 15: ("MEDIA_DVD", "DVD"),
    16: ("MEDIA_FILES", "Files"), 17: ("MEDIA_NO_DEVICE", "No_Device"), 18: ("MENU_TITLE", "Menu"),
    19: ("RADIO_LIST_TITLE", "Programme_Type"), 20: ("MENU_AUTO_STORE", "Auto_Store"), 21: ("MENU_STYLE", "Style"),
    22: ("MENU_SENS", "Sensitivity"), 23: ("MENU_RDS", "RDS"), 24: ("MENU_SOUND", "Sound"), 25: ("MENU_ON", "On"),
    26: ("MENU_OFF", "Off"), 27: ("MENU_DX", "DX"), 28: ("MENU_LOCAL", "LOC"), 29: ("RADIO_SEARCHING", "Searching..."),
    30: ("MENU_AF", "Alternative_Freq."), 31: ("MEDIA_IPOD", "iPod"),
    63: ("NOTICE_0", "Loading_Disc"), 64: ("NOTICE_1", "Ejecting_Disc"), 65: ("NOTICE_2", "No_Disc"),
    66: ("NOTICE_3", "USB_Inserted"), 67: ("NOTICE_4", "SD_Card_Inserted"), 68: ("NOTICE_5", "iPod_Connected"),
    69: ("NOTICE_6", "Traffic_News"), 70: ("NOTICE_7", "Phone_Connected"), 71: ("NOTICE_OTHER", "Please_Wait"),
    72: ("VOL_LEVEL", "@"), 73: ("RADIO_NAME", "@"), 74: ("SENS_LOCAL", "Local"), 75: ("SENS_DX", "Distant"),
    76: ("VOL_LABEL", "Loudness"), 77: ("STYLE_TITLE", "Style"), 78: ("STYLE_BG", "Background"),
    79: ("STYLE_DYNAMIC", "Animated"), 80: ("STYLE_COLOUR", "Colour"), 81: ("STYLE_LIGHT", "Light"),
    82: ("STYLE_WAIT", "Changing_colours..."), 83: ("MEDIA_REPEAT", "Repeat"), 84: ("MEDIA_RANDOM", "Random"),
    85: ("MEDIA_INTRO", "Intro"), 86: ("MEDIA_PLAY", "Play"), 87: ("MEDIA_PAUSE", "Pause"), 88: ("MEDIA_FOLDER", "Folder"),
    89: ("MEDIA_TRACK", "Track"), 90: ("IPOD_PLAYLISTS", "Playlists"), 91: ("IPOD_ARTISTS", "Artists"),
    92: ("STYLE_THEME", "Theme"), 93: ("RADIO_MHZ", "MHz"), 94: ("RADIO_KHZ", "kHz"), 95: ("MEDIA_ROOT", "Root"),
    96: ("MEDIA_NOW", "Now_Playing"), 97: ("MEDIA_ALBUM", "Album"), 98: ("MEDIA_ARTIST", "Artist"),
    99: ("MEDIA_TITLE", "Title"), 100: ("UPG_MCU", "Upgrade_MCU"), 101: ("UPG_BT", "Upgrade_Bluetooth"),
    102: ("MEDIA_NO_FILES", "No_Files"), 103: ("IPOD_ALBUMS", "Albums"), 104: ("IPOD_SONGS", "Songs"),
    105: ("IPOD_GENRES", "Genres"), 106: ("IPOD_CONTROL", "iPod_Control"), 107: ("IPOD_CONTROL_HINT", "Use_the_iPod"),
    108: ("INFO_MODEL", "Model"), 109: ("INFO_SERIAL", "Serial_Number"), 110: ("UPG_CONFIRM", "Start_the_upgrade?"),
    111: ("UPG_YES", "Yes"), 112: ("UPG_NO", "No"), 113: ("UPG_RUNNING", "Upgrading..."),
    114: ("UPG_DONE", "Upgrade_Complete"), 115: ("UPG_FAILED", "Upgrade_Failed"), 116: ("UPG_KEEP_ON", "Do_Not_Switch_Off"),
    117: ("WAVE_TITLE", "Audio"), 118: ("KIND_SEEK", "Seek"), 119: ("KIND_PTY_SEEK", "PTY_"), 120: ("KIND_SCAN", "Scan"),
    121: ("KIND_TRAFFIC", "Traffic"), 122: ("KIND_STORE", "Store"), 123: ("KIND_SEARCH", "Search"),
    124: ("KIND_ALARM", "Alarm"), 125: ("KIND_NEWS", "News"), 126: ("PHONE_LINK", "Phone"),
    127: ("KIND_PTY_LIST", "PTY_List"), 128: ("KIND_LOCAL", "Local"), 129: ("KIND_MONO", "Mono"),
    130: ("KIND_STEREO", "Stereo"), 131: ("MEDIA_CONTROL_ROW", "@"), 132: ("INFO_MCU", "MCU"), 133: ("INFO_ARM", "ARM"),
}
for i, name in enumerate(PTY[1:], start=1):
    FIXED[31 + i] = (f"PTY_{i}", name)
assert sorted(FIXED) == list(range(COUNT)), sorted(set(range(COUNT)) - set(FIXED))
ENTRIES = [FIXED[n] for n in range(COUNT)]
assert len(ENTRIES) == COUNT, len(ENTRIES)
INDEX = {tid: n for n, (tid, _) in enumerate(ENTRIES)}
assert len(INDEX) == COUNT, "TextIds are unique"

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

# The radio screen's entries (title, list, side menu, style panel, radio states, programme types).
RADIO_SHOWN = ["RADIO_TITLE", "RADIO_LIST_TITLE", "MENU_AUTO_STORE", "MENU_STYLE", "MENU_SENS",
               "MENU_SOUND", "MENU_ON", "MENU_OFF", "MENU_DX", "MENU_LOCAL", "MENU_AF", "SENS_LOCAL", "SENS_DX",
               "STYLE_TITLE", "STYLE_BG", "STYLE_DYNAMIC", "STYLE_COLOUR", "STYLE_LIGHT", "STYLE_WAIT", "STYLE_THEME",
               "KIND_SEEK", "KIND_PTY_SEEK", "KIND_SCAN", "KIND_TRAFFIC", "KIND_STORE", "KIND_SEARCH", "KIND_ALARM",
               "KIND_NEWS", "KIND_PTY_LIST", "KIND_LOCAL", "KIND_MONO", "KIND_STEREO"] + [f"PTY_{i}" for i in range(1, 32)]
RADIO_TR = {
    "POR": ["Rádio", "Tipo_de_programa", "Memória_auto", "Estilo", "Sensibilidade", "Som", "Lig.", "Desl.", "DX", "LOC",
           "Freq._alternativa", "Local", "Distante", "Estilo", "Fundo", "Animado", "Cor", "Claro", "Mudando_cores...",
           "Tema", "Busca", "PTY_", "Varrer", "Trânsito", "Gravar", "Procura", "Alarme", "Notícias", "Lista_PTY",
           "Local", "Mono", "Estéreo", "Notícias", "Actualidades", "Informação", "Desporto", "Educação", "Drama",
           "Cultura", "Ciência", "Variedades", "Música_pop", "Música_rock", "Música_ligeira", "Clássica_ligeira",
           "Clássica_séria", "Outra_música", "Meteorologia", "Finanças", "Infantil", "Sociedade", "Religião", "Fórum",
           "Viagens", "Lazer", "Jazz", "Country", "Música_nacional", "Antigos_êxitos", "Música_folk", "Documentário",
           "Teste_de_alarme", "Alarme"],
    "ESP": ["Radio", "Tipo_de_programa", "Memoria_auto", "Estilo", "Sensibilidad", "Sonido", "Sí", "No", "DX", "LOC",
           "Frec._alternativa", "Local", "Lejana", "Estilo", "Fondo", "Animado", "Color", "Claro",
           "Cambiando_colores...", "Tema", "Búsqueda", "PTY_", "Explorar", "Tráfico", "Guardar", "Buscar", "Alarma",
           "Noticias", "Lista_PTY", "Local", "Mono", "Estéreo", "Noticias", "Actualidad", "Información", "Deportes",
           "Educación", "Drama", "Cultura", "Ciencia", "Variedades", "Música_pop", "Música_rock", "Música_ligera",
           "Clásica_ligera", "Clásica_seria", "Otra_música", "Tiempo", "Finanzas", "Infantil", "Sociedad", "Religión",
           "Tertulia", "Viajes", "Ocio", "Jazz", "Country", "Música_nacional", "Éxitos_antiguos", "Folclore",
           "Documental", "Prueba_de_alarma", "Alarma"],
    "China": ["收音機", "節目類型", "自動儲存", "風格", "靈敏度", "音效", "開", "關", "遠程", "本地", "替代頻率", "本地", "遠程", "風格", "背景", "動態", "顏色",
           "亮色", "正在更換顏色...", "主題", "搜台", "節目類型", "掃描", "交通", "儲存", "搜尋", "警報", "新聞", "節目類型列表", "本地", "單聲道", "立體聲", "新聞",
           "時事", "資訊", "體育", "教育", "戲劇", "文化", "科學", "綜藝", "流行音樂", "搖滾音樂", "輕音樂", "輕古典", "古典音樂", "其他音樂", "天氣", "財經",
           "兒童", "社會", "宗教", "聽眾來電", "旅遊", "休閒", "爵士樂", "鄉村音樂", "民族音樂", "懷舊音樂", "民謠", "紀錄片", "警報測試", "警報"],
    "China_jian": ["收音机", "节目类型", "自动存储", "风格", "灵敏度", "音效", "开", "关", "远程", "本地", "替代频率", "本地", "远程", "风格", "背景", "动态", "颜色",
           "亮色", "正在更换颜色...", "主题", "搜台", "节目类型", "扫描", "交通", "存储", "搜索", "警报", "新闻", "节目类型列表", "本地", "单声道", "立体声", "新闻",
           "时事", "资讯", "体育", "教育", "戏剧", "文化", "科学", "综艺", "流行音乐", "摇滚音乐", "轻音乐", "轻古典", "古典音乐", "其他音乐", "天气", "财经",
           "儿童", "社会", "宗教", "听众来电", "旅游", "休闲", "爵士乐", "乡村音乐", "民族音乐", "怀旧音乐", "民谣", "纪录片", "警报测试", "警报"],
    "Russia": ["Радио", "Тип_программы", "Автопамять", "Стиль", "Чувствительность", "Звук", "Вкл.", "Выкл.", "DX", "LOC",
           "Альт._частота", "Местные", "Дальние", "Стиль", "Фон", "Анимация", "Цвет", "Светлый", "Смена_цветов...",
           "Тема", "Поиск", "PTY_", "Скан", "Трафик", "Запись", "Поиск", "Тревога", "Новости", "Список_PTY", "Местные",
           "Моно", "Стерео", "Новости", "Текущие_события", "Информация", "Спорт", "Образование", "Драма", "Культура",
           "Наука", "Разное", "Поп-музыка", "Рок-музыка", "Лёгкая_музыка", "Лёгкая_классика", "Классика",
           "Другая_музыка", "Погода", "Финансы", "Детям", "Общество", "Религия", "Звонки_в_эфир", "Путешествия", "Досуг",
           "Джаз", "Кантри", "Народная_музыка", "Старые_хиты", "Фолк", "Документальные", "Проверка_тревоги", "Тревога"],
    "Hebrew": ["רדיו", "סוג_תוכנית", "שמירה_אוטומטית", "סגנון", "רגישות", "צליל", "פועל", "כבוי", "DX", "LOC", "תדר_חלופי",
           "מקומי", "רחוק", "סגנון", "רקע", "מונפש", "צבע", "בהיר", "מחליף_צבעים...", "ערכת_נושא", "חיפוש", "PTY_",
           "סריקה", "תנועה", "שמירה", "איתור", "אזעקה", "חדשות", "רשימת_PTY", "מקומי", "מונו", "סטריאו", "חדשות",
           "אקטואליה", "מידע", "ספורט", "חינוך", "דרמה", "תרבות", "מדע", "מגוון", "מוזיקת_פופ", "מוזיקת_רוק",
           "מוזיקה_קלה", "קלאסית_קלה", "קלאסית", "מוזיקה_אחרת", "מזג_אוויר", "כלכלה", "ילדים", "חברה", "דת",
           "שיחות_מאזינים", "טיולים", "פנאי", "ג'אז", "קאנטרי", "מוזיקה_לאומית", "להיטי_עבר", "פולק", "תיעודי",
           "בדיקת_אזעקה", "אזעקה"],
    "German": ["Radio", "Programmtyp", "Autospeicher", "Stil", "Empfindlichkeit", "Klang", "Ein", "Aus", "DX", "LOC",
           "Alternativfrequenz", "Nah", "Fern", "Stil", "Hintergrund", "Animiert", "Farbe", "Hell", "Farben_wechseln...",
           "Thema", "Suche", "PTY_", "Scan", "Verkehr", "Speichern", "Suchen", "Alarm", "Nachrichten", "PTY-Liste",
           "Nah", "Mono", "Stereo", "Nachrichten", "Aktuelles", "Information", "Sport", "Bildung", "Hörspiel", "Kultur",
           "Wissenschaft", "Unterhaltung", "Popmusik", "Rockmusik", "Unterhaltungsmusik", "Leichte_Klassik", "Klassik",
           "Andere_Musik", "Wetter", "Wirtschaft", "Kinder", "Soziales", "Religion", "Hörertelefon", "Reisen",
           "Freizeit", "Jazz", "Country", "Landesmusik", "Oldies", "Volksmusik", "Dokumentation", "Alarmtest", "Alarm"],
    "ITA": ["Radio", "Tipo_di_programma", "Memoria_auto", "Stile", "Sensibilità", "Suono", "Sì", "No", "DX", "LOC",
           "Freq._alternativa", "Locale", "Distante", "Stile", "Sfondo", "Animato", "Colore", "Chiaro",
           "Cambio_colori...", "Tema", "Ricerca", "PTY_", "Scansione", "Traffico", "Memorizza", "Cerca", "Allarme",
           "Notizie", "Elenco_PTY", "Locale", "Mono", "Stereo", "Notizie", "Attualità", "Informazione", "Sport",
           "Educazione", "Teatro", "Cultura", "Scienza", "Varietà", "Musica_pop", "Musica_rock", "Musica_leggera",
           "Classica_leggera", "Classica", "Altra_musica", "Meteo", "Finanza", "Bambini", "Società", "Religione",
           "Filo_diretto", "Viaggi", "Tempo_libero", "Jazz", "Country", "Musica_nazionale", "Vecchi_successi", "Folk",
           "Documentari", "Prova_allarme", "Allarme"],
    "dutch": ["Radio", "Programmatype", "Autom._opslaan", "Stijl", "Gevoeligheid", "Geluid", "Aan", "Uit", "DX", "LOC",
           "Alternatieve_freq.", "Lokaal", "Ver", "Stijl", "Achtergrond", "Geanimeerd", "Kleur", "Licht",
           "Kleuren_wisselen...", "Thema", "Zoeken", "PTY_", "Scan", "Verkeer", "Opslaan", "Zoeken", "Alarm", "Nieuws",
           "PTY-lijst", "Lokaal", "Mono", "Stereo", "Nieuws", "Actualiteiten", "Informatie", "Sport", "Educatie",
           "Drama", "Cultuur", "Wetenschap", "Gevarieerd", "Popmuziek", "Rockmuziek", "Lichte_muziek", "Licht_klassiek",
           "Klassiek", "Overige_muziek", "Weer", "Financiën", "Kinderen", "Maatschappij", "Religie", "Inbelprogramma",
           "Reizen", "Vrije_tijd", "Jazz", "Country", "Nationale_muziek", "Oldies", "Folk", "Documentaire", "Alarmtest",
           "Alarm"],
    "French": ["Radio", "Type_de_programme", "Mémoire_auto", "Style", "Sensibilité", "Son", "Oui", "Non", "DX", "LOC",
           "Fréq._alternative", "Locale", "Lointaine", "Style", "Fond", "Animé", "Couleur", "Clair",
           "Changement_des_couleurs...", "Thème", "Recherche", "PTY_", "Balayage", "Trafic", "Mémoriser", "Recherche",
           "Alarme", "Infos", "Liste_PTY", "Locale", "Mono", "Stéréo", "Infos", "Actualités", "Information", "Sport",
           "Éducation", "Fiction", "Culture", "Sciences", "Divers", "Musique_pop", "Musique_rock", "Variétés",
           "Classique_léger", "Classique", "Autre_musique", "Météo", "Économie", "Enfants", "Société", "Religion",
           "Ligne_ouverte", "Voyages", "Loisirs", "Jazz", "Country", "Musique_nationale", "Rétro", "Folklore",
           "Documentaire", "Test_d'alarme", "Alarme"],
}

# The playback screen's entries: sources, contents, the placeholders of absent tags, the iPod.
MEDIA_SHOWN = ["MEDIA_DISC", "MEDIA_USB", "MEDIA_SD", "MEDIA_MUSIC", "MEDIA_PHOTO", "MEDIA_VIDEO", "MEDIA_AUDIO_CD",
               "MEDIA_FILES", "MEDIA_NO_DEVICE", "MEDIA_ROOT", "MEDIA_NOW", "MEDIA_ALBUM", "MEDIA_ARTIST",
               "MEDIA_TITLE", "MEDIA_NO_FILES", "IPOD_CONTROL", "IPOD_CONTROL_HINT", "MEDIA_PLAY", "MEDIA_PAUSE",
               "MEDIA_FOLDER", "MEDIA_TRACK"]
MEDIA_TR = {
    "POR": ["Disco", "USB", "Cartão_SD", "Música", "Foto", "Vídeo", "CD_de_áudio", "Ficheiros", "Sem_dispositivo",
            "Raiz", "A_tocar", "Álbum", "Artista", "Título", "Sem_ficheiros", "Controlo_iPod", "Use_o_iPod",
            "Reproduzir", "Pausa", "Pasta", "Faixa"],
    "ESP": ["Disco", "USB", "Tarjeta_SD", "Música", "Foto", "Vídeo", "CD_de_audio", "Archivos", "Sin_dispositivo",
            "Raíz", "Reproduciendo", "Álbum", "Artista", "Título", "Sin_archivos", "Control_iPod", "Use_el_iPod",
            "Reproducir", "Pausa", "Carpeta", "Pista"],
    "China": ["光碟", "USB", "SD卡", "音樂", "相片", "影片", "音樂CD", "檔案", "無裝置", "根目錄", "正在播放", "專輯",
              "歌手", "標題", "無檔案", "iPod控制", "請在iPod上操作", "播放", "暫停", "資料夾", "曲目"],
    "China_jian": ["光盘", "USB", "SD卡", "音乐", "照片", "视频", "音乐CD", "文件", "无设备", "根目录", "正在播放", "专辑",
                   "歌手", "标题", "无文件", "iPod控制", "请在iPod上操作", "播放", "暂停", "文件夹", "曲目"],
    "Russia": ["Диск", "USB", "SD-карта", "Музыка", "Фото", "Видео", "Аудио-CD", "Файлы", "Нет_устройства", "Корень",
               "Сейчас_играет", "Альбом", "Исполнитель", "Название", "Нет_файлов", "Управление_iPod",
               "Управляйте_с_iPod", "Играть", "Пауза", "Папка", "Трек"],
    "Hebrew": ["דיסק", "USB", "כרטיס_SD", "מוזיקה", "תמונה", "וידאו", "תקליטור_שמע", "קבצים", "אין_התקן", "שורש",
               "מתנגן_כעת", "אלבום", "אמן", "כותרת", "אין_קבצים", "שליטת_iPod", "השתמש_ב-iPod", "נגן", "השהה",
               "תיקייה", "רצועה"],
    "German": ["Disc", "USB", "SD-Karte", "Musik", "Foto", "Video", "Audio-CD", "Dateien", "Kein_Gerät", "Stamm",
               "Wiedergabe", "Album", "Interpret", "Titel", "Keine_Dateien", "iPod-Steuerung", "Am_iPod_bedienen",
               "Abspielen", "Pause", "Ordner", "Titel"],
    "ITA": ["Disco", "USB", "Scheda_SD", "Musica", "Foto", "Video", "CD_audio", "File", "Nessun_dispositivo", "Radice",
            "In_riproduzione", "Album", "Artista", "Titolo", "Nessun_file", "Controllo_iPod", "Usare_l'iPod",
            "Riproduci", "Pausa", "Cartella", "Traccia"],
    "dutch": ["Disc", "USB", "SD-kaart", "Muziek", "Foto", "Video", "Audio-cd", "Bestanden", "Geen_apparaat", "Hoofdmap",
              "Speelt_nu", "Album", "Artiest", "Titel", "Geen_bestanden", "iPod-bediening", "Bedien_de_iPod",
              "Afspelen", "Pauze", "Map", "Nummer"],
    "French": ["Disque", "USB", "Carte_SD", "Musique", "Photo", "Vidéo", "CD_audio", "Fichiers", "Aucun_appareil",
               "Racine", "En_lecture", "Album", "Artiste", "Titre", "Aucun_fichier", "Contrôle_iPod",
               "Utilisez_l'iPod", "Lecture", "Pause", "Dossier", "Piste"],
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
        assert len(RADIO_TR[suffix]) == len(RADIO_SHOWN), suffix
        for tid, word in zip(RADIO_SHOWN, RADIO_TR[suffix]):
            texts[INDEX[tid]] = (tid, word)
        assert len(MEDIA_TR[suffix]) == len(MEDIA_SHOWN), suffix
        for tid, word in zip(MEDIA_SHOWN, MEDIA_TR[suffix]):
            texts[INDEX[tid]] = (tid, word)
        write(f"{out}/RadioTxt{suffix}.inf", texts)


if __name__ == "__main__":
    main()
