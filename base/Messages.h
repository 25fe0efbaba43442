#pragma once
// Every text the program shows or writes in Bulgarian, written once in UTF-8.
// The windows take them as they are; the core converts them to CP1251 bytes
// (base::utf8ToCp1251) where a rule works on them.
#include <string_view>

namespace msg {

// Main window
inline constexpr std::string_view kRecordCount = "Брой въпроси: ";
inline constexpr std::string_view kRecordCountDesign = "Брой на думи";
inline constexpr std::string_view kFromQuestion = "От кой въпрос да започна:";
inline constexpr std::string_view kHowMany = "На колко въпроса ще отговаряш";
inline constexpr std::string_view kLesson = "Урок";
inline constexpr std::string_view kLessonHint = "Отговаряне на избраните въпроси";
inline constexpr std::string_view kSortOn = "Сортиране по брояч";
inline constexpr std::string_view kSortOff = "Без сортиране";
inline constexpr std::string_view kWithSort = "Със сортиране";
inline constexpr std::string_view kChosenQuestions = "Избрани въпроси";
inline constexpr std::string_view kEnglishQuestions = "Въпросите са Английски";
inline constexpr std::string_view kBulgarianQuestions = "Въпросите са Български";
inline constexpr std::string_view kDelete = "Изтриване";
inline constexpr std::string_view kJoke = "Шегичка";

// Main menu
inline constexpr std::string_view kMenuFile = "Файл";
inline constexpr std::string_view kMenuLoad = "Зареждане";
inline constexpr std::string_view kMenuLoadHint = "Зареждане на файла";
inline constexpr std::string_view kMenuEdit = "Редакция";
inline constexpr std::string_view kMenuAddFromInternet = "Добавяне от интернет";
inline constexpr std::string_view kMenuQuestionChoice = "Избор на въпроси";
inline constexpr std::string_view kMenuSortByCount = "Сортиране";
inline constexpr std::string_view kMenuWipe = "Забърсване";
inline constexpr std::string_view kMenuOfCounter = "на брояча";
inline constexpr std::string_view kMenuWithWord = "С дума";
inline constexpr std::string_view kMenuHelp = "Помощ";
inline constexpr std::string_view kMenuExit = "Изход";
inline constexpr std::string_view kMenuBreakOfWords = "Разбиване файла на думи";
inline constexpr std::string_view kMenuConfirm = "Потвърди!";

// Sample record used when words.DBT is missing at start-up
inline constexpr std::string_view kSampleEnglish = "Hello how are you?";
inline constexpr std::string_view kSampleBulgarian = "Здрасти как си ти?";
inline constexpr std::string_view kSampleTranscription = "хелло хау аре юу";

// Lesson selection
inline constexpr std::string_view kNotThatMany = "Няма толкова въпроси в базата данни";
inline constexpr std::string_view kEnterAboveZero = "Въведи число по-голямо от 0";
inline constexpr std::string_view kNotAnsweredThatMany = "Не си отговарял натолкова данни";
inline constexpr std::string_view kWithWordCaption = "Изречения с определена дума";
inline constexpr std::string_view kWithWordPrompt = "Въведи думата на английски";

// Drill window
inline constexpr std::string_view kLeft = "Остават още: ";
inline constexpr std::string_view kWordCount = "Брой думи: ";
inline constexpr std::string_view kExit = "Изход";
inline constexpr std::string_view kSearch = "Търсене";

// Editor window
inline constexpr std::string_view kWrite = "Запис";
inline constexpr std::string_view kWriteHint = "Записване на редакцията";
inline constexpr std::string_view kDeleteLineHint = "Изтриване на текущ ред";
inline constexpr std::string_view kAskDeleteRow = "Да изтрия ли ред ";

// History
inline constexpr std::string_view kHistoryHeader =
    "!  Въпроси  ! Начало ! Брой !   Дата   !    Час   ! Тип сортиране ! Име на фйла";

// Text tools
inline constexpr std::string_view kWorking = "Почакай! Работя.";
inline constexpr std::string_view kNoDictionary = "Липсва файла DICT.INI";
inline constexpr std::string_view kWordListWords = "думи";
inline constexpr std::string_view kWordListTranscription = "уордс";
inline constexpr std::string_view kSaved = "Записано";
inline constexpr std::string_view kNoSentences = "Липсва файла sentences.DBT";
inline constexpr std::string_view kNotWebAddress =
    "Адресът в AddressSend.TXT не е уеб адрес: той трябва да започва с http:// или https://";

// Speech and the transcription suggestion
inline constexpr std::string_view kMenuSpeech = "Говор";
inline constexpr std::string_view kMenuSpeakQuestions = "Изговаряне на английските въпроси";
inline constexpr std::string_view kNoSoundDevice =
    "Изговарянето не е достъпно: няма звуково устройство.";
inline constexpr std::string_view kNoSpeechData =
    "Изговарянето не е достъпно: липсват данните на espeak-ng (пакетът espeak-ng-data).";
inline constexpr std::string_view kNoTranscriptionData =
    "Транскрипцията не е достъпна: липсват данните на espeak-ng (пакетът espeak-ng-data).";
inline constexpr std::string_view kTranscribe = "Транскрипции";
inline constexpr std::string_view kTranscribeHint =
    "Попълване на празните транскрипции (F6 - само на текущия ред)";
inline constexpr std::string_view kNoEmptyTranscriptions = "Няма празни транскрипции.";
inline constexpr std::string_view kAskFillTranscriptions =
    "Празни транскрипции: %1. Да ги попълня ли?";
inline constexpr std::string_view kFillingTranscriptions = "Попълване на транскрипциите...";
inline constexpr std::string_view kFilledTranscriptions = "Попълнени транскрипции: %1";

// Import and export of other programs' vocabularies (%1, %2: the parts filled in)
inline constexpr std::string_view kQuoteNotClosed =
    "Кавичките, отворени на ред %1, не са затворени";
inline constexpr std::string_view kAfterClosingQuote =
    "Неочакван знак след затварящите кавички на ред %1";
inline constexpr std::string_view kNotRegularFile = "„%1“ не е обикновен файл";
// A file of the working folder that is a symbolic link is not read through it.
inline constexpr std::string_view kLinkRefused =
    "„%1“ е символна връзка и не се чете; файл от друга папка отворете със „Зареждане“";
inline constexpr std::string_view kFolderLinkRefused =
    "„%1“ е символна връзка, а не папка; програмата не записва през връзки";
inline constexpr std::string_view kTooLarge = "Файлът „%1“ е по-голям от %2 MB";
inline constexpr std::string_view kNulByte = "Файлът не е текст: нулев байт на ред %1";
inline constexpr std::string_view kNotUtf8 = "Текстът не е в UTF-8: неправилен байт на ред %1";
inline constexpr std::string_view kNoRecords = "Във файла няма записи за внасяне";
inline constexpr std::string_view kLostChars =
    "%1 знака не се побират в Windows-1251 и ще бъдат записани като „?“ (редове %2)";
inline constexpr std::string_view kLostCharsOneLine =
    "%1 знака не се побират в Windows-1251 и ще бъдат записани като „?“ (ред %2)";
inline constexpr std::string_view kLostOneChar =
    "1 знак не се побира в Windows-1251 и ще бъде записан като „?“ (ред %2)";
inline constexpr std::string_view kAndMore = " и още %1";
inline constexpr std::string_view kBadCounterOneLine =
    "Брояч, който не е цяло число, ще спре урока при този запис (ред %1)";
inline constexpr std::string_view kBadCounters =
    "Броячи, които не са цели числа, ще спрат урока при тези записи (редове %1)";
inline constexpr std::string_view kNotKvtml = "Това не е речник kvtml: основният елемент е <%1>";
inline constexpr std::string_view kKvtmlVersion =
    "Поддържа се само kvtml версия 1 и 2, а файлът е версия „%1“";
inline constexpr std::string_view kXmlError = "Грешка в XML на ред %1: %2";
inline constexpr std::string_view kNoXml = "Във файла няма XML документ";
// Limits that keep a hostile file from taking the program's memory or time.
inline constexpr std::string_view kXmlTooDeep =
    "Грешка в XML на ред %1: елементите са вложени на повече от %2 нива";
inline constexpr std::string_view kXmlTooManyAttributes =
    "Грешка в XML на ред %1: елементът има повече от %2 атрибута";
inline constexpr std::string_view kXmlTextTooLong =
    "Грешка в XML на ред %1: препратките към обекти разгръщат текста далеч над размера на файла";
inline constexpr std::string_view kTooManyColumns = "Записът на ред %1 има повече от %2 колони";
inline constexpr std::string_view kTooManyRecords =
    "Записите във файла са повече от %1, най-многото за една база (ред %2)";
inline constexpr std::string_view kTooManyIdentifiers = "Речникът има повече от %1 езика (ред %2)";
inline constexpr std::string_view kOutOfMemory = "Няма достатъчно памет.";
inline constexpr std::string_view kReadingImport = "Четене на „%1“...";
inline constexpr std::string_view kBuildingImport = "Създаване на базата...";
inline constexpr std::string_view kUnknownExportKind =
    "Непознат вид файл за изнасяне: „%1“ (името трябва да завършва на .kvtml, .tsv или .apkg)";
inline constexpr std::string_view kReplacedForXml =
    "%1 управляващи знака, които XML не допуска, са записани като „?“";
inline constexpr std::string_view kImported = "Внесени са %1 записа във файла „%2“";
inline constexpr std::string_view kLoadImported = "Да заредя ли „%1“?";
inline constexpr std::string_view kExported = "Изнесени са %1 записа във файла „%2“";
inline constexpr std::string_view kFileExists = "Файлът „%1“ вече съществува; изберете друго име";
inline constexpr std::string_view kReplaceFile = "Файлът „%1“ вече съществува. Да бъде ли заменен?";
inline constexpr std::string_view kContinue = "Да продължа ли?";
inline constexpr std::string_view kKvtmlPronunciationColumn = "%1, произношение";
inline constexpr std::string_view kKvtmlErrorsColumn = "%1, грешки";
inline constexpr std::string_view kBadPackage = "Това не е здрав пакет на Anki: %1";
// A system library that Anki's packages need could not be opened.
inline constexpr std::string_view kMissingLibrary =
    "Пакетите на Anki не могат да се четат и пишат без системната библиотека %1: %2";
inline constexpr std::string_view kNoZip = "файлът не е архив ZIP";
// A ZIP given to the import that holds no Anki collection.
inline constexpr std::string_view kZipNoPackage =
    "Файлът е архив ZIP, а не пакет на Anki: внасят се речници kvtml, текст CSV или TSV и пакети "
    "на Anki (.apkg)";
inline constexpr std::string_view kMnemosyneCards =
    "Файлът е пакет „.cards“ на Mnemosyne: картите му се внасят като текст, изнесен от Mnemosyne "
    "с File > Export, „Tab-separated text files“";
inline constexpr std::string_view kNoCollection = "в архива няма колекция collection.anki2";
inline constexpr std::string_view kPackageTooLarge =
    "Колекцията в пакета на Anki се разгъща на повече от %1 MB; такъв пакет не е колекция";
inline constexpr std::string_view kNotesTooLong =
    "бележките са повече, отколкото колекцията побира";
inline constexpr std::string_view kPackageTooSlow = "четенето на бележките не свършва";
inline constexpr std::string_view kColumnsLeftOut = "Колоните с текст %1 не се внасят";
inline constexpr std::string_view kBadUtf16 = "Текстът не е в UTF-16: непълен знак на ред %1";
inline constexpr std::string_view kReadAsEncoding =
    "Текстът не е в UTF-8 и е прочетен като %1; --encoding=utf-8 го чете като UTF-8";
inline constexpr std::string_view kIpaLeftOut =
    "Произношението в IPA не е транскрипция на кирилица и е оставено празно (редове %1)";
inline constexpr std::string_view kIpaLeftOutOneLine =
    "Произношението в IPA не е транскрипция на кирилица и е оставено празно (ред %1)";
inline constexpr std::string_view kOneRecordSwallows =
    "Целият файл е един запис с %1 полета: може би картите са разделени с друг знак "
    "(--card-separator или „Между картите“)";
inline constexpr std::string_view kOneRecordOneFieldSwallows =
    "Целият файл е един запис с едно поле: може би картите са разделени с друг знак "
    "(--card-separator или „Между картите“)";
// The kind of base an import writes: its default and the options that change it.
inline constexpr std::string_view kImportAsWordList =
    "Базата ще бъде списък с думи (картите са кратки); --sentences я прави списък с изречения";
inline constexpr std::string_view kImportAsMarkedWordList =
    "Базата ще бъде списък с думи (първият запис е WORDS); --sentences я прави списък с изречения";
inline constexpr std::string_view kImportAsSaidWordList =
    "Базата ще бъде списък с думи, както казва файлът; --sentences я прави списък с изречения";
inline constexpr std::string_view kImportAsSaidSentences =
    "Базата ще бъде списък с изречения, както казва файлът; --words я прави списък с думи";
inline constexpr std::string_view kImportAsSentences =
    "Базата ще бъде списък с изречения; --words я прави списък с думи";

// Editor: search
inline constexpr std::string_view kSearchLabel = "Търсене:";
inline constexpr std::string_view kSearchHint =
    "Търси във всички клетки, без значение от главни и малки букви (F3 следващо, Shift+F3 "
    "предишно, Esc затваря)";
inline constexpr std::string_view kHitOf = "%1 от %2";
inline constexpr std::string_view kNoHit = "няма";

// Main window: import and export
inline constexpr std::string_view kMenuImport = "Внасяне...";
inline constexpr std::string_view kMenuImportHint =
    "Нова база от речник kvtml, от текст CSV/TSV или от пакет на Anki";
inline constexpr std::string_view kMenuExport = "Изнасяне...";
inline constexpr std::string_view kMenuExportHint =
    "Текущата база като речник kvtml, като текст с табулации или като пакет на Anki";
inline constexpr std::string_view kImportFilter =
    "Речници, текст и пакети на Anki (*.kvtml *.csv *.tsv *.tab *.txt *.apkg);;Всички файлове "
    "(*)";
inline constexpr std::string_view kBaseFilter = "DBT (*.DBT)";
inline constexpr std::string_view kExportFilter =
    "Речник kvtml (*.kvtml);;Текст с табулации (*.tsv);;Пакет на Anki (*.apkg)";
inline constexpr std::string_view kNewBaseCaption = "Име на новата база";
inline constexpr std::string_view kExportCaption = "Изнасяне на базата";

// Import dialog
inline constexpr std::string_view kColumnsCaption = "Колони на внасяния текст";
inline constexpr std::string_view kSeparator = "Разделител:";
inline constexpr std::string_view kComma = "запетая ,";
inline constexpr std::string_view kSemicolon = "точка и запетая ;";
inline constexpr std::string_view kTab = "табулация";
inline constexpr std::string_view kHeaderLine = "Първият ред е заглавен";
inline constexpr std::string_view kCardSeparator = "Между картите:";
inline constexpr std::string_view kCardLineEnd = "нов ред";
inline constexpr std::string_view kPipe = "черта |";
inline constexpr std::string_view kHtmlFields = "Полетата са HTML";
inline constexpr std::string_view kEncoding = "Кодировка:";
inline constexpr std::string_view kColumnNone = "(няма)";
inline constexpr std::string_view kColumnN = "Колона %1";
inline constexpr std::string_view kTargetEnglish = "Английски:";
inline constexpr std::string_view kTargetBulgarian = "Български:";
inline constexpr std::string_view kTargetTranscription = "Транскрипция:";
inline constexpr std::string_view kTargetEnglishCounter = "Брояч англ.:";
inline constexpr std::string_view kTargetBulgarianCounter = "Брояч бълг.:";
inline constexpr std::string_view kPreview = "Първите записи, както ще бъдат внесени:";
inline constexpr std::string_view kPreviewRecords = "Записи: %1";
// After the count: the records that hold no text, which the import leaves out.
inline constexpr std::string_view kPreviewEmptyLeftOut = " (и %1 празни, които не се внасят)";
inline constexpr std::string_view kBaseKind = "Вид на базата:";
inline constexpr std::string_view kKindWords = "списък с думи";
inline constexpr std::string_view kKindSentences = "списък с изречения";
inline constexpr std::string_view kSuggestedWords = "предложено: картите са кратки";
inline constexpr std::string_view kSuggestedMarker = "предложено: първият запис е WORDS";
inline constexpr std::string_view kSuggestedSentences = "предложено: картите са изречения";
inline constexpr std::string_view kSuggestedSaid = "предложено: така казва файлът";
inline constexpr std::string_view kSwapLanguages = "Размяна на езиците";
inline constexpr std::string_view kOk = "Внасяне";
inline constexpr std::string_view kCancel = "Отказ";

// Command line
// %1: the name the program was called by
inline constexpr std::string_view kUsageHead = "Употреба: %1 [опция ...]\n"
                                               "Без опции програмата отваря своите прозорци.\n";
inline constexpr std::string_view kUsageHelp = "  --help  този текст\n";
inline constexpr std::string_view kUsageImport =
    "  --import ВХОД ИЗХОД.DBT [--separator=,|;|tab] [--header|--no-header] "
    "[--columns=А,Б,Т,Б1,Б2] [--words|--sentences]\n"
    "          [--card-separator=;|'|'] [--html|--no-html] [--encoding=utf-8|windows-1251]\n"
    "          внася речник kvtml или текст CSV/TSV в UTF-8 в нова база ИЗХОД.DBT;\n"
    "          --columns дава номерата (от 1) на колоните за английски, български,\n"
    "          транскрипция и двата брояча, 0 за никоя; --words или --sentences прави\n"
    "          базата списък с думи или с изречения (без тях: думи, ако картите са кратки);\n"
    "          --card-separator дава знака между картите освен новия ред, --html маха\n"
    "          етикетите от полетата, --separator приема и всеки друг знак; текст, който\n"
    "          не е в UTF-8, се чете като Windows-1251 (UTF-16 с маркер за ред на байтовете)\n";
inline constexpr std::string_view kUsageExport =
    "  --export ВХОД.DBT ИЗХОД.kvtml|ИЗХОД.tsv|ИЗХОД.apkg\n"
    "          изнася базата като речник kvtml, като текст с табулации в UTF-8 или като\n"
    "          пакет на Anki (английски отпред, български и транскрипция отзад)\n";
inline constexpr std::string_view kUsageTranscribe =
    "  --transcribe\n"
    "          чете английски редове (UTF-8) от стандартния вход и за всеки пише ред\n"
    "          \"английски<TAB>транскрипция\" (UTF-8) на стандартния изход\n";
inline constexpr std::string_view kBadArguments = "Неправилни аргументи за %1; вижте --help";
inline constexpr std::string_view kUnknownArgument = "Непознат аргумент „%1“; вижте --help";
inline constexpr std::string_view kUsageFitSchedule =
    "  --fit-schedule [ПАПКА]\n"
    "          нагласява графика за преговор FSRS-6 по дневника с отговорите на папката\n"
    "          и го пази в TORVIK.INI, ако предсказва по-добре; пише за всеки график\n"
    "          логаритмичната загуба, RMSE(bins) и броя на преговорите, по които е мерен\n";
// %1: the reviews the fit learns from
inline constexpr std::string_view kFitTableHead =
    "График                   Лог. загуба  RMSE(bins)  Преговори (по-късните; обучение по %1)";
inline constexpr std::string_view kSchedulerSm2 = "SM-2";
inline constexpr std::string_view kSchedulerFsrsDefault = "FSRS-6 по подразбиране";
inline constexpr std::string_view kSchedulerFsrsFitted = "FSRS-6 нагласен";
// %1: the threshold
inline constexpr std::string_view kFitTooFew =
    "Преговорите са твърде малко за нагласяване (нужни са поне %1); графикът остава по "
    "подразбиране.";
inline constexpr std::string_view kFitKept = "Нагласените параметри са запазени в TORVIK.INI.";
inline constexpr std::string_view kFitNotBetter =
    "Нагласените параметри не предсказват по-добре от тези по подразбиране и не са запазени.";
inline constexpr std::string_view kImportFailed = "Внасянето не успя: %1";
inline constexpr std::string_view kExportFailed = "Изнасянето не успя: %1";

// Progress: review today and the statistics window
inline constexpr std::string_view kMenuProgress = "Напредък";
inline constexpr std::string_view kMenuReviewToday = "Преговор за днес";
inline constexpr std::string_view kMenuStatistics = "Статистика";
inline constexpr std::string_view kDueToday = "За преговор днес: ";
inline constexpr std::string_view kReviewLesson = "Преговор за днес";
inline constexpr std::string_view kNothingDue = "Днес няма въпроси за преговор";
inline constexpr std::string_view kStatisticsCaption = "Статистика";
inline constexpr std::string_view kChartAnswers = "Отговори по дни";
inline constexpr std::string_view kChartLessons = "Уроци по дни";
inline constexpr std::string_view kChartRightFirst = "Верни първи отговори по дни, %";
inline constexpr std::string_view kChartDue = "За преговор в следващите дни";
inline constexpr std::string_view kScheduleGroup = "График за преговор";
inline constexpr std::string_view kSchedulerLabel = "График:";
inline constexpr std::string_view kRetentionLabel = "Желано задържане:";
inline constexpr std::string_view kColScheduler = "График";
inline constexpr std::string_view kColLogLoss = "Лог. загуба";
inline constexpr std::string_view kColRmseBins = "RMSE(bins)";
inline constexpr std::string_view kColReviews = "Преговори";
// A figure with nothing to measure it by yet.
inline constexpr std::string_view kNothingMeasured = "—";
inline constexpr std::string_view kFitButton = "Нагласи по дневника";
inline constexpr std::string_view kFitCancel = "Откажи";
// %1 measured retention, %2 its reviews, %3 desired, %4 due in 30 days, %5 leeches
inline constexpr std::string_view kScheduleSummary =
    "Измерено задържане: %1 (от %2 преговора), желано: %3. За преговор в следващите 30 дни: "
    "%4. Записи с поне 8 пропуска: %5.";
// %1 the threshold, %2 the reviews there are
inline constexpr std::string_view kFitNeedsMore =
    "За нагласяване са нужни поне %1 преговора преди задържаните по-късни (сега %2).";
inline constexpr std::string_view kFitRunning = "Нагласяване...";
inline constexpr std::string_view kFitCancelled = "Нагласяването е отказано.";
inline constexpr std::string_view kChartCounters = "Записи по стойност на брояча";
inline constexpr std::string_view kSetAnswers = "Отговори";
inline constexpr std::string_view kSetAnswersFromHistory = "Въпроси от историята";
inline constexpr std::string_view kSetLessons = "Уроци";
inline constexpr std::string_view kSetRightFirst = "Верни първи отговори";
inline constexpr std::string_view kSetEnglish = "Английски въпроси";
inline constexpr std::string_view kSetBulgarian = "Български въпроси";
inline constexpr std::string_view kToday = "днес";
inline constexpr std::string_view kCounterEmpty = "няма";
inline constexpr std::string_view kCounterOther = "друго";
inline constexpr std::string_view kStreak = "Дни подред с урок: ";
inline constexpr std::string_view kLongestStreak = "най-много: ";
inline constexpr std::string_view kLoggedAnswers = "Отговори в дневника: ";
inline constexpr std::string_view kBrokenLines = "повредени редове: ";
inline constexpr std::string_view kHistoryLessons = "Уроци в историята: ";
inline constexpr std::string_view kHistoryQuestions = "въпроси: ";
inline constexpr std::string_view kFirstDay = "от ";
inline constexpr std::string_view kHardest = "Най-трудните записи";
inline constexpr std::string_view kHardestOrder =
    "Най-много грешни отговори в дневника отгоре, при равен брой — по-големият брояч на "
    "грешки от посоките, в които записът е питан. Празен брояч (непитана посока) и брояч, "
    "който не е число, не се броят.";
// What a screen reader says of a chart: its title, then its figures, or a
// summary of them when there are many.
inline constexpr std::string_view kChartFigures = "%1: %2";
inline constexpr std::string_view kNoFigures = "няма данни";
inline constexpr std::string_view kFigure = "%1 — %2";
inline constexpr std::string_view kFigureFromHistory = "%1 — %2 от историята";
inline constexpr std::string_view kFigurePair = "%1 — английски: %2, български: %3";
inline constexpr std::string_view kFiguresOfDays = "%1 дни, общо %2, най-много %3 на %4";
inline constexpr std::string_view kFiguresOfShare = "%1 дни, от %2% до %3%";
inline constexpr std::string_view kFiguresOfPairs =
    "общо — английски: %1, български: %2; най-много при %3";
inline constexpr std::string_view kColEnglish = "Английски";
inline constexpr std::string_view kColBulgarian = "Български";
inline constexpr std::string_view kColWrong = "Грешни";
inline constexpr std::string_view kColAnswers = "Отговори";
inline constexpr std::string_view kColEnglishCounter = "Брояч англ.";
inline constexpr std::string_view kColBulgarianCounter = "Брояч бълг.";

// A base changed on disk while it was open here (another copy of the program,
// a text editor, a sync program).
inline constexpr std::string_view kChangedOnDisk =
    "Файлът „%1“ е променен, откакто е зареден (от друга програма или от друго копие на "
    "тази). Какво да направя с промените в този прозорец?";
inline constexpr std::string_view kLoadAsItIsNow = "Зареди файла, както е сега";
inline constexpr std::string_view kWriteOverIt = "Запиши таблицата върху него";
inline constexpr std::string_view kAskLoseEdits =
    "Промените в този прозорец ще се загубят. Да заредя ли файла, както е сега?";
inline constexpr std::string_view kMergedButLost =
    "Файлът „%1“ беше променен, докато урокът вървеше. Броячите на урока са записани в него, "
    "без да се губят другите промени, но тези записи вече ги няма във файла и промените в "
    "тях не са записани: %2";
inline constexpr std::string_view kOpenInAnotherCopy =
    "Файлът „%1“ е отворен и в друго копие на програмата (процес %2). Можете да продължите: "
    "краят на урока записва броячите си, без да изтрива промените на другото копие, а "
    "„Запис“ в редакцията пита, преди да запише върху тях.";

} // namespace msg
