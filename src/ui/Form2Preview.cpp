// Beside the tabs: the last picture as the game will show it with the
// dialog's values, the framing that lays it onto the canvas, and
// "Применить", which converts it with them.
#include "ui/Form2.h"

#include <commdlg.h>

#include <algorithm>

#include "canvas/CanvasStretch.h"
#include "canvas/Framing.h"
#include "game/TileTable.h"
#include "game/win/HdBackground.h"
#include "tiles/win/PreviewPicture.h"
#include "settings/Framing.h"
#include "core/win/Paths.h"
#include "settings/SettingsTable.h"
#include "text/Texts.h"
#include "ui/Application.h"
#include "ui/control/TrackBar.h"

using namespace control;
using namespace form2;

namespace {

constexpr int kFramingCount = 3;

}  // namespace

void TForm2::CreatePreview()
{
    classicView_.Attach(ControlById(kPreview1));
    hdView_.Attach(ControlById(kPreview2));
    classicView_.dragStarted = hdView_.dragStarted = [this] {
        dragFromX_ = cropX_;
        dragFromY_ = cropY_;
    };
    classicView_.dragged = [this](int dx, int dy) {
        Guarded(handle_, [&] { DragCrop(classicView_, false, dx, dy); });
    };
    hdView_.dragged = [this](int dx, int dy) {
        Guarded(handle_, [&] { DragCrop(hdView_, true, dx, dy); });
    };
    Radios(L"framingbutton%d").Check(kStretch + 1);
}

void TForm2::ShowFraming()
{
    const int framing = Settings.Framing <= kFit ? Settings.Framing : kStretch;
    Radios(L"framingbutton%d").Check(framing + 1);
    fitColor_ = Settings.FitColor;
    cropX_ = std::clamp<std::int32_t>(Settings.CropX, kCropMin, kCropMax);
    cropY_ = std::clamp<std::int32_t>(Settings.CropY, kCropMin, kCropMax);
    FramingButtonClick();
}

void TForm2::ReadFraming(stdconfig& into) const
{
    if (const int number = Radios(L"framingbutton%d").Checked(); number >= 1 && number <= kFramingCount)
        into.Framing = static_cast<std::uint8_t>(number - 1);
    into.FitColor = fitColor_;
    into.CropX = cropX_;
    into.CropY = cropY_;
}

// The bar colour counts only in fit, the drag only in fill.
void TForm2::FramingButtonClick()
{
    const int framing = Radios(L"framingbutton%d").Checked() - 1;
    Item<Window>(kButton6).Enable(framing == kFit);
}

void TForm2::Button6Click()
{
    static COLORREF custom[16] = {};
    CHOOSECOLORW choice{sizeof(choice)};
    choice.hwndOwner = handle_;
    choice.rgbResult = static_cast<COLORREF>(fitColor_) & 0x00FFFFFF;
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorW(&choice))
        fitColor_ = static_cast<std::int32_t>(choice.rgbResult & 0x00FFFFFF);
}

// The dialog's values go into Settings and the file as at a close, and the
// picture is converted by the main window as its own commands convert one.
void TForm2::Button7Click()
{
    if (!applyPicture || changeRunning_ || !previewOfPicture_)
        return;
    ReadDialogSettings();
    applyPicture();
}

void TForm2::ChangeRunning(bool running)
{
    changeRunning_ = running;
    UpdateApplyButton();
}

void TForm2::UpdateApplyButton()
{
    Item<Window>(kButton7).Enable(previewOfPicture_ && !changeRunning_ && previewShown_);
}

stdconfig TForm2::DialogValues() const
{
    stdconfig values = Settings;
    for (const SettingRow& row : kSettingRows)
        ReadSetting(row, values);
    ReadHdTab(values);
    ReadFraming(values);
    return values;
}

// A large photo is read once, reduced, for as long as the dialog is open;
// again only for another picture or turn, and a metafile or an icon for
// another HD size. A picture that cannot be read gives way to the current
// background.
void TForm2::LoadPreview(const stdconfig& values)
{
    const std::optional<CanvasSize> hd = HdCanvasFor(values);
    const std::wstring& path = Settings.LastPicture;
    if (preview_ && path == previewPath_ && values.AutoRotate == previewTurned_ && preview_->DrawnFor(hd))
        return;
    previewPath_ = path;
    previewTurned_ = values.AutoRotate;
    previewHd_ = hd;
    previewOfPicture_ = false;
    std::wstring line = Text(TextId::PreviewNoPicture);
    if (!path.empty()) {
        line = Text(TextId::PreviewUnreadable);
        if (IsExistingFile(path)) {
            try {
                preview_ = std::make_shared<PreviewPicture>(PreviewPicture::Load(path, values, hd));
                previewOfPicture_ = true;
            } catch (...) {
                // Shown below as a picture that cannot be read.
            }
        }
    }
    if (!previewOfPicture_)
        preview_ = std::make_shared<PreviewPicture>(PreviewPicture::CurrentBackground());
    Item<Window>(kPreviewLine).SetText(previewOfPicture_ ? L"" : line);
}

CanvasSize TForm2::ViewSize(const PreviewView& view, bool hd, CanvasSize hdSize) const
{
    const SIZE room = view.Room();
    const CanvasSize full = hd ? hdSize : CanvasSize{kCanvasWidth, kCanvasHeight};
    const FitPlace place = FitWithin(full.width, full.height, room.cx, room.cy);
    return CanvasSize{std::max(1, place.width), std::max(1, place.height)};
}

void TForm2::PreviewChanged()
{
    if (!previewShown_)
        return;
    const stdconfig values = DialogValues();
    Item<Window>(kContrastValue).SetText(std::to_wstring(Item<TrackBar>(kTrackBar1).Position()));
    Item<Window>(kBrightnessValue).SetText(std::to_wstring(Item<TrackBar>(kTrackBar2).Position()));
    LoadPreview(values);
    UpdateApplyButton();
    const bool fill = preview_->Framed() && values.Framing == kFill;
    classicView_.AllowDrag(fill);
    hdView_.AllowDrag(fill);
    if (previewOfPicture_)
        Item<Window>(kPreviewLine).SetText(fill ? Text(TextId::PreviewDragHint) : L"");
    classicView_.Show(preview_->Render(values, ViewSize(classicView_, false, {}), false, {}));
    const std::optional<CanvasSize> hd = HdCanvasFor(values);
    ShowWindow(hdView_.Handle(), hd ? SW_SHOWNA : SW_HIDE);
    if (hd)
        hdView_.Show(preview_->Render(values, ViewSize(hdView_, true, *hd), true, *hd));
}

// Dragging the picture moves the kept window the other way through the
// excess, so that the part under the mouse follows it; one anchor serves
// both canvases.
void TForm2::DragCrop(const PreviewView& view, bool hd, int dx, int dy)
{
    if (!preview_ || !preview_->Framed())
        return;
    const stdconfig values = DialogValues();
    const std::optional<CanvasSize> hdSize = HdCanvasFor(values);
    if (hd && !hdSize)
        return;
    const CanvasSize shown = ViewSize(view, hd, hdSize.value_or(CanvasSize{}));
    const CanvasSize picture = preview_->PictureSize();
    const PictureWindow window = CoverWindow(picture.width, picture.height, shown.width, shown.height);
    const int excessX = picture.width - window.width;
    const int excessY = picture.height - window.height;
    // A move of one view pixel is window / shown pixels of the picture.
    if (excessX > 0)
        cropX_ = std::clamp<std::int32_t>(
            dragFromX_ - static_cast<std::int32_t>(static_cast<long long>(dx) * window.width * kCropMax /
                                                   (static_cast<long long>(shown.width) * excessX)),
            kCropMin, kCropMax);
    if (excessY > 0)
        cropY_ = std::clamp<std::int32_t>(
            dragFromY_ - static_cast<std::int32_t>(static_cast<long long>(dy) * window.height * kCropMax /
                                                   (static_cast<long long>(shown.height) * excessY)),
            kCropMin, kCropMax);
    PreviewChanged();
}
