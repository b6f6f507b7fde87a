// Graphics: the stored display settings ("DX::" keys of the settings file),
// the hardware test's records and the card defaults of data\devices.xml,
// safe mode after a crash or repeated texture memory failures, and the
// question that confirms hardware drawing after a switch.
#include "render/Graphics.h"
#include "base/Translation.h"

#include "base/SettingsStore.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/GraphicsHost.h"
#include "render/HWTester.h"
#include "base/ParseXML.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"

#include <cstdlib>

namespace
{
// The adapter description of the headless backend, as data\devices.xml names it.
constexpr const char* kHeadlessAdapter = "Headless Software Frame";

// Accepts any leading decimal number and ignores what follows, so "32bit" gives 32. Empty text, or
// text with no leading number, returns false and leaves out unchanged, so callers keep their
// preset value.
bool ParseDecimal(const std::string& text, int& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    out = int(v);
    return true;
}

// Drops trailing spaces and control bytes (any byte up to 32), so an adapter name that ends in a
// newline still equals a card's name attribute.
String TrimmedRight(const std::string& text)
{
    String s(text);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
    return s;
}
} // namespace

// The first failure writes both safe-mode flags to the hardware results file and to memory, so
// later starts see them; once safeModeRecommended is set, repeats skip the write. The second
// failure on the hardware path queues a switch to safe mode at the current screen size and
// restarts through the host, when there is one.
void Graphics::ReportVideoMemoryFailure()
{
    if (!safeModeRecommended)
    {
        MakeFolders(DataPath("HardwareTestResults\\"));
        Registry results;
        results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
        results.SetBool("HWTEST::SafeModeRequired", true);
        results.SetBool("HWTEST::SafeModeRecommended", true);
        results.Save();
        safeModeRequired = safeModeRecommended = true;
    }
    if (++videoMemoryFailures >= 2 && !software)
    {
        RequestModeChange(true, screenWidth, screenHeight);
        if (host) host->Restart();
    }
}

// The card defaults are read before missing keys are filled, because ReadDeviceDefaults sets the
// default size, depth and fullscreen flag and may raise the safe-mode flags that the DX::SafeMode
// default depends on. They are read again whenever the hardware test recorded a new card or driver
// runtime.
void Graphics::LoadConfig()
{
    Registry results;
    results.readOnly = true;
    results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
    bool changed = results.GetBool("HWTEST::DXVersionChanged") || results.GetBool("HWTEST::CardChanged");

    Registry config;
    config.Load(DataPath(kSettingsFile));
    if (!config.Has("DX::ColorDepth") || changed)
        ReadDeviceDefaults(platform::IsHeadless() ? std::string(kHeadlessAdapter) : platform::GLRendererName());

    if (!config.Has("DX::ScreenWidth")) config.SetInt("DX::ScreenWidth", defaultWidth);
    if (!config.Has("DX::ScreenHeight")) config.SetInt("DX::ScreenHeight", defaultHeight);
    if (!config.Has("DX::ColorDepth")) config.SetInt("DX::ColorDepth", defaultDepth);
    if (!config.Has("DX::Fullscreen")) config.SetBool("DX::Fullscreen", defaultFullscreen);
    if (!config.Has("DX::UseCustomCursors")) config.SetBool("DX::UseCustomCursors", false);
    // A GL that rasterises in software is answered by our own renderer at full
    // size (see CreateDevice), so that recommendation alone keeps safe mode off.
    if (!config.Has("DX::SafeMode"))
        config.SetBool("DX::SafeMode", safeModeRequired || (safeModeRecommended && !softwareRasterizer));
    confirmHardwarePending = config.GetBool("DX::ConfirmHardware");

    screenWidth = config.GetInt("DX::ScreenWidth");
    screenHeight = config.GetInt("DX::ScreenHeight");
    colorDepth = config.GetInt("DX::ColorDepth");
    fullscreen = config.GetBool("DX::Fullscreen");
    safeMode = config.GetBool("DX::SafeMode");
    customCursorSetting = config.GetBool("DX::UseCustomCursors");
    // Checked against the desktop once it is known (ChooseWindowSize).
    windowWidth = config.GetInt("DX::WindowWidth");
    windowHeight = config.GetInt("DX::WindowHeight");
    // A zero in any of the three gives 800 x 600 at 16 bits, fullscreen, with safe mode off
    // whatever the file held.
    if (screenWidth == 0 || screenHeight == 0 || colorDepth == 0)
    {
        screenWidth = 800;
        screenHeight = 600;
        colorDepth = 16;
        fullscreen = true;
        safeMode = false;
    }
    // Negative or absurd values from a damaged file fall back to the default mode.
    if (screenWidth < 0 || screenHeight < 0 || screenWidth > 16384 || screenHeight > 16384)
    {
        screenWidth = defaultWidth;
        screenHeight = defaultHeight;
    }
    // Any other depth, 24 for example, becomes 16.
    if (colorDepth != 16 && colorDepth != 32) colorDepth = 16;
    chosenWidth = screenWidth;
    chosenHeight = screenHeight;
    // Saving stores the defaults filled in above for the next start; configLoaded then lets
    // StoreSettings and AskToKeepHardware act.
    config.Save();
    configLoaded = true;
}

// A CARD tag is used only when its first attribute is name and equals the trimmed description,
// ignoring case. Each matching card applies its items in order, so a later item overrides an
// earlier one. With no match every default stays as it was.
void Graphics::ReadDeviceDefaults(const std::string& adapterDescription)
{
    String description = TrimmedRight(adapterDescription);
    Registry results;
    results.readOnly = true;
    results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
    String recordedVersion = results.GetString("HWTEST::DXVersion");

    ParseXML file;
    file.Open("data\\devices.xml");
    for (ParseXMLTag card = file.NextTag(); card.IsValid(); card = file.NextTag())
    {
        if (!card.name.EqualsNoCase("CARD") || card.AttributeCount() < 1) continue;
        ParseXMLTag nameAttribute = card.GetAttribute(0);
        if (!nameAttribute.name.EqualsNoCase("name") || !nameAttribute.content.EqualsNoCase(description)) continue;

        ParseXML inner;
        inner.SetText(card.content);
        for (ParseXMLTag item = inner.NextTag(); item.IsValid(); item = inner.NextTag())
        {
            // Text without a number, or a depth other than 16 or 32, gives 16.
            if (item.name.EqualsNoCase("DEFAULTCOLORDEPTH"))
            {
                int depth = 16;
                ParseDecimal(item.content, depth);
                defaultDepth = (depth == 16 || depth == 32) ? depth : 16;
            }
            else if (item.name.EqualsNoCase("DEFAULTRESOLUTION"))
            {
                // "1024x768" splits at the first 'x' into 1024 and 768. The pair is kept only when
                // both parts parse and IsModeSupported accepts it; otherwise the previous default
                // stays.
                size_t x = item.content.find('x');
                int w = 0, h = 0;
                if (x != std::string::npos && ParseDecimal(item.content.substr(0, x), w) &&
                    ParseDecimal(item.content.substr(x + 1), h) && IsModeSupported(w, h))
                {
                    defaultWidth = w;
                    defaultHeight = h;
                }
            }
            else if (item.name.EqualsNoCase("DEFAULTFULLSCREEN"))
            {
                defaultFullscreen = Registry::ParseBool(item.content);
            }
            else if (item.name.EqualsNoCase("FORCESAFEMODE"))
            {
                // A false value skips the item. Each dxversion attribute compares the start of the
                // recorded HWTEST::DXVersion with its text, ignoring case, and the last one
                // decides. With "4.6 core" recorded, dxversion="4." applies and dxversion="3" does
                // not. An item with no dxversion attribute applies to every version.
                if (!Registry::ParseBool(item.content)) continue;
                bool applies = true;
                for (int i = 0; i < item.AttributeCount(); i++)
                {
                    ParseXMLTag a = item.GetAttribute(i);
                    if (!a.name.EqualsNoCase("dxversion")) continue;
                    applies = recordedVersion.size() >= a.content.size() &&
                              EqualsNoCase(recordedVersion.substr(0, a.content.size()), a.content);
                }
                if (applies) safeModeRequired = safeModeRecommended = true;
            }
        }
    }
}

// Only records the request; ApplyPendingModeChange carries it out, at the latest from
// StoreSettings.
void Graphics::RequestModeChange(bool safe, int width, int height)
{
    modeChangePending = true;
    pendingSafeMode = safe;
    pendingWidth = width;
    pendingHeight = height;
}

void Graphics::ConfirmHardwareNextRun() { WriteHardwareConfirmation(true); }

void Graphics::ClearHardwareConfirmation() { WriteHardwareConfirmation(false); }

// Written straight to the settings file so the next start reads it. The in-memory flag is cleared
// either way, so this run does not ask again.
void Graphics::WriteHardwareConfirmation(bool ask)
{
    Registry config;
    config.Load(DataPath(kSettingsFile));
    config.SetBool("DX::ConfirmHardware", ask);
    config.Save();
    confirmHardwarePending = false;
}

// Acts only outside safe mode. Outside the start it acts only when this run awaits a hardware
// confirmation that the test recommended against. It changes the file for the next start, not the
// current run.
void Graphics::ForceSafeModeAfterCrash(bool duringStartup)
{
    if (safeMode) return;
    if (!duringStartup && !(confirmHardwarePending && safeModeRecommended)) return;
    gLog.Write("Safe mode after a crash %s", duringStartup ? "during the start" : "of a run awaiting confirmation");
    Registry config;
    config.Load(DataPath(kSettingsFile));
    config.SetBool("DX::SafeMode", true);
    // The crash has answered the confirmation question.
    config.SetBool("DX::ConfirmHardware", false);
    config.Save();
}

void Graphics::ApplyPendingModeChange()
{
    if (!modeChangePending) return;
    // Taken before safeMode is overwritten.
    bool pathChanges = pendingSafeMode != safeMode;
    safeMode = pendingSafeMode;
    screenWidth = chosenWidth = pendingWidth;
    screenHeight = chosenHeight = pendingHeight;
    modeChangePending = false;
    // ChooseWindowSize runs with the window size zeroed and the screen size set for the new path,
    // then the chosen resolution is put back. Only the window size keeps the new path's default:
    // switching to safe mode at 1024 x 768 sizes the window from 640 x 480 while screenWidth stays
    // 1024.
    if (pathChanges)
    {
        // The other drawing path starts at its own default window size:
        // safe mode's frame is 640 x 480, the hardware path's the chosen resolution.
        int keepWidth = screenWidth, keepHeight = screenHeight;
        if (safeMode) screenWidth = 640, screenHeight = 480;
        windowWidth = windowHeight = 0;
        ChooseWindowSize();
        screenWidth = keepWidth;
        screenHeight = keepHeight;
    }
}

// Answering no switches only this run to safe mode in memory. StoreSettings later writes that, and
// because confirmationAnswered is set, it clears DX::ConfirmHardware.
void Graphics::AskToKeepHardware()
{
    if (!configLoaded || !confirmHardwarePending || safeMode || !safeModeRecommended) return;
    bool keep = platform::AskYesNo(
        Tr("Hardware Acceleration was switched on during your last session.\nIf this resulted in slower "
           "performance, or graphical errors, it should be switched off.\nWould you like to keep Hardware "
           "Acceleration switched on?"),
        Tr("Hardware Acceleration Confirmation"));
    if (!keep) safeMode = true;
    confirmHardwarePending = false;
    confirmationAnswered = true;
}

void Graphics::StoreSettings(SettingsStore& config)
{
    // Before LoadConfig nothing is written, so unloaded defaults never replace stored values.
    // Applying a pending change first makes the saved values include it.
    if (!configLoaded) return;
    ApplyPendingModeChange();
    // In safe mode the frame is 640 x 480 whatever the player chose: the choice is kept.
    config.SetInt("DX::ScreenWidth", ChosenWidth());
    config.SetInt("DX::ScreenHeight", ChosenHeight());
    config.SetInt("DX::ColorDepth", colorDepth);
    config.SetBool("DX::Fullscreen", fullscreen);
    // 0 (not chosen yet) lets the next run pick its default size.
    config.SetInt("DX::WindowWidth", windowWidth);
    config.SetInt("DX::WindowHeight", windowHeight);
    config.SetBool("DX::UseCustomCursors", customCursorSetting);
    // An unanswered confirmation stays in the file for the next ordinary end
    // of a run; an answered one is cleared.
    if (confirmationAnswered) config.SetBool("DX::ConfirmHardware", false);
    config.SetBool("DX::SafeMode", safeMode);
}
