#!/usr/bin/env python3
"""The Setting program's language files: 198 entries per language, UTF-16 LE with a BOM.

English is complete; the other languages translate every entry the home menu, the date, the
volume overlay, the version page, the settings pages, the audio pages and the group C5 and C6 pages show, and keep the
English text elsewhere until their pages are translated. Run: texts.py OUTDIR
"""
import sys

FONT = "Tahoma"
COUNT = 198

# (TextId, English) by entry number.
EN = {
    0: ("HOME_RADIO", "Radio"), 1: ("HOME_DISC", "Disc"), 2: ("HOME_USB", "USB"),
    3: ("HOME_BT", "Bluetooth"), 4: ("HOME_NAVI", "Navigation"), 5: ("HOME_SD", "SD_Card"),
    6: ("HOME_IPOD", "iPod"), 7: ("HOME_AVIN", "AV_In"), 8: ("HOME_SETUP", "Settings"),
    9: ("HOME_TV", "TV"), 10: ("HOME_CAMERA", "Camera"), 11: ("HOME_APPS", "Apps"),
    12: ("HOME_INFO", "Info"), 13: ("HOME_BTMUSIC", "BT_Music"),
    14: ("HOME_DATE", "@"), 15: ("VOL_LEVEL", "@"), 16: ("VOL_EXTRA", "Loudness"),
    17: ("TITLE_VALUE", "@"), 18: ("TITLE_LABEL", "@"),
    19: ("SET_GENERAL", "General"), 20: ("SET_TONE", "Tone"), 21: ("SET_SOUND", "Sound_Field"),
    22: ("SET_LANGUAGE", "Language"), 23: ("SET_VERSION", "Version"), 24: ("SET_CLOCK", "Clock"),
    25: ("SET_DATE", "Date"), 26: ("SET_TIME", "Time"), 27: ("SET_24H", "24-Hour_Clock"),
    28: ("SET_BEEP", "Key_Beep"), 29: ("SET_DIMMER", "Dimmer"), 30: ("SET_CAMERA", "Rear_Camera"),
    31: ("SET_MIRROR", "Camera_Mirror"), 32: ("SET_BRAKE", "Parking_Brake"), 33: ("SET_AREA", "Radio_Area"),
    34: ("SET_EUROPE", "Europe"), 35: ("SET_USA", "USA"), 36: ("SET_ASIA", "Asia"),
    37: ("SET_LATIN", "Latin_America"), 38: ("SET_RUSSIA", "Eastern_Europe"), 39: ("SET_NAVI", "Navigation_Program"),
    40: ("SET_NAVI_PICK", "Choose_Program"), 41: ("SET_AUTO_NAVI", "Start_Navigation_On_Boot"),
    42: ("SET_CALIB", "Touch_Calibration"), 43: ("SET_RESET", "Factory_Reset"), 44: ("SET_ON", "On"),
    45: ("SET_OFF", "Off"), 46: ("SET_BACK", "Back"), 47: ("SET_HOME", "Home"), 48: ("SET_OK", "OK"),
    49: ("SET_CANCEL", "Cancel"), 50: ("SET_SAVE", "Save"), 51: ("SET_YEAR", "Year"),
    52: ("SET_MONTH", "Month"), 53: ("SET_DAY", "Day"), 54: ("SET_HOUR", "Hour"),
    55: ("LIST2_3", "Radio_Text"), 56: ("LIST2_1", "Traffic_Info"), 57: ("LIST2_4", "Alternative_Frequency"),
    58: ("LIST2_2", "Programme_Type"), 59: ("SET_MINUTE", "Minute"), 60: ("KNOB_BASS", "Bass"),
    61: ("KNOB_MID", "Middle"), 62: ("KNOB_TREBLE", "Treble"), 63: ("EQ_USER", "User"),
    64: ("EQ_ROCK", "Rock"), 65: ("EQ_POP", "Pop"), 66: ("EQ_JAZZ", "Jazz"), 67: ("EQ_CLASSIC", "Classic"),
    68: ("EQ_VOCAL", "Vocal"), 69: ("EQ_FLAT", "Flat"), 70: ("EQ_DANCE", "Dance"),
    71: ("EQ_PRESET", "Preset"), 72: ("SF_FRONT", "Front"), 73: ("SF_REAR", "Rear"), 74: ("SF_LEFT", "Left"),
    75: ("SF_RIGHT", "Right"), 76: ("SF_CENTER", "Centre"), 77: ("SF_RESET", "Reset_Position"),
    78: ("SF_FADER", "Fader"), 79: ("SF_BALANCE", "Balance"), 80: ("SUB_TITLE", "Subwoofer"),
    81: ("SUB_FREQ", "Crossover"), 82: ("SUB_LEVEL", "Subwoofer_Level"), 83: ("SUB_PHASE", "Phase"),
    84: ("OPT_TITLE", "Sound_Options"), 85: ("OPT_LOUD", "Loudness"), 86: ("OPT_SPEED", "Speed_Volume"),
    87: ("OPT_GAIN", "Input_Gain"), 88: ("OPT_NAVI_MIX", "Navigation_Mix"), 89: ("OPT_PHONE", "Phone_Volume"),
    90: ("OPT_RING", "Ring_Volume"), 91: ("OPT_START", "Start-up_Volume"), 92: ("LANG_TITLE", "Language_Setup"),
    93: ("LANG_MENU", "Menu_Language"), 94: ("LANG_RDS", "Broadcast_Data"), 95: ("LANG_CONFIRM", "Confirm"),
    96: ("RESET_ALL", "Restore_Factory_Settings"), 97: ("NAME_POR", "Português"),
    98: ("EXE_TITLE", "Programs_On_Card"), 99: ("SET_MCU", "MCU"), 100: ("SET_BT_AUTO", "Auto_Connect"),
    101: ("SET_PAIR_CODE", "Pairing_Code"),
    102: ("DAY_SUN", "Sunday,_"), 103: ("DAY_MON", "Monday,_"), 104: ("DAY_TUE", "Tuesday,_"),
    105: ("DAY_WED", "Wednesday,_"), 106: ("DAY_THU", "Thursday,_"), 107: ("DAY_FRI", "Friday,_"),
    108: ("DAY_SAT", "Saturday,_"),
    109: ("MON_1", "January"), 110: ("MON_2", "February"), 111: ("MON_3", "March"), 112: ("MON_4", "April"),
    113: ("MON_5", "May"), 114: ("MON_6", "June"), 115: ("MON_7", "July"), 116: ("MON_8", "August"),
    117: ("MON_9", "September"), 118: ("MON_10", "October"), 119: ("MON_11", "November"),
    120: ("MON_12", "December"),
    121: ("BOX_YES", "Yes"), 122: ("BOX_NO", "No"), 123: ("CARD_EMPTY1", "No_memory_card_found."),
    124: ("TEST_TITLE", "Test_Sound"), 125: ("TEST_PLAY", "Play"), 126: ("NAME_ESP", "Español"),
    127: ("TEST_STOP", "Stop"), 128: ("TEST_CH", "Channel"), 129: ("DISP_LEVEL", "Brightness"),
    130: ("CARD_EMPTY2", "Insert_a_card_with_programs."), 131: ("RESET_ASK", "Restore_all_settings_now?"),
    132: ("NAME_CHT", "繁體中文"), 133: ("NAME_CHS", "简体中文"), 134: ("ASK_LINE1", "Use_this_program"),
    135: ("ASK_LINE2", "for_navigation?"), 136: ("C5_TITLE", "Audio_Setup"), 137: ("NAME_RUS", "Русский"),
    138: ("LANG_ASK1", "The_language_will_change."), 139: ("LANG_ASK2", "The_unit_restarts_its_screens."),
    140: ("LANG_ASK3", "Press"), 141: ("LANG_ASK4", "Yes"), 142: ("LANG_ASK5", "to_go_on."),
    143: ("C5_MODE", "Mode"), 144: ("C5_LEVEL", "Level"), 145: ("FAC_TITLE", "Factory_Options"),
    146: ("C5_DELAY", "Delay"), 147: ("C5_ZONE", "Listening_Zone"), 148: ("C5_DRIVER", "Driver"),
    149: ("C5_ALL", "All_Seats"), 150: ("C5_FRONT", "Front_Seats"), 151: ("C6_TITLE", "Vehicle"),
    152: ("C6_MAIN", "Steering_Keys"), 153: ("C6_LEARN", "Learn"), 154: ("FAC_NOTE", "Changes_apply_after_restart"),
    155: ("FAC_ITEM1", "Region"), 156: ("FAC_ITEM2", "Logo"), 157: ("FAC_ITEM3", "Disc_Module"),
    158: ("FAC_ITEM4", "Bluetooth_Module"), 159: ("FAC_ITEM5", "Amplifier"), 160: ("C6_CLEAR", "Clear"),
    161: ("C6_KEY1", "Volume_Up"), 162: ("C6_KEY2", "Volume_Down"), 163: ("C6_KEY3", "Next"),
    164: ("C6_KEY4", "Previous"), 165: ("C6_KEY5", "Mute"), 166: ("C6_KEY6", "Source"),
    167: ("C6_KEY7", "Phone_Answer"), 168: ("C6_KEY8", "Phone_Hang_Up"), 169: ("C6_KEY9", "Mode_Key"),
    170: ("C6_KEY10", "Power"), 171: ("GEN_BG", "Background"), 172: ("GEN_COLOUR", "Button_Colour"),
    173: ("NAME_HEB", "עברית"), 174: ("GEN_ILLUM", "Illumination"), 175: ("GEN_DAYNIGHT", "Day_/_Night"),
    176: ("C6_ROW2", "Learned_Keys"), 177: ("C6_NOTE1", "Hold_a_steering_key"), 178: ("C6_NOTE2", "until_it_is_stored."),
    179: ("LIST2_5", "Regional_Programmes"), 180: ("FAC_RU1", "Radio_band_OIRT"), 181: ("FAC_RU2", "Used_in_Russia"),
    182: ("NAME_FRA", "Français"), 183: ("NAME_DEU", "Deutsch"), 184: ("NAME_ITA", "Italiano"),
    185: ("NAME_NLD", "Nederlands"), 186: ("TEST_ALL", "All_Speakers"), 187: ("TEST_NOTE", "Playing_test_tone"),
    188: ("GEN_SCREEN", "Screen"), 189: ("GEN_AUDIO", "Audio"), 190: ("GEN_SYSTEM", "System"),
    191: ("GEN_INFO", "Information"), 192: ("GEN_MORE", "More"), 193: ("SET_BT_SEARCH", "Search_Devices"),
    194: ("GEN_DONE", "Done"), 195: ("GEN_WAIT", "Please_wait"), 196: ("GEN_ERROR", "Not_available"),
    197: ("LIST2_7", "News"),
}
assert sorted(EN) == list(range(COUNT))

SHOWN = list(range(0, 14)) + [16] + list(range(102, 121)) + [129]

# Translations of the shown entries, in the order of SHOWN.
TR = {
    "POR": ["Rádio", "Disco", "USB", "Bluetooth", "Navegação", "Cartão_SD", "iPod", "Entrada_AV", "Definições",
            "TV", "Câmara", "Aplicações", "Info", "Música_BT", "Loudness",
            "Domingo,_", "Segunda,_", "Terça,_", "Quarta,_", "Quinta,_", "Sexta,_", "Sábado,_",
            "janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro",
            "outubro", "novembro", "dezembro", "Brilho"],
    "ESP": ["Radio", "Disco", "USB", "Bluetooth", "Navegación", "Tarjeta_SD", "iPod", "Entrada_AV", "Ajustes",
            "TV", "Cámara", "Aplicaciones", "Info", "Música_BT", "Sonoridad",
            "Domingo,_", "Lunes,_", "Martes,_", "Miércoles,_", "Jueves,_", "Viernes,_", "Sábado,_",
            "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
            "octubre", "noviembre", "diciembre", "Brillo"],
    "China": ["收音機", "光碟", "USB", "藍牙", "導航", "SD卡", "iPod", "AV輸入", "設定",
              "電視", "攝影機", "應用程式", "資訊", "藍牙音樂", "響度",
              "日_星期日", "日_星期一", "日_星期二", "日_星期三", "日_星期四", "日_星期五", "日_星期六",
              "1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月", "亮度"],
    "China_jian": ["收音机", "光盘", "USB", "蓝牙", "导航", "SD卡", "iPod", "AV输入", "设置",
                   "电视", "摄像头", "应用", "信息", "蓝牙音乐", "响度",
                   "日_星期日", "日_星期一", "日_星期二", "日_星期三", "日_星期四", "日_星期五", "日_星期六",
                   "1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月", "亮度"],
    "Russia": ["Радио", "Диск", "USB", "Bluetooth", "Навигация", "SD-карта", "iPod", "AV-вход", "Настройки",
               "ТВ", "Камера", "Приложения", "Инфо", "BT-музыка", "Тонкомп.",
               "Воскресенье,_", "Понедельник,_", "Вторник,_", "Среда,_", "Четверг,_", "Пятница,_", "Суббота,_",
               "января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября",
               "октября", "ноября", "декабря", "Яркость"],
    "Hebrew": ["רדיו", "דיסק", "USB", "בלוטות'", "ניווט", "כרטיס_SD", "iPod", "כניסת_AV", "הגדרות",
               "טלוויזיה", "מצלמה", "יישומים", "מידע", "מוזיקת_BT", "פיצוי_עוצמה",
               "יום_ראשון,_", "יום_שני,_", "יום_שלישי,_", "יום_רביעי,_", "יום_חמישי,_", "יום_שישי,_", "שבת,_",
               "ינואר", "פברואר", "מרץ", "אפריל", "מאי", "יוני", "יולי", "אוגוסט", "ספטמבר",
               "אוקטובר", "נובמבר", "דצמבר", "בהירות"],
    "German": ["Radio", "Disc", "USB", "Bluetooth", "Navigation", "SD-Karte", "iPod", "AV-Eingang", "Einstellungen",
               "TV", "Kamera", "Apps", "Info", "BT-Musik", "Loudness",
               "Sonntag,_", "Montag,_", "Dienstag,_", "Mittwoch,_", "Donnerstag,_", "Freitag,_", "Samstag,_",
               "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
               "Oktober", "November", "Dezember", "Helligkeit"],
    "ITA": ["Radio", "Disco", "USB", "Bluetooth", "Navigazione", "Scheda_SD", "iPod", "Ingresso_AV", "Impostazioni",
            "TV", "Telecamera", "App", "Info", "Musica_BT", "Loudness",
            "Domenica,_", "Lunedì,_", "Martedì,_", "Mercoledì,_", "Giovedì,_", "Venerdì,_", "Sabato,_",
            "gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
            "ottobre", "novembre", "dicembre", "Luminosità"],
    "Dutch": ["Radio", "Disc", "USB", "Bluetooth", "Navigatie", "SD-kaart", "iPod", "AV-ingang", "Instellingen",
              "TV", "Camera", "Apps", "Info", "BT-muziek", "Loudness",
              "Zondag,_", "Maandag,_", "Dinsdag,_", "Woensdag,_", "Donderdag,_", "Vrijdag,_", "Zaterdag,_",
              "januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
              "oktober", "november", "december", "Helderheid"],
    "French": ["Radio", "Disque", "USB", "Bluetooth", "Navigation", "Carte_SD", "iPod", "Entrée_AV", "Réglages",
               "TV", "Caméra", "Applis", "Infos", "Musique_BT", "Loudness",
               "Dimanche,_", "Lundi,_", "Mardi,_", "Mercredi,_", "Jeudi,_", "Vendredi,_", "Samedi,_",
               "janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
               "octobre", "novembre", "décembre", "Luminosité"],
}

# The entries the settings pages show (general settings, its panels and dialogs, the card's
# programs), in the order of PAGES; the language names stay in their own language.
PAGES = [19, 22, 25, 26, 27, 28, 32, 42, 43, 44, 45, 55, 56, 57, 58, 84, 94, 96, 98, 99, 100, 101, 121, 122, 123,
         124, 130, 131, 134, 135, 136, 138, 139, 140, 141, 142, 144, 157, 158, 167, 179, 189, 190, 191, 192, 193, 197]
PAGES_TR = {
    "POR": "Definições_gerais Idioma Data Hora Relógio_24_horas Som_das_teclas Travão_de_mão Calibração_do_ecrã "
           "Repor_de_fábrica Ligado Desligado Texto_de_rádio Informação_de_trânsito Frequência_alternativa "
           "Tipo_de_programa Opções_de_som Dados_de_emissão Repor_definições_de_fábrica Programas_no_cartão MCU "
           "Ligação_automática Código_de_emparelhamento Sim Não Nenhum_cartão_de_memória. Som_de_teste "
           "Insira_um_cartão_com_programas. Repor_todas_as_definições? Usar_este_programa para_a_navegação? "
           "Configuração_de_áudio O_idioma_vai_mudar. Os_ecrãs_serão_reiniciados. Prima Sim para_continuar. Nível "
           "Módulo_de_disco Módulo_Bluetooth Atender_chamada Programas_regionais Áudio Sistema Informação Mais "
           "Procurar_dispositivos Notícias",
    "ESP": "Ajustes_generales Idioma Fecha Hora Reloj_de_24_horas Sonido_de_teclas Freno_de_mano Calibración_táctil "
           "Restablecer_fábrica Activado Desactivado Radiotexto Información_de_tráfico Frecuencia_alternativa "
           "Tipo_de_programa Opciones_de_sonido Datos_de_emisión Restaurar_ajustes_de_fábrica Programas_en_la_tarjeta MCU "
           "Conexión_automática Código_de_vinculación Sí No No_hay_tarjeta_de_memoria. Sonido_de_prueba "
           "Inserte_una_tarjeta_con_programas. ¿Restaurar_todos_los_ajustes? ¿Usar_este_programa para_la_navegación? "
           "Configuración_de_audio El_idioma_cambiará. Las_pantallas_se_reiniciarán. Pulse Sí para_continuar. Nivel "
           "Módulo_de_disco Módulo_Bluetooth Contestar_llamada Programas_regionales Audio Sistema Información Más "
           "Buscar_dispositivos Noticias",
    "China": "一般設定 語言 日期 時間 24小時制 按鍵音 手煞車 觸控校正 原廠重置 開 關 廣播文字 交通資訊 替代頻率 節目類型 音效選項 "
             "廣播資料 恢復原廠設定 記憶卡上的程式 MCU 自動連線 配對碼 是 否 找不到記憶卡。 測試音 請插入含有程式的記憶卡。 "
             "立即恢復所有設定？ 使用此程式 進行導航？ 音訊設定 語言即將變更。 畫面將重新啟動。 按 是 繼續。 等級 光碟模組 藍牙模組 "
             "接聽電話 地區節目 音訊 系統 資訊 更多 搜尋裝置 新聞",
    "China_jian": "常规设置 语言 日期 时间 24小时制 按键音 手刹 触摸校准 恢复出厂 开 关 广播文本 交通信息 替代频率 节目类型 音效选项 "
                  "广播数据 恢复出厂设置 存储卡上的程序 MCU 自动连接 配对码 是 否 未找到存储卡。 测试音 请插入带有程序的存储卡。 "
                  "立即恢复所有设置？ 使用此程序 进行导航？ 音频设置 语言即将更改。 屏幕将重新启动。 按 是 继续。 等级 光盘模块 蓝牙模块 "
                  "接听电话 地区节目 音频 系统 信息 更多 搜索设备 新闻",
    "Russia": "Общие_настройки Язык Дата Время 24-часовой_формат Звук_клавиш Стояночный_тормоз Калибровка_экрана "
              "Сброс_настроек Вкл. Выкл. Радиотекст Дорожная_информация Альтернативная_частота Тип_программы "
              "Параметры_звука Данные_вещания Восстановить_заводские_настройки Программы_на_карте MCU Автоподключение "
              "Код_сопряжения Да Нет Карта_памяти_не_найдена. Тестовый_сигнал Вставьте_карту_с_программами. "
              "Сбросить_все_настройки? Использовать_эту_программу для_навигации? Настройка_звука Язык_будет_изменён. "
              "Экраны_будут_перезапущены. Нажмите Да чтобы_продолжить. Уровень Модуль_диска Модуль_Bluetooth "
              "Ответ_на_звонок Региональные_программы Аудио Система Информация Ещё Поиск_устройств Новости",
    "Hebrew": "הגדרות_כלליות שפה תאריך שעה שעון_24_שעות צליל_מקשים בלם_יד כיול_מסך_מגע איפוס_למפעל פועל כבוי טקסט_רדיו "
              "מידע_תנועה תדר_חלופי סוג_תוכנית אפשרויות_צליל נתוני_שידור שחזור_הגדרות_יצרן תוכניות_בכרטיס MCU "
              "חיבור_אוטומטי קוד_צימוד כן לא לא_נמצא_כרטיס_זיכרון. צליל_בדיקה הכנס_כרטיס_עם_תוכניות. "
              "לשחזר_את_כל_ההגדרות? להשתמש_בתוכנית_זו לניווט? הגדרות_שמע השפה_תשתנה. המסכים_יופעלו_מחדש. לחץ כן "
              "כדי_להמשיך. רמה מודול_דיסק מודול_Bluetooth מענה_לשיחה תוכניות_אזוריות שמע מערכת מידע עוד חיפוש_התקנים חדשות",
    "German": "Allgemein Sprache Datum Uhrzeit 24-Stunden-Uhr Tastenton Handbremse Touch-Kalibrierung Werksreset Ein Aus "
              "Radiotext Verkehrsfunk Alternativfrequenz Programmtyp Klangoptionen Sendedaten "
              "Werkseinstellungen_wiederherstellen Programme_auf_Karte MCU Auto-Verbindung Kopplungscode Ja Nein "
              "Keine_Speicherkarte_gefunden. Testton Karte_mit_Programmen_einlegen. Alle_Einstellungen_zurücksetzen? "
              "Dieses_Programm zur_Navigation_nutzen? Audio-Einstellungen Die_Sprache_wird_geändert. "
              "Die_Anzeigen_starten_neu. Drücken_Sie Ja zum_Fortfahren. Pegel Laufwerksmodul Bluetooth-Modul "
              "Anruf_annehmen Regionalprogramme Audio System Information Mehr Geräte_suchen Nachrichten",
    "ITA": "Impostazioni_generali Lingua Data Ora Orologio_24_ore Suono_tasti Freno_a_mano Calibrazione_touch Ripristino "
           "Acceso Spento Radiotesto Info_traffico Frequenza_alternativa Tipo_di_programma Opzioni_audio "
           "Dati_di_trasmissione Ripristina_impostazioni_di_fabbrica Programmi_sulla_scheda MCU Connessione_automatica "
           "Codice_di_abbinamento Sì No Nessuna_scheda_di_memoria. Suono_di_prova Inserire_una_scheda_con_programmi. "
           "Ripristinare_tutte_le_impostazioni? Usare_questo_programma per_la_navigazione? Impostazioni_audio "
           "La_lingua_cambierà. Le_schermate_si_riavviano. Premere Sì per_continuare. Livello Modulo_disco "
           "Modulo_Bluetooth Rispondi_alla_chiamata Programmi_regionali Audio Sistema Informazioni Altro "
           "Cerca_dispositivi Notizie",
    "Dutch": "Algemene_instellingen Taal Datum Tijd 24-uursklok Toetsgeluid Handrem Aanraakkalibratie Fabrieksreset Aan Uit "
             "Radiotekst Verkeersinformatie Alternatieve_frequentie Programmatype Geluidsopties Uitzendgegevens "
             "Fabrieksinstellingen_herstellen Programma's_op_kaart MCU Automatisch_verbinden Koppelcode Ja Nee "
             "Geen_geheugenkaart_gevonden. Testtoon Plaats_een_kaart_met_programma's. Alle_instellingen_herstellen? "
             "Dit_programma_gebruiken voor_navigatie? Audio-instellingen De_taal_wordt_gewijzigd. "
             "De_schermen_starten_opnieuw. Druk_op Ja om_door_te_gaan. Niveau Schijfmodule Bluetooth-module "
             "Oproep_aannemen Regionale_programma's Audio Systeem Informatie Meer Apparaten_zoeken Nieuws",
    "French": "Réglages_généraux Langue Date Heure Horloge_24_heures Bip_des_touches Frein_à_main Calibrage_tactile "
              "Réinitialisation Activé Désactivé Radiotexte Infos_trafic Fréquence_alternative Type_de_programme "
              "Options_du_son Données_de_diffusion Restaurer_les_réglages_d'usine Programmes_sur_la_carte MCU "
              "Connexion_auto Code_d'appairage Oui Non Aucune_carte_mémoire_trouvée. Son_de_test "
              "Insérez_une_carte_avec_programmes. Restaurer_tous_les_réglages_? Utiliser_ce_programme "
              "pour_la_navigation_? Réglages_audio La_langue_va_changer. Les_écrans_redémarrent. Appuyez_sur Oui "
              "pour_continuer. Niveau Module_disque Module_Bluetooth Répondre_à_l'appel Programmes_régionaux Audio "
              "Système Informations Plus Rechercher_des_appareils Actualités",
}

# The entries the audio pages show (tone, sound field, subwoofer, sound option, test sound, the
# first-use language setup), in the order of AUDIO.
AUDIO = [20, 21, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 74, 75, 77, 78, 79, 80, 82, 85, 92, 93, 95, 147, 186, 187]
AUDIO_TR = {
    "POR": "Tonalidade Campo_sonoro Graves Médios Agudos Utilizador Rock Pop Jazz Clássica Voz Plano Dança Esquerda "
           "Direita Repor_posição Fader Balanço Subwoofer Nível_do_subwoofer Loudness Configurar_idioma Idioma_do_menu "
           "Confirmar Zona_de_audição Todos_os_altifalantes A_tocar_o_som_de_teste",
    "ESP": "Tono Campo_sonoro Graves Medios Agudos Usuario Rock Pop Jazz Clásica Voz Plano Dance Izquierda Derecha "
           "Restablecer_posición Fader Balance Subwoofer Nivel_del_subwoofer Sonoridad Configurar_idioma Idioma_del_menú "
           "Confirmar Zona_de_escucha Todos_los_altavoces Reproduciendo_sonido_de_prueba",
    "China": "音調 音場 低音 中音 高音 使用者 搖滾 流行 爵士 古典 人聲 平直 舞曲 左 右 重置位置 前後平衡 左右平衡 重低音 重低音等級 響度 "
             "語言設定 選單語言 確認 聆聽區域 全部喇叭 正在播放測試音",
    "China_jian": "音调 音场 低音 中音 高音 用户 摇滚 流行 爵士 古典 人声 平直 舞曲 左 右 重置位置 前后平衡 左右平衡 低音炮 低音炮音量 响度 "
                  "语言设置 菜单语言 确认 聆听区域 全部扬声器 正在播放测试音",
    "Russia": "Тембр Звуковое_поле Низкие Средние Высокие Польз. Рок Поп Джаз Классика Вокал Ровный Танцевальный Левый "
              "Правый Сброс_позиции Фейдер Баланс Сабвуфер Уровень_сабвуфера Тонкомпенсация Настройка_языка Язык_меню "
              "Подтвердить Зона_прослушивания Все_динамики Звучит_тестовый_сигнал",
    "Hebrew": "טון שדה_צליל בס אמצע טרבל משתמש רוק פופ ג'אז קלאסי קולי שטוח דאנס שמאל ימין איפוס_מיקום פיידר איזון "
              "סאבוופר עוצמת_סאבוופר פיצוי_עוצמה הגדרת_שפה שפת_תפריט אישור אזור_האזנה כל_הרמקולים מנגן_צליל_בדיקה",
    "German": "Klang Klangfeld Bass Mitten Höhen Benutzer Rock Pop Jazz Klassik Stimme Linear Dance Links Rechts "
              "Position_zurücksetzen Fader Balance Subwoofer Subwoofer-Pegel Loudness Spracheinrichtung Menüsprache "
              "Bestätigen Hörzone Alle_Lautsprecher Testton_wird_gespielt",
    "ITA": "Tono Campo_sonoro Bassi Medi Alti Utente Rock Pop Jazz Classica Voce Piatto Dance Sinistra Destra "
           "Ripristina_posizione Fader Bilanciamento Subwoofer Livello_subwoofer Loudness Impostazione_lingua Lingua_del_menu "
           "Conferma Zona_di_ascolto Tutti_gli_altoparlanti Riproduzione_suono_di_prova",
    "Dutch": "Klank Geluidsveld Lage_tonen Middentonen Hoge_tonen Gebruiker Rock Pop Jazz Klassiek Stem Vlak Dance Links "
             "Rechts Positie_herstellen Fader Balans Subwoofer Subwooferniveau Loudness Taal_instellen Menutaal Bevestigen "
             "Luisterzone Alle_luidsprekers Testtoon_wordt_gespeeld",
    "French": "Tonalité Champ_sonore Graves Médiums Aigus Utilisateur Rock Pop Jazz Classique Voix Plat Dance Gauche Droite "
              "Réinitialiser_la_position Fader Balance Caisson_de_basses Niveau_du_caisson Loudness Configuration_de_la_langue "
              "Langue_des_menus Confirmer Zone_d'écoute Tous_les_haut-parleurs Lecture_du_son_de_test",
}

# The entries the group C5 page shows besides those above, in the order of C5.
C5 = [143, 145, 146, 148, 149, 150, 154, 155, 156, 159, 180, 181, 195]
C5_TR = {
    "POR": "Modo Opções_de_fábrica Atraso Condutor Todos_os_lugares Lugares_da_frente Aplica-se_após_reiniciar Região "
           "Logótipo Amplificador Banda_de_rádio_OIRT Usada_na_Rússia Aguarde",
    "ESP": "Modo Opciones_de_fábrica Retardo Conductor Todos_los_asientos Asientos_delanteros Se_aplica_tras_reiniciar "
           "Región Logotipo Amplificador Banda_de_radio_OIRT Usada_en_Rusia Espere",
    "China": "模式 原廠選項 延遲 駕駛座 全部座位 前座 重新啟動後生效 地區 標誌 擴大機 OIRT廣播頻段 用於俄羅斯 請稍候",
    "China_jian": "模式 出厂选项 延迟 驾驶座 全部座位 前排座位 重启后生效 地区 标志 功放 OIRT广播频段 用于俄罗斯 请稍候",
    "Russia": "Режим Заводские_настройки Задержка Водитель Все_места Передние_места Вступит_в_силу_после_перезапуска "
              "Регион Логотип Усилитель Диапазон_OIRT Используется_в_России Подождите",
    "Hebrew": "מצב אפשרויות_יצרן השהיה נהג כל_המושבים מושבים_קדמיים יחול_לאחר_הפעלה_מחדש אזור לוגו מגבר "
              "תחום_רדיו_OIRT בשימוש_ברוסיה נא_להמתין",
    "German": "Modus Werksoptionen Verzögerung Fahrer Alle_Sitze Vordersitze Gilt_nach_Neustart Region Logo Verstärker "
              "Radioband_OIRT In_Russland_genutzt Bitte_warten",
    "ITA": "Modalità Opzioni_di_fabbrica Ritardo Conducente Tutti_i_posti Posti_anteriori Valido_dopo_il_riavvio Regione "
           "Logo Amplificatore Banda_radio_OIRT Usata_in_Russia Attendere",
    "Dutch": "Modus Fabrieksopties Vertraging Bestuurder Alle_stoelen Voorstoelen Geldt_na_herstart Regio Logo Versterker "
             "Radioband_OIRT Gebruikt_in_Rusland Even_geduld",
    "French": "Mode Options_d'usine Retard Conducteur Toutes_les_places Places_avant Appliqué_après_redémarrage Région "
              "Logo Amplificateur Bande_radio_OIRT Utilisée_en_Russie Patientez",
}

# The entries the group C6 page shows, in the order of C6.
C6 = [151, 152, 153, 160, 161, 162, 163, 164, 176, 177, 178, 196]
C6_TR = {
    "POR": "Veículo Teclas_do_volante Aprender Limpar Volume_+ Volume_- Seguinte Anterior Teclas_aprendidas "
           "Mantenha_uma_tecla_do_volante premida_até_ser_guardada. Não_disponível",
    "ESP": "Vehículo Teclas_del_volante Aprender Borrar Volumen_+ Volumen_- Siguiente Anterior Teclas_aprendidas "
           "Mantenga_una_tecla_del_volante hasta_que_se_guarde. No_disponible",
    "China": "車輛 方向盤按鍵 學習 清除 音量+ 音量- 下一首 上一首 已學習按鍵 按住方向盤按鍵 直到儲存完成。 無法使用",
    "China_jian": "车辆 方向盘按键 学习 清除 音量+ 音量- 下一曲 上一曲 已学习按键 按住方向盘按键 直到保存完成。 不可用",
    "Russia": "Автомобиль Кнопки_руля Обучение Очистить Громкость_+ Громкость_- Следующий Предыдущий Изученные_кнопки "
              "Удерживайте_кнопку_руля до_её_сохранения. Недоступно",
    "Hebrew": "רכב מקשי_הגה למידה ניקוי עוצמה_+ עוצמה_- הבא הקודם מקשים_שנלמדו החזק_מקש_הגה עד_שיישמר. לא_זמין",
    "German": "Fahrzeug Lenkradtasten Anlernen Löschen Lautstärke_+ Lautstärke_- Weiter Zurück Angelernte_Tasten "
              "Eine_Lenkradtaste_halten bis_sie_gespeichert_ist. Nicht_verfügbar",
    "ITA": "Veicolo Tasti_al_volante Apprendi Cancella Volume_+ Volume_- Successivo Precedente Tasti_appresi "
           "Tenere_premuto_un_tasto_al_volante finché_non_viene_salvato. Non_disponibile",
    "Dutch": "Voertuig Stuurwieltoetsen Leren Wissen Volume_+ Volume_- Volgende Vorige Geleerde_toetsen "
             "Houd_een_stuurwieltoets_ingedrukt tot_hij_is_opgeslagen. Niet_beschikbaar",
    "French": "Véhicule Commandes_au_volant Apprendre Effacer Volume_+ Volume_- Suivant Précédent Touches_apprises "
              "Maintenez_une_commande_au_volant jusqu'à_son_enregistrement. Non_disponible",
}


def write(path, texts):
    lines = ["; Setting program texts: one LANGUAGE element per entry, in entry order", "<START/>"]
    for n in range(COUNT):
        tid, text = texts[n]
        assert " " not in text and ";" not in text and "<!" not in text, text
        lines.append(f"<Type=LANGUAGE TextId={tid} TextFont={FONT} Text={text}/>")
    lines += ["<END/>", "<FILEEND/>"]
    data = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + data.encode("utf-16-le"))


def main():
    out = sys.argv[1]
    write(f"{out}/Setting_homeTxtEN.inf", EN)
    for suffix, words in TR.items():
        assert len(words) == len(SHOWN), suffix
        texts = dict(EN)
        for n, word in zip(SHOWN, words):
            texts[n] = (EN[n][0], word)
        page_words = PAGES_TR[suffix].split(" ")
        assert len(page_words) == len(PAGES), (suffix, len(page_words))
        for n, word in zip(PAGES, page_words):
            texts[n] = (EN[n][0], word)
        audio_words = AUDIO_TR[suffix].split(" ")
        assert len(audio_words) == len(AUDIO), (suffix, len(audio_words))
        for n, word in zip(AUDIO, audio_words):
            texts[n] = (EN[n][0], word)
        c5_words = C5_TR[suffix].split(" ")
        assert len(c5_words) == len(C5), (suffix, len(c5_words))
        for n, word in zip(C5, c5_words):
            texts[n] = (EN[n][0], word)
        c6_words = C6_TR[suffix].split(" ")
        assert len(c6_words) == len(C6), (suffix, len(c6_words))
        for n, word in zip(C6, c6_words):
            texts[n] = (EN[n][0], word)
        write(f"{out}/Setting_homeTxt{suffix}.inf", texts)


main()
