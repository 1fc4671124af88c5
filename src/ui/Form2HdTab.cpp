// "HD-фон": whether the program writes the HD background of the game's newer
// engine, at which size, and the game's own switch in its liblist.gam.
// HdBackground and the size follow the game and the screen until the player
// changes what the tab shows of them.
#include "ui/Form2.h"

#include <algorithm>

#include "game/HdLayout.h"
#include "game/win/HdBackground.h"
#include "settings/Settings.h"
#include "game/win/GameLiblistFile.h"
#include "ui/control/Edit.h"

using namespace control;
using namespace form2;

namespace {

CanvasSize ShownSize(const stdconfig& settings)
{
    if (settings.HdWidth == 0 || settings.HdHeight == 0)
        return ScreenCanvasSize();
    return HdCanvasSize(settings.HdWidth, settings.HdHeight, 0, 0);
}

}  // namespace

void TForm2::ShowHdTab()
{
    const bool game = GameTurnsHdOn();
    hdFollowsGame_ = !Settings.HdBackground;
    hdShownOn_ = Settings.HdBackground.value_or(game);
    Item<CheckBox>(kCheckBox10).SetCheck(hdShownOn_);
    Item<CheckBox>(kCheckBox11).SetCheck(game);
    hdSizeFollowsScreen_ = Settings.HdWidth == 0 || Settings.HdHeight == 0;
    const CanvasSize size = ShownSize(Settings);
    hdShownWidth_ = size.width;
    hdShownHeight_ = size.height;
    SetSpinEditValue(Item<Edit>(kSpinEdit3), size.width);
    SetSpinEditValue(Item<Edit>(kSpinEdit4), size.height);
}

void TForm2::ReadHdTab(stdconfig& into) const
{
    const bool on = Item<CheckBox>(kCheckBox10).Checked();
    if (!hdFollowsGame_ || on != hdShownOn_)
        into.HdBackground = on;
    const int width = std::clamp<std::int32_t>(SpinEditValue(Item<Edit>(kSpinEdit3)), kHdMinWidth, kHdMaxWidth);
    const int height = std::clamp<std::int32_t>(SpinEditValue(Item<Edit>(kSpinEdit4)), kHdMinHeight, kHdMaxHeight);
    const bool asShown = width == hdShownWidth_ && height == hdShownHeight_;
    into.HdWidth = hdSizeFollowsScreen_ && asShown ? 0 : width;
    into.HdHeight = hdSizeFollowsScreen_ && asShown ? 0 : height;
}

// The size follows the screen again, whatever it is later.
void TForm2::Button5Click()
{
    const CanvasSize size = ScreenCanvasSize();
    hdSizeFollowsScreen_ = true;
    hdShownWidth_ = size.width;
    hdShownHeight_ = size.height;
    SetSpinEditValue(Item<Edit>(kSpinEdit3), size.width);
    SetSpinEditValue(Item<Edit>(kSpinEdit4), size.height);
}

// The game's file is written at once, like the desktop shortcut. While the
// program's own switch follows the game and still shows what it showed, it
// shows the game's new state.
void TForm2::CheckBox11Click()
{
    const auto box = Item<CheckBox>(kCheckBox11);
    const bool on = box.Checked();
    try {
        SetGameHd(on);
    } catch (...) {
        // The file is as it was: the box says so.
        box.SetCheck(!on);
        throw;
    }
    const auto own = Item<CheckBox>(kCheckBox10);
    if (hdFollowsGame_ && own.Checked() == hdShownOn_) {
        hdShownOn_ = on;
        own.SetCheck(on);
    }
}
