#pragma once

// The names of the texts the program shows. Every language's table gives
// each of them exactly once (text/Russian.cpp, text/English.cpp); a table
// that lacks one does not build. A new text is a name here and a row in
// each table; "&" marks an access key, "%s" the value a text is shown with.
enum class TextId : int {
    // Start-up, before any setting is read.
    StartOnlyInGameFolder,

    // The main window: its status line, menu, help and about.
    ChoosePictureStatus,
    WaitingStatus,
    ProcessingStatus,
    DoneStatus,
    MenuFile,
    MenuChoosePicture,
    MenuRestorePicture,
    MenuPreviousBackground,
    MenuStartGame,
    MenuExit,
    MenuTools,
    MenuSettings,
    MenuHelp,
    MenuHelpItem,
    MenuAbout,
    HelpCaption,
    HelpText,
    AboutCaption,
    AboutText,
    RestoreQuestion,
    RestoreCaption,
    FileNotFound,
    OpenDialogFilter,

    // The settings dialog.
    SettingsCaption,
    CloseButton,
    GeneralTab,
    PictureTab,
    LaunchTab,
    HdTab,
    DesktopShortcutBox,
    ContextMenuBox,
    LanguageLabel,
    LanguageOfWindows,
    LanguageRussian,
    LanguageEnglish,
    FlipBox,
    BlackAndWhiteRadio,
    RedRadio,
    GreenRadio,
    BlueRadio,
    ColourRadio,
    CaptionBox,
    ChooseFontButton,
    DeletePresetButton,
    SavePresetButton,
    PaletteLabel,
    ContrastLabel,
    BrightnessLabel,
    PresetLabel,
    CaptionPlaceLabel,
    TurnPhotosBox,
    SmoothingBox,
    KeepProportionsBox,
    LaunchOptionsBox,
    HdBackgroundBox,
    HdSizeLabel,
    ScreenSizeButton,
    GameHdBox,

    // Palette presets and the input box that names one.
    PresetExists,
    PresetMissing,
    DeletePresetQuestion,
    DeletePresetCaption,
    SavePresetCaption,
    SavePresetPrompt,
    OkButton,
    CancelButton,

    // The desktop shortcut and the Explorer verb.
    ShortcutDescription,
    ContextVerbCaption,

    // MakeStockPackage, the console program.
    PackerUsage,
    PackerCannotRead,
    PackerEmptyFile,
    PackerLargeFile,
    PackerWriteError,

    Count
};
