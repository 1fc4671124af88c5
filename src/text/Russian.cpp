// The program's texts in Russian.
#include "text/Texts.h"

namespace {

// Rows are matched by their id, never by position, so a row may stand anywhere. The marks inside a
// text are read in text/Texts.cpp: TextWith swaps the first "%s" for a value, AccessKeys collects
// the letter after each single "&", and WithoutAccessKeys drops the marks. The caption "Вы&ход"
// gives the key "Х" and reads "Выход". A translator must therefore keep "%s" where the value
// belongs, and write "&&" for a plain ampersand. The array is constexpr because the static_assert
// below reads it while compiling, and its pointers refer to string literals, which live as long as
// the program.
constexpr TextRow kRussian[] = {
    {TextId::StartOnlyInGameFolder, L"Запускайте программу только из папки CS!!!"},

    {TextId::ChoosePictureStatus, L"Выберите фоновую картинку..."},
    {TextId::WaitingStatus, L"Ожидание окончания другой обработки..."},
    {TextId::ProcessingStatus, L"Обработка изображения \"%s\"..."},
    {TextId::DoneStatus, L"Готово"},
    {TextId::MenuFile, L"&Файл"},
    {TextId::MenuChoosePicture, L"&Выбрать картинку"},
    {TextId::MenuRestorePicture, L"Восстановить &картинку"},
    {TextId::MenuPreviousBackground, L"Вернуть &предыдущий фон"},
    {TextId::MenuStartGame, L"&Запустить CS"},
    {TextId::MenuExit, L"Вы&ход"},
    {TextId::MenuTools, L"&Сервис"},
    {TextId::MenuSettings, L"&Настройки"},
    {TextId::MenuHelp, L"&Помощь"},
    {TextId::MenuHelpItem, L"&Помощь"},
    {TextId::MenuAbout, L"&О программе"},
    {TextId::HelpCaption, L"Помощь"},
    {TextId::HelpText,
     L"Чтобы сменить фоновую картинку CS 1.6,\rщёлкните пункт меню Файл-Выбрать картинку\r"
     L"или нажмите Ctrl+O.\r\rЧтобы восстановить исходную картинку,\r"
     L"щелкните пункт меню Файл-Восстановить картинку.\r\r"
     L"Для наилучшего качества изображения используйте\rкартинки с расширением 800х600."},
    {TextId::AboutCaption, L"О программе"},
    {TextId::AboutText,
     L"Разработка: команда проекта CS Velmora\r"
     L"Исходный код: репозиторий проекта CS Velmora\r"
     L"Вопросы и ошибки: трекер задач проекта"},
    {TextId::RestoreQuestion, L"Точно восстановить?"},
    {TextId::RestoreCaption, L"Восстановление"},
    {TextId::FileNotFound, L"Не найден файл \"%s\"."},
    {TextId::OpenDialogFilter, L"Рисунки"},
    {TextId::MenuSaveBackground, L"&Сохранить фон как картинку…"},
    {TextId::ClassicSwitch, L"Обычный фон"},
    {TextId::HdSwitch, L"HD-фон"},
    {TextId::RestoredStatus, L"Стандартный фон восстановлен"},
    {TextId::UndoneStatus, L"Предыдущий фон возвращён"},
    {TextId::PutBackStatus, L"Ваш фон возвращён"},
    {TextId::PictureSavedStatus, L"Фон сохранён как картинка"},
    {TextId::PutBackQuestion, L"Игра вернула свой стандартный фон: так бывает после её обновления\rили проверки целостности файлов игры.\r\rВернуть ваш фон, который был установлен программой?"},
    {TextId::AllFilesFilter, L"Все файлы"},
    {TextId::SavePngFilter, L"Картинка PNG (*.png)"},
    {TextId::SaveBmpFilter, L"Картинка BMP (*.bmp)"},
    {TextId::SaveHdPngFilter, L"HD-фон, картинка PNG (*.png)"},
    {TextId::SaveHdBmpFilter, L"HD-фон, картинка BMP (*.bmp)"},
    {TextId::SaveDefaultName, L"Фон CS"},

    {TextId::SettingsCaption, L"Настройки"},
    {TextId::CloseButton, L"Закр&ыть"},
    {TextId::GeneralTab, L"Основные"},
    {TextId::PictureTab, L"Формат TGA"},
    {TextId::LaunchTab, L"Запуск CS"},
    {TextId::HdTab, L"HD-фон"},
    {TextId::DesktopShortcutBox, L"Ярлык на &рабочем столе"},
    {TextId::ContextMenuBox, L"Встроить в &контекстное меню файлов (картинок)"},
    {TextId::LanguageLabel, L"Язык:"},
    {TextId::LanguageOfWindows, L"как в Windows"},
    {TextId::LanguageRussian, L"Русский"},
    {TextId::LanguageEnglish, L"English"},
    {TextId::FlipBox, L"&Переворачивать рисунок TGA"},
    {TextId::BlackAndWhiteRadio, L"&Черно-белая"},
    {TextId::RedRadio, L"Кр&асная"},
    {TextId::GreenRadio, L"&Зеленая"},
    {TextId::BlueRadio, L"&Синяя"},
    {TextId::ColourRadio, L"&Цветная"},
    {TextId::CaptionBox, L"&Надпись на рисунке"},
    {TextId::ChooseFontButton, L"Выбрать &шрифт"},
    {TextId::DeletePresetButton, L"&Удалить"},
    {TextId::SavePresetButton, L"Со&хранить"},
    {TextId::PaletteLabel, L"Палитра"},
    {TextId::ContrastLabel, L"Контрастность"},
    {TextId::BrightnessLabel, L"Яркость"},
    {TextId::PresetLabel, L"Готовая настройка"},
    {TextId::CaptionPlaceLabel, L"Положение надписи"},
    {TextId::TurnPhotosBox, L"Учитывать п&оворот снимка"},
    {TextId::SmoothingBox, L"Сгла&живание"},
    {TextId::LaunchOptionsBox, L"Пара&метры запуска CS"},
    {TextId::HdBackgroundBox, L"HD-фон для новой &версии игры"},
    {TextId::HdSizeLabel, L"Размер HD-фона"},
    {TextId::ScreenSizeButton, L"Как у &экрана"},
    {TextId::GameHdBox, L"Вкл&ючить HD-фон в игре (liblist.gam)"},
    {TextId::PositionLabel, L"Положение"},
    {TextId::StretchFraming, L"Рас&тянуть"},
    {TextId::FillFraming, L"Запо&лнение"},
    {TextId::FitFraming, L"По разм&еру"},
    {TextId::FitColorButton, L"Цвет поле&й..."},
    {TextId::ApplyButton, L"Пр&именить"},
    {TextId::PreviewNoPicture, L"Картинка не выбрана — показан фон игры"},
    {TextId::PreviewUnreadable, L"Картинку не прочесть — показан фон игры"},
    {TextId::PreviewDragHint, L"Перетащите картинку, чтобы сдвинуть её"},

    {TextId::PresetExists, L"Настройка с таким именем уже существует.\rВыберите другое имя."},
    {TextId::PresetMissing, L"Настройка с именем \"%s\" не существует."},
    {TextId::DeletePresetQuestion, L"Удалить настройку %s?"},
    {TextId::DeletePresetCaption, L"Удаление"},
    {TextId::SavePresetCaption, L"Сохранение настройки"},
    {TextId::SavePresetPrompt, L"Введите имя сохраняемой настройки"},
    {TextId::OkButton, L"OK"},
    {TextId::CancelButton, L"Cancel"},

    {TextId::ShortcutDescription, L"Программа для смены фоновой картинки CS"},
    {TextId::ContextVerbCaption, L"Сделать фоновой картинкой CS"},

    {TextId::PackerUsage,
     L"MakeStockPackage: упаковывает двенадцать фрагментов фона в пакет cs16img.ipk.\r\n"
     L"\r\n"
     L"Использование: MakeStockPackage <папка с фрагментами> <файл пакета>\r\n"
     L"\r\n"
     L"  <папка с фрагментами>  папка с файлами 800_1_a_loading.tga ... 800_3_d_loading.tga,\r\n"
     L"                         например CSTRIKE\\RESOURCE\\background игры (без \\ в конце:\r\n"
     L"                         перед кавычкой он её экранирует);\r\n"
     L"  <файл пакета>          создаваемый файл, например cs16img.ipk рядом с Velmora.exe.\r\n"
     L"\r\n"
     L"Файлы кладутся в пакет байт в байт; команда \"Восстановить картинку\" программы\r\n"
     L"вернёт их в папку фона игры.\r\n"},
    {TextId::PackerCannotRead, L"не удалось прочитать \"%s\""},
    {TextId::PackerEmptyFile, L"пустой файл \"%s\""},
    {TextId::PackerLargeFile, L"слишком большой файл \"%s\""},
    {TextId::PackerWriteError, L"ошибка записи \"%s\": "},
};
// IsCompleteTable keeps one counter per name, adds one for each row and then wants every counter
// to be exactly 1. A name without a row leaves 0 and a name with two rows leaves 2; either one
// stops the build, as does a row with a null text or an id at or past TextId::Count. The check
// matters because ByName reports nothing: it would leave a null pointer for a missing name and let
// the later of two rows win. The wording is not checked, so a lost "%s" or "&" still compiles.
static_assert(IsCompleteTable(kRussian), "the Russian table must give every name of TextId exactly once");

}  // namespace

// ByName writes each text at the index its name has in TextId, so the row order above is gone
// here: StartOnlyInGameFolder lands at 0, ChoosePictureStatus at 1 and DoneStatus at 4. TextIn
// then finds a text by one array access, with no search. A const at namespace scope is private to
// its file unless declared extern, and text/Texts.cpp reaches this table through its own extern
// declaration, so both the keyword and the place outside the unnamed namespace are needed for
// linking. The type and name must stay the same in both files.
extern const TextTable kRussianTexts = ByName(kRussian);
