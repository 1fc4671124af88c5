#include "core/Settings.h"

stdconfig Settings;

stdconfig DefaultSettings()
{
    stdconfig s;
    s.Flip = false;
    s.Colors = 4;
    s.Text = false;
    s.FontColor = 0xFFFFFF;
    s.FontName = L"Arial";
    s.FontSize = 12;
    s.FontStyle = 0;
    s.TextPosX = 15;
    s.TextPosY = 15;
    s.RunParamEn = true;
    s.RunParam = L"- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd";
    s.Brightness = 50;
    s.Contrast = 3;
    return s;
}
