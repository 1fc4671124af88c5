// The program's texts in English, in the words Windows itself uses.
#include "text/Texts.h"

namespace {

constexpr TextRow kEnglish[] = {
    {TextId::StartOnlyInGameFolder, L"Run the program from the CS folder only!"},

    {TextId::ChoosePictureStatus, L"Choose a background picture..."},
    {TextId::WaitingStatus, L"Waiting for another change to finish..."},
    {TextId::ProcessingStatus, L"Processing image \"%s\"..."},
    {TextId::DoneStatus, L"Done"},
    {TextId::MenuFile, L"&File"},
    {TextId::MenuChoosePicture, L"&Choose Picture..."},
    {TextId::MenuRestorePicture, L"&Restore Picture..."},
    {TextId::MenuPreviousBackground, L"&Previous Background"},
    {TextId::MenuStartGame, L"&Start CS"},
    {TextId::MenuExit, L"E&xit"},
    {TextId::MenuTools, L"&Tools"},
    {TextId::MenuSettings, L"&Settings..."},
    {TextId::MenuHelp, L"&Help"},
    {TextId::MenuHelpItem, L"&View Help"},
    {TextId::MenuAbout, L"&About CS Velmora"},
    {TextId::HelpCaption, L"Help"},
    {TextId::HelpText,
     L"To change the background picture of CS 1.6,\rclick File - Choose Picture\r"
     L"or press Ctrl+O.\r\rTo restore the original picture,\r"
     L"click File - Restore Picture.\r\r"
     L"For the best quality, use pictures\rof 800x600 pixels."},
    {TextId::AboutCaption, L"About"},
    {TextId::AboutText,
     L"Made by the CS Velmora project team\r"
     L"Source code: the CS Velmora project repository\r"
     L"Questions and bugs: the project's issue tracker"},
    {TextId::RestoreQuestion, L"Restore the original picture?"},
    {TextId::RestoreCaption, L"Restore"},
    {TextId::FileNotFound, L"Cannot find the file \"%s\"."},
    {TextId::OpenDialogFilter, L"Pictures"},
    {TextId::MenuSaveBackground, L"Save &Background as Picture..."},
    {TextId::ClassicSwitch, L"Classic"},
    {TextId::HdSwitch, L"HD"},
    {TextId::RestoredStatus, L"The original background is back"},
    {TextId::UndoneStatus, L"The previous background is back"},
    {TextId::PutBackStatus, L"Your background is back"},
    {TextId::PictureSavedStatus, L"The background is saved as a picture"},
    {TextId::PutBackQuestion, L"The game has put its original background back: this happens after it is\rupdated or its files are verified.\r\rPut back the background you set with this program?"},
    {TextId::AllFilesFilter, L"All files"},
    {TextId::SavePngFilter, L"PNG picture (*.png)"},
    {TextId::SaveBmpFilter, L"BMP picture (*.bmp)"},
    {TextId::SaveHdPngFilter, L"HD background, PNG picture (*.png)"},
    {TextId::SaveHdBmpFilter, L"HD background, BMP picture (*.bmp)"},
    {TextId::SaveDefaultName, L"CS background"},

    {TextId::SettingsCaption, L"Settings"},
    {TextId::CloseButton, L"&Close"},
    {TextId::GeneralTab, L"General"},
    {TextId::PictureTab, L"TGA Format"},
    {TextId::LaunchTab, L"Launch CS"},
    {TextId::HdTab, L"HD Background"},
    {TextId::DesktopShortcutBox, L"Desktop &shortcut"},
    {TextId::ContextMenuBox, L"Add to the conte&xt menu of picture files"},
    {TextId::LanguageLabel, L"Language:"},
    {TextId::LanguageOfWindows, L"Same as Windows"},
    {TextId::LanguageRussian, L"Русский"},
    {TextId::LanguageEnglish, L"English"},
    {TextId::FlipBox, L"Flip the TG&A picture"},
    {TextId::BlackAndWhiteRadio, L"Blac&k and white"},
    {TextId::RedRadio, L"&Red"},
    {TextId::GreenRadio, L"&Green"},
    {TextId::BlueRadio, L"Bl&ue"},
    {TextId::ColourRadio, L"C&olor"},
    {TextId::CaptionBox, L"Caption on th&e picture"},
    {TextId::ChooseFontButton, L"Choose Fo&nt..."},
    {TextId::DeletePresetButton, L"&Delete"},
    {TextId::SavePresetButton, L"Sa&ve"},
    {TextId::PaletteLabel, L"Palette"},
    {TextId::ContrastLabel, L"Contrast"},
    {TextId::BrightnessLabel, L"Brightness"},
    {TextId::PresetLabel, L"Preset"},
    {TextId::CaptionPlaceLabel, L"Caption position"},
    {TextId::TurnPhotosBox, L"Turn &photos upright"},
    {TextId::SmoothingBox, L"Smoot&hing"},
    {TextId::LaunchOptionsBox, L"&Launch options"},
    {TextId::HdBackgroundBox, L"HD background for the ne&w game version"},
    {TextId::HdSizeLabel, L"HD size"},
    {TextId::ScreenSizeButton, L"Screen si&ze"},
    {TextId::GameHdBox, L"Turn on the HD background in the ga&me (liblist.gam)"},
    {TextId::PositionLabel, L"Position"},
    {TextId::StretchFraming, L"S&tretch"},
    {TextId::FillFraming, L"&Fill"},
    {TextId::FitFraming, L"F&it"},
    {TextId::FitColorButton, L"&Bar Color..."},
    {TextId::ApplyButton, L"Appl&y"},
    {TextId::PreviewNoPicture, L"No picture chosen: the game's background"},
    {TextId::PreviewUnreadable, L"The picture cannot be read: the game's background"},
    {TextId::PreviewDragHint, L"Drag the picture to move it"},

    {TextId::PresetExists, L"A preset with this name already exists.\rChoose another name."},
    {TextId::PresetMissing, L"There is no preset named \"%s\"."},
    {TextId::DeletePresetQuestion, L"Delete the preset %s?"},
    {TextId::DeletePresetCaption, L"Delete Preset"},
    {TextId::SavePresetCaption, L"Save Preset"},
    {TextId::SavePresetPrompt, L"Type a name for the preset"},
    {TextId::OkButton, L"OK"},
    {TextId::CancelButton, L"Cancel"},

    {TextId::ShortcutDescription, L"Changes the background picture of CS"},
    {TextId::ContextVerbCaption, L"Set as CS background"},

    {TextId::PackerUsage,
     L"MakeStockPackage: packs the twelve background tiles into the package cs16img.ipk.\r\n"
     L"\r\n"
     L"Usage: MakeStockPackage <tile folder> <package file>\r\n"
     L"\r\n"
     L"  <tile folder>   the folder of 800_1_a_loading.tga ... 800_3_d_loading.tga,\r\n"
     L"                  for example the game's CSTRIKE\\RESOURCE\\background (no \\ at the end:\r\n"
     L"                  before a quotation mark it escapes it);\r\n"
     L"  <package file>  the file to create, for example cs16img.ipk beside Velmora.exe.\r\n"
     L"\r\n"
     L"The files go into the package byte for byte; the program's \"Restore Picture\"\r\n"
     L"command puts them back into the game's background folder.\r\n"},
    {TextId::PackerCannotRead, L"cannot read \"%s\""},
    {TextId::PackerEmptyFile, L"empty file \"%s\""},
    {TextId::PackerLargeFile, L"file too large \"%s\""},
    {TextId::PackerWriteError, L"write error \"%s\": "},
};
static_assert(IsCompleteTable(kEnglish), "the English table must give every name of TextId exactly once");

}  // namespace

extern const TextTable kEnglishTexts = ByName(kEnglish);
